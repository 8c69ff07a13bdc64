// The text import's load into a document window: the window's grid, headings, widths, font and
// status line, from the table the exchange code reads and cuts into rows.
#include "document/window/WindowImport.h"

#include "common/DebugConsoleModule.h"
#include "common/Globals.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "grid/CanvasHeaderBase.h"
#include "grid/ListBoxEx.h"
#include "grid/ListBoxExM.h"
#include "model/RowTable.h"

#include <QLabel>
#include <memory>

namespace WindowImport {

namespace {

// One line in the debug log for the whole import (a copy of every line would hold the file a
// second time); a console made for it stays out of sight.
void trace(const QString &line)
{
    DebugConsoleModule::gDCRelease = true;
    DebugConsoleModule::RUNTRACE(line);
    DebugConsoleModule::gDCRelease = false;
}

} // namespace

void showImported(ListWinBase &w, std::unique_ptr<model::RowTable> table)
{
    ColumnModel *g = w.columns();
    auto *single = dynamic_cast<ListWin *>(&w);
    ListBoxExM *multi = single ? nullptr : static_cast<ListWinM *>(&w)->grid();

    const int n = table->columns();
    const int r = table->rows();
    w.docState.pPref.setColumnCount(n);
    g->cmSetColumnCount(n);
    g->FontDefault = w.docState.pPref.fontName();
    g->FontSizeDefault = w.docState.pPref.fontSize();
    int32_t rowHeight = 0, offset = 0;
    Globals::gGerFontDescent(w.docState.pPref.fontName(), w.docState.pPref.fontSize(), rowHeight, offset);
    w.gridSetDefaultRowHeight(rowHeight);
    g->vMargin = offset;
    w.header()->Column = true;

    g->totWidth = 0;
    g->ColumnWidth.clear();
    for (int i = 0; i < n; ++i) {
        g->ColumnWidth.append(g->ColumnWidthDefault);
        g->totWidth += g->ColumnWidthDefault;
    }
    g->cmSetWidthText(g->widthText());
    w.docState.pRinfo = QList<int32_t>(n, 0);
    g->RedimArrays(0, n - 1);

    if (single) {
        // The rows and headings move into the grid's table; what it held goes with the import's.
        single->grid()->adoptRows(*table);
    } else {
        const model::TableModel::Batch batch(g->tableModel()); // the grid follows once
        for (int c = 0; c < n; ++c)
            g->tableModel().setHeading(c, table->heading(c));
        for (int row = 0; row < r; ++row) {
            multi->AddRow(table->text(row, 0));
            for (int c = 1; c < n; ++c)
                multi->tableModel().setText(row, c, table->text(row, c));
        }
    }
    table.reset(); // the rows are in the grid now
    trace(QStringLiteral("テキスト読み込み: %1 (%2行 x %3列)").arg(w.docState.pIdxPath).arg(r).arg(n));

    w.docState.pPref.setRowCount(r);
    g->myHeadingIndex = -1;
    g->ResetScroll();
    if (single) {
        ListBoxEx *grid = single->grid();
        grid->RowHeight.ensureRows(grid->ListCount());
        grid->endAppendRows();
        grid->Refresh();
    }
    w.docState.pRCinfo = QString::number(g->tableModel().columns()) + QStringLiteral("列 x ") + QString::number(r) +
                QStringLiteral("行");
    w.StaticText1->setText(QStringLiteral("[0,0] ") + w.docState.pRCinfo);
    w.docState.pDateM = QDateTime::currentDateTime();
    w.wChanged(true);
}

} // namespace WindowImport
