#include "journeys/Journey.h"

#include "app/App.h"
#include "common/Globals.h"
#include "fw/core/BinaryStream.h"

#include <QLabel>
#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QHash>
#include <QWheelEvent>

namespace journey {

QByteArray documentBytes(const DocShape &shape)
{
    docfile::Document d;
    d.pref[docfile::SetRowHeightMode] =
        shape.rowHeightMode >= 0 ? shape.rowHeightMode : (shape.multiLine ? 2 : 0);
    d.pref[docfile::SetFontSize] = shape.fontSize;
    d.pref[docfile::SetDefaultRowHeight] = shape.rowHeight;
    d.prefS[0] = "osaka";
    d.resize(shape.columns, shape.rows);
    for (int c = 0; c < shape.columns; ++c) {
        docfile::ColumnInfo info;
        info.width = shape.columnWidth;
        if (shape.column)
            shape.column(c, info);
        d.rinfo[c] = info.pack();
        d.headings[c] = QStringLiteral("列%1").arg(c + 1);
    }
    for (int r = 0; r < shape.rows; ++r) {
        for (int c = 0; c < shape.columns; ++c)
            d.cells[r * shape.columns + c] = shape.cell(r, c);
        d.rowHeights[r] = shape.rowHeight > 0 ? shape.rowHeight : 18;
    }
    return docfile::write(d);
}

docfile::Document readDocument(const QString &path)
{
    docfile::Document d;
    if (!docfile::read(Journey::fileBytes(path), d))
        return {};
    return d;
}

void Journey::SetUp()
{
    // A person starting the program for the first time: no preferences folder yet.
    AppMenuBar::release();
    QDir(App::prefFolder()).removeRecursively();
    QApplication::clipboard()->clear();
    ASSERT_TRUE(dir.isValid());
    QElapsedTimer *since = new QElapsedTimer;
    since->start();
    fw::setTickSource([this, clock = std::shared_ptr<QElapsedTimer>(since)] {
        return 1000 + clock->elapsed() * 60 / 1000 + pausedTicks_;
    });
}

void Journey::TearDown()
{
    // A journey that never started the program has no windows.
    if (app) {
        for (auto &w : app->documentWindows().singleLine)
            delete w.data();
        for (auto &w : app->documentWindows().multiLine)
            delete w.data();
    }
    app.reset();
    AppMenuBar::release();
    QDir(App::prefFolder()).removeRecursively();
    settle();
    fw::setTickSource(nullptr);
}

void Journey::pause()
{
    pausedTicks_ += 60;
}

QString Journey::writeDocument(const QString &name, const DocShape &shape)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(documentBytes(shape));
    return path;
}

void Journey::start(const QStringList &files, Edition edition)
{
    app = std::make_unique<App>();
    app->setEdition(edition);
    app->setQuitHandler([] {});
    app->run(files);
    // Without files the small window with the menu bar comes up, from which a person goes on.
    const bool shown = QTest::qWaitFor([this] { return menuWindow() != nullptr; }, kPatience);
    ASSERT_TRUE(shown) << "no window came up";
    if (!files.isEmpty()) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return front() != nullptr; }, kPatience))
            << "no document window came up";
    }
    // The window the program puts in front: of several files, the document opened last. Until
    // the server's word of the activation reaches the program (on a busy X server, long after the
    // windows show) no window is active, and the last visible one found could be another.
    QMainWindow *w = nullptr;
    for (auto f = files.crbegin(); !w && f != files.crend(); ++f)
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DocumentWindow *>(t); d && d->isVisible() && d->sourceFile() == *f)
                w = d;
    if (!w)
        w = menuWindow();
    // As a person clicks the window they start from: on a busy X server without a window manager
    // a request made before the window is mapped goes nowhere, so it is made again until it takes.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, kPatience));
    const bool active = QTest::qWaitFor(
        [w] {
            if (!w->isActiveWindow())
                w->activateWindow();
            return w->isActiveWindow();
        },
        kPatience);
    ASSERT_TRUE(active) << "the window never became active";
    settle();
}

