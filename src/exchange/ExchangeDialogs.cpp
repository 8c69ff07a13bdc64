/*
 * Builds the option dialogs for text import and text export, and the list of add-ons, placing
 * every control at fixed window coordinates. Each constructor creates its controls through make
 * and labelled, sets their starting states and connects clicks to handlers that enable, disable or
 * clear the controls that depend on them. Save_Action and Cancel_Action record the outcome in
 * pReturn and close the dialog. ShowModal clears pReturn, runs the dialog through execWithButtons
 * and returns it. After an accepted run, the caller reads options(), which turns the controls'
 * states into ImportOptions or ExportOptions.
 */
#include "exchange/ExchangeDialogs.h"

#include "common/NumberField.h"
#include "common/TextEnco.h"
#include "exchange/ExportWriter.h"
#include "fw/Fonts.h"
#include "fw/ModalDialog.h"
#include "fw/Val.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <cmath>
#include <limits>

namespace exchange {

namespace {

// Creates a W owned by parent and names it, so it can be found by objectName. When origin is
// given, its position is subtracted: a radio button laid out at window point (50,70) inside
// GroupBox1 at (30,45) lands at (20,25) within the box.
template <class W>
W *make(QWidget *parent, const char *name, int left, int top, int width, int height,
        QWidget *origin = nullptr)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    // The layout gives window coordinates; a control inside a group box sits relative to it.
    const QPoint at = origin ? QPoint(left, top) - origin->pos() : QPoint(left, top);
    w->setGeometry(at.x(), at.y(), width, height);
    return w;
}

// Works only for widget types that have setText; it sets the text once the geometry is in place.
template <class W>
W *labelled(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
            int height, QWidget *origin = nullptr)
{
    W *w = make<W>(parent, name, left, top, width, height, origin);
    w->setText(text);
    return w;
}

// Shown modally; a scripted answer's button runs "実行" (Accepted) or "キャンセル".
template <class D>
void execWithButtons(D *d)
{
    // The scripted buttons list "キャンセル" first and "実行" second. Accepting runs Save_Action itself,
    // so the export dialog's space-count check applies to scripted answers too.
    fw::ModalScript script;
    script.buttons = {d->Cancel->text(), d->Save->text()};
    script.accept = [d](const QString &) { d->Save_Action(); };
    script.reject = [d] { d->Cancel_Action(); };
    // A script that gives no answer counts as a cancel, so ShowModal returns false.
    script.unanswered = script.reject;
    fw::ExecModal(d, script);
}

} // namespace

// The flag allows only one separator, placed before the first rare encoding. That separator takes
// up an index in the combo box, so item indices after it no longer match kEncodings positions;
// options() reads the text of the chosen item, not its index.
void fillEncodingPopup(QComboBox *popup)
{
    bool line = false;
    for (const TextEnco::NamedEncoding &e : TextEnco::kEncodings) {
        if (e.rare && !line) {
            popup->insertSeparator(popup->count()); // the "-" line, which cannot be chosen
            line = true;
        }
        popup->addItem(QString::fromUtf16(e.name));
    }
    // The first encoding is the default for every new dialog.
    popup->setCurrentIndex(0);
}

// ---- import options --------------------------------------------------------------------------

