#pragma once
// A table document: the table (cells, headings, looks, row heights), the document settings,
// the file it stands for and whether it holds changes not saved yet. No widget: a window owns
// one and its grid is a view of the table, handed to the grid when the grid is made.
//
// The changed state is the document's alone, one save point: the table's stamp and the document
// settings as a save (or a load) left them. The document is changed while either differs from
// its save point, so a change put back whole (the table's stamp as it was) or settings given
// what they held already leave it as it was, changed or not.

#include "model/DocumentSettings.h"
#include "model/RowFit.h"
#include "fw/core/FileIdentity.h"
#include "model/TableListener.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

namespace model {

class TableModel;

// Hears when the document goes from saved to changed or back (a window's modified mark).
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    virtual void modifiedChanged(bool modified) = 0;
};

class TableDocument : private TableListener {
public:
    explicit TableDocument(std::unique_ptr<TableModel> table);
    ~TableDocument() override;
    TableDocument(const TableDocument &) = delete;
    TableDocument &operator=(const TableDocument &) = delete;

    TableModel &table() { return *table_; }
    const TableModel &table() const { return *table_; }
    // The table takes what content holds (a table of the same kind, read from a file): it stays
    // the table its views were given, and its listeners hear one reset.
    void replaceTable(std::unique_ptr<TableModel> content);
    // The same with the settings read with it: the views hear of both as the table's one reset.
    void replaceTable(std::unique_ptr<TableModel> content, const DocumentSettings &settings);
    // Whether the document has real columns: the one answer the header, the enabling of the
    // commands and the save all take. Without them (a new document, one whose columns all went,
    // a file without columns) the table shows a placeholder column its looks describe not, and
    // holds no rows.
    bool hasColumns() const;

    // ---- the document settings --------------------------------------------------------------
    // The one copy of the document font and the border codes: the grids and printing read them
    // here.
    const DocumentSettings &settings() const { return settings_; }
    // The document takes these settings. Settings equal to what it holds change nothing; a
    // new font or border code has the table's views draw the cells with it again.
    void setSettings(const DocumentSettings &settings);
    // Changes the settings through edit, called on a copy of them, as setSettings takes them.
    template <typename Edit>
    void editSettings(Edit &&edit)
    {
        DocumentSettings changed = settings_;
        edit(changed);
        setSettings(changed);
    }
    // The table's views draw the cells with the settings again, which are as they were: what a
    // view derives from the font (its row height, its cell margin) changed.
    void tellViewsOfSettings();
    // ---- the row heights' rule ---------------------------------------------------------------
    // The height of one line of the document's font in pixels (at least one): a row stands this
    // high, or this high for each line of its tallest cell where rows follow their lines. The
    // window measures it from the font (the model draws nothing) and hands it in whenever the
    // font changes; a save writes it. It is no setting of the document: measuring it again
    // changes nothing the document holds until its rows are fitted to it.
    int lineHeight() const { return lineHeight_; }
    void setLineHeight(int h)
    {
        lineHeight_ = h < 1 ? 1 : h;
        lineHeightMeasured_ = true;
    }
    // The rule the rows of a table kept by column follow (ColumnTable::fitRowHeights): the row
    // height mode of the settings and the line height.
    RowFit rowFit() const { return RowFit{settings_.rowHeightMode(), lineHeight_}; }

    // Fits what the program derives from the document and this machine rather than keeps: the
    // heights of rows that follow the rule (for this font's line height), and the places of the
    // decimal-point columns whose places are automatic (their widest fraction). A load runs it
    // before it sets its save point, so that a file written for another font or by another
    // program opens as it is, unchanged, and the next save writes what is shown. The rows are
    // fitted once a line height was measured for the document (a document read without a window
    // keeps its rows as read).
    void fitDerived();

    // The string settings as the document's file held them: one that still says the same is
    // written back as these bytes, whatever encoding the program that wrote them used.
    QList<QByteArray> &stringSettingsRead() { return stringSettingsRead_; }
    const QList<QByteArray> &stringSettingsRead() const { return stringSettingsRead_; }

    // ---- the file -----------------------------------------------------------------------------
    // Absolute path of the document's file; empty for a document never saved.
    const QString &path() const { return path_; }
    void setPath(const QString &path) { path_ = path; }
    // Modification date of the file (its creation for a new document).
    const QDateTime &modifiedDate() const { return modifiedDate_; }
    void setModifiedDate(const QDateTime &date) { modifiedDate_ = date; }
    // The file as it was read or last written: a save that finds another version there asks
    // before writing over it.
    const fw::FileIdentity &fileIdentity() const { return fileIdentity_; }
    void setFileIdentity(const fw::FileIdentity &id) { fileIdentity_ = id; }

    // ---- the changed state ----------------------------------------------------------------------
    bool isModified() const;
    // What the document holds now is what its file holds (after a save or a load).
    void setSavePoint();
    // What the document holds is not what its file holds, though nothing changed since (reading
    // the file had to change something): it stays changed until the next save point.
    void dropSavePoint();
    // Changes counted so far; a view can tell whether anything changed between two moments.
    uint64_t revision() const { return revision_; }
    void setObserver(DocumentObserver *o) { observer_ = o; }

private:
    void cellsChanged(int, int, int, int) override { tableChanged(); }
    void rowsInserted(int, int) override { tableChanged(); }
    void rowsRemoved(int, int) override { tableChanged(); }
    void rowsPermuted(const model::RowOrder &) override { tableChanged(); }
    void columnsChanged(const model::ColumnMoves &) override { tableChanged(); }
    void reset() override { tableChanged(); }
    // A change of the column looks moves the table's stamp; a view giving the cells their looks
    // again (the decimal places a column's numbers need) does not. The table's stamp says
    // whether what it holds changed; the observer hears it either way.
    void looksChanged() override { tellObserver(); }
    void tableChanged();
    void tellObserver();

    std::unique_ptr<TableModel> table_;
    DocumentSettings settings_;
    QList<QByteArray> stringSettingsRead_;
    QString path_;
    QDateTime modifiedDate_;
    fw::FileIdentity fileIdentity_;
    uint64_t revision_ = 0;
    int lineHeight_ = 17;
    // Whether a window measured the line height (a document read without one keeps its rows).
    bool lineHeightMeasured_ = false;
    // The save point: the table's stamp and the settings, and whether the settings differ from
    // it now (worked out when they change, not at every question).
    bool hasSavePoint_ = true;
    uint64_t savedStamp_ = 0;
    DocumentSettings savedSettings_;
    bool settingsDiffer_ = false;
    bool toldModified_ = false; // what the observer last heard
    DocumentObserver *observer_ = nullptr;
};

} // namespace model
