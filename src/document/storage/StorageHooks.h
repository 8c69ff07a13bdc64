#pragma once
// What saving and loading need of a window besides its own state: the table its grid shows, the
// grid's view of it (an edit in progress, the default row height, the scroll offsets), taking a
// loaded table, and the application's Window menu, so that the storage roads are written once
// for both kinds. Each kind answers them from its own grid (the list box grid of single-line
// documents, the canvas grid of multi-line ones).

#include "model/TableModel.h"

#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>

class StorageHooks {
public:
    virtual ~StorageHooks() = default;

    // ---- what the writer reads ------------------------------------------------------------------
    // The table the window shows: cells, check marks, headings, column looks, font default,
    // border codes and row heights.
    virtual model::TableModel &table() = 0;
    virtual bool hasColumns() const = 0;         // the header's Column flag
    virtual int32_t defaultRowHeight() const = 0;
    // Where the writer may read the cells in place instead (see Document::cellText), as the grid
    // shows them (an edit in progress counts); empty: the texts are copied from the table. Valid
    // while the grid is not written.
    virtual std::function<QStringView(int32_t, int32_t)> cellTexts() const { return {}; }

    // ---- what the loader gives -----------------------------------------------------------------
    // The width a column described with none takes.
    virtual int32_t columnWidthDefault() const = 0;
    // The grid shows t (a table of the window's kind, filled by the loader; left empty) in one
    // step, with these row metrics: the header counts real columns, no column is selected, the
    // widths, scroll ranges and cell looks follow the table, and the grid is drawn once.
    virtual void showTable(model::TableModel &&t, int32_t defaultRowHeight, int32_t vMargin) = 0;

    // ---- position -----------------------------------------------------------------------------
    // Horizontal offset in pixels; vertical in rows (single-line) or pixels (multi-line).
    virtual QPoint scrollOffsets() const = 0;
    // Sets both offsets, held to the grid's scroll ranges, and keeps the scroll bars in step.
    virtual void setScrollOffsets(int32_t x, int32_t y) = 0;

    // ---- the application's Window menu ----------------------------------------------------------
    virtual void menuRenameDoc(int32_t row, const QString &text) = 0;
    virtual void menuDelDoc(int32_t row) = 0;
};
