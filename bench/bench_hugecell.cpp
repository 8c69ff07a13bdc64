// Starting to edit a huge cell of the multi-line window: one line of 10 000 000 characters and
// 1 000 000 lines of one character. The click's road (the window's cell click: the editor opens
// on the cell, the caret where the click fell), End, typing a character and leaving the cell
// (the text stored) are timed apart, each over several rounds (median and range, with the
// step's user and system time and page faults); each should
// stay within 0.3 s, and the stored text must be exactly the cell with the characters typed.
#include "BenchChild.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "document/window/ListWinM.h"
#include "fw/Testing.h"
#include "grid/ListBoxExM.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRounds = 7;

bench::Usage timed(const std::function<void()> &step)
{
    return bench::measure([&] {
        step();
        QCoreApplication::processEvents();
    });
}

// The median and range of one step's rounds; true when the median is within 0.3 s.
bool report(const char *name, const bench::Samples &rounds)
{
    const bool ok = rounds.wall().median <= 0.3;
    std::printf("  %-40s median %s %s\n", name, rounds.text(1e3, "ms").c_str(), ok ? "ok" : "SLOW");
    return ok;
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
    bench::WindowsProcess process(argc, argv);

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

    int wrong = 0, slow = 0;
    for (int i = 0; i < 2; ++i) {
        std::printf("%s (%d rounds)\n", cells[i].name, kRounds);
        bench::Samples click, end, type, leave;
        QString want = cells[i].text;
        auto *editor = w->control<QPlainTextEdit>(QStringLiteral("EditField1"));
        for (int round = 0; round < kRounds; ++round) {
            click.add(timed([&] { w->ListBox1_CellClick(i, 0, 20, int(w->grid()->rowTop(i)) + 5); }));
            end.add(timed([&] { press(editor, Qt::Key_End); }));
            type.add(timed([&] { press(editor, Qt::Key_Z, QStringLiteral("z")); }));
            leave.add(timed([&] { w->ListBox1_CellClick(2, 1, 120, int(w->grid()->rowTop(2)) + 5); }));
            // End goes to the end of the caret's line: the first line of the second cell.
            const qsizetype lineEnd = want.indexOf(QLatin1Char('\r'));
            want.insert(lineEnd < 0 ? want.size() : lineEnd, QLatin1Char('z'));
            if (w->grid()->CellText(i, 0) != want)
                ++wrong;
        }
        slow += report("click: the editor opens on the cell", click) ? 0 : 1;
        slow += report("End", end) ? 0 : 1;
        slow += report("type a character", type) ? 0 : 1;
        slow += report("leave the cell (the text stored)", leave) ? 0 : 1;
        if (wrong)
            std::printf("  the stored text is not the cell with the characters typed\n");
    }
    w->wChanged(false); // closing asks nothing
    delete w;
    std::printf("%s\n", slow || wrong ? "some steps were slow or wrong" : "every step's median within 0.3 s");
    return wrong ? 1 : 0;
}
