/*
 * Builds the import, export and add-on information dialogs used around text exchange, placing each
 * control at fixed window coordinates through the make and labelled helpers. The two option
 * dialogs run through execWithButtons, whose clicked or scripted answer calls confirm or cancel.
 * Those set confirmed_, which ask reads after the modal run to return the gathered options or
 * nothing. Radio buttons and check boxes are wired to follow-up slots that enable, clear or
 * restore the controls that depend on them. Free helpers choose the folders, fill the encoding
 * popup and make the progress window for an add-on's run.
 */
#include "dialogs/ExchangeDialogs.h"

#include "common/AppSettings.h"
#include "common/NumberField.h"
#include "common/JapaneseEncodings.h"
#include "exchange/ExportWriter.h"
#include "fw/FileDialog.h"
#include "fw/Fonts.h"
#include "fw/ModalDialog.h"
#include "fw/core/Val.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <memory>
#include <cmath>
#include <functional>
#include <limits>

namespace exchange {

namespace {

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

template <class W>
W *labelled(QWidget *parent, const char *name, const QString &text, int left, int top, int width,
            int height, QWidget *origin = nullptr)
{
    W *w = make<W>(parent, name, left, top, width, height, origin);
    w->setText(text);
    return w;
}

// Shown modally; a scripted answer's button runs "実行" (Accepted) or "キャンセル".
void execWithButtons(QDialog *d, const QPushButton *cancel, const QPushButton *ok,
                     const std::function<void()> &confirm, const std::function<void()> &giveUp)
{
    fw::ModalScript script;
    script.buttons = {cancel->text(), ok->text()};
    // The accept handler ignores which button text answered and always goes through confirm, so a
    // check made there, such as the export dialog's space count, still runs for a scripted answer.
    script.accept = [confirm](const QString &) { confirm(); };
    script.reject = giveUp;
    // A script that gives no answer takes the same path as the cancel button, so ask returns
    // nothing.
    script.unanswered = script.reject;
    fw::ExecModal(d, script);
}

} // namespace

namespace {

class AddonProgress : public AddonRunShown {
public:
    // The progress window is made only when the caller offers a way to stop. Without one,
    // progress_ stays null and stoppable reports false.
    AddonProgress(QWidget *owner, bool offerStop, const std::function<void()> &stop) : back_(owner)
    {
        if (offerStop)
            progress_ = fw::ProgressWindow(QStringLiteral("アドオン・ソフトウェアを実行しています…"),
                                           QStringLiteral("キャンセル"), owner);
        if (progress_) {
            progress_->setObjectName(QStringLiteral("AddonProgress"));
            progress_->setMinimumDuration(500);
            progress_->setValue(0); // starts the clock after which the window shows itself
            // Pressing the window's cancel button calls stop. The window is also the connection's
            // context, so the connection ends when the window is destroyed.
            QObject::connect(progress_.get(), &QProgressDialog::canceled, progress_.get(), stop);
        }
    }
    bool stoppable() const override { return progress_ != nullptr; }

private:
    // Outlives the progress window: the owner is in front again once it goes.
    const fw::OwnerComesBack back_;
    std::unique_ptr<QProgressDialog> progress_;
};

} // namespace

AddonRunWindow addonProgressOver(QWidget *owner)
{
    // The returned function may be called after the owner is gone; the QPointer then yields null,
    // and the progress window is made with no owner.
    QPointer<QWidget> window(owner);
    return [window](bool offerStop, std::function<void()> stop) -> std::unique_ptr<AddonRunShown> {
        return std::make_unique<AddonProgress>(window, offerStop, stop);
    };
}

QString exchangeFolder(const AppSettings &settings)
{
    // Tries the folder last chosen in a file dialog, then the settings' document folder, and takes
    // the first that names an existing directory; the home folder is the last resort.
    for (const QString &folder : {fw::lastChosenFolder(), settings.documentFolder()})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return QDir::homePath();
}

QString exportFolder(const AppSettings &settings, const QString &documentPath)
{
    // An export goes by default to the folder holding the document when the document has a path
    // and that folder still exists; an unsaved document falls back to exchangeFolder.
    if (!documentPath.isEmpty())
        if (const QFileInfo folder(QFileInfo(documentPath).absolutePath()); folder.isDir())
            return folder.absoluteFilePath();
    return exchangeFolder(settings);
}

void fillEncodingPopup(QComboBox *popup)
{
    // The separator goes in once, just before the first encoding marked rare. From there on the
    // popup's indexes no longer match the table's, which is why options read currentText rather
    // than the index.
    bool line = false;
    for (const JapaneseEncodings::NamedEncoding &e : JapaneseEncodings::kEncodings) {
        if (e.rare && !line) {
            popup->insertSeparator(popup->count()); // the "-" line, which cannot be chosen
            line = true;
        }
        popup->addItem(QString::fromUtf16(e.name));
    }
    // The first encoding in the table is the default choice.
    popup->setCurrentIndex(0);
}

// ---- import options --------------------------------------------------------------------------

ImportOptionsDialog::ImportOptionsDialog(For use, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportOptionsDialog"));
    setWindowTitle(QStringLiteral("読み込み設定"));
    setFixedSize(380, 340);
    setFont(fw::fontFor(QStringLiteral("System"), 12));
    setModal(true);
    cancelButton_ = labelled<QPushButton>(this, "cancelButton", QStringLiteral("キャンセル"), 192, 300, 82, 20);
    okButton_ = labelled<QPushButton>(this, "okButton", QStringLiteral("実行"), 286, 300, 70, 20);
    okButton_->setDefault(true);
    separatorGroup_ = make<QGroupBox>(this, "separatorGroup", 30, 45, 280, 130);
    separatorGroup_->setTitle(QStringLiteral("区切り"));
    commaButton_ = labelled<QRadioButton>(separatorGroup_, "commaButton", QStringLiteral("カンマ"), 50, 70, 80, 20, separatorGroup_);
    tabButton_ = labelled<QRadioButton>(separatorGroup_, "tabButton", QStringLiteral("タブ"), 50, 95, 80, 20, separatorGroup_);
    mixedButton_ = labelled<QRadioButton>(separatorGroup_, "mixedButton", QStringLiteral("複合"), 50, 120, 80, 20, separatorGroup_);
    // Comma is the default separator, and also the only one an add-on import can use, since its
    // buttons are disabled below.
    commaButton_->setChecked(true);
    mixedCommaBox_ = labelled<QCheckBox>(separatorGroup_, "mixedCommaBox", QStringLiteral("カンマ"), 70, 145, 70, 20, separatorGroup_);
    mixedTabBox_ = labelled<QCheckBox>(separatorGroup_, "mixedTabBox", QStringLiteral("タブ"), 145, 145, 60, 20, separatorGroup_);
    mixedSpaceBox_ = labelled<QCheckBox>(separatorGroup_, "mixedSpaceBox", QStringLiteral("スペース"), 210, 145, 70, 20, separatorGroup_);
    // The three mixed boxes stay disabled until the mixed choice is clicked; followSeparator
    // enables them.
    for (QCheckBox *b : {mixedCommaBox_, mixedTabBox_, mixedSpaceBox_})
        b->setEnabled(false);
    headerBox_ = labelled<QCheckBox>(this, "headerBox", QStringLiteral("先頭行をヘッダにする"), 40, 180, 150, 20);
    headerBox_->setChecked(true);
    encodingLabel_ = labelled<QLabel>(this, "encodingLabel", QStringLiteral("テキストエンコーディング"), 30, 17, 150, 20);
    encodingPopup_ = make<QComboBox>(this, "encodingPopup", 195, 15, 110, 20);
    fillEncodingPopup(encodingPopup_);
    removeQuotesBox_ = labelled<QCheckBox>(this, "removeQuotesBox", QStringLiteral("ダブルクォーテーションを削除する（CSV時）"), 40, 210, 290, 20);
    removeQuotesBox_->setChecked(true);
    removeZerosBox_ = labelled<QCheckBox>(this, "removeZerosBox", QStringLiteral("数値の余分な0を削除する（CSV時）"), 40, 235, 240, 20);
    backslashCommaBox_ = labelled<QCheckBox>(this, "backslashCommaBox", QStringLiteral("バックスラッシュ＋カンマは区切り記号としない"), 40, 265, 300, 20);
    backslashCommaBox_->setChecked(true);
    setTabOrder(cancelButton_, okButton_);

    connect(cancelButton_, &QPushButton::clicked, this, &ImportOptionsDialog::cancel);
    connect(okButton_, &QPushButton::clicked, this, &ImportOptionsDialog::confirm);
    for (QRadioButton *b : {commaButton_, tabButton_, mixedButton_})
        connect(b, &QRadioButton::clicked, this, &ImportOptionsDialog::followSeparator);
    // For an add-on, the separator buttons are locked on their default, while the encoding, header
    // and CSV options stay open.
    if (use == For::Addon) {
        for (QRadioButton *b : {commaButton_, tabButton_, mixedButton_})
            b->setEnabled(false);
    }
}

void ImportOptionsDialog::confirm()
{
    confirmed_ = true;
    QDialog::accept();
}

void ImportOptionsDialog::cancel()
{
    confirmed_ = false;
    QDialog::reject();
}

// Closing the window or pressing Escape ends up in reject, which is routed to cancel, so
// confirmed_ is cleared on every path that dismisses the dialog.
void ImportOptionsDialog::reject()
{
    cancel();
}

void ImportOptionsDialog::followSeparator()
{
    // Leaving the mixed choice unticks and disables the three boxes, so sepCode never counts a
    // tick left from before.
    if (!mixedButton_->isChecked()) {
        for (QCheckBox *b : {mixedCommaBox_, mixedTabBox_, mixedSpaceBox_}) {
            b->setChecked(false);
            b->setEnabled(false);
        }
    } else {
        for (QCheckBox *b : {mixedCommaBox_, mixedTabBox_, mixedSpaceBox_})
            b->setEnabled(true);
    }
}

int32_t ImportOptionsDialog::sepCode() const
{
    // Mixed writes the ticked separators as decimal digits: comma and space ticked gives 101, tab
    // alone gives 10, and none ticked gives 0. The single choices are negative, so they never
    // collide with these.
    if (mixedButton_->isChecked())
        return 100 * mixedCommaBox_->isChecked() + 10 * mixedTabBox_->isChecked() + mixedSpaceBox_->isChecked();
    if (tabButton_->isChecked())
        return -2;
    return -1;
}

ImportOptions ImportOptionsDialog::options() const
{
    ImportOptions o;
    o.sepCode = sepCode();
    o.header = headerBox_->isChecked();
    o.encoding = encodingPopup_->currentText();
    o.cutQuotes = removeQuotesBox_->isChecked();
    o.cutZeros = removeZerosBox_->isChecked();
    o.backslashComma = backslashCommaBox_->isChecked();
    return o;
}

std::optional<ImportOptions> ImportOptionsDialog::ask()
{
    // Reset before each run, so a dialog shown again after an earlier confirm reports a cancel
    // when it is dismissed.
    confirmed_ = false;
    execWithButtons(this, cancelButton_, okButton_, [this] { confirm(); }, [this] { cancel(); });
    if (!confirmed_)
        return std::nullopt;
    return options();
}

// ---- export options --------------------------------------------------------------------------

ExportOptionsDialog::ExportOptionsDialog(For use, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ExportOptionsDialog"));
    setWindowTitle(QStringLiteral("書き出し設定"));
    resize(360, 320);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setFont(fw::fontFor(QStringLiteral("System"), 12));
    setModal(true);
    cancelButton_ = labelled<QPushButton>(this, "cancelButton", QStringLiteral("キャンセル"), 172, 280, 82, 20);
    okButton_ = labelled<QPushButton>(this, "okButton", QStringLiteral("実行"), 266, 280, 70, 20);
    okButton_->setDefault(true);
    separatorGroup_ = make<QGroupBox>(this, "separatorGroup", 30, 45, 280, 155);
    separatorGroup_->setTitle(QStringLiteral("区切り"));
    commaButton_ = labelled<QRadioButton>(separatorGroup_, "commaButton", QStringLiteral("カンマ"), 50, 70, 80, 20, separatorGroup_);
    commaButton_->setChecked(true);
    tabButton_ = labelled<QRadioButton>(separatorGroup_, "tabButton", QStringLiteral("タブ"), 50, 145, 80, 20, separatorGroup_);
    lineEndCommaBox_ = labelled<QCheckBox>(separatorGroup_, "lineEndCommaBox", QStringLiteral("行末にカンマを付加"), 70, 95, 150, 20, separatorGroup_);
    noLineBreaksBox_ = labelled<QCheckBox>(separatorGroup_, "noLineBreaksBox", QStringLiteral("改行しない"), 90, 120, 100, 20, separatorGroup_);
    // Not breaking lines is offered only once the line-end comma is ticked; followLineEndComma
    // enables it.
    noLineBreaksBox_->setEnabled(false);
    spaceButton_ = labelled<QRadioButton>(separatorGroup_, "spaceButton", QStringLiteral("スペース"), 50, 170, 80, 20, separatorGroup_);
    spaceCountField_ = labelled<QLineEdit>(separatorGroup_, "spaceCountField", QStringLiteral("1"), 135, 170, 40, 22, separatorGroup_);
    // The space count field is enabled only while spaces are the chosen separator.
    spaceCountField_->setEnabled(false);
    spaceCountField_->setFont(fw::fontFor(QStringLiteral("Osaka"), 12));
    spaceUnitLabel_ = labelled<QLabel>(separatorGroup_, "spaceUnitLabel", QStringLiteral("個"), 180, 173, 30, 20, separatorGroup_);
    encodingLabel_ = labelled<QLabel>(this, "encodingLabel", QStringLiteral("テキストエンコーディング"), 30, 17, 150, 20);
    encodingPopup_ = make<QComboBox>(this, "encodingPopup", 195, 15, 110, 20);
    fillEncodingPopup(encodingPopup_);
    headerBox_ = labelled<QCheckBox>(this, "headerBox", QStringLiteral("ヘッダを書き出し"), 40, 205, 150, 20);
    headerBox_->setChecked(true);
    transposeBox_ = labelled<QCheckBox>(this, "transposeBox", QStringLiteral("行列を転置（ヘッダは無視）"), 40, 230, 190, 20);
    columnAttrsBox_ = labelled<QCheckBox>(this, "columnAttrsBox", QStringLiteral("列の修飾情報をコマンドラインの引数経由で渡す"), 40, 255, 300, 20);
    columnAttrsBox_->setChecked(true);

    connect(cancelButton_, &QPushButton::clicked, this, &ExportOptionsDialog::cancel);
    connect(okButton_, &QPushButton::clicked, this, &ExportOptionsDialog::confirm);
    for (QRadioButton *b : {commaButton_, tabButton_, spaceButton_})
        connect(b, &QRadioButton::clicked, this, &ExportOptionsDialog::followSeparator);
    connect(lineEndCommaBox_, &QCheckBox::clicked, this, &ExportOptionsDialog::followLineEndComma);
    connect(transposeBox_, &QCheckBox::clicked, this, &ExportOptionsDialog::followTranspose);
    // An add-on export keeps the comma separator and no line-end comma; the header, transpose and
    // attribute boxes stay usable.
    if (use == For::Addon) {
        for (QWidget *c : std::initializer_list<QWidget *>{commaButton_, tabButton_, spaceButton_, lineEndCommaBox_,
                                                           spaceUnitLabel_})
            c->setEnabled(false);
    } else {
        // Only an add-on takes the columns' attributes.
        columnAttrsBox_->setVisible(false);
    }
}

void ExportOptionsDialog::confirm()
{
    // The count matters only when spaces separate the fields; none at all joins them.
    if (spaceButton_->isChecked()
        && !NumberField::read(this, spaceCountField_, QStringLiteral("スペースの個数"), 0, kMaxSpaceCount))
        return;
    // Reached only when the separator is not spaces or the count passed; a refused count has
    // already returned with the dialog still open and confirmed_ unchanged.
    confirmed_ = true;
    QDialog::accept();
}

void ExportOptionsDialog::cancel()
{
    confirmed_ = false;
    QDialog::reject();
}

void ExportOptionsDialog::reject()
{
    cancel();
}

void ExportOptionsDialog::followSeparator()
{
    // Comma keeps the line-end comma on offer. Tab or space unticks and disables both comma boxes,
    // so options never report a line-end comma for them, and the count field follows the space
    // button.
    if (commaButton_->isChecked()) {
        lineEndCommaBox_->setEnabled(true);
        spaceCountField_->setEnabled(false);
        return;
    }
    lineEndCommaBox_->setChecked(false);
    noLineBreaksBox_->setChecked(false);
    lineEndCommaBox_->setEnabled(false);
    noLineBreaksBox_->setEnabled(false);
    spaceCountField_->setEnabled(spaceButton_->isChecked());
}

void ExportOptionsDialog::followLineEndComma()
{
    // Unticking the line-end comma also unticks not breaking lines, since that choice depends on
    // it.
    if (lineEndCommaBox_->isChecked()) {
        noLineBreaksBox_->setEnabled(true);
    } else {
        noLineBreaksBox_->setEnabled(false);
        noLineBreaksBox_->setChecked(false);
    }
}

void ExportOptionsDialog::followTranspose()
{
    // Transposing unticks and locks the column-attributes box but remembers its tick; turning
    // transposing off restores that tick. Example: ticked, then transposed, gives unticked;
    // untransposed gives ticked again.
    if (transposeBox_->isChecked()) {
        attrsBeforeTranspose_ = columnAttrsBox_->isChecked();
        columnAttrsBox_->setChecked(false);
        columnAttrsBox_->setEnabled(false);
    } else {
        columnAttrsBox_->setChecked(attrsBeforeTranspose_);
        columnAttrsBox_->setEnabled(true);
    }
}

int32_t ExportOptionsDialog::sepKind() const
{
    // Comma 1, tab 2, space 3; comma is the fallback when neither of the others is checked.
    if (tabButton_->isChecked())
        return 2;
    if (spaceButton_->isChecked())
        return 3;
    return 1;
}

int32_t spaceCountOf(const QString &typed)
{
    // A NaN from Val gives 0; otherwise the whole part is clamped to the Int32 range, so "2.7"
    // gives 2 and "1e12" gives the largest Int32.
    const double v = fw::Val(typed);
    if (std::isnan(v))
        return 0;
    const double clamped = std::clamp(std::trunc(v), double(std::numeric_limits<int32_t>::min()),
                                      double(std::numeric_limits<int32_t>::max()));
    return int32_t(clamped);
}

ExportOptions ExportOptionsDialog::options() const
{
    ExportOptions o;
    o.sepKind = sepKind();
    o.transpose = transposeBox_->isChecked();
    o.header = headerBox_->isChecked();
    o.lineEndComma = lineEndCommaBox_->isChecked();
    o.noLineBreaks = noLineBreaksBox_->isChecked();
    // The field is read whatever separator is chosen; sepKind tells the writer whether the count
    // applies.
    o.spaceCount = spaceCountOf(spaceCountField_->text());
    o.encoding = encodingPopup_->currentText();
    return o;
}

std::optional<ExportAnswer> ExportOptionsDialog::ask()
{
    confirmed_ = false;
    execWithButtons(this, cancelButton_, okButton_, [this] { confirm(); }, [this] { cancel(); });
    if (!confirmed_)
        return std::nullopt;
    // The column-attributes choice travels beside the options rather than inside them.
    return ExportAnswer{options(), columnAttrsBox_->isChecked()};
}

// ---- add-on information ----------------------------------------------------------------------

AddonInfoDialog::AddonInfoDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddonInfoDialog"));
    setWindowTitle(QStringLiteral("アドオンの情報"));
    setFixedSize(400, 260);
    setModal(true);
    setFont(fw::fontFor(QStringLiteral("System"), 12));
    addonList_ = make<QTableWidget>(this, "addonList", 10, 10, 380, 200);
    addonList_->setColumnCount(4);
    addonList_->setHorizontalHeaderLabels({QStringLiteral("名前"), QStringLiteral("バージョン"),
                                           QStringLiteral("種別"), QStringLiteral("エンコーディング")});
    addonList_->verticalHeader()->hide();
    addonList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    addonList_->setSelectionMode(QAbstractItemView::SingleSelection);
    addonList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    addonList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    addonList_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    addonList_->horizontalHeader()->setStretchLastSection(true);
    // The first three columns each take 24% of the list's inner width, which is 380 less both
    // frame edges; the last column stretches over the rest. Example: with a frame width of 1 the
    // inner width is 378, giving 90 pixels each.
    const int inner = 380 - 2 * addonList_->frameWidth();
    for (int c = 0; c < 3; ++c)
        addonList_->setColumnWidth(c, inner * 24 / 100);
    encodingNote_ = labelled<QLabel>(this, "encodingNote",
                                     QStringLiteral("エンコーディングはQuelmo〜アドオン間の遣り取り用であり、\n"
                                                    "エンドユーザは意識する必要はありません。"),
                                     12, 216, 290, 38);
    encodingNote_->setWordWrap(false);
    encodingNote_->setFont(fw::fontFor(QStringLiteral("System"), 10));
    encodingNote_->setStyleSheet(QStringLiteral("color: rgb(50, 50, 50);"));
    closeButton_ = labelled<QPushButton>(this, "closeButton", QStringLiteral("閉じる"), 306, 220, 70, 20);
    closeButton_->setDefault(true);
    // The close button only accepts; the dialog gathers nothing to read back.
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void AddonInfoDialog::addRow(const QStringList &fields)
{
    const int row = addonList_->rowCount();
    addonList_->insertRow(row);
    // value gives an empty string for a missing index, so a short field list leaves its trailing
    // cells blank and fields past the fourth are dropped.
    for (int c = 0; c < 4; ++c)
        addonList_->setItem(row, c, new QTableWidgetItem(fields.value(c)));
}

void AddonInfoDialog::ShowModal()
{
    fw::ModalScript script;
    // A script is offered only the close button, whose answer ends the modal run.
    script.buttons = {closeButton_->text()};
    fw::ExecModal(this, script);
}

} // namespace exchange
