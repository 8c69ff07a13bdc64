/*
 * Lets the user reassign key combinations to a list of commands and returns the new list, or
 * nothing when cancelled. ask() takes the shared dialog and fills a three-column table (command,
 * keys text, numeric code). It shows the table modally with キャンセル and 保存, and on 保存 reads every
 * row back. discard() then deletes the dialog, so each ask starts from a fresh, empty table. A
 * capture runs from startCapture to takeHeldKeys: save and cancel are disabled and KeyState holds
 * keys back while a single-shot timer of s_holdTime waits, then the held combination goes to the
 * selected row and endCapture restores the buttons.
 */
#include "dialogs/ShortcutDialog.h"

#include "common/CheckKeyDown.h"
#include "common/CautionDialog.h"
#include "model/ValueCodes.h"
#include "fw/Fonts.h"
#include "fw/KeyMap.h"
#include "fw/Menu.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <array>
#include <vector>
#include <numeric>

QPointer<ShortcutDialog> ShortcutDialog::s_instance;

namespace {

const QString kCaptureCaption = QStringLiteral("キー取得");
const QString kHoldCaption = QStringLiteral("キーを押し続けて下さい");

} // namespace

ShortcutDialog *ShortcutDialog::instance()
{
    if (!s_instance)
        s_instance = new ShortcutDialog();
    return s_instance;
}

std::optional<QList<ShortcutDialog::Assignment>> ShortcutDialog::ask(const QList<Assignment> &rows, QWidget *owner,
                                                                     const QString &columnWidths)
{
    ShortcutDialog *d = instance();
    // Kept over the window it was asked from, as that window's own dialogs are.
    if (owner)
        d->setParent(owner->window(), d->windowFlags());
    d->setColumnWidths(columnWidths);
    // addRow appends, so on the empty table of a fresh dialog, row i is the one just added and
    // setCell finds it.
    for (int i = 0; i < rows.size(); ++i) {
        d->addRow(rows[i].command);
        d->setCell(i, 1, rows[i].keys);
        d->setCell(i, 2, QString::number(rows[i].code));
    }
    // Reset before showing, so that only a save() during this run yields a result.
    d->accepted_ = false;
    d->showModal(d->cancelButton_, d->saveButton_);
    std::optional<QList<Assignment>> out;
    if (d->accepted_) {
        out.emplace();
        for (int r = 0; r < d->rowCount(); ++r)
            out->append({d->cellText(r, 0), d->cellText(r, 1), int32_t(d->cellText(r, 2).toDouble())});
    }
    // The dialog is scheduled for deletion after every ask, answered or not.
    d->discard();
    return out;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
// Test hook that changes the hold time for later captures and, when a capture is waiting, restarts
// its timer with the time left. Example: 500 ms into a capture, setHoldTime(2000) leaves 1500 ms,
// while setHoldTime(300) clamps to 0 and the timer fires on the next pass of the event loop.
void ShortcutDialog::setHoldTime(int milliseconds)
{
    s_holdTime = milliseconds;
    if (s_instance && s_instance->capturing_) {
        const qint64 left = std::max<qint64>(0, milliseconds - s_instance->captureClock_.elapsed());
        s_instance->captureTimer_->start(int(left));
    }
}
#endif

ShortcutDialog::ShortcutDialog()
{
    setObjectName(QStringLiteral("ShortcutDialog"));
    setWindowTitle(QStringLiteral("キーアサイン設定"));
    setModal(true);
    setFixedSize(400, 290);
    // The capture reads the keys held when the timer fires: from the keyboard where the platform
    // can tell, else from the key events seen.
    fw::KeyState::install();
    createControls();
}

void ShortcutDialog::createControls()
{
    setFont(fw::dialogFont());

    saveButton_ = new QPushButton(QStringLiteral("保存"), this);
    saveButton_->setObjectName(QStringLiteral("saveButton"));
    saveButton_->setGeometry(306, 250, 69, 20);
    saveButton_->setDefault(true);

    cancelButton_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setGeometry(212, 250, 82, 20);
    cancelButton_->setAutoDefault(false);

    keyList_ = new QTableWidget(0, 3, this);
    keyList_->setObjectName(QStringLiteral("keyList"));
    keyList_->setGeometry(10, 10, 380, 220);
    keyList_->setHorizontalHeaderLabels({QStringLiteral("処理"), QStringLiteral("キーアサイン"), QStringLiteral("内部コード")});
    keyList_->verticalHeader()->hide();
    // Rows as tall as the text needs, so that all eight commands show without scrolling.
    keyList_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    keyList_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    keyList_->setSelectionMode(QAbstractItemView::SingleSelection);
    keyList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are never edited in place; keys and codes change only through a capture.
    keyList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    keyList_->setShowGrid(true);
    keyList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    keyList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keyList_->setDragEnabled(false);
    keyList_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    keyList_->horizontalHeader()->setSectionsClickable(true);
    connect(keyList_, &QTableWidget::itemSelectionChanged, this, [this] { followSelection(); });
    // A click on a heading sorts by that column; the caller matches rows by their labels when
    // it reads them back, so the order does not matter to it.
    connect(keyList_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { sortByColumn(column); });

    captureTimer_ = new QTimer(this);
    captureTimer_->setObjectName(QStringLiteral("captureTimer"));
    // startCapture passes s_holdTime again on each start, so a later setHoldTime still applies.
    captureTimer_->setInterval(s_holdTime);
    captureTimer_->setSingleShot(true);
    connect(captureTimer_, &QTimer::timeout, this, [this] { takeHeldKeys(); });

    captureButton_ = new QPushButton(kCaptureCaption, this);
    captureButton_->setObjectName(QStringLiteral("captureButton"));
    captureButton_->setGeometry(12, 240, 160, 32);
    captureButton_->setEnabled(false);
    captureButton_->setFocusPolicy(Qt::NoFocus);
    captureButton_->setAutoDefault(false);

    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(captureButton_, &QPushButton::clicked, this, [this] { startCapture(); });
}

void ShortcutDialog::setColumnWidths(const QString &widths)
{
    // Example: "40%,120" on an inner width of 360 gives 144 and 120 pixels and hides the third
    // column; an entry such as "x" parses to 0 and hides its column.
    const QStringList parts = widths.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The list's inner width, known before the list is first laid out: its width less the
    // frame and the vertical scroll bar, which is always there.
    const int total = keyList_->width() - 2 * keyList_->frameWidth() - keyList_->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < keyList_->columnCount(); ++c) {
        int w = 0;
        if (c < parts.size()) {
            QString p = parts[c].trimmed();
            if (p.endsWith(QLatin1Char('%')))
                w = int(total * p.chopped(1).toDouble() / 100.0);
            else
                w = p.toInt();
        }
        // A column left without width is not shown at all (not even as a sliver to drag open).
        keyList_->setColumnHidden(c, w <= 0);
        if (w > 0)
            keyList_->setColumnWidth(c, w);
    }
}

