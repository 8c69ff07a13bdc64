#pragma once
// What saving and loading need of a window besides its table model: the grid as a view (drawing
// held back during a load, scroll offsets, its column count and widths following the looks), the
// header and the application entry, so that the storage roads are written once for both kinds.
// Each kind answers them from its own grid (the list box grid of single-line documents, the
// canvas grid of multi-line ones).

#include "document/storage/DocumentFile.h"
#include "model/TableModel.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>

class StorageHooks {
public:
    virtual ~StorageHooks() = default;

    // ---- the document's data ---------------------------------------------------------------------
    // The table the window shows: cells, check marks, headings, column looks, font default,
    // border codes and row heights. The writer reads it, the loader writes what is the model's
    // into it (the rest goes through the view calls below).
    virtual model::TableModel &table() = 0;

    // ---- what the writer reads of the view ------------------------------------------------------
    virtual bool hasColumns() const = 0;         // the header's Column flag
    virtual int32_t defaultRowHeight() const = 0;
    // Where the writer may read the cells in place instead (see Document::cellText), as the grid
    // shows them (an edit in progress counts); empty: the texts are copied from the table. Valid
    // while the grid is not written.
    virtual std::function<QStringView(int32_t, int32_t)> cellTexts() const { return {}; }

    // ---- what the loader sets -----------------------------------------------------------------
    virtual void loadBegin() = 0;                // drawing held back until loadEnd
    virtual void loadEnd() = 0;
    virtual void setColumnCount(int32_t columns) = 0;
    virtual void setRowMetrics(int32_t defaultRowHeight, int32_t vMargin) = 0;
    virtual void setHasColumns(bool on) = 0;
    virtual int32_t columnWidthDefault() const = 0;
    // Headings, colours, cells (moved in), check states and row heights of doc; no column
    // selected afterwards; the grid's total height follows the row heights.
    virtual void loadColumnBlock(docfile::Document &&doc) = 0;
    // Whether loadColumnBlock takes a document whose cells are still in the file's bytes
    // (docfile::read with cellsLater), to decode them straight into the grid.
    virtual bool takesCellsLater() const { return false; }
    // Told by loadColumnBlock how many rows are in (done of total) now and then; false: stop
    // filling, the load is being given up.
    std::function<bool(qint64 done, qint64 total)> progress;
    // The column styles and widths as the grid takes them (ColumnInfo::forGrid already applied);
    // the grid sets its total width, its width list (empty without columns) and its scroll range.
    virtual void applyColumnInfo(const QList<docfile::ColumnInfo> &columns) = 0;
    virtual void drawList() = 0;

    // ---- position -----------------------------------------------------------------------------
    // Horizontal offset in pixels; vertical in rows (single-line) or pixels (multi-line).
    virtual QPoint scrollOffsets() const = 0;
    // Sets both offsets, held to the grid's scroll ranges, and keeps the scroll bars in step.
    virtual void setScrollOffsets(int32_t x, int32_t y) = 0;

    // ---- the application's Window menu ----------------------------------------------------------
    virtual void menuRenameDoc(int32_t row, const QString &text) = 0;
    virtual void menuDelDoc(int32_t row) = 0;
};
