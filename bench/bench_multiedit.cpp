// The multi-line window's commands on a large table (100 000 rows x 10 columns): copying a whole
// column block, pasting it back, sorting rows, ordering columns, checking all, the decimal
// places of an automatic column, clearing everything. Five rounds, each in a fresh window: each
// step's median with the lowest and highest, its user and system time and page faults. Each
// median should stay well under a second.
#include "BenchChild.h"
#include "support/DocumentWindowProbe.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "document/editing/SharedClipboard.h"
#include "window/MultiLineWindow.h"
#include "fw/KeyMap.h"
#include "fw/Testing.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int kRows = 100000, kCols = 10;

// A fresh window holding the table: every cell a number of its own with two decimals.
MultiLineWindow *makeWindow(const AppSettings &settings)
{
    auto *w = new MultiLineWindow;
    w->useAppSettings(settings);
    w->start();
    static_cast<GridView *>(w->grid())->setDrawMode(DrawMode::Normal);
    for (int c = 0; c < kCols; ++c)
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("TableAddCol"));
    w->grid()->table().insertRows(0, kRows, static_cast<const GridView *>(w->grid())->defaultRowHeight());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            w->grid()->cells().setCell(r, c, QString::number((r * 7919 + c * 104729) % 100003) + ".25");
    return w;
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowsProcess process(argc, argv);

    // The steps in their order, each on what the one before left.
    const std::vector<std::pair<const char *, std::function<void(MultiLineWindow *)>>> steps = {
        {"copy a whole column (block)",
         [](MultiLineWindow *w) {
             // A click on the column's first cell and a Shift-click on its last.
             DocumentWindowProbe(*w).onCellClick(0, 3, 0, 0);
             fw::KeyState::instance().press(fw::mackey::Shift);
             DocumentWindowProbe(*w).onCellClick(kRows - 1, 3, 0, 0);
             fw::KeyState::instance().clear();
             DocumentWindowProbe(*w).editCopy();
         }},
        {"paste it as a block into column 4",
         [](MultiLineWindow *w) {
             // A click on the first cell of column 4 ends the block and opens the editor there.
             DocumentWindowProbe(*w).onCellClick(0, 4, 0, 0);
             DocumentWindowProbe(*w).editPasteAs(true);
         }},
        {"sort rows by column 2 as numbers",
         [](MultiLineWindow *w) {
             w->grid()->columnLayout().setSelectedColumn(2);
             DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortAn"));
         }},
        {"sort rows by column 2 as text", [](MultiLineWindow *w) { DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortD")); }},
        {"decimal places of an automatic column",
         [](MultiLineWindow *w) {
             model::ColumnLook look = w->grid()->columnLayout().looks().at(5);
             look.align = model::CellAlign::DecimalPoint;
             look.autoDecimals = true;
             w->grid()->columnLayout().tableModel().setColumnLook(5, look);
             DocumentWindowProbe(*w).fitDecimalPlaces(5);
         }},
        {"check all of a check-box column",
         [](MultiLineWindow *w) {
             model::ColumnLook look = w->grid()->columnLayout().looks().at(6);
             look.kind = model::ColumnKind::CheckBox;
             w->grid()->columnLayout().tableModel().setColumnLook(6, look);
             w->grid()->columnLayout().setSelectedColumn(6);
             DocumentWindowProbe(*w).setAllCheckBoxes(true);
         }},
        {"order columns by heading", [](MultiLineWindow *w) { DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpSortColDn")); }},
        {"clear every text",
         [](MultiLineWindow *w) {
             fw::testing::pushButton(2);
             DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("OpClrAll"));
         }},
    };
    // Five rounds, each in a fresh window, so that no sort meets rows an earlier round sorted.
    constexpr int kRuns = 5;
    std::vector<bench::Samples> figures(steps.size());
    for (int run = 0; run < kRuns; ++run) {
        MultiLineWindow *w = makeWindow(process.settings);
        for (size_t i = 0; i < steps.size(); ++i)
            figures[i].add(bench::measure([&] { steps[i].second(w); }));
        w->document().setSavePoint(); // nothing to ask when it closes
        delete w;
    }
    std::printf("table: %d rows x %d columns, every cell a number of its own; medians of %d rounds\n", kRows, kCols,
                kRuns);
    int slow = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool ok = figures[i].wall().median < 1.0;
        slow += ok ? 0 : 1;
        std::printf("%-40s %s %s\n", steps[i].first, figures[i].text(1e3, "ms").c_str(), ok ? "ok" : "SLOW");
    }
    std::printf("%s\n", slow ? "some steps were slow" : "all steps within 1 s");
    return 0;
}
