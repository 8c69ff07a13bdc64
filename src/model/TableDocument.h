#pragma once
// A table document: the table (cells, headings, looks, row heights), the document settings,
// the file it stands for and whether it holds changes not saved yet. No widget: a window owns
// one and its grid is a view of the table, handed to the grid when the grid is made.
//
// The changed state follows the table: every change of cells, rows or columns the table tells
// its listeners of makes the document changed, and a save (or a load) sets the save point. A change outside the table (the
// document settings, the window's column words) is marked with markChanged. A change the table
// put back whole (its stamp as it was) leaves the document as it was, changed or not.

#include "model/DocumentSettings.h"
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

    // ---- the document settings --------------------------------------------------------------
    // The one copy of the document font and the border codes: the grids and printing read them
    // here. Whoever changes them tells the table's views (settingsChanged).
    DocumentSettings &settings() { return settings_; }
    // The font or the border codes changed: the table's views draw the cells with them again.
    void settingsChanged();
    const DocumentSettings &settings() const { return settings_; }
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
    // A change outside the table.
    void markChanged();
    // What the document holds now is what its file holds (after a save or a load).
    void setSavePoint();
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
    uint64_t outside_ = 0;      // changes outside the table
    uint64_t savedOutside_ = 0; // ... and the table's stamp, at the save point
    uint64_t savedStamp_ = 0;
    bool toldModified_ = false; // what the observer last heard
    DocumentObserver *observer_ = nullptr;
};

} // namespace model
