// The text import's load into a document window: the grid takes the table the exchange code read
// and cut into rows, with the document's font and plain columns; the status line follows.
#include "common/DebugConsoleModule.h"
#include "common/FontDescent.h"
#include "window/DocumentWindow.h"
#include "grid/ColumnLayout.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"

#include <QLabel>
#include <memory>
#include <vector>

namespace importedtable {

// One line in the debug log for the whole import (a copy of every line would hold the file a
// second time); a console made for it stays out of sight.
void trace(const QString &line)
{
    DebugConsoleModule::gDCRelease = true;
    DebugConsoleModule::RUNTRACE(line);
    DebugConsoleModule::gDCRelease = false;
}

// The canvas grid keeps its cells by column: the rows read are laid out so in one pass, each
// row of the default height. Each row's block goes as soon as the columns hold its texts, so that
// the rows and the columns lie in memory together only a region of rows at a time.
std::unique_ptr<model::ColumnTable> byColumn(model::RowTable &rows, int32_t rowHeight)
{
    auto table = std::make_unique<model::ColumnTable>();
    model::ColumnTable &t = *table;
    const int n = rows.columns();
    t.setColumnLooks(rows.looks());
    t.setColumnCount(n);
    for (int c = 0; c < n; ++c)
        t.setHeading(c, rows.heading(c));
    t.beginLoad(std::vector<int>(size_t(rows.rows()), rowHeight));
    // Each text handed over as the rows keep it: a Latin-1 one goes into a narrow column as its
    // bytes, never widened on the way.
    std::vector<model::CellView> texts(static_cast<size_t>(n));
    for (int r = 0; r < rows.rows(); ++r) {
        for (int c = 0; c < n; ++c)
            texts[size_t(c)] = rows.textView(r, c);
        t.loadRow(r, texts.data(), n);
        rows.releaseRowCells(r);
    }
    rows.clearRows();
    return table;
}

} // namespace importedtable

void DocumentWindow::showImportedTable(std::unique_ptr<model::RowTable> table)
{
    DocumentWindow &w = *this;
    ColumnLayout *g = w.columns();
    const int n = table->columns();
    const int r = table->rows();
    // The rows take plain columns of the default width (the font and the lines are the
    // document's settings), then the grid takes the table whole, as it takes a loaded document.
    table->setColumnLooks(model::ColumnLooks::defaults(n, g->defaultColumnWidth()));
    int32_t rowHeight = 0, offset = 0;
    Globals::gGerFontDescent(w.document().settings().fontName(), w.document().settings().fontSize(), rowHeight, offset);
    std::unique_ptr<model::TableModel> content;
    if (w.kind() == DocumentWindow::KindMulti)
        content = importedtable::byColumn(*table, rowHeight);
    else
        content = std::move(table);
    w.showTable([&] { w.document().replaceTable(std::move(content)); }, rowHeight, offset);
    table.reset(); // what the grid held before goes with it
    importedtable::trace(QStringLiteral("テキスト読み込み: %1 (%2行 x %3列)").arg(w.sourceFile()).arg(r).arg(n));

    w.document().editSettings([&](DocumentSettings &s) {
        s.setColumnCount(n);
        s.setRowCount(r);
    });
    w.showTableSize(n, r);
    // The document took a new table: it counts as changed from its empty start.
    w.document().setModifiedDate(QDateTime::currentDateTime());
}
