#pragma once
// A long piece of work that keeps the program answering: within half a second it shows a progress
// window with a キャンセル button, and about every 50 ms it lets pending events be handled. The
// window is application-modal, so that nothing else can be done to the documents meanwhile; the
// only thing a person can do is cancel. It stands over the window the work is for, and when it
// goes that window is the active one again, with its menu items brought up to date.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <memory>

class QProgressDialog;
class QWidget;

namespace fw {

class OwnerComesBack;

class LongTask {
public:
    // label: what is being done, shown in the window; over: the window the work is for (the
    // document), or null for work before any window (the window then stands in the middle of
    // the screen); title: the window's title (the application's name when empty).
    explicit LongTask(const QString &label, QWidget *over = nullptr, const QString &title = QString());
    ~LongTask();
    LongTask(const LongTask &) = delete;
    LongTask &operator=(const LongTask &) = delete;

    // Done so far out of total. Cheap enough to call for every row; it looks at the clock only
    // every so many calls. False once the person has cancelled: the caller stops and undoes.
    bool step(qint64 done, qint64 total)
    {
        if (++calls_ % 256 != 0)
            return !cancelled_;
        return poll(done, total);
    }
    // The same for work that comes in few large pieces (a file read piece by piece): it looks
    // at the clock every time.
    bool report(qint64 done, qint64 total) { return poll(done, total); }
    bool cancelled() const { return cancelled_; }
    // A long step without progress of its own comes next: the window stands from now on, however
    // briefly the work has run so far.
    void showNow();
    // A step without progress of its own comes next, over this many cells: the texts it reads,
    // writes or moves (rows x columns for a pass over a whole table, the rows alone for a step
    // that moves one entry a row). Whether the window stands from now on (as showNow) or the
    // step runs without it is showsAhead's answer. False once the person has cancelled (as the
    // window came up): the step is not taken.
    bool passAhead(qint64 cells);
    // The same ahead of a step that can be neither stopped nor put back (a removal): the window
    // stands, its キャンセル greyed while the step runs (until stillWanted or the next look at
    // the clock), so that no press seems to be taken and then does nothing. False once the
    // person has cancelled as the window came up.
    bool passAheadFinal(qint64 cells);
    // Work over this many cells that may end in a moment or run long (a search that stops at its
    // first find) comes next: in a big table its window comes sooner than by the usual clock
    // (kShowSoonAfter), so that it stands on time however busy the machine, while work that ends
    // at once still shows none.
    void showSoon(qint64 cells);
    // Whether a step over this many cells without progress of its own, coming after ranFor ms of
    // the command, shows the window ahead of it. The time a step takes grows with the cells it
    // touches, not its rows: 100 000 rows of 64 columns take longer than a million of ten. One
    // over kCellsAhead may outlast the half second on a busy machine. And where the work before
    // it already took half of kShowAfter, the machine is slow enough (or the step's kin long
    // enough) that a smaller step may outlast the rest of the clock too, down to a hundredth of
    // kCellsAhead (fewer cells take a moment on any machine).
    static bool showsAhead(qint64 cells, qint64 ranFor);
    // The cells of a pass over a table of rows x columns (a table without columns still has its
    // rows to go through).
    static qint64 cellsOf(qint64 rows, qint64 columns) { return std::max<qint64>(rows, 0) * std::max<qint64>(columns, 1); }
    // A step without progress of its own has ended: what the person did in the window meanwhile
    // is seen now, however short the step (their press of キャンセル waited for the step's end).
    // False once the person has cancelled: the caller puts back what the step did.
    bool stillWanted();
    // A command starts now whose first task comes only after some work of its own (a document's
    // window made before its file is read, a file chooser's answer followed by the chooser's
    // going): a task made before the program next waits for events stands by the command's
    // clock. Where the command has started already, its start stays.
    static void commandStarts();
    // Memory freed on the way to the work (a file chooser gone) goes back to the system once the
    // work's window stands, not on the way to it: with a big table open, giving it back took up
    // to a fifth of a second on a busy machine. Work that shows no window gives it back as it
    // ends; where no task comes, it goes at the next turn of events.
    static void returnFreedMemoryOnceShown();
    // How long the command has run, by the clock the window stands by: a task made in the same
    // command just after another one ended goes on from that one's start.
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    qint64 runningFor() const { return clock_.elapsed(); }
#endif
    // What is being done now (a print's sheet), shown from then on.
    void setLabel(const QString &label);
    // Takes the progress window away for good, before the work ends with a message of its own:
    // a window of work that has stopped must not stand beside the message, nor come back.
    void finish();

    // How long work runs before its window shows (tests shorten it): early enough that the
    // window stands within half a second of the command, whatever piece of the work is running
    // then, and late enough that a command done in a moment shows none.
    static constexpr int kShowAfter = 300;
    // How long work announced by showSoon runs before its window shows (tests shorten it).
    static constexpr int kShowSoonAfter = 100;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    static void setShowAfter(int ms);
    static void setShowSoonAfter(int ms);
#endif
    // How often pending events are let through (tests make it every look at the clock, so that
    // what they queued runs at the work's first step).
    static constexpr int kYieldEvery = 50;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    static void setYieldEvery(int ms);
#endif
    // The cells of a step without progress that show the window ahead of it (tests lower it):
    // 50 000 rows of ten columns, which a machine under load takes a good part of a second to
    // sort or save.
    static constexpr qint64 kCellsAhead = 500000;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    static void setCellsAhead(qint64 cells);
#endif

private:
    bool poll(qint64 done, qint64 total);
    void closeWindow();

    QString label_;
    QString title_;
    QElapsedTimer clock_;
    qint64 lastYield_ = 0;
    unsigned calls_ = 0;
    bool cancelled_ = false;
    bool finished_ = false;
    bool showNow_ = false;
    bool soon_ = false;   // shows after kShowSoonAfter
    bool greyed_ = false; // キャンセル greyed for a step past stopping
    qint64 lastDone_ = 0;
    qint64 lastTotal_ = 0;
    QPointer<QProgressDialog> window_;
    QPointer<QWidget> over_;
    // Made as the window comes up, so that it knows whether the document was in front then.
    std::unique_ptr<OwnerComesBack> back_;
};

} // namespace fw
