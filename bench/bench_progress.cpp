// The long commands of a big table, given through the real program's menus in both editions:
// how long each takes and when its progress window first shows, measured from the moment the
// menu item is chosen (or the find window's button pressed; for a command with dialogs, from
// its last dialog's answer), and whether that window stands over the document it works for (a
// dialog of that window, centred over it). A command that takes over 0.3 s must show its window
// within 0.5 s.
//
// The table is the benchmarks' Japanese Shift-JIS CSV (bench/BenchCsv.h: the real customer list
// unless QUELMO_BENCH_DATA=cyclic asks for the old cyclic table; the columns the commands work on
// by their role, BenchTable.h's benchColumns, named in each line), ten columns wide, or up to 64
// (the real list's kinds repeated): the work of most commands grows with the cells, not the rows,
// so 100 000 rows of 64 columns hold more than 1 000 000 of ten. Each edition runs in a process of its own:
// the file is imported, saved as a document, closed and opened again (in the edition's own
// window kind), and then each command below is given in turn, so that the later ones run on
// rows a session of sorts has reordered; 一列挿入 and 一列削除 run right after the open, with
// the rows in a text's order, and after the rows were sorted back to their first order. The
// table as saved after the sorts is opened once more at the end, for a 全削除 of a full table
// (the one before it follows 全クリア), and once more for a row appended with none chosen and, in
// the multi-line window, its rows made to follow their lines through 文書設定.
//
//   bench_progress [rows[xcolumns]...]     both editions at each size (100000x10, 100000x64
//                                          and 1000000x10 unless named; ten columns unless named)
//   bench_progress --edition <name> rows [columns]
//                                          one edition alone (Zudirevivav or Quelmo)
// A table at its 64 columns takes no more: 一列生成 and ｎ列生成 are left out there.
#include "app/App.h"
#include "BenchChild.h"
#include "BenchCsv.h"
#include "BenchTable.h"
#include "BenchHome.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "docfile/DocumentFile.h"
#include "window/DocumentWindow.h"
#include "grid/SingleLineGridWidget.h"
#include "fw/Testing.h"
#include "fw/Ticks.h"
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <sched.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kLong = 0.3;   // a command this long shows a progress window
constexpr double kOnTime = 0.5; // within this long of being chosen
using docfile::kMaxColumns;     // the most columns a table holds

// ---- the table ----------------------------------------------------------------------------

// The table (BenchCsv.h); row r's unique value (its ID; the old table's code) as it stands there,
// for the search of the last row.
QString uniqueOf(int r) { return benchTableField(r, benchColumns().unique); }

// A command's line: its name and the column it works on, by that column's heading.
std::string onColumn(const char *name, int column)
{
    return (QString::fromUtf8(name) + QStringLiteral(" (") + benchTableHeading(column) + QLatin1Char(')')).toStdString();
}

QByteArray makeCsv(int rows, int columns)
{
    return columns == bench::RealList::kBaseColumns ? benchCsv(rows) : benchRealCsv(benchRealList(), rows, columns);
}

// The machine's load as the edition starts (a loaded machine stretches every figure), and the
// cores this process may run on (taskset).
QString machineLoad()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    const QByteArray load = f.open(QIODevice::ReadOnly) ? f.readLine(64).trimmed() : QByteArray("?");
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : -1;
    return QStringLiteral("load average %1, %2 cores").arg(QString::fromLatin1(load.left(load.indexOf(' ', load.indexOf(' ', load.indexOf(' ') + 1) + 1)))).arg(cores);
}

// ---- the person in front of the program -----------------------------------------------------

