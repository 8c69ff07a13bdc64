#include "dialogs/FindDialog.h"

#include "common/CautionDialog.h"
#include "dialogs/FindSieve.h"
#include "dialogs/FindState.h"
#include "fw/Fonts.h"
#include "fw/LongTask.h"
#include "fw/PendingInput.h"
#include "fw/WindowPlace.h"
#include "model/TableModel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <algorithm>
#include <vector>

QPointer<FindDialog> FindDialog::s_instance;

namespace {

// Document windows, the one most recently in front first. Qt tells activations but keeps no
// front-to-back list, so the find code keeps its own.
QList<QPointer<QWidget>> &recentDocuments()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

// The document a window is, or null.
FindTarget *documentOf(const QWidget *w)
{
    return FindTarget::of(w);
}

bool usable(QWidget *w)
{
    return w && w->isVisible() && documentOf(w);
}

bool anyDocumentShown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (usable(w))
            return true;
    return false;
}

// The find window searches documents: once the last one has closed it has nothing to do, and it
// goes with it.
void closeWithLastDocument(QWidget *win)
{
    static const char *const kWatched = "quelmoFindWatched";
    if (win->property(kWatched).toBool())
        return;
    win->setProperty(kWatched, true);
    // The going window is off the list of windows by the time it tells.
    QObject::connect(win, &QObject::destroyed, qApp, [] {
        if (FindDialog *f = FindDialog::Existing(); f && !anyDocumentShown())
            f->close();
    });
}

void noteFront(QWidget *win)
{
    auto &list = recentDocuments();
    list.removeIf([win](const QPointer<QWidget> &p) { return !p || p == win; });
    list.prepend(win);
    closeWithLastDocument(win);
}

void watchActivations()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        if (now && documentOf(now->window()))
            noteFront(now->window());
    });
}

// Beside the document in front, on its screen: to its right, else to its left, else below it,
// wherever it fits whole; else over the document's lower right corner. Never over its title and
// menus.
void placeBeside(QWidget *find, const QWidget *doc)
{
    if (!doc)
        return;
    const QRect d = doc->frameGeometry();
    const QSize size = find->frameGeometry().size().expandedTo(find->size());
    const int gap = 8;
    QScreen *screen = doc->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    find->move(fw::placeBeside(size, d, area, {fw::Side::Right, fw::Side::Left, fw::Side::Below},
                               QPoint(d.right() + 1 - gap - size.width(), d.bottom() + 1 - gap - size.height())));
}
} // namespace

FindDialog *FindDialog::Instance()
{
    if (!s_instance) {
        s_instance = new FindDialog();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (documentOf(w))
                closeWithLastDocument(w);
        const auto &recent = recentDocuments();
        placeBeside(s_instance, recent.isEmpty() ? nullptr : recent.first().data());
        s_instance->show();
    }
    return s_instance;
}

FindDialog *FindDialog::Existing()
{
    return s_instance;
}

void FindDialog::NoteDocumentInFront(FindTarget *win)
{
    watchActivations();
    if (win)
        noteFront(win->window());
}

namespace {
QHash<const QWidget *, FindTarget *> &findTargets()
{
    static QHash<const QWidget *, FindTarget *> targets;
    return targets;
}
} // namespace

FindTarget::FindTarget(QWidget *window, Requests requests) : window_(window), requests_(std::move(requests))
{
    findTargets().insert(window_, this);
}

FindTarget::~FindTarget()
{
    findTargets().remove(window_);
}

FindTarget *FindTarget::of(const QWidget *window)
{
    return window ? findTargets().value(window) : nullptr;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
bool FindDialog::Contains(const QString &cellText, const QString &searchText)
{
    if (searchText.isEmpty())
        return false;
    return cellText.contains(searchText, Qt::CaseInsensitive);
}
#endif

FindDialog::FindDialog() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    watchActivations();
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("検索"));
    setFixedSize(450, 100);
    setAttribute(Qt::WA_DeleteOnClose);
    CreateControls();
    AddMenuHandlers();
}

