/*
 * Builds the column dialog's controls, fills them from a Settings value, and reads them back once
 * the user confirms. ask drives one use: it stores the content probe, presets the controls, shows
 * the dialog modally and, if it was confirmed, pairs the read-back settings with clearing_. A kind
 * button turned on by the user runs onKindChosen, which consults confirmKindChange. The two
 * question helpers set clearing_ and, on a decline, put the previous kind button back through
 * selectKindQuietly. selectingByCode_ is the shared flag that keeps the kind handler quiet while
 * code, not the user, moves the buttons.
 */
#include "document/settings/ColumnSettingsDialog.h"

#include "common/ColourSwatch.h"
#include "common/CautionDialog.h"
#include "model/ValueCodes.h"
#include "common/NumberField.h"
#include "document/settings/SettingsText.h"
#include "fw/Fonts.h"
#include "fw/core/Val.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <optional>

QPointer<ColumnSettingsDialog> ColumnSettingsDialog::s_instance;

// A null QPointer (the dialog was deleted) or a closed dialog both lead to a new instance, so a
// caller never gets back one that has been closed.
ColumnSettingsDialog *ColumnSettingsDialog::Instance()
{
    if (!s_instance || s_instance->closed())
        s_instance = new ColumnSettingsDialog();
    return s_instance;
}

ColumnSettingsDialog *ColumnSettingsDialog::Live()
{
    // Unlike Instance, this never creates a dialog; data() turns the guarded pointer into the raw
    // pointer returned.
    return s_instance && !s_instance->closed() ? s_instance.data() : nullptr;
}

namespace {

// Maps the stored kind code to the word that the kind buttons and kindChange use; any other code
// gives an empty word, which selects no button.
const char *columnKindWord(int32_t kind)
{
    switch (kind) {
    case 0: return "text";
    case 1: return "check";
    case 2: return "url";
    default: return "";
    }
}

} // namespace

std::optional<ColumnSettingsDialog::Answer> ColumnSettingsDialog::ask(const Settings &current,
                                                                      ContentProbe columnHolds, QWidget *owner)
{
    ColumnSettingsDialog *d = Instance();
    // The probe is stored before showing because kind changes made while the dialog is open call
    // it through confirmKindChange.
    d->columnHolds_ = std::move(columnHolds);
    d->preset(current);
    d->ShowModal(owner);
    std::optional<Answer> answer;
    if (d->confirmed())
        answer = Answer{d->shown(current), d->clearing_};
    d->Close();
    return answer;
}

QString ColumnSettingsDialog::typedWidth() const
{
    return widthField_->text();
}

void ColumnSettingsDialog::preset(const Settings &current)
{
    // Settings count columns from 0 and the label counts from 1, so column 4 shows "5".
    columnNumberLabel_->setText(QString::number(current.column + 1));
    headingField_->setText(current.heading);
    widthField_->setText(QString::number(current.width));
    const QString word = QString::fromLatin1(columnKindWord(current.kind));
    selectKindQuietly(word);
    // An unknown kind leaves kindInForce_ as it was and no button checked. With an empty
    // kindInForce_, kindChange yields 0, so a later kind choice asks nothing.
    if (!word.isEmpty())
        kindInForce_ = word;
    // Remembered so onKindChosen can tell when the user has come back to the column's own kind.
    openingKind_ = kindInForce_;
    // Checking an alignment button fires its toggled handler, which enables the decimal-place
    // controls only for the decimal alignment; an align code outside 0 to 3 checks nothing.
    switch (current.align) {
    case 0: alignLeftButton_->setChecked(true); break;
    case 1: alignCentreButton_->setChecked(true); break;
    case 2: alignRightButton_->setChecked(true); break;
    case 3: alignDecimalButton_->setChecked(true); break;
    default: break;
    }
    placesField_->setText(QString::number(current.decimals));
    autoPlacesCheck_->setChecked(current.autoDecimals);
    boldCheck_->setChecked(current.bold);
    italicCheck_->setChecked(current.italic);
    underlineCheck_->setChecked(current.underline);
    colourSwatch_->setColour(current.colour);
}