// Sees the first progress window a command shows: when (from the command's start), and over
// which window it stands.
class ProgressWatch : public QObject {
public:
    void begin(QWidget *document)
    {
        document_ = document;
        shownAt = -1;
        answeredAt = -1;
        over.clear();
        centred = false;
        offCentre = {};
        clock_.start();
        on_ = true;
    }
    double end()
    {
        on_ = false;
        return double(clock_.nsecsElapsed()) / 1e9;
    }
    // A dialog of the command (a file chosen, a question answered) was answered: the work starts
    // from the last answer, as it does when a person gives the answer.
    void answered()
    {
        if (on_ && shownAt < 0)
            answeredAt = double(clock_.nsecsElapsed()) / 1e9;
    }
    double shownAt = -1;    // seconds, or -1: none
    double answeredAt = -1; // seconds, or -1: the command asked nothing
    QString over;           // "document", "other window", "screen"
    bool centred = false;
    QPoint offCentre; // the window's centre from its document's, where it stands over one

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (on_ && shownAt < 0 && e->type() == QEvent::Show)
            if (auto *d = qobject_cast<QProgressDialog *>(o)) {
                shownAt = double(clock_.nsecsElapsed()) / 1e9;
                QWidget *p = d->parentWidget() ? d->parentWidget()->window() : nullptr;
                over = !p ? QStringLiteral("screen") : p == document_ ? QStringLiteral("document")
                                                                      : QStringLiteral("other window");
                // The dialog takes its place over its owner as the show event reaches it, after
                // this filter: its place is read at the next turn of events.
                if (p)
                    QTimer::singleShot(0, this, [this, d = QPointer<QWidget>(d), p = QPointer<QWidget>(p)] {
                        if (!d || !p)
                            return;
                        const QPoint off = d->frameGeometry().center() - p->frameGeometry().center();
                        centred = off.manhattanLength() <= 40;
                        offCentre = off;
                    });
            }
        return false;
    }

private:
    QElapsedTimer clock_;
    QPointer<QWidget> document_;
    bool on_ = false;
};

class Person {
public:
    explicit Person(ProgressWatch &watch) : watch_(watch) { watchDialogs(); }
    void watchDialogs()
    {
        fw::testing::setObserver([this](const fw::testing::Request &r) {
            if (r.kind != QLatin1String("progress"))
                watch_.answered();
        });
    }