ListWinImport::ListWinImport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListWinImport"));
    setWindowTitle(QStringLiteral("読み込み設定"));
    setFixedSize(380, 340);
    setFont(fw::fontFor(QStringLiteral("System"), 12));
    setModal(true);
    Cancel = labelled<QPushButton>(this, "Cancel", QStringLiteral("キャンセル"), 192, 300, 82, 20);
    Save = labelled<QPushButton>(this, "Save", QStringLiteral("実行"), 286, 300, 70, 20);
    Save->setDefault(true);
    GroupBox1 = make<QGroupBox>(this, "GroupBox1", 30, 45, 280, 130);
    GroupBox1->setTitle(QStringLiteral("区切り"));
    RadioButton1 = labelled<QRadioButton>(GroupBox1, "RadioButton1", QStringLiteral("カンマ"), 50, 70, 80, 20, GroupBox1);
    RadioButton2 = labelled<QRadioButton>(GroupBox1, "RadioButton2", QStringLiteral("タブ"), 50, 95, 80, 20, GroupBox1);
    RadioButton3 = labelled<QRadioButton>(GroupBox1, "RadioButton3", QStringLiteral("複合"), 50, 120, 80, 20, GroupBox1);
    RadioButton1->setChecked(true);
    CheckBoxC = labelled<QCheckBox>(GroupBox1, "CheckBoxC", QStringLiteral("カンマ"), 70, 145, 70, 20, GroupBox1);
    CheckBoxT = labelled<QCheckBox>(GroupBox1, "CheckBoxT", QStringLiteral("タブ"), 145, 145, 60, 20, GroupBox1);
    CheckBoxS = labelled<QCheckBox>(GroupBox1, "CheckBoxS", QStringLiteral("スペース"), 210, 145, 70, 20, GroupBox1);
    // The three checkboxes start disabled because カンマ is the checked radio button. Only choosing
    // 複合 enables them, through SetBtnStat(3).
    for (QCheckBox *b : {CheckBoxC, CheckBoxT, CheckBoxS})
        b->setEnabled(false);
    CheckBox1 = labelled<QCheckBox>(this, "CheckBox1", QStringLiteral("先頭行をヘッダにする"), 40, 180, 150, 20);
    CheckBox1->setChecked(true);
    StaticText1 = labelled<QLabel>(this, "StaticText1", QStringLiteral("テキストエンコーディング"), 30, 17, 150, 20);
    PopupMenu1 = make<QComboBox>(this, "PopupMenu1", 195, 15, 110, 20);
    fillEncodingPopup(PopupMenu1);
    CheckBox2 = labelled<QCheckBox>(this, "CheckBox2", QStringLiteral("ダブルクォーテーションを削除する（CSV時）"), 40, 210, 290, 20);
    CheckBox2->setChecked(true);
    CheckBox3 = labelled<QCheckBox>(this, "CheckBox3", QStringLiteral("数値の余分な0を削除する（CSV時）"), 40, 235, 240, 20);
    CheckBox4 = labelled<QCheckBox>(this, "CheckBox4", QStringLiteral("バックスラッシュ＋カンマは区切り記号としない"), 40, 265, 300, 20);
    CheckBox4->setChecked(true);
    setTabOrder(Cancel, Save);

    connect(Cancel, &QPushButton::clicked, this, &ListWinImport::Cancel_Action);
    connect(Save, &QPushButton::clicked, this, &ListWinImport::Save_Action);
    // The numbers 1, 2 and 3 passed to SetBtnStat match the three radio buttons in order.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { SetBtnStat(1); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { SetBtnStat(2); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { SetBtnStat(3); });
}

void ListWinImport::Save_Action()
{
    // pReturn is set before the dialog closes, so ShowModal sees it once the modal run returns.
    pReturn = true;
    QDialog::accept();
}

void ListWinImport::Cancel_Action()
{
    pReturn = false;
    QDialog::reject();
}

// Escape and the close box reach Cancel_Action. Cancel_Action calls QDialog::reject directly, so
// it does not loop back into this override.
void ListWinImport::reject()
{
    Cancel_Action();
}

void ListWinImport::SetBtnStat(int32_t choice)
{
    // Choosing a single separator clears the combined checkboxes as well as disabling them, so
    // returning to 複合 later starts with none checked.
    if (choice == 1 || choice == 2) {
        for (QCheckBox *b : {CheckBoxC, CheckBoxT, CheckBoxS}) {
            b->setChecked(false);
            b->setEnabled(false);
        }
    } else {
        for (QCheckBox *b : {CheckBoxC, CheckBoxT, CheckBoxS})
            b->setEnabled(true);
    }
}

// Each checked box adds a decimal digit: comma 100, tab 10, space 1. For example, comma and space
// checked give 101, and nothing checked gives 0. The negative codes mark the two single
// separators.
int32_t ListWinImport::sepCode() const
{
    if (RadioButton3->isChecked())
        return 100 * CheckBoxC->isChecked() + 10 * CheckBoxT->isChecked() + CheckBoxS->isChecked();
    if (RadioButton2->isChecked())
        return -2;
    return -1;
}

ImportOptions ListWinImport::options() const
{
    ImportOptions o;
    o.sepCode = sepCode();
    o.header = CheckBox1->isChecked();
    o.encoding = PopupMenu1->currentText();
    o.cutQuotes = CheckBox2->isChecked();
    o.cutZeros = CheckBox3->isChecked();
    o.backslashComma = CheckBox4->isChecked();
    return o;
}

bool ListWinImport::ShowModal()
{
    // Cleared first, so a run that ends without either action reports false.
    pReturn = false;
    execWithButtons(this);
    return pReturn;
}

// ---- export options --------------------------------------------------------------------------

