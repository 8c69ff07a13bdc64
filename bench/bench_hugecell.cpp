// Starting to edit a huge cell of the multi-line window: one line of 10 000 000 characters and
// 1 000 000 lines of one character. The click's road (the window's cell click: the editor opens
// on the cell, the caret where the click fell), End, typing a character and leaving the cell
// (the text stored) are timed apart; each should stay within 0.3 s, and the stored text must be
// exactly the cell with the character typed at its end.
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "document/window/ListWinM.h"
#include "fw/Testing.h"
#include "grid/ListBoxExM.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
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
    QCoreApplication::processEvents();
    const qint64 ms = t.elapsed();
    const bool ok = ms <= 300;
    if (!ok)
        ++g_slow;
    std::printf("%-48s %6lld ms %s\n", name, static_cast<long long>(ms), ok ? "ok" : "SLOW");
}

void press(QWidget *w, int key, const QString &text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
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

    auto *w = new ListWinM;
    w->InitApp();
    w->resize(800, 600);
    w->show();
    w->grid()->xDrawMode = 0;
    for (int c = 0; c < 2; ++c)
        w->ListAddCol();
    for (int r = 0; r < 3; ++r)
        w->grid()->AddRow(QString());
    QString lines;
    lines.reserve(2000000);
    for (int i = 0; i < 1000000; ++i)
        lines += i ? QStringLiteral("\rx") : QStringLiteral("x");
    const struct {
        const char *name;
        QString text;
    } cells[] = {{"one line of 10 000 000 characters", QString(10000000, QLatin1Char('a'))},
                 {"1 000 000 lines", lines}};
    for (int i = 0; i < 2; ++i)
        w->grid()->SetCell(i, 0, cells[i].text);
    QCoreApplication::processEvents();

    int wrong = 0;
    for (int i = 0; i < 2; ++i) {
        std::printf("%s\n", cells[i].name);
        measure("  click: the editor opens on the cell", [&] {
            w->ListBox1_CellClick(i, 0, 20, int(w->grid()->rowTop(i)) + 5);
        });
        measure("  End", [&] { press(w->EditField1, Qt::Key_End); });
        measure("  type a character", [&] { press(w->EditField1, Qt::Key_Z, QStringLiteral("z")); });
        measure("  leave the cell (the text stored)", [&] { w->ListBox1_CellClick(2, 1, 120, int(w->grid()->rowTop(2)) + 5); });
        // End goes to the end of the caret's line: the first line of the second cell.
        const QString want = i == 0 ? cells[i].text + QLatin1Char('z') : QStringLiteral("xz\r") + cells[i].text.mid(2);
        if (w->grid()->CellText(i, 0) != want) {
            ++wrong;
            std::printf("  the stored text is not the cell with the character typed\n");
        }
    }
    w->docState.pChanged = false;
    delete w;
    std::printf("%s\n", g_slow || wrong ? "some steps were slow or wrong" : "all steps within 0.3 s");
    return wrong ? 1 : 0;
}