    DocumentWindow *front() const
    {
        if (auto *w = qobject_cast<DocumentWindow *>(QApplication::activeWindow()))
            return w;
        DocumentWindow *last = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<DocumentWindow *>(t); w && w->isVisible())
                last = w;
        return last;
    }
    // The window of the document opened from path made the active one, as a person's click on
    // it makes it: the window in front a moment ago may still be taken for active while the new
    // one's activation is on its way from the X server.
    void bringForward(const QString &path)
    {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<DocumentWindow *>(t);
                w && w->isVisible() && QFileInfo(w->sourceFile()) == QFileInfo(path)) {
                w->activateWindow();
                (void)QTest::qWaitForWindowActive(w, 5000);
            }
        settle();
    }
    QMainWindow *menuWindow() const
    {
        if (DocumentWindow *w = front())
            return w;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<QMainWindow *>(t); w && w->isVisible() && w->menuBar())
                return w;
        return nullptr;
    }
    // The item of that menu (or of its submenu sub) with that text, when it is enabled.
    QAction *item(const QString &menu, const QString &text, const QString &sub = QString()) const
    {
        QMainWindow *w = menuWindow();
        if (!w)
            return nullptr;
        auto plain = [](QString s) { return s.remove(QLatin1Char('&')); };
        QMenu *m = nullptr;
        for (QAction *a : w->menuBar()->actions())
            if (a->menu() && plain(a->text()) == menu)
                m = a->menu();
        if (!m)
            return nullptr;
        emit m->aboutToShow(); // the enabling pass, as opening the menu runs it
        // The menu's own items first: "昇順にソート" stands in the menu and in its submenu
        // 列の並べ替え, where it orders the columns.
        QAction *chosen = nullptr;
        std::function<void(QMenu *, bool)> find = [&](QMenu *in, bool here) {
            for (QAction *a : in->actions())
                if (here && !chosen && !a->menu() && plain(a->text()) == text && a->isVisible())
                    chosen = a;
            for (QAction *a : in->actions())
                if (a->menu())
                    find(a->menu(), sub.isEmpty() || plain(a->text()) == sub);
        };
        find(m, sub.isEmpty());
        emit m->aboutToHide();
        if (!chosen || !chosen->isEnabled())
            std::fprintf(stderr, "      %s > %s: %s (menu of %s)\n", qPrintable(menu), qPrintable(text),
                         chosen ? "disabled" : "missing", w->metaObject()->className());
        return chosen && chosen->isEnabled() ? chosen : nullptr;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QWidget *gridSurface() const
    {
        QWidget *g = front() ? front()->findChild<QWidget *>(QStringLiteral("gridView")) : nullptr;
        if (auto *area = qobject_cast<QAbstractScrollArea *>(g))
            return area->viewport();
        return g;
    }
    QPoint cellCentre(int row, int column) const
    {
        QWidget *g = front()->findChild<QWidget *>(QStringLiteral("gridView"));
        if (auto *lb = dynamic_cast<SingleLineGridWidget *>(g))
            return lb->geometry().cellRect(row, column).center();
        auto *canvas = dynamic_cast<MultiLineGridWidget *>(g);
        if (!canvas)
            return {};
        const int64_t x = canvas->geometry().columnLeft(column) - canvas->geometry().scrollX() + canvas->geometry().columnWidth(column) / 2;
        const int64_t y = canvas->geometry().rowTop(row) - canvas->geometry().scrollY() + (canvas->geometry().rowTop(row + 1) - canvas->geometry().rowTop(row)) / 2;
        return {int(x), int(y)};
    }
    void clickAt(QWidget *w, QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        pausedTicks += 60; // a person's pause: no two clicks make a double click
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QTest::mousePress(w, button, Qt::NoModifier, p);
        QTest::mouseRelease(w, button, Qt::NoModifier, p);
        settle();
    }
    // A click on the column's heading chooses the column.
    void chooseColumn(int column)
    {
        QWidget *head = front()->findChild<QWidget *>(QStringLiteral("head"));
        const QPoint at = head->mapFrom(front(), gridSurface()->mapTo(front(), cellCentre(0, column)));
        clickAt(head, {at.x(), head->height() / 2});
    }
    // The multi-line grid's click chooses the row; the single-line one's "行を選択" from the
    // editor's cell menu.
    void chooseRow(int row)
    {
        clickAt(gridSurface(), cellCentre(row, 1));
        if (dynamic_cast<SingleLineGridWidget *>(front()->findChild<QWidget *>(QStringLiteral("gridView")))) {
            QWidget *f = QApplication::focusWidget();
            if (!f)
                return;
            fw::testing::pushText(QStringLiteral("行を選択"));
            clickAt(f, f->rect().center(), Qt::RightButton);
        }
    }

    // Gives the command (act) and prints its line: its duration and when its window showed.
    bool give(const char *name, const std::function<bool()> &act)
    {
        Person::settle();
        watch_.begin(front());
        const bool ok = act();
        // Timed from the command's last dialog, where it had one (the person's last word).
        const double from = std::max(watch_.answeredAt, 0.0);
        const double took = watch_.end() - from;
        if (watch_.shownAt >= 0)
            watch_.shownAt -= from;
        const bool lng = took > kLong;
        const char *verdict = "ok";
        if (!ok)
            verdict = "NOT GIVEN";
        else if (!lng)
            verdict = watch_.shownAt >= 0 ? "ok (window)" : "ok";
        else if (watch_.shownAt < 0)
            verdict = "NO WINDOW";
        else if (watch_.shownAt > kOnTime)
            verdict = "LATE";
        else if (watch_.over == QLatin1String("document") && !watch_.centred)
            verdict = "NOT CENTRED";
        char shown[32] = "-";
        if (watch_.shownAt >= 0)
            std::snprintf(shown, sizeof shown, "%.3f", watch_.shownAt);
        // The name padded to its width on a terminal (a Japanese character takes two places).
        QString padded = QString::fromUtf8(name);
        int width = 0;
        for (const QChar ch : padded)
            width += ch.unicode() >= 0x1100 ? 2 : 1;
        padded += QString(std::max(0, 42 - width), QLatin1Char(' '));
        std::printf("   %s %s%7.3f s   window at %6s s  %-14s %s\n", qPrintable(padded), from > 0 ? "*" : " ", took, shown,
                    watch_.shownAt < 0 ? "" : qPrintable(watch_.over + (watch_.centred ? QString()
                                                                    : QStringLiteral(" (off %1,%2)").arg(watch_.offCentre.x()).arg(watch_.offCentre.y()))),
                    verdict);
        std::fflush(stdout);
        if (ok && lng && (watch_.shownAt < 0 || watch_.shownAt > kOnTime))
            ++failures;
        if (qEnvironmentVariableIsSet("BENCH_PROGRESS_ASKED"))
            for (const fw::testing::Request &q : fw::testing::asked())
                std::fprintf(stderr, "      asked: %s %s\n", qPrintable(q.kind), qPrintable(q.message));
        // What the command left unasked (a window that never came) is not carried to the next.
        fw::testing::reset();
        fw::testing::setScripted(true);
        fw::testing::setDeclineWhenEmpty(true);
        watchDialogs();
        Person::settle();
        // The window the command leaves in front comes to the front, as the window manager
        // would bring it.
        if (QMainWindow *w = menuWindow(); w && !w->isActiveWindow()) {
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w, 5000);
        }
        return ok;
    }
    bool menu(const char *name, const QString &menuTitle, const QString &text, const QString &sub = QString())
    {
        return give(name, [&] {
            QAction *a = item(menuTitle, text, sub);
            if (!a)
                return false;
            a->trigger();
            return true;
        });
    }

    int64_t pausedTicks = 0;
    int failures = 0;

