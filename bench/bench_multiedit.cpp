// The multi-line window's commands on a large table (100 000 rows x 10 columns): copying a whole
// column block, pasting it back, sorting rows, ordering columns, checking all, the decimal
// places of an automatic column, clearing everything. Each should stay well under a second.
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "document/editing/SharedClipboard.h"
#include "document/window/ListWinM.h"
#include "fw/KeyMap.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStandardPaths>

#include <cstdio>
#include <functional>

namespace {

int g_slow = 0;

void measure(const char *name, const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    const qint64 ms = t.elapsed();
    const bool ok = ms < 1000;
    if (!ok)
        ++g_slow;
    std::printf("%-40s %6lld ms %s\n", name, static_cast<long long>(ms), ok ? "ok" : "SLOW");
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    fw::testing::setScripted(true);
    Globals::ResetAll();
    Globals::gSettings().setDefaultFontSize(12);
    Globals::gSettings().setDefaultFontName("osaka");

    constexpr int kRows = 100000, kCols = 10;
    auto *w = new ListWinM;
    w->InitApp();
    w->grid()->xDrawMode = 0;
    for (int c = 0; c < kCols; ++c)
        w->ListAddCol();
    for (int r = 0; r < kRows; ++r)
        w->grid()->AddRow(QString());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            w->grid()->SetCell(r, c, QString::number((r * 7919 + c * 104729) % 100003) + ".25");
    std::printf("table: %d rows x %d columns\n", kRows, kCols);

    measure("copy a whole column (block)", [&] {
        // A click on the column's first cell and a Shift-click on its last.
        w->ListBox1_CellClick(0, 3, 0, 0);
        fw::KeyState::instance().press(fw::mackey::Shift);
        w->ListBox1_CellClick(kRows - 1, 3, 0, 0);
        fw::KeyState::instance().clear();
        w->EditMenuCopy();
    });
    measure("paste it as a block into column 4", [&] {
        // A click on the first cell of column 4 ends the block and opens the editor there.
        w->ListBox1_CellClick(0, 4, 0, 0);
        w->EditMenuPasteAs(true);
    });
    measure("sort rows by column 2 as numbers", [&] {
        w->grid()->myHeadingIndex = 2;
        w->SortA(false);
    });
    measure("sort rows by column 2 as text", [&] { w->SortD(true); });
    measure("decimal places of an automatic column", [&] {
        w->grid()->tAlign[5] = 3;
        w->grid()->tAlignOffA[5] = true;
        w->SetPeriodExpansion(5);
    });
    measure("check all of a check-box column", [&] {
        w->grid()->myCellKind[6] = 1;
        w->grid()->myHeadingIndex = 6;
        w->CheckAllCell(true);
    });
    measure("order columns by heading", [&] { w->SortCol(false, true); });
    measure("clear every text", [&] {
        fw::testing::pushButton(2);
        w->ClearAll();
    });

    w->document().setSavePoint(); // nothing to ask when it closes
    delete w;
    std::printf("%s\n", g_slow ? "some steps were slow" : "all steps within 1 s");
    return 0;
}
