#pragma once
// Both document grids with their header and horizontal scroll bar, set up as a window sets
// them up, behind one interface, so that one table of cases runs on both grid kinds.

#include "grid/SingleLineHeader.h"
#include "commands/ColumnCommands.h"
#include "support/LookEdits.h"
#include "grid/MultiLineHeader.h"
#include "grid/SingleLineGridWidget.h"
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "support/TableRows.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWidget>
#include <memory>
#include <vector>

enum class GridKind { Single, Multi };

struct GridKit {
    virtual ~GridKit() = default;
    // The documents the grids show, each of its grid's kind, and their tables; they outlive the
    // grids, which the host deletes.
    model::TableDocument rowDocument{std::make_unique<model::RowTable>()};
    model::TableDocument columnDocument{std::make_unique<model::ColumnTable>()};
    model::RowTable &rowTable = static_cast<model::RowTable &>(rowDocument.table());
    model::ColumnTable &columnTable = static_cast<model::ColumnTable &>(columnDocument.table());
    QWidget host;
    QScrollBar *bar = nullptr;
    ColumnLayout *model = nullptr;
    ColumnHeader *head = nullptr;
    QWidget *gridWidget = nullptr;

    virtual void addRow(const QString &text) = 0;
    virtual int cellType(int r, int c) const = 0;
    virtual int cellAlign(int r, int c) const = 0;
    virtual int cellOffset(int r, int c) const = 0;
    virtual int borderRight(int r, int c) const = 0;
    virtual int borderBottom(int r, int c) const = 0;
    virtual bool bold(int r, int c) const = 0;
    virtual void setBold(int r, int c, bool on) = 0;
    virtual QString gridWidthText() const = 0;
    virtual int allowance() const = 0;
    // Opens the grid's in-place editor on a cell and types a text into it; endEdit closes it
    // the way the window's redraw after a command does, storing what is typed.
    virtual void startEdit(int r, int c, const QString &typed) = 0;
    virtual void endEdit() = 0;

    // The window's start-up of an empty document: no columns, one placeholder.
    void startEmpty()
    {
        host.resize(600, 300);
        bar = new QScrollBar(Qt::Horizontal, &host);
        bar->setGeometry(0, 280, 400, 16);
        head->setGeometry(0, 0, 400, 20);
        gridWidget->setGeometry(0, 20, 400, 250);
        model->setScrollBar(bar);
        model->setDefaults();
        commands::deleteAll(model->tableModel());
        model->setTotalWidth(model->defaultColumnWidth());
        model->document().editSettings([&](DocumentSettings &ds) {
            ds.setFontName(QStringLiteral("osaka"));
            ds.setFontSize(12);
        });
        model->setSelectedColumn(-1);
        model->updateScrollRange();
    }

    // Columns named A, B, C ... with the given widths; cell (r, c) holds letter + r, row 1 is
    // checked in every column, and column i has formats of its own (see columnFormats), so that
    // a column that arrives anywhere can be told by each of its eight formats.
    void build(const std::vector<int> &widths, int rows)
    {
        startEmpty();
        for (size_t i = 0; i < widths.size(); ++i)
            commands::addColumns(model->tableModel(), 1, widths[i]);
        for (int r = 0; r < rows; ++r)
            addRow(QString());
        for (int c = 0; c < int(widths.size()); ++c) {
            const QString name(QChar('A' + c));
            model->tableModel().setHeading(c, name);
            for (int r = 0; r < rows; ++r) {
                model->tableModel().setText(r, c, name + QString::number(r));
                model->tableModel().setCheck(r, c, r == 1);
            }
            const ColumnFormats f = columnFormats(c);
            editLooks(*model, [&](model::ColumnLooks &edit) { edit.decimals[c] = f.places; });
            editLooks(*model, [&](model::ColumnLooks &edit) { edit.bold[c] = f.bold; });
            editLooks(*model, [&](model::ColumnLooks &edit) { edit.align[c] = model::CellAlign(f.align); });
            editLooks(*model, [&](model::ColumnLooks &edit) { edit.autoDecimals[c] = f.autoPlaces; });
            editLooks(*model, [&](model::ColumnLooks &edit) { edit.colors[c] = f.colour; });
            editLooks(*model, [&](model::ColumnLooks &edit) { edit.italic[c] = f.italic; });
            editLooks(*model, [&](model::ColumnLooks &edit) { edit.underline[c] = f.underline; });
            editLooks(*model, [&](model::ColumnLooks &edit) { edit.kind[c] = model::ColumnKind(f.kind); });
        }
    }

