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

namespace importedtable {

// One line in the debug log for the whole import (a copy of every line would hold the file a
// second time); a console made for it stays out of sight.
void trace(const QString &line)
{
    DebugConsoleModule::gDCRelease = true;
    DebugConsoleModule::RUNTRACE(line);
    DebugConsoleModule::gDCRelease = false;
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
    Globals::fontRowMetrics(w.document().settings().fontName(), w.document().settings().fontSize(), rowHeight, offset);
    std::unique_ptr<model::TableModel> content;
    if (w.kind() == DocumentWindow::KindMulti)
        content = model::columnsFromRows(*table, rowHeight);
    else
        content = std::move(table);
    w.controls().showTable([&] { w.document().replaceTable(std::move(content)); }, rowHeight, offset);
    table.reset(); // what the grid held before goes with it
    importedtable::trace(QStringLiteral("テキスト読み込み: %1 (%2行 x %3列)").arg(w.sourceFile()).arg(r).arg(n));

    w.document().editSettings([&](DocumentSettings &s) {
        s.setColumnCount(n);
        s.setRowCount(r);
    });
    w.statusLine().showTableSize(n, r);
    // The document took a new table: it counts as changed from its empty start.
    w.document().setModifiedDate(QDateTime::currentDateTime());
}