ColumnSettingsDialog::Settings ColumnSettingsDialog::shown(const Settings &current) const
{
    // Starting from current keeps the column number and any field that no control edits.
    Settings s = current;
    s.heading = headingField_->text();
    // OK took only a width in range; the clamp keeps a width the grid can draw all the same.
    s.width = std::clamp(settingsText::toInt32(fw::Val(widthField_->text())), settingsText::kMinColumnWidth,
                         settingsText::kMaxColumnWidth);
    // When no kind button is on, s.kind stays current.kind.
    if (kindTextButton_->isChecked())
        s.kind = 0;
    else if (kindCheckButton_->isChecked())
        s.kind = 1;
    else if (kindLinkButton_->isChecked())
        s.kind = 2;
    // Unlike the kind, an alignment with no button on comes back as 0, left.
    s.align = alignCentreButton_->isChecked()    ? 1
              : alignRightButton_->isChecked()   ? 2
              : alignDecimalButton_->isChecked() ? 3
                                                 : 0;
    // No clamp here: okAction has already held the places to 0 to 63.
    s.decimals = settingsText::toInt32(fw::Val(placesField_->text()));
    s.autoDecimals = autoPlacesCheck_->isChecked();
    s.bold = boldCheck_->isChecked();
    s.italic = italicCheck_->isChecked();
    s.underline = underlineCheck_->isChecked();
    s.colour = colourSwatch_->colour();
    return s;
}

ColumnSettingsDialog::ColumnSettingsDialog()
    : SettingsDialog(QStringLiteral("ColumnSettingsDialog"), QStringLiteral("列の設定"), 420, 410)
{
    // The make calls below run in keyboard order, and groupRadioButtons comes last because it
    // connects to buttons those calls create.
    okButton_ = button(QStringLiteral("okButton"), QStringLiteral("保存"), 326, 370, 70, 20);
    cancelButton_ = button(QStringLiteral("cancelButton"), QStringLiteral("キャンセル"), 232, 370, 82, 20);
    makeButtons(okButton_, cancelButton_);
    makeColumnFields();
    makeKindButtons();
    makeDecorationControls();
    groupRadioButtons();
}

void ColumnSettingsDialog::makeColumnFields()
{
    columnCaption_ = label(QStringLiteral("columnCaption"), QStringLiteral("列番号"), 15, 15, 50, 20);
    columnNumberLabel_ = label(QStringLiteral("columnNumberLabel"), QStringLiteral("1"), 80, 15, 100, 20);
    QFont bold = columnNumberLabel_->font();
    bold.setBold(true);
    columnNumberLabel_->setFont(bold);
    headingCaption_ = label(QStringLiteral("headingCaption"), QStringLiteral("タイトル"), 15, 46, 50, 20);
    headingField_ = field(QStringLiteral("headingField"), QString(), 75, 43, 240, 22);
    headingField_->setFont(fw::fontFor(QStringLiteral("Osaka"), 12));
    widthField_ = field(QStringLiteral("widthField"), QString(), 75, 77, 80, 22);
    widthCaption_ = label(QStringLiteral("widthCaption"), QStringLiteral("列幅"), 15, 80, 50, 20);
}

void ColumnSettingsDialog::makeKindButtons()
{
    kindGroup_ = make<QGroupBox>(QStringLiteral("kindGroup"), 15, 110, 385, 250);
    kindGroup_->setTitle(QStringLiteral("種別"));
    kindTextButton_ = radio(QStringLiteral("kindTextButton"), QStringLiteral("文字列"),
                            30, 135, 80, 20, kindGroup_);
    // The check-box kind button sits at y 325, below the decoration frame, which lies between the
    // two rows of kind buttons.
    kindCheckButton_ = radio(QStringLiteral("kindCheckButton"), QStringLiteral("チェックボックス"),
                             30, 325, 180, 20, kindGroup_);
    kindSeparator_ = make<QFrame>(QStringLiteral("kindSeparator"), 75, 263, 300, 4, kindGroup_);
    kindSeparator_->setFrameShape(QFrame::HLine);
    kindLinkButton_ = radio(QStringLiteral("kindLinkButton"), QStringLiteral("URL ( http, ftp, mailto )"),
                            180, 135, 190, 20, kindGroup_);
}