DocumentWindow *Journey::front() const
{
    if (auto *w = qobject_cast<DocumentWindow *>(QApplication::activeWindow()))
        return w;
    DocumentWindow *last = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<DocumentWindow *>(t); w && w->isVisible())
            last = w;
    return last;
}

QMainWindow *Journey::menuWindow() const
{
    if (DocumentWindow *w = front())
        return w;
    if (auto *w = qobject_cast<QMainWindow *>(QApplication::activeWindow()))
        return w;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<QMainWindow *>(t); w && w->isVisible() && w->menuBar())
            return w;
    return nullptr;
}

QString Journey::title() const
{
    QWidget *w = front();
    return w->windowHandle() ? w->windowHandle()->title() : w->windowTitle();
}

QString Journey::statusLine() const
{
    // The status line is the label a person reads at the window's foot.
    const auto *label = front()->control<QLabel>(QStringLiteral("statusLabel"));
    return label ? label->text() : QString();
}

QByteArray Journey::fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QWidget *Journey::gridSurface() const
{
    QWidget *g = front()->findChild<QWidget *>(QStringLiteral("gridView"));
    if (auto *area = qobject_cast<QAbstractScrollArea *>(g))
        return area->viewport();
    return g;
}

QImage Journey::gridPixels() const
{
    settle();
    return gridSurface()->grab().toImage();
}

QRect Journey::cellRect(int row, int column) const
{
    QWidget *g = front()->findChild<QWidget *>(QStringLiteral("gridView"));
    if (auto *lb = dynamic_cast<SingleLineGridWidget *>(g))
        return lb->geometry().cellRect(row, column);
    auto *canvas = dynamic_cast<MultiLineGridWidget *>(g);
    if (!canvas)
        return {};
    // The interior of the cell: right of its left line, below the line over it.
    const int64_t x = canvas->geometry().columnLeft(column) - canvas->geometry().scrollX() + 1;
    const int64_t y = canvas->geometry().rowTop(row) - canvas->geometry().scrollY() + 1;
    return QRect(int(x), int(y), canvas->geometry().columnWidth(column) - 1,
                 int(canvas->geometry().rowTop(row + 1) - canvas->geometry().rowTop(row)) - 1);
}

QWidget *Journey::editor() const
{
    QWidget *f = QApplication::focusWidget();
    if (!f || !front()->isAncestorOf(f))
        return nullptr;
    if (!qobject_cast<QPlainTextEdit *>(f) && !qobject_cast<QLineEdit *>(f))
        return nullptr;
    // An editor waiting out of sight is no open editor.
    const QRect shown = QRect(f->mapTo(front(), QPoint(0, 0)), f->size());
    return shown.intersects(front()->rect()) && f->isVisible() ? f : nullptr;
}

void Journey::click(int row, int column, Qt::KeyboardModifiers mods)
{
    pause();
    clickAt(gridSurface(), cellRect(row, column).center(), mods);
}

void Journey::clickAt(QWidget *w, QPoint p, Qt::KeyboardModifiers mods, Qt::MouseButton button)
{
    moveTo(w, p, mods);
    QTest::mousePress(w, button, mods, p);
    QTest::mouseRelease(w, button, mods, p);
    settle();
}

void Journey::drag(QWidget *w, QPoint from, QPoint to)
{
    moveTo(w, from);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    // A hand moves through the points between.
    const int steps = 5;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
    settle();
}

void Journey::moveTo(QWidget *w, QPoint p, Qt::KeyboardModifiers mods)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton,
                     Qt::NoButton, mods);
    QApplication::sendEvent(w, &move);
    settle();
}