private:
    ProgressWatch &watch_;
};

void clickButton(QWidget *w, const QString &text)
{
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (b->text() == text && b->isVisible()) {
            b->click();
            return;
        }
}

int runEdition(int &argc, char **argv, const QString &edition, int rows, int columns)
{
    bench::ChildProgram program(argc, argv, edition, bench::Start::Bare);
    BenchHome &env = program.env;
    ProgressWatch watch;
    program.qapp.installEventFilter(&watch);
    Person person(watch);
    QElapsedTimer since;
    since.start();
    fw::setTickSource([&] { return 1000 + since.elapsed() * 60 / 1000 + person.pausedTicks; });

    const QString csv = env.filePath(QStringLiteral("table.csv"));
    const QString qlm = env.filePath(QStringLiteral("table.qlm"));
    {
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly) || f.write(makeCsv(rows, columns)) <= 0)
            return 2;
    }
    App &app = program.app;
    app.setQuitHandler([] {});
    app.run({});
    Person::settle();
    std::printf("-- %s, %d rows x %d columns of %s (CSV %.1f MB); %s\n", qPrintable(edition), rows, columns,
                qPrintable(benchDataLabel()), double(QFileInfo(csv).size()) / 1e6, qPrintable(machineLoad()));

    fw::testing::pushButton(QDialog::Accepted); // 実行
    fw::testing::pushText(csv);
    person.menu("テキスト読み込み (import)", QStringLiteral("ファイル"), QStringLiteral("テキスト読み込み..."));
    if (!person.front()) {
        for (const fw::testing::Request &q : fw::testing::asked())
            std::fprintf(stderr, "asked: %s %s\n", qPrintable(q.kind), qPrintable(q.message));
        return 3;
    }
    fw::testing::pushText(qlm);
    person.menu("別名で保存 (imported, single-line)", QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    // Closed: until the window and its table are gone.
    person.give("閉じる", [&] {
        QPointer<QWidget> closing = person.front();
        QAction *a = person.item(QStringLiteral("ファイル"), QStringLiteral("閉じる"));
        if (!a || !closing)
            return false;
        a->trigger();
        QElapsedTimer patience;
        patience.start();
        while (closing && patience.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return closing.isNull();
    });
    fw::testing::pushText(qlm);
    person.menu("開く", QStringLiteral("ファイル"), QStringLiteral("開く..."));
    if (!person.front())
        return 4;
    if (QWidget *w = person.front()) {
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w, 5000);
    }
    Person::settle();

    const QString table = QStringLiteral("表"), op = QStringLiteral("操作"), file = QStringLiteral("ファイル");
    person.chooseColumn(3);
    person.menu("一列挿入 (fresh)", table, QStringLiteral("一列挿入"));
    person.chooseColumn(3);
    person.menu("一列削除 (fresh)", table, QStringLiteral("一列削除"));
    const BenchColumns roles = benchColumns();
    person.chooseColumn(roles.reading);
    person.menu(onColumn("昇順にソート", roles.reading).c_str(), op, QStringLiteral("昇順にソート"));
    person.chooseColumn(roles.text);
    person.menu(onColumn("降順にソート", roles.text).c_str(), op, QStringLiteral("降順にソート"));
    // The rows in that text's order, their cells scattered over memory in row order.
    person.chooseColumn(3);
    person.menu("一列挿入 (rows in a text's order)", table, QStringLiteral("一列挿入"));
    person.chooseColumn(3);
    person.menu("一列削除 (rows in a text's order)", table, QStringLiteral("一列削除"));
    person.chooseColumn(roles.number);
    person.menu(onColumn("昇順にソート（数値）", roles.number).c_str(), op, QStringLiteral("昇順にソート（数値）"));
    person.chooseColumn(roles.id);
    person.menu(onColumn("昇順にソート（数値）", roles.id).c_str(), op, QStringLiteral("昇順にソート（数値）"));
    person.chooseColumn(3);
    person.menu("一列挿入 (sorted back to the IDs)", table, QStringLiteral("一列挿入"));
    person.chooseColumn(3);
    person.menu("一列削除 (sorted back to the IDs)", table, QStringLiteral("一列削除"));
    // 列の並べ替え: every column moves, the headings taken in descending order.
    person.menu("列の並べ替え > 降順にソート", op, QStringLiteral("降順にソート"), QStringLiteral("列の並べ替え"));
    person.chooseRow(0);
    person.menu("一行挿入 (top)", table, QStringLiteral("一行挿入"));
    person.chooseRow(0);
    person.menu("一行削除 (top)", table, QStringLiteral("一行削除"));
    if (columns + 6 <= kMaxColumns) {
        person.menu("一列生成", table, QStringLiteral("一列生成"));
        fw::testing::pushText(QStringLiteral("5"));
        person.menu("ｎ列生成 (5)", table, QStringLiteral("ｎ列生成..."));
    } else {
        std::printf("   一列生成, ｎ列生成: left out (%d columns: the table takes no more than %d)\n", columns, kMaxColumns);
    }
    person.menu("一行生成", table, QStringLiteral("一行生成"));
    fw::testing::pushText(QStringLiteral("999"));
    person.menu("ｎ行生成 (999)", table, QStringLiteral("ｎ行生成..."));
    person.menu("保存 (after sorts)", file, QStringLiteral("保存"));
    // The table as saved, for a 全削除 of a full table at the end (the clears come before it).
    const QString full = env.filePath(QStringLiteral("full.qlm"));
    QFile::copy(qlm, full);
    fw::testing::pushButton(QDialog::Accepted); // 実行
    fw::testing::pushText(env.filePath(QStringLiteral("table.txt")));
    person.menu("テキスト書き出し (export)", file, QStringLiteral("テキスト書き出し..."));

    // 検索: the last row's unique value, found after every other row was looked at; timed from
    // the press of the find window's button.
    if (QAction *a = person.item(op, QStringLiteral("検索..."))) {
        a->trigger();
        Person::settle();
        QWidget *find = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == QStringLiteral("FindDialog") && t->isVisible())
                find = t;
        auto *field = find ? find->findChild<QLineEdit *>(QStringLiteral("findField")) : nullptr;
        auto *button = find ? find->findChild<QPushButton *>(QStringLiteral("findButton")) : nullptr;
        if (field && button) {
            field->setText(uniqueOf(rows));
            person.give(onColumn("検索 of the last row", roles.unique).c_str(), [button] {
                button->click();
                return true;
            });
            find->close();
            Person::settle();
            if (QWidget *w = person.front()) {
                w->activateWindow();
                (void)QTest::qWaitForWindowActive(w, 5000);
            }
        }
    }

    // The print goes to a PDF file; its window's キャンセル is pressed as soon as it shows.
    fw::testing::push({QDialog::Accepted, env.filePath(QStringLiteral("table.pdf")), {}, QStringLiteral("dialog:PrintDialog")});
    fw::testing::Answer stop;
    stop.expectKind = QStringLiteral("progress");
    stop.act = [](QWidget *w) { clickButton(w, QStringLiteral("キャンセル")); };
    fw::testing::push(stop);
    person.menu("プリント (PDF, cancelled at its window)", file, QStringLiteral("プリント..."));

    person.chooseColumn(4);
    fw::testing::pushButton(Globals::CautionAction);
    person.menu("列クリア", op, QStringLiteral("列クリア"));
    fw::testing::pushButton(Globals::CautionAction);
    person.menu("全クリア", op, QStringLiteral("全クリア"));
    fw::testing::pushButton(Globals::CautionAction);
    person.menu("全削除", table, QStringLiteral("全削除"));
    // 全削除 once more, of the full table opened again in a window of its own: every cell's
    // text goes with it.
    fw::testing::pushText(full);
    person.menu("開く (the table as saved)", file, QStringLiteral("開く..."));
    person.bringForward(full);
    fw::testing::pushButton(Globals::CautionAction);
    person.menu("全削除 (a full table)", table, QStringLiteral("全削除"));
    // The table as saved once more, in a window of its own: a row added with none chosen (the
    // first append after an open grows every row's entry), then, in a multi-line window, its
    // rows made to follow their lines through 文書設定 (every row fitted).
    const QString again = env.filePath(QStringLiteral("again.qlm"));
    QFile::copy(full, again);
    fw::testing::pushText(again);
    person.menu("開く (the table as saved, again)", file, QStringLiteral("開く..."));
    person.bringForward(again);
    person.menu("一行挿入 (none chosen: appended)", table, QStringLiteral("一行挿入"));
    if (person.front() && person.front()->kind() == DocumentWindow::KindMulti) {
        fw::testing::pushAct([](QWidget *d) {
            auto *tabs = d->findChild<QTabWidget *>(QStringLiteral("tabs"));
            auto *lines = d->findChild<QRadioButton *>(QStringLiteral("autoHeightButton"));
            auto *save = d->findChild<QPushButton *>(QStringLiteral("okButton"));
            if (!tabs || !lines || !save)
                return;
            tabs->setCurrentIndex(3);
            if (lines->isChecked())
                std::fprintf(stderr, "      文書設定: the rows already follow their lines\n");
            lines->click();
            save->click();
        });
        person.menu("文書設定 (rows to follow their lines)", op, QStringLiteral("文書設定..."));
    }
    std::fflush(stdout);
    // The figures are taken; tearing the program down is no part of them.
    bench::exitNow(person.failures ? 1 : 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--edition") == 0)
        return runEdition(argc, argv, QString::fromLatin1(argv[2]), std::atoi(argv[3]),
                          argc >= 5 ? std::atoi(argv[4]) : bench::RealList::kBaseColumns);
    // rows, or rows x columns ("100000x64").
    std::vector<std::pair<int, int>> sizes;
    for (int i = 1; i < argc; ++i) {
        const QStringList parts = QString::fromLocal8Bit(argv[i]).split(QLatin1Char('x'));
        const int columns = parts.size() > 1 ? parts[1].toInt() : bench::RealList::kBaseColumns;
        if (parts[0].toInt() < 1 || columns < 1 || columns > kMaxColumns) {
            std::fprintf(stderr, "a size is rows or rows x columns (up to %d): %s\n", kMaxColumns, argv[i]);
            return 2;
        }
        sizes.emplace_back(parts[0].toInt(), columns);
    }
    if (sizes.empty())
        sizes = {{100000, 10}, {100000, 64}, {1000000, 10}};
    QCoreApplication qapp(argc, argv);
    int failed = 0;
    for (const auto &[rows, columns] : sizes) {
        if (benchCyclicData() && columns != bench::RealList::kBaseColumns) {
            std::printf("== %d rows x %d columns: left out (the old cyclic table has ten columns)\n", rows, columns);
            continue;
        }
        std::printf("== the long commands at %d rows x %d columns (%.1f M cells) of %s: duration and when the "
                    "progress window first shows (a command over %.1f s must show it within %.1f s, over its "
                    "document); * timed from the command's last dialog (file chosen, question answered)\n",
                    rows, columns, double(rows) * columns / 1e6, qPrintable(benchDataLabel()), kLong, kOnTime);
        std::fflush(stdout);
        for (const char *edition : {"Zudirevivav", "Quelmo"}) {
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--edition"), QString::fromLatin1(edition),
                                                              QString::number(rows), QString::number(columns)});
            p.waitForFinished(-1);
            if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                ++failed;
        }
    }
    return failed ? 1 : 0;
}
