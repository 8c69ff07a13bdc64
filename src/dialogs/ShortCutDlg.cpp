#include "dialogs/ShortCutDlg.h"

#include "common/CheckKeyDown.h"
#include "common/CautionDlg.h"
#include "model/ValueCodes.h"
#include "fw/Fonts.h"
#include "fw/KeyMap.h"
#include "fw/Menu.h"
#include "fw/ModalDialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <array>
#include <vector>
#include <numeric>

QPointer<ShortCutDlg> ShortCutDlg::s_instance;

namespace {

const QString kCaptureCaption = QStringLiteral("キー取得");
const QString kHoldCaption = QStringLiteral("キーを押し続けて下さい");

} // namespace

ShortCutDlg *ShortCutDlg::Instance()
{
    if (!s_instance)
        s_instance = new ShortCutDlg();
    return s_instance;
}

ShortCutDlg::ShortCutDlg() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("ShortCutDlg"));
    setWindowTitle(QStringLiteral("キーアサイン設定"));
    setModal(true);
    setFixedSize(400, 290);
    // The capture reads the keys held when the timer fires: from the keyboard where the platform
    // can tell, else from the key events seen.
    fw::KeyState::install();
    CreateControls();
}

void ShortCutDlg::CreateControls()
{
    setFont(fw::dialogFont());

    PushButton1 = new QPushButton(QStringLiteral("保存"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(306, 250, 69, 20);
    PushButton1->setDefault(true);

    PushButton2 = new QPushButton(QStringLiteral("キャンセル"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(212, 250, 82, 20);
    PushButton2->setAutoDefault(false);

    ListBox1 = new QTableWidget(0, 3, this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(10, 10, 380, 220);
    ListBox1->setHorizontalHeaderLabels({QStringLiteral("処理"), QStringLiteral("キーアサイン"), QStringLiteral("内部コード")});
    ListBox1->verticalHeader()->hide();
    // Rows as tall as the text needs, so that all eight commands show without scrolling.
    ListBox1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListBox1->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 4);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setShowGrid(true);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListBox1->setDragEnabled(false);
    ListBox1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ListBox1->horizontalHeader()->setSectionsClickable(true);
    connect(ListBox1, &QTableWidget::itemSelectionChanged, this, [this] { ListBox1_Change(); });
    // A click on a heading sorts by that column; the caller matches rows by their labels when
    // it reads them back, so the order does not matter to it.
    connect(ListBox1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { sortByColumn(column); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Action(); });

    BevelButton1 = new QPushButton(kCaptureCaption, this);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setGeometry(12, 240, 160, 32);
    BevelButton1->setEnabled(false);
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    BevelButton1->setAutoDefault(false);

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
}

void ShortCutDlg::SetColumnWidths(const QString &widths)
{
    const QStringList parts = widths.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The list's inner width, known before the list is first laid out: its width less the
    // frame and the vertical scroll bar, which is always there.
    const int total = ListBox1->width() - 2 * ListBox1->frameWidth() - ListBox1->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < ListBox1->columnCount(); ++c) {
        int w = 0;
        if (c < parts.size()) {
            QString p = parts[c].trimmed();
            if (p.endsWith(QLatin1Char('%')))
                w = int(total * p.chopped(1).toDouble() / 100.0);
            else
                w = p.toInt();
        }
        // A column left without width is not shown at all (not even as a sliver to drag open).
        ListBox1->setColumnHidden(c, w <= 0);
        if (w > 0)
            ListBox1->setColumnWidth(c, w);
    }
}

void ShortCutDlg::AddRow(const QString &label)
{
    const int row = ListBox1->rowCount();
    ListBox1->insertRow(row);
    for (int c = 0; c < 3; ++c)
        ListBox1->setItem(row, c, new QTableWidgetItem(c == 0 ? label : QString()));
}

int ShortCutDlg::RowCount() const
{
    return ListBox1->rowCount();
}

QString ShortCutDlg::Cell(int row, int column) const
{
    const QTableWidgetItem *it = ListBox1->item(row, column);
    return it ? it->text() : QString();
}

void ShortCutDlg::SetCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= ListBox1->rowCount() || column < 0 || column >= ListBox1->columnCount())
        return;
    if (QTableWidgetItem *it = ListBox1->item(row, column))
        it->setText(text);
    else
        ListBox1->setItem(row, column, new QTableWidgetItem(text));
}

int ShortCutDlg::SelectedRow() const
{
    const auto rows = ListBox1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ShortCutDlg::ListBox1_Change()
{
    BevelButton1->setEnabled(SelectedRow() >= 0);
}

bool ShortCutDlg::ListBox1_CompareRows(int row1, int row2, int column, int32_t &result) const
{
    if (column != 2)
        return false;
    const double a = Cell(row1, 2).toDouble(), b = Cell(row2, 2).toDouble();
    result = a == b ? 0 : (a > b ? 1 : -1);
    return true;
}

void ShortCutDlg::sortByColumn(int column)
{
    if (capturing_ || column < 0 || column >= ListBox1->columnCount())
        return;
    sortAscending_ = sortColumn_ == column ? !sortAscending_ : true;
    sortColumn_ = column;
    const int n = ListBox1->rowCount();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        int32_t r = 0;
        if (!ListBox1_CompareRows(a, b, column, r))
            r = QString::compare(Cell(a, column), Cell(b, column));
        return sortAscending_ ? r < 0 : r > 0;
    });
    const int selected = SelectedRow();
    std::vector<std::array<QString, 3>> rows(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 3; ++c)
            rows[size_t(r)][size_t(c)] = Cell(r, c);
    int newSelected = -1;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < 3; ++c)
            SetCell(r, c, rows[size_t(order[size_t(r)])][size_t(c)]);
        if (order[size_t(r)] == selected)
            newSelected = r;
    }
    if (newSelected >= 0)
        ListBox1->selectRow(newSelected);
    ListBox1->horizontalHeader()->setSortIndicatorShown(true);
    ListBox1->horizontalHeader()->setSortIndicator(column, sortAscending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void ShortCutDlg::BevelButton1_Action()
{
    // A second press while waiting would only restart the wait the user is already in.
    if (capturing_)
        return;
    capturing_ = true;
    // The keys held for the capture never act on the dialog, nor on a message it shows.
    fw::KeyState::instance().beginCapture(this);
    PushButton1->setEnabled(false);
    PushButton2->setEnabled(false);
    Timer1->start();
    BevelButton1->setText(kHoldCaption);
}

void ShortCutDlg::Timer1_Action()
{
    if (!capturing_)
        return;
    Timer1->stop();
    fw::KeyState &keys = fw::KeyState::instance();
    keys.readKeyboard();
    const int32_t code = CheckKeyDown::gGetKeyCode();
    // From here the keys still held are kept back until released: the messages below and the
    // dialog's buttons must not take them.
    keys.endCapture();
    if (code == -1) {
        Globals::gCautionDlg1(this, QStringLiteral("無効なキーアサインです。"), QStringLiteral("再設定して下さい。"));
    } else {
        // The keys go to the row selected now; with none selected they have nowhere to go.
        const int row = SelectedRow();
        if (row >= 0 && KeepDespiteMenu(code)) {
            SetCell(row, 1, DecodeKeyCode(code));
            SetCell(row, 2, QString::number(code));
        }
    }
    endCapture();
}

bool ShortCutDlg::KeepDespiteMenu(int32_t code)
{
    fw::MenuBar *bar = fw::MenuBar::shared();
    const QAction *item = bar ? bar->itemForKeyCombo(code) : nullptr;
    if (!item)
        return true;
    // "キャンセル" is the default: the row keeps the keys it had.
    const int32_t r = Globals::gCautionDlg(
        this, 2, QStringLiteral("キャンセル"), QStringLiteral("設定する"), QString(),
        QStringLiteral("%1 はメニュー項目「%2」のショートカットと同じです。")
            .arg(DecodeKeyCode(code), bar->itemPath(item)),
        QStringLiteral("セルの編集中はメニューが優先され、このキーアサインは働きません。"
                       "それでも設定しますか？"),
        Globals::CautionAction);
    return r == Globals::CautionCancel;
}

void ShortCutDlg::endCapture()
{
    fw::KeyState::instance().endCapture();
    capturing_ = false;
    BevelButton1->setText(kCaptureCaption);
    PushButton1->setEnabled(true);
    PushButton2->setEnabled(true);
}

QString ShortCutDlg::DecodeKeyCode(int32_t code)
{
    QString out;
    if (Globals::gBitR(code, 9, 1) == 1)
        out += QStringLiteral("Command + ");
    if (Globals::gBitR(code, 10, 1) == 1)
        out += QStringLiteral("Control + ");
    if (Globals::gBitR(code, 11, 1) == 1)
        out += QStringLiteral("Option + ");
    if (Globals::gBitR(code, 12, 1) == 1)
        out += QStringLiteral("Shift + ");
    return out + CheckKeyDown::gGetKeyName(code & 255);
}

bool ShortCutDlg::ChkDublBook() const
{
    const int n = RowCount();
    for (int i = 0; i <= n - 2; ++i)
        for (int j = i + 1; j <= n - 1; ++j)
            if (Cell(i, 2) == Cell(j, 2))
                return true;
    return false;
}

void ShortCutDlg::PushButton1_Action()
{
    if (ChkDublBook()) {
        Globals::gCautionDlg1(this, QStringLiteral("キーアサインが重複しています。"), QStringLiteral("再設定して下さい。"));
        return;
    }
    pReturn = true;
    hide();
}

void ShortCutDlg::PushButton2_Action()
{
    pReturn = false;
    hide();
}

// Escape and the close box mean "キャンセル", but not while a capture waits: the keys held
// then belong to the capture.
void ShortCutDlg::reject()
{
    if (capturing_)
        return;
    PushButton2_Action();
    QDialog::reject();
}

void ShortCutDlg::ShowModal()
{
    fw::ModalScript script;
    script.buttons = {PushButton2->text(), PushButton1->text()};
    script.onScreen = true;
    script.accept = [this](const QString &) { PushButton1_Action(); };
    script.reject = [this] { PushButton2_Action(); };
    fw::ExecModal(this, script);
}

void ShortCutDlg::Close()
{
    if (s_instance == this)
        s_instance = nullptr;
    Timer1->stop();
    if (capturing_)
        endCapture();
    hide();
    deleteLater();
}