FindDialog::~FindDialog()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void FindDialog::CreateControls()
{
    setFont(fw::dialogFont());

    findField_ = new QLineEdit(this);
    findField_->setObjectName(QStringLiteral("findField"));
    findField_->setGeometry(90, 15, 330, 21);

    findLabel_ = new QLabel(QStringLiteral("検索文字列"), this);
    findLabel_->setObjectName(QStringLiteral("findLabel"));
    findLabel_->setGeometry(7, 17, 75, 21);
    findLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    findButton_ = new QPushButton(QStringLiteral("検索"), this);
    findButton_->setObjectName(QStringLiteral("findButton"));
    findButton_->setGeometry(274, 60, 70, 20);
    findButton_->setDefault(true);
    findButton_->setEnabled(false);

    findNextButton_ = new QPushButton(QStringLiteral("次を検索"), this);
    findNextButton_->setObjectName(QStringLiteral("findNextButton"));
    findNextButton_->setGeometry(356, 60, 70, 20);
    findNextButton_->setAutoDefault(false);
    findNextButton_->setEnabled(false);

    setTabOrder(findField_, findButton_);
    setTabOrder(findButton_, findNextButton_);

    connect(findField_, &QLineEdit::textChanged, this, [this] { followFindText(); });
    // A word the input method shows, not yet committed, is what the person looks for too.
    fw::onPendingInputChange(findField_, this, [this] { followFindText(); });
    // A plain window has no default-button handling of its own: Return in the field presses
    // "検索" while it is enabled.
    connect(findField_, &QLineEdit::returnPressed, this, [this] {
        if (findButton_->isEnabled())
            findButton_->click();
    });
    connect(findButton_, &QPushButton::clicked, this, [this] { DoFind(); });
    connect(findNextButton_, &QPushButton::clicked, this, [this] { DoFindNext(); });
    findField_->setFocus();
}

void FindDialog::AddMenuHandlers()
{
    AddMenuHandler(QStringLiteral("FileClose"), std::function<bool()>([this] { return closeByCommand(); }));
    AddMenuHandler(QStringLiteral("OpFindNext"), std::function<bool()>([this] { return findNextByCommand(); }));
    // This window has no menu bar of its own; the two commands still answer their keys here.
    auto *close = new QShortcut(QKeySequence(QStringLiteral("Ctrl+W")), this);
    connect(close, &QShortcut::activated, this, [this] { closeByCommand(); });
    auto *next = new QShortcut(QKeySequence(QStringLiteral("Ctrl+G")), this);
    connect(next, &QShortcut::activated, this, [this] { findNextByCommand(); });
    // As with any small tool window, Escape puts it away.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { closeByCommand(); });
}

void FindDialog::Event_EnableMenuItems()
{
    if (fw::MenuBar *bar = fw::MenuBar::shared()) {
        for (const char *name : {"FileClose", "OpFindNext"})
            if (QAction *a = bar->item(QString::fromLatin1(name)))
                a->setEnabled(true);
    }
}

void FindDialog::followFindText()
{
    findButton_->setEnabled(!findField_->text().isEmpty() || !fw::pendingInput(findField_).isEmpty());
    findNextButton_->setEnabled(false);
}

bool FindDialog::closeByCommand()
{
    close();
    return false;
}

bool FindDialog::findNextByCommand()
{
    DoFindNext();
    return false;
}

void FindDialog::closeEvent(QCloseEvent *e)
{
    // Forgotten at once: a "次を検索..." right after this starts a fresh window.
    if (s_instance == this)
        s_instance = nullptr;
    QWidget::closeEvent(e);
    // Without a window manager (and under some) the keyboard goes nowhere when the window in
    // front goes away: the document it searched would take no keys and no shortcuts until
    // clicked. It is made the active window before this one leaves, as after any dialog.
    if (e->isAccepted() && isActiveWindow()) {
        QWidget *doc = nullptr;
        for (const QPointer<QWidget> &w : recentDocuments())
            if (usable(w)) {
                doc = w;
                break;
            }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!doc && usable(w))
                doc = w;
        if (doc) {
            doc->raise();
            doc->activateWindow();
        }
    }
}

void FindDialog::DoFind()
{
    // The word shown unconverted is the one looked for.
    fw::commitPendingInput(findField_);
    pCnt = 0;
    pStRow = 0;
    pStCol = 0;
    QPointer<FindDialog> self = this;
    if (ChkWinPresent())
        FindContentCurrent();
    // Closed during a pause of the step: the step ended with it, and there is nothing to report to.
    if (self && s_instance == self && pCnt == 0 && !stopped_)
        Globals::gShowCaution(this, QStringLiteral("検索文字列は、見つかりませんでした。"), QString());
}

void FindDialog::DoFindNext()
{
    fw::commitPendingInput(findField_);
    pCnt = 0;
    QPointer<FindDialog> self = this;
    if (ChkWinPresent())
        FindContentCurrent();
    // Closed during a pause of the step: the step ended with it, and there is nothing to report to.
    if (self && s_instance == self && pCnt == 0 && !stopped_)
        Globals::gShowCaution(this, QStringLiteral("検索文字列は、見つかりませんでした。"), QString());
}