void ShortcutDialog::addRow(const QString &label)
{
    const int row = keyList_->rowCount();
    keyList_->insertRow(row);
    // Every cell gets an item, so cellText and setCell find one; the keys and code cells start
    // empty.
    for (int c = 0; c < 3; ++c)
        keyList_->setItem(row, c, new QTableWidgetItem(c == 0 ? label : QString()));
}

int ShortcutDialog::rowCount() const
{
    return keyList_->rowCount();
}

QString ShortcutDialog::cellText(int row, int column) const
{
    const QTableWidgetItem *it = keyList_->item(row, column);
    // Returns an empty string for a missing item or an out-of-range cell.
    return it ? it->text() : QString();
}

void ShortcutDialog::setCell(int row, int column, const QString &text)
{
    // Out-of-range cells are ignored rather than growing the table.
    if (row < 0 || row >= keyList_->rowCount() || column < 0 || column >= keyList_->columnCount())
        return;
    if (QTableWidgetItem *it = keyList_->item(row, column))
        it->setText(text);
    else
        keyList_->setItem(row, column, new QTableWidgetItem(text));
}

int ShortcutDialog::selectedRow() const
{
    const auto rows = keyList_->selectionModel()->selectedRows();
    // Single-row selection means at most one entry.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ShortcutDialog::followSelection()
{
    // A capture needs a row to write to, so the button is enabled only while one is selected.
    captureButton_->setEnabled(selectedRow() >= 0);
}

// Only the code column compares as numbers, which puts "9" before "10" where text order would put
// "10" first; empty or non-numeric codes count as 0.
bool ShortcutDialog::compareRows(int row1, int row2, int column, int32_t &result) const
{
    if (column != 2)
        return false;
    const double a = cellText(row1, 2).toDouble(), b = cellText(row2, 2).toDouble();
    result = a == b ? 0 : (a > b ? 1 : -1);
    return true;
}

void ShortcutDialog::sortByColumn(int column)
{
    if (capturing_ || column < 0 || column >= keyList_->columnCount())
        return;
    // Clicking the same heading flips the direction, and a new heading starts ascending. Example:
    // code, code, command gives ascending, descending, ascending.
    sortAscending_ = sortColumn_ == column ? !sortAscending_ : true;
    sortColumn_ = column;
    const int n = keyList_->rowCount();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so rows that compare equal keep their present relative order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        int32_t r = 0;
        if (!compareRows(a, b, column, r))
            r = QString::compare(cellText(a, column), cellText(b, column));
        return sortAscending_ ? r < 0 : r > 0;
    });
    const int selected = selectedRow();
    // All texts are copied out first, because rewriting rows in place would overwrite cells that
    // are still to be read.
    std::vector<std::array<QString, 3>> rows(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 3; ++c)
            rows[size_t(r)][size_t(c)] = cellText(r, c);
    int newSelected = -1;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < 3; ++c)
            setCell(r, c, rows[size_t(order[size_t(r)])][size_t(c)]);
        // The selection follows its row to the new place, so it stays on the same command.
        if (order[size_t(r)] == selected)
            newSelected = r;
    }
    if (newSelected >= 0)
        keyList_->selectRow(newSelected);
    keyList_->horizontalHeader()->setSortIndicatorShown(true);
    keyList_->horizontalHeader()->setSortIndicator(column, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ShortcutDialog::startCapture()
{
    // A second press while waiting would only restart the wait the user is already in.
    if (capturing_)
        return;
    capturing_ = true;
    // The keys held for the capture never act on the dialog, nor on a message it shows.
    fw::KeyState::instance().beginCapture(this);
    saveButton_->setEnabled(false);
    cancelButton_->setEnabled(false);
    // The timer and the clock start together, so setHoldTime can work out the time left.
    captureTimer_->start(s_holdTime);
    captureClock_.start();
    captureButton_->setText(kHoldCaption);
}

void ShortcutDialog::takeHeldKeys()
{
    if (!capturing_)
        return;
    // Stopped in case this runs before the timer fires, so it cannot fire again for the same
    // capture.
    captureTimer_->stop();
    fw::KeyState &keys = fw::KeyState::instance();
    keys.readKeyboard();
    const int32_t code = CheckKeyDown::gGetKeyCode();
    // From here the keys still held are kept back until released: the messages below and the
    // dialog's buttons must not take them.
    keys.endCapture();
    // A code of -1 gets the invalid-assignment message and changes no row.
    if (code == -1) {
        Globals::gShowCaution(this, QStringLiteral("無効なキーアサインです。"), QStringLiteral("再設定して下さい。"));
    } else {
        // The keys go to the row selected now; with none selected they have nowhere to go.
        const int row = selectedRow();
        if (row >= 0 && keepDespiteMenu(code)) {
            setCell(row, 1, keysText(code));
            setCell(row, 2, QString::number(code));
        }
    }
    // Reached on every path, so the buttons come back even after a message or a refused
    // assignment.
    endCapture();
}

bool ShortcutDialog::keepDespiteMenu(int32_t code)
{
    fw::MenuBar *bar = fw::MenuBar::shared();
    // Without a shared menu bar there is nothing to clash with.
    const QAction *item = bar ? bar->itemForKeyCombo(code) : nullptr;
    if (!item)
        return true;
    // "キャンセル" is the default: the row keeps the keys it had.
    const int32_t r = Globals::gAskCaution(
        this, 2, QStringLiteral("キャンセル"), QStringLiteral("設定する"), QString(),
        QStringLiteral("%1 はメニュー項目「%2」のショートカットと同じです。")
            .arg(keysText(code), bar->itemPath(item)),
        QStringLiteral("セルの編集中はメニューが優先され、このキーアサインは働きません。"
                       "それでも設定しますか？"),
        Globals::CautionAction);
    return r == Globals::CautionCancel;
}

void ShortcutDialog::endCapture()
{
    fw::KeyState::instance().endCapture();
    capturing_ = false;
    captureButton_->setText(kCaptureCaption);
    saveButton_->setEnabled(true);
    cancelButton_->setEnabled(true);
}

// Prefixes always appear in the order Command, Control, Option, Shift, followed by the name of the
// low eight bits. Example: a code whose flags tested at 9 and 12 are set reads "Command + Shift +
// " and then that key's name.
QString ShortcutDialog::keysText(int32_t code)
{
    QString out;
    if (Globals::readBits(code, 9, 1) == 1)
        out += QStringLiteral("Command + ");
    if (Globals::readBits(code, 10, 1) == 1)
        out += QStringLiteral("Control + ");
    if (Globals::readBits(code, 11, 1) == 1)
        out += QStringLiteral("Option + ");
    if (Globals::readBits(code, 12, 1) == 1)
        out += QStringLiteral("Shift + ");
    return out + CheckKeyDown::gGetKeyName(code & 255);
}

bool ShortcutDialog::hasDuplicateKeys() const
{
    // Every pair of rows is compared by its code text; eight rows make 28 comparisons, and fewer
    // than two rows never match. Two rows with empty codes also count as duplicates.
    const int n = rowCount();
    for (int i = 0; i <= n - 2; ++i)
        for (int j = i + 1; j <= n - 1; ++j)
            if (cellText(i, 2) == cellText(j, 2))
                return true;
    return false;
}

void ShortcutDialog::save()
{
    // A duplicate keeps the dialog open with accepted_ unchanged, so the user can reassign or
    // cancel.
    if (hasDuplicateKeys()) {
        Globals::gShowCaution(this, QStringLiteral("キーアサインが重複しています。"), QStringLiteral("再設定して下さい。"));
        return;
    }
    accepted_ = true;
    hide();
}

void ShortcutDialog::cancel()
{
    accepted_ = false;
    hide();
}

void ShortcutDialog::discard()
{
    // Clears the shared pointer only when it still points here, so a newer dialog is not
    // forgotten.
    if (s_instance == this)
        s_instance = nullptr;
    captureTimer_->stop();
    // A capture that is still waiting is ended first, so KeyState stops holding keys back for a
    // dialog that is about to go.
    if (capturing_)
        endCapture();
    hide();
    deleteLater();
}