ListWinExport::ListWinExport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListWinExport"));
    setWindowTitle(QStringLiteral("書き出し設定"));
    resize(360, 320);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setFont(fw::fontFor(QStringLiteral("System"), 12));
    setModal(true);
    Cancel = labelled<QPushButton>(this, "Cancel", QStringLiteral("キャンセル"), 172, 280, 82, 20);
    Save = labelled<QPushButton>(this, "Save", QStringLiteral("実行"), 266, 280, 70, 20);
    Save->setDefault(true);
    GroupBox1 = make<QGroupBox>(this, "GroupBox1", 30, 45, 280, 155);
    GroupBox1->setTitle(QStringLiteral("区切り"));
    RadioButton1 = labelled<QRadioButton>(GroupBox1, "RadioButton1", QStringLiteral("カンマ"), 50, 70, 80, 20, GroupBox1);
    RadioButton1->setChecked(true);
    RadioButton2 = labelled<QRadioButton>(GroupBox1, "RadioButton2", QStringLiteral("タブ"), 50, 145, 80, 20, GroupBox1);
    CheckBoxR = labelled<QCheckBox>(GroupBox1, "CheckBoxR", QStringLiteral("行末にカンマを付加"), 70, 95, 150, 20, GroupBox1);
    CheckBoxNR = labelled<QCheckBox>(GroupBox1, "CheckBoxNR", QStringLiteral("改行しない"), 90, 120, 100, 20, GroupBox1);
    // Stays disabled until CheckBoxR is checked (see CheckBoxR_Action).
    CheckBoxNR->setEnabled(false);
    RadioButton3 = labelled<QRadioButton>(GroupBox1, "RadioButton3", QStringLiteral("スペース"), 50, 170, 80, 20, GroupBox1);
    EditField1 = labelled<QLineEdit>(GroupBox1, "EditField1", QStringLiteral("1"), 135, 170, 40, 22, GroupBox1);
    // Enabled only while the space separator is chosen.
    EditField1->setEnabled(false);
    EditField1->setFont(fw::fontFor(QStringLiteral("Osaka"), 12));
    StaticText2 = labelled<QLabel>(GroupBox1, "StaticText2", QStringLiteral("個"), 180, 173, 30, 20, GroupBox1);
    StaticText1 = labelled<QLabel>(this, "StaticText1", QStringLiteral("テキストエンコーディング"), 30, 17, 150, 20);
    PopupMenu1 = make<QComboBox>(this, "PopupMenu1", 195, 15, 110, 20);
    fillEncodingPopup(PopupMenu1);
    CheckBoxH = labelled<QCheckBox>(this, "CheckBoxH", QStringLiteral("ヘッダを書き出し"), 40, 205, 150, 20);
    CheckBoxH->setChecked(true);
    CheckBox1 = labelled<QCheckBox>(this, "CheckBox1", QStringLiteral("行列を転置（ヘッダは無視）"), 40, 230, 190, 20);
    CheckBox2 = labelled<QCheckBox>(this, "CheckBox2", QStringLiteral("列の修飾情報をコマンドラインの引数経由で渡す"), 40, 255, 300, 20);
    CheckBox2->setChecked(true);

    connect(Cancel, &QPushButton::clicked, this, &ListWinExport::Cancel_Action);
    connect(Save, &QPushButton::clicked, this, &ListWinExport::Save_Action);
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { SetBtnStat(1); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { SetBtnStat(2); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { SetBtnStat(3); });
    connect(CheckBoxR, &QCheckBox::clicked, this, &ListWinExport::CheckBoxR_Action);
    connect(CheckBox1, &QCheckBox::clicked, this, &ListWinExport::CheckBox1_Action);
}

// When NumberField::read rejects the field, the dialog stays open and pReturn keeps its value. The
// count may be anything from 0 up to kMaxSpaceCount.
void ListWinExport::Save_Action()
{
    // The count matters only when spaces separate the fields; none at all joins them.
    if (RadioButton3->isChecked()
        && !NumberField::read(this, EditField1, QStringLiteral("スペースの個数"), 0, kMaxSpaceCount))
        return;
    pReturn = true;
    QDialog::accept();
}

void ListWinExport::Cancel_Action()
{
    pReturn = false;
    QDialog::reject();
}

void ListWinExport::reject()
{
    Cancel_Action();
}

// Choosing comma re-enables only CheckBoxR; CheckBoxNR waits until CheckBoxR is clicked. Tab and
// space clear and disable both, and the count field is enabled for space alone. Any other value
// changes nothing.
void ListWinExport::SetBtnStat(int32_t kind)
{
    switch (kind) {
    case 1:
        CheckBoxR->setEnabled(true);
        EditField1->setEnabled(false);
        break;
    case 2:
    case 3:
        CheckBoxR->setChecked(false);
        CheckBoxNR->setChecked(false);
        CheckBoxR->setEnabled(false);
        CheckBoxNR->setEnabled(false);
        EditField1->setEnabled(kind == 3);
        break;
    default:
        break;
    }
}

// Unchecking CheckBoxR also clears CheckBoxNR. Together with SetBtnStat, this means these controls
// never produce noLineBreaks without lineEndComma.
void ListWinExport::CheckBoxR_Action()
{
    if (CheckBoxR->isChecked()) {
        CheckBoxNR->setEnabled(true);
    } else {
        CheckBoxNR->setEnabled(false);
        CheckBoxNR->setChecked(false);
    }
}