bool FindDialog::ChkWinPresent()
{
    target_ = nullptr;
    pWin = 0;
    // The window commands go to, when it is a document (its own "次を検索..."); otherwise the
    // document most recently in front, the one behind this window.
    if (fw::MenuBar *bar = fw::MenuBar::shared())
        if (QWidget *front = bar->frontmostWindow(); usable(front))
            target_ = front;
    if (!target_) {
        const auto &recent = recentDocuments();
        for (int i = 0; i < recent.size(); ++i)
            if (usable(recent[i])) {
                target_ = recent[i];
                pWin = i;
                break;
            }
    }
    if (!target_) {
        // Documents that were never activated (none is in front yet): the first one shown.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (usable(w)) {
                target_ = w;
                break;
            }
    }
    if (target_)
        return true;
    Globals::gShowCaution(this, QStringLiteral("対象ウィンドウがみつかりません。"), QString());
    return false;
}

void FindDialog::letEventsThrough()
{
    // Pausing at every cell would make a large search crawl; a pause every few milliseconds
    // (the first one at once) keeps the program answering just the same.
    if (!sincePause_.isValid() || sincePause_.elapsed() >= 20) {
        // Typing and clicks wait until the step is over, so that nothing the user does can
        // pull the grid or this window out from under it.
        QPointer<FindDialog> self = this;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (self)
            sincePause_.restart();
    }
}

void FindDialog::noteStepFoundMatch(bool found)
{
    if (FindState *state = FindState::current())
        state->noteStep(found);
}

void FindDialog::FindContentCurrent()
{
    // The target is held for the whole step: a window closed during a pause ends the step,
    // and another one brought forward does not take over half-way.
    QPointer<QWidget> window = target_;
    FindTarget *const doc = documentOf(window);
    auto win = [&window, doc] { return window ? doc : nullptr; };
    QPointer<FindDialog> self = this;
    // Closing this window during a pause ends the step: its search text and position are gone.
    auto open = [&self] { return self && s_instance == self; };
    sincePause_.invalidate();
    // The cell being typed into is searched as it shows.
    if (win())
        doc->storeEditor();
    // The search text is taken once; the cells are read in place, without a copy each. A view
    // is used at once, before the next pause lets anything write to the table.
    const QString needle = findField_->text();
    const FindSieve sieve(needle);
    std::vector<model::CellView> views;
    bool missed = false;
    unsigned sincePause = 0;
    // A long search shows the progress window over the document it searches; キャンセル ends the
    // step where it is, with nothing found and nothing to report.
    stopped_ = false;
    fw::LongTask task(QStringLiteral("検索しています…"), window);
    // A search of a long table may end at once or run to its end: its window comes early, so that
    // it stands on time on a busy machine, and a find in the next few rows shows none.
    if (win())
        task.showSoon(fw::LongTask::cellsOf(doc->table().rows() - pStRow, doc->table().columns()));
    int32_t row = pStRow;
    int32_t firstColumn = pStCol;
    while (win() && open() && row <= doc->table().rows() - 1) {
        const model::TableModel &cells = doc->table();
        const int32_t columns = cells.columns();
        // The row's cells are read at one call, each in its own form; only a cell the sieve
        // cannot pass over is widened and searched.
        views.resize(size_t(std::max(columns - firstColumn, 0)));
        cells.rowTextViews(row, firstColumn, views.data());
        for (int32_t column = firstColumn; column < columns; ++column) {
            const model::CellView view = views[size_t(column - firstColumn)];
            const qsizetype at = sieve.mayHold(view)
                                     ? model::CellUtf16(view).view().indexOf(needle, 0, Qt::CaseInsensitive)
                                     : -1;
            if (at >= 0) {
                window->show();
                window->raise();
                window->activateWindow();
                NoteDocumentInFront(doc);
                doc->showCell(row, column, at, needle.size());
                ++pCnt;
                pStCol = column + 1;
                pStRow = row;
                findNextButton_->setEnabled(true);
                noteStepFoundMatch(true);
                return;
            }
            if (!missed) {
                missed = true;
                findNextButton_->setEnabled(false);
                noteStepFoundMatch(false);
            }
        }
        firstColumn = 0;
        ++row;
        if (!task.step(row, doc->table().rows())) {
            if (self)
                stopped_ = true;
            return;
        }
        // The clock is read once every so many rows, not at each cell.
        if (++sincePause >= 256) {
            sincePause = 0;
            letEventsThrough();
        }
    }
}