    struct ColumnFormats {
        int places, align, kind;
        bool bold, italic, underline, autoPlaces;
        QColor colour;
    };
    // The formats build() gives column i; no two of the first columns share all of them.
    static ColumnFormats columnFormats(int i)
    {
        return {i + 1, i % 4, i % 3, i % 2 == 0, i % 3 == 0, i % 3 == 1, i % 2 == 1, QColor(10 * i, 255 - 10 * i, 7)};
    }
};

struct SingleKit : GridKit {
    SingleLineGridWidget *g;
    SingleLineHeader *h;
    explicit SingleKit(EditedCellText *edit = nullptr)
    {
        g = new SingleLineGridWidget(rowDocument, &host, edit);
        h = new SingleLineHeader(&host);
        h->attachGrid(g);
        model = &view().columnLayout();
        head = h;
        gridWidget = g;
    }
    void addRow(const QString &text) override { tablerows::addRow(*g, text); }
    int cellType(int r, int c) const override { return g->cells().cellType(r, c); }
    int cellAlign(int r, int c) const override { return g->cells().cellAlignment(r, c); }
    int cellOffset(int r, int c) const override { return g->cells().cellAlignmentOffset(r, c); }
    int borderRight(int r, int c) const override { return g->cells().cellBorderRight(r, c); }
    int borderBottom(int r, int c) const override { return g->cells().cellBorderBottom(r, c); }
    bool bold(int r, int c) const override { return g->cells().cellBold(r, c); }
    void setBold(int r, int c, bool on) override { g->cells().setCellBold(r, c, on); }
    QString gridWidthText() const override { return g->geometry().columnWidths(); }
    int allowance() const override { return 16; }
    void startEdit(int r, int c, const QString &typed) override
    {
        g->editCell(r, c);
        g->activeCell()->setText(typed);
    }
    void endEdit() override { view().editCell(-1, -1); }
    // The grid as the window holds it.
    GridView &view() const { return *g; }
};

struct MultiKit : GridKit {
    MultiLineGridWidget *g;
    MultiLineHeader *h;
    QScrollBar *vbar;
    explicit MultiKit(EditedCellText *edit = nullptr)
    {
        g = new MultiLineGridWidget(columnDocument, &host, edit);
        h = new MultiLineHeader(&host);
        vbar = new QScrollBar(Qt::Vertical, &host);
        vbar->setGeometry(580, 20, 16, 250);
        g->setRowScrollBar(vbar);
        h->attachGrid(g);
        model = &view().columnLayout();
        head = h;
        gridWidget = g;
    }
    void addRow(const QString &text) override { tablerows::addRow(*g, text); }
    int cellType(int r, int c) const override { return int(g->cells().cellType(r, c)); }
    // In the list box's codes, which run from left at 1.
    int cellAlign(int r, int c) const override { return 1 + int(g->cells().cellAlignment(r, c)); }
    int cellOffset(int r, int c) const override { return g->cells().cellAlignmentOffset(r, c); }
    int borderRight(int, int c) const override { return g->cells().columnStyle(c).borderRight; }
    int borderBottom(int, int c) const override { return g->cells().columnStyle(c).borderBottom; }
    bool bold(int, int c) const override { return g->cells().columnBold(c); }
    void setBold(int r, int c, bool on) override { g->cells().setCellBold(r, c, on); }
    QString gridWidthText() const override { return g->cells().columnWidths(); }
    int allowance() const override { return 0; }
    void startEdit(int r, int c, const QString &typed) override
    {
        // The window hands the grid its edit field when the grid opens.
        if (!g->editor()) {
            g->setEditor(new QPlainTextEdit(&host));
            g->open();
        }
        view().editCell(r, c);
        g->editor()->setPlainText(typed);
    }
    void endEdit() override { view().editCell(-1, -1); }
    // The grid as the window holds it.
    GridView &view() const { return *g; }
};

// The grid's editor shows edit, as a window hands its grid the session's (none: the grid's own).
inline std::unique_ptr<GridKit> makeKit(GridKind kind, EditedCellText *edit = nullptr)
{
    if (kind == GridKind::Single)
        return std::make_unique<SingleKit>(edit);
    return std::make_unique<MultiKit>(edit);
}

inline const char *kindName(GridKind k)
{
    return k == GridKind::Single ? "Single" : "Multi";
}
// A test of either grid shows which in its name and its report.
inline void PrintTo(GridKind k, std::ostream *os) { *os << kindName(k); }