void ListWinExport::CheckBox1_Action()
{
    // Turning transposition on stores CheckBox2's state in pCparam, then clears and disables it.
    // Turning it off restores that state. For example, CheckBox2 checked, then transpose on, gives
    // unchecked with pCparam true; transpose off checks it again.
    if (CheckBox1->isChecked()) {
        pCparam = CheckBox2->isChecked();
        CheckBox2->setChecked(false);
        CheckBox2->setEnabled(false);
    } else {
        CheckBox2->setChecked(pCparam);
        CheckBox2->setEnabled(true);
    }
}

// Comma, the default radio button, is kind 1. Tab is 2 and space is 3.
int32_t ListWinExport::sepKind() const
{
    if (RadioButton2->isChecked())
        return 2;
    if (RadioButton3->isChecked())
        return 3;
    return 1;
}

int32_t ListWinExport::spaceCount() const
{
    // A NaN means the text holds no number, which gives 0. The value is truncated and clamped
    // before the cast, because converting an out-of-range double to int32_t is undefined. For
    // example, "-2.5" gives -2, and 1e12 gives the 32-bit maximum.
    const double v = fw::Val(EditField1->text());
    if (std::isnan(v))
        return 0;
    const double clamped = std::clamp(std::trunc(v), double(std::numeric_limits<int32_t>::min()),
                                      double(std::numeric_limits<int32_t>::max()));
    return int32_t(clamped);
}

// Every field is read whatever separator is chosen, so spaceCount is filled even for a comma or
// tab export.
ExportOptions ListWinExport::options() const
{
    ExportOptions o;
    o.sepKind = sepKind();
    o.transpose = CheckBox1->isChecked();
    o.header = CheckBoxH->isChecked();
    o.lineEndComma = CheckBoxR->isChecked();
    o.noLineBreaks = CheckBoxNR->isChecked();
    o.spaceCount = spaceCount();
    // The encoding travels by its displayed name.
    o.encoding = PopupMenu1->currentText();
    return o;
}

bool ListWinExport::ShowModal()
{
    pReturn = false;
    execWithButtons(this);
    return pReturn;
}

// ---- add-on information ----------------------------------------------------------------------

AddonInfoDlg::AddonInfoDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddonInfoDlg"));
    setWindowTitle(QStringLiteral("アドオンの情報"));
    setFixedSize(400, 260);
    setModal(true);
    setFont(fw::fontFor(QStringLiteral("System"), 12));
    ListBox1 = make<QTableWidget>(this, "ListBox1", 10, 10, 380, 200);
    ListBox1->setColumnCount(4);
    ListBox1->setHorizontalHeaderLabels({QStringLiteral("名前"), QStringLiteral("バージョン"),
                                         QStringLiteral("種別"), QStringLiteral("エンコーディング")});
    ListBox1->verticalHeader()->hide();
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ListBox1->horizontalHeader()->setStretchLastSection(true);
    // The inner width leaves out the frame on both sides. Each of the first three columns gets 24
    // % of it, and the last column stretches to fill the rest. With a frame width of 1, inner is
    // 378 and each column is 378*24/100 = 90 pixels.
    const int inner = 380 - 2 * ListBox1->frameWidth();
    for (int c = 0; c < 3; ++c)
        ListBox1->setColumnWidth(c, inner * 24 / 100);
    StaticText1 = labelled<QLabel>(this, "StaticText1",
                                   QStringLiteral("エンコーディングはQuelmo〜アドオン間の遣り取り用であり、\n"
                                                  "エンドユーザは意識する必要はありません。"),
                                   12, 216, 290, 38);
    // Word wrap is off, so the explicit line break is the only place the text splits.
    StaticText1->setWordWrap(false);
    StaticText1->setFont(fw::fontFor(QStringLiteral("System"), 10));
    StaticText1->setStyleSheet(QStringLiteral("color: rgb(50, 50, 50);"));
    PushButton1 = labelled<QPushButton>(this, "PushButton1", QStringLiteral("閉じる"), 306, 220, 70, 20);
    PushButton1->setDefault(true);
    // The close button accepts the dialog; no other outcome is recorded.
    connect(PushButton1, &QPushButton::clicked, this, &QDialog::accept);
}

// fields.value(c) returns an empty string for a missing field, so a line with fewer than four
// fields leaves blank cells. Fields beyond the fourth are ignored.
void AddonInfoDlg::addRow(const QStringList &fields)
{
    const int row = ListBox1->rowCount();
    ListBox1->insertRow(row);
    for (int c = 0; c < 4; ++c)
        ListBox1->setItem(row, c, new QTableWidgetItem(fields.value(c)));
}

// The script offers only the close button, and nothing is returned to the caller.
void AddonInfoDlg::ShowModal()
{
    fw::ModalScript script;
    script.buttons = {PushButton1->text()};
    fw::ExecModal(this, script);
}

} // namespace exchange