void ColumnSettingsDialog::makeDecorationControls()
{
    // The decoration frame is a child of the kind frame, so disabling it for check boxes in
    // resetDecorationFor greys every alignment and decoration control at once.
    decorationGroup_ = make<QGroupBox>(QStringLiteral("decorationGroup"), 68, 160, 315, 150, kindGroup_);
    decorationGroup_->setTitle(QStringLiteral("揃えと文字修飾"));
    alignLeftButton_ = radio(QStringLiteral("alignLeftButton"), QStringLiteral("左"),
                             78, 182, 50, 20, decorationGroup_);
    alignCentreButton_ = radio(QStringLiteral("alignCentreButton"), QStringLiteral("中央"),
                               133, 182, 50, 20, decorationGroup_);
    alignRightButton_ = radio(QStringLiteral("alignRightButton"), QStringLiteral("右"),
                              198, 182, 50, 20, decorationGroup_);
    alignDecimalButton_ = radio(QStringLiteral("alignDecimalButton"), QStringLiteral("小数点（小数点以下の位数："),
                                78, 210, 177, 20, decorationGroup_);
    placesCloseLabel_ = label(QStringLiteral("placesCloseLabel"), QStringLiteral("）"),
                              293, 212, 15, 20, decorationGroup_);
    placesField_ = field(QStringLiteral("placesField"), QString(), 257, 209, 32, 22, decorationGroup_);
    // Two characters at most, so a typed value can still reach 99, and okAction must turn away 64
    // to 99.
    placesField_->setMaxLength(2);
    autoPlacesCheck_ = check(QStringLiteral("autoPlacesCheck"), QStringLiteral("小数点位置を自動調整する"),
                             96, 235, 170, 20, decorationGroup_);
    boldCheck_ = check(QStringLiteral("boldCheck"), QStringLiteral("太字"), 78, 275, 60, 20, decorationGroup_);
    italicCheck_ = check(QStringLiteral("italicCheck"), QStringLiteral("斜体"),
                         153, 275, 60, 20, decorationGroup_);
    underlineCheck_ = check(QStringLiteral("underlineCheck"), QStringLiteral("下線"),
                            228, 275, 60, 20, decorationGroup_);
    // Each style box is drawn in its own style: bold in bold, italic in italic, underline
    // underlined.
    QFont f = boldCheck_->font();
    f.setBold(true);
    boldCheck_->setFont(f);
    f = italicCheck_->font();
    f.setItalic(true);
    italicCheck_->setFont(f);
    f = underlineCheck_->font();
    f.setUnderline(true);
    underlineCheck_->setFont(f);
    colourCaption_ = label(QStringLiteral("colourCaption"), QStringLiteral("色："),
                           309, 276, 26, 20, decorationGroup_);
    colourSwatch_ = make<ColourSwatch>(QStringLiteral("colourSwatch"), 335, 276, 25, 20, decorationGroup_);
    colourSwatch_->setPrompt(QStringLiteral("色を指定して下さい。"));
}