void Journey::wheel(QWidget *w, QPoint p, int notches)
{
    QWheelEvent e(QPointF(p), QPointF(w->mapToGlobal(p)), QPoint(), QPoint(0, -120 * notches),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
    settle();
}

bool Journey::cellShowsInk(const QImage &pixels, const QRect &cell) const
{
    const QRect inner = cell.adjusted(3, 3, -3, -3).intersected(pixels.rect());
    if (inner.isEmpty())
        return false;
    // Ink is whatever differs from the cell's background.
    return inner.width() * inner.height() - backgroundOf(pixels, inner).count > 4;
}

Background backgroundOf(const QImage &pixels, const QRect &area)
{
    const QRect inner = area.intersected(pixels.rect());
    QHash<QRgb, int> counts;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ++counts[pixels.pixel(x, y)];
    Background b;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > b.count)
            b = {it.key(), it.value()};
    return b;
}

void Journey::type(const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the keyboard focus";
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(target, char(ch.unicode()));
        else // a character the keyboard has no key for arrives with its text alone
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    settle();
}

void Journey::key(int k, Qt::KeyboardModifiers mods)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        target = front();
    QTest::keyClick(target, Qt::Key(k), mods);
    settle();
}

void Journey::choose(const QString &menu, const QString &item)
{
    choose(menu, QString(), item);
}

void Journey::choose(const QString &menu, const QString &submenu, const QString &item)
{
    QMenuBar *bar = menuWindow()->menuBar();
    ASSERT_NE(bar, nullptr);
    auto plain = [](QString s) { return s.remove(QLatin1Char('&')); };
    QMenu *m = nullptr;
    for (QAction *a : bar->actions())
        if (a->menu() && plain(a->text()) == menu)
            m = a->menu();
    ASSERT_NE(m, nullptr) << "no menu " << menu.toStdString();
    // Opening the menu runs the enabling pass, as it does for a person.
    emit m->aboutToShow();
    QAction *chosen = nullptr;
    // Without a submenu named, the first item of that name anywhere under the menu.
    std::function<void(QMenu *, bool)> find = [&](QMenu *in, bool within) {
        for (QAction *a : in->actions()) {
            if (a->menu() && !submenu.isEmpty() && plain(a->text()) == submenu) {
                emit a->menu()->aboutToShow(); // opening the submenu enables its items
                find(a->menu(), true);
                emit a->menu()->aboutToHide();
            } else if (a->menu()) {
                find(a->menu(), within);
            } else if (!chosen && within && plain(a->text()) == item && a->isVisible())
                chosen = a;
        }
    };
    find(m, submenu.isEmpty());
    emit m->aboutToHide();
    ASSERT_NE(chosen, nullptr) << "no item " << item.toStdString() << " in " << menu.toStdString();
    ASSERT_TRUE(chosen->isEnabled()) << item.toStdString() << " is disabled";
    chosen->trigger();
    settle();
    // A window the command brought up comes to the front, as the window manager would.
    if (QMainWindow *w = menuWindow(); w && !w->isActiveWindow()) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, kPatience));
        settle();
    }
}

void Journey::findWithTheFindWindow(const QString &text)
{
    choose(QStringLiteral("操作"), QStringLiteral("検索..."));
    QWidget *findWin = nullptr;
    const auto shown = [&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == QStringLiteral("FindDialog") && t->isVisible())
                findWin = t;
        return findWin != nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor(shown, kPatience));
    auto *field = findWin->findChild<QLineEdit *>(QStringLiteral("findField"));
    auto *button = findWin->findChild<QPushButton *>(QStringLiteral("findButton"));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(button, nullptr);
    findWin->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(findWin, kPatience));
    clickAt(field, field->rect().center());
    type(text);
    clickAt(button, button->rect().center());
    // Done with the find window: its close box.
    QPointer<QWidget> closing = findWin;
    findWin->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !closing; }, kPatience));
    ASSERT_TRUE(QTest::qWaitFor([&] { return front() && front()->isActiveWindow(); }, kPatience));
    settle();
}

void Journey::settle()
{
    // What is queued now (posted events, paints, timers at 0) runs before a timer at 0 queued
    // after it fires; a second round takes what that work queued in turn.
    for (int round = 0; round < 2; ++round) {
        bool reached = false;
        QTimer::singleShot(0, qApp, [&reached] { reached = true; });
        EXPECT_TRUE(QTest::qWaitFor([&reached] { return reached; }, kPatience));
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace journey
