#include "fw/LongTask.h"

#include "fw/Fonts.h"
#include "fw/Memory.h"
#include "fw/Menu.h"
#include "fw/ModalDialog.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace fw {

namespace {
int g_showAfter = LongTask::kShowAfter;
int g_showSoonAfter = LongTask::kShowSoonAfter;
int g_yieldEvery = LongTask::kYieldEvery;
qint64 g_cellsAhead = LongTask::kCellsAhead;

// The start of work that has just ended (or finished with its window), until the program next
// waits for events: a task made before then is the same command going on (a save's bytes written
// after they were made), and its window stands by the command's clock, not by its own.
QElapsedTimer g_goingOn;

void goesOnFrom(const QElapsedTimer &started)
{
    g_goingOn = started;
    QTimer::singleShot(0, [] { g_goingOn.invalidate(); });
}

void endsWork(const QElapsedTimer &started)
{
    if (g_goingOn.isValid() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    goesOnFrom(started);
}

// Memory freed on the way to the work, not given back yet, and how many tasks are under way.
bool g_freedMemoryPending = false;
int g_tasksUnderWay = 0;

void returnPendingFreedMemory()
{
    if (std::exchange(g_freedMemoryPending, false))
        returnFreedMemory();
}

// A test plays the person in front of the progress window (who may press キャンセル) through the
// dialog seam, when it queued an answer of this kind for it.
void playPersonInFront(const QString &kind, QWidget *w, const QString &label)
{
    if (!testing::scripted() || !testing::nextExpects(kind))
        return;
    testing::Request r;
    r.kind = kind;
    r.title = w->windowTitle();
    r.message = label;
    r.buttons = {QStringLiteral("キャンセル")};
    r.widget = w;
    if (const auto a = testing::take(r); a && a->act)
        a->act(w);
}

} // namespace

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void LongTask::setShowAfter(int ms)
{
    g_showAfter = ms;
}

void LongTask::setShowSoonAfter(int ms)
{
    g_showSoonAfter = ms;
}

void LongTask::setYieldEvery(int ms)
{
    g_yieldEvery = ms;
}
#endif

void LongTask::commandStarts()
{
    // A command already going on (a file chosen, then the window made for it) keeps its start.
    if (g_goingOn.isValid() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QElapsedTimer now;
    now.start();
    goesOnFrom(now);
}

void LongTask::returnFreedMemoryOnceShown()
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        returnFreedMemory();
        return;
    }
    if (std::exchange(g_freedMemoryPending, true))
        return;
    // A task under way gives it back itself, once its window stands or as it ends.
    QTimer::singleShot(0, [] {
        if (g_tasksUnderWay == 0)
            returnPendingFreedMemory();
    });
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void LongTask::setCellsAhead(qint64 cells)
{
    g_cellsAhead = cells;
}
#endif

bool LongTask::showsAhead(qint64 cells, qint64 ranFor)
{
    // A step over a few thousand cells ends in a moment on any machine, however slow the work
    // before it was.
    return cells >= g_cellsAhead || (ranFor >= g_showAfter / 2 && cells >= g_cellsAhead / 100);
}

LongTask::LongTask(const QString &label, QWidget *over, const QString &title)
    : label_(label), title_(title), over_(over ? over->window() : nullptr)
{
    ++g_tasksUnderWay;
    if (g_goingOn.isValid())
        clock_ = g_goingOn;
    else
        clock_.start();
}

void LongTask::setLabel(const QString &label)
{
    label_ = label;
    if (window_)
        window_->setLabelText(label_);
}

LongTask::~LongTask()
{
    endsWork(clock_);
    closeWindow();
    --g_tasksUnderWay;
    returnPendingFreedMemory();
}

void LongTask::finish()
{
    finished_ = true;
    endsWork(clock_);
    closeWindow();
}

void LongTask::closeWindow()
{
    if (!window_)
        return;
    // The document comes back to the front as after any dialog (without a window manager the
    // keyboard would go nowhere), and its menu items are worked out again: the ones worked out
    // while the progress window stood in front belonged to no document.
    // Whether the document was in front is known from when the window came up: by now the
    // keyboard may have gone to any other window as this one went.
    {
        const std::unique_ptr<OwnerComesBack> back = std::move(back_);
        delete window_.data();
    }
    if (MenuBar *bar = MenuBar::shared())
        bar->EnableMenuItems();
}

void LongTask::showNow()
{
    showNow_ = true;
    poll(lastDone_, lastTotal_);
}

bool LongTask::passAhead(qint64 cells)
{
    if (showsAhead(cells, clock_.elapsed()))
        showNow();
    return !cancelled_;
}

void LongTask::showSoon(qint64 cells)
{
    if (cells >= g_cellsAhead)
        soon_ = true;
}

bool LongTask::passAheadFinal(qint64 cells)
{
    if (!passAhead(cells) || !window_)
        return !cancelled_;
    for (QPushButton *b : window_->findChildren<QPushButton *>())
        b->setEnabled(false);
    greyed_ = true;
    window_->repaint();
    return true;
}

bool LongTask::stillWanted()
{
    if (cancelled_ || finished_ || !window_)
        return !cancelled_;
    // A test plays the person who pressed キャンセル while the step ran, when it queued an answer
    // for the step's end.
    playPersonInFront(QStringLiteral("progress step"), window_, label_);
    lastYield_ = clock_.elapsed();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (window_ && window_->wasCanceled())
        cancelled_ = true;
    if (window_ && greyed_) {
        // A press during a step past stopping went to the greyed button; from now on one counts.
        greyed_ = false;
        for (QPushButton *b : window_->findChildren<QPushButton *>())
            b->setEnabled(true);
    }
    return !cancelled_;
}

bool LongTask::poll(qint64 done, qint64 total)
{
    if (cancelled_)
        return false;
    if (finished_)
        return true;
    lastDone_ = done;
    lastTotal_ = total;
    const qint64 now = clock_.elapsed();
    const bool show = !window_ && (now >= g_showAfter || showNow_ || (soon_ && now >= g_showSoonAfter));
    if ((!show && now - lastYield_ < g_yieldEvery) || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return true;
    lastYield_ = now;
    if (show) {
        // Over its document, as a dialog of that window.
        back_ = std::make_unique<OwnerComesBack>(over_);
        auto *w = new QProgressDialog(label_, QStringLiteral("キャンセル"), 0, 1000, over_);
        w->setWindowTitle(title_.isEmpty() ? QApplication::applicationDisplayName() : title_);
        w->setFont(dialogFont());
        w->setWindowModality(Qt::ApplicationModal);
        w->setMinimumDuration(0);
        w->setAutoClose(false);
        w->setAutoReset(false);
        QObject::connect(w, &QProgressDialog::canceled, w, [this] { cancelled_ = true; });
        window_ = w;
        w->show();
        if (showNow_) {
            // The step ahead looks at no clock until it ends: the window is drawn now, as soon as
            // the window system has put it on the screen (a moment at most), not after the work.
            QElapsedTimer putting;
            putting.start();
            while (window_ && w->windowHandle() && !w->windowHandle()->isExposed() && putting.elapsed() < 200)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (window_)
                w->repaint();
        }
        playPersonInFront(QStringLiteral("progress"), w, label_);
    }
    const bool justShown = show && window_;
    if (window_ && greyed_) {
        // The step past stopping has ended: what comes now can be stopped again.
        greyed_ = false;
        for (QPushButton *b : window_->findChildren<QPushButton *>())
            b->setEnabled(true);
    }
    if (window_ && total > 0)
        window_->setValue(int(std::min<qint64>(1000, done * 1000 / total)));
    // Until the window stands in front, a person's input waits: it could reach the very
    // document being made.
    QCoreApplication::processEvents(window_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (justShown)
        returnPendingFreedMemory(); // the window is on the screen now
    // The window's own cancel (its slot, as a keyboard shortcut or a script calls it) stops the
    // work as its button does.
    if (window_ && window_->wasCanceled())
        cancelled_ = true;
    return !cancelled_;
}

} // namespace fw