void ColumnSettingsDialog::groupRadioButtons()
{
    // Two radio groups: the kinds, and the alignments inside the decoration frame.
    auto *kinds = new QButtonGroup(this);
    const std::pair<QRadioButton *, QString> kindButtons[] = {
        {kindTextButton_, QStringLiteral("text")},
        {kindCheckButton_, QStringLiteral("check")},
        {kindLinkButton_, QStringLiteral("url")}};
    for (const auto &[b, word] : kindButtons) {
        kinds->addButton(b);
        // A structured binding cannot be captured by name, so word is copied into the lambda.
        // toggled also fires for the button turned off, and only the button turned on reports its
        // word.
        connect(b, &QRadioButton::toggled, this, [this, word = word](bool on) {
            if (on)
                onKindChosen(word);
        });
    }
    auto *aligns = new QButtonGroup(this);
    for (QRadioButton *b : {alignLeftButton_, alignCentreButton_, alignRightButton_, alignDecimalButton_}) {
        aligns->addButton(b);
        // Selecting by code counts as a click: the decimal places follow the alignment either way.
        connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
            // The button being switched off emits toggled too; only the newly checked one sets the
            // enabling.
            if (!on)
                return;
            const bool decimal = b == alignDecimalButton_;
            placesField_->setEnabled(decimal);
            autoPlacesCheck_->setEnabled(decimal);
        });
    }
}

void ColumnSettingsDialog::selectKindQuietly(const QString &word)
{
    // setChecked emits toggled before it returns, so onKindChosen runs inside this window and sees
    // the flag set. An empty or unknown word checks nothing.
    selectingByCode_ = true;
    if (word == QLatin1String("text"))
        kindTextButton_->setChecked(true);
    else if (word == QLatin1String("check"))
        kindCheckButton_->setChecked(true);
    else if (word == QLatin1String("url"))
        kindLinkButton_->setChecked(true);
    selectingByCode_ = false;
}

void ColumnSettingsDialog::onKindChosen(const QString &word)
{
    // Presets and restores made by code must neither ask questions nor reset the decoration.
    if (selectingByCode_)
        return;
    // On a decline, the question helper has already put the previous button back, so there is
    // nothing left to do.
    if (!confirmKindChange(word))
        return;
    // The decoration is reset only for a confirmed change, and before kindInForce_ moves.
    resetDecorationFor(word);
    kindInForce_ = word;
    // Back at the kind the column has: whatever an earlier answer decided to clear is not
    // needed any more.
    if (word == openingKind_)
        clearing_ = Clearing::Nothing;
}

void ColumnSettingsDialog::resetDecorationFor(const QString &kind)
{
    // Only styles and colour are reset; alignment and decimal places stay. A link gets underline
    // and blue, while text and check boxes get black without underline.
    decorationGroup_->setEnabled(kind != QLatin1String("check"));
    const bool url = kind == QLatin1String("url");
    boldCheck_->setChecked(false);
    italicCheck_->setChecked(false);
    underlineCheck_->setChecked(url);
    colourSwatch_->setColour(Globals::colourToCode(url ? QColor(0, 0, 255) : QColor(0, 0, 0)));
}

namespace {

int32_t kindChange(const QString &from, const QString &to)
{
    // Codes 1 to 6 name each ordered pair of different kinds. A pair not in the table, such as the
    // same kind twice or an empty from word, gives 0.
    static const struct {
        const char *from, *to;
        int32_t code;
    } table[] = {{"text", "check", 1}, {"text", "url", 2}, {"check", "text", 3},
                 {"check", "url", 4},  {"url", "text", 5}, {"url", "check", 6}};
    for (const auto &t : table)
        if (from == QLatin1String(t.from) && to == QLatin1String(t.to))
            return t.code;
    return 0;
}

} // namespace

bool ColumnSettingsDialog::confirmKindChange(const QString &kind)
{
    const int32_t code = kindChange(kindInForce_, kind);
    // Nothing to lose: no kind to change from, the same kind, or a link column becoming text.
    if (code == 0 || code == 5)
        return true;
    // The probe is asked about check marks for changes away from check boxes (3 and 4) and about
    // texts otherwise. For example, check to text is code 3 and calls columnHolds_(true). With no
    // probe, or nothing in the column, the change goes ahead without a question.
    if (!columnHolds_ || !columnHolds_(code == 3 || code == 4))
        return true;
    // Only text to link (2) offers to keep the texts; 1, 3, 4 and 6 can only clear or decline.
    return code == 2 ? askTextsToLink() : askContentLost(code);
}

void ColumnSettingsDialog::restoreKindInForce()
{
    // Checks the kind in force again without running onKindChosen, which undoes the user's click.
    selectKindQuietly(kindInForce_);
}

bool ColumnSettingsDialog::askTextsToLink()
{
    // Reset first, so only this question's answer stands in clearing_, a decline included.
    clearing_ = Clearing::Nothing;
    // A line feed, not the stored texts' CR: the message box would show a CR as a blank.
    const QString explanation = QStringLiteral("url列にすると、テキストは全てクリアされます。\n"
                                               "クリアしたくない場合は、クリアしないボタンを押します。");
    // The default "キャンセル" declines; Escape and the close box decline as well.
    const int32_t r = Globals::gAskCaution(
        this, 3, QStringLiteral("キャンセル"), QStringLiteral("実行"), QStringLiteral("クリアしない"),
        QStringLiteral("既にテキストがセットされています。それでもurl列にしますか？"), explanation,
        Globals::CautionAction);
    // The alternate result goes ahead and keeps the texts, CautionCancel goes ahead and clears
    // them, and any other result declines.
    if (r == Globals::CautionAlternate)
        return true;
    if (r == Globals::CautionCancel) {
        clearing_ = Clearing::Texts;
        return true;
    }
    restoreKindInForce();
    return false;
}

bool ColumnSettingsDialog::askContentLost(int32_t change)
{
    // Reset first, as in askTextsToLink, so a decline leaves Nothing.
    clearing_ = Clearing::Nothing;
    QString from, to;
    // Codes 2 and 5 have no words here and go ahead without asking.
    switch (change) {
    case 1: from = QStringLiteral("テキスト"); to = QStringLiteral("チェックボックス"); break;
    case 3: from = QStringLiteral("チェック"); to = QStringLiteral("テキスト"); break;
    case 4: from = QStringLiteral("チェック"); to = QStringLiteral("url"); break;
    case 6: from = QStringLiteral("url"); to = QStringLiteral("チェックボックス"); break;
    default: return true;
    }
    const int32_t r = Globals::gAskCaution(
        this, 2, QStringLiteral("キャンセル"), QStringLiteral("実行"), QString(),
        QStringLiteral("既に") + from + QStringLiteral("がセットされています。それでも") + to + QStringLiteral("列にしますか？"),
        to + QStringLiteral("列にすると、") + from + QStringLiteral("は全てクリアされます。"),
        Globals::CautionAction);
    if (r == Globals::CautionCancel) {
        // Leaving check boxes (3, 4) clears the marks; entering them (1, 6) clears the texts.
        clearing_ = change == 3 || change == 4 ? Clearing::Marks : Clearing::Texts;
        return true;
    }
    // Any result other than CautionCancel is a decline.
    restoreKindInForce();
    return false;
}

void ColumnSettingsDialog::okAction()
{
    // A width that is not a number or is out of range stops here, before the base OK action, so
    // this call does not confirm the dialog.
    if (!NumberField::read(this, widthField_, QStringLiteral("列幅"), settingsText::kMinColumnWidth,
                           settingsText::kMaxColumnWidth))
        return;
    // The column word holds 0 to 63 decimal places; anything else would spill into its other
    // fields when saved. Only a number above them is told that 63 is the most.
    const std::optional<double> places = fw::fieldNumber(placesField_->text());
    // For example, "70" truncates to 70, which is above 63, and gets the special message. "-1", or
    // "abc" (no number, so places is empty), gets NumberField::read's own message.
    const bool aboveMost = places && std::trunc(*places) > 63;
    if (!NumberField::read(this, placesField_, QStringLiteral("小数点以下位数"), 0, 63,
                           aboveMost ? QStringLiteral("指定できる小数点以下位数は63までです。再設定して下さい。")
                                     : QString()))
        return;
    // Reached only when both fields have passed.
    SettingsDialog::okAction();
}
