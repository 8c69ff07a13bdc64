/*
 * Builds the four-tab document settings dialog, fills it from a Looks value and reads it back when
 * confirmed. Ask runs one use: preset, a modal show, chosenLooks on confirmation, then Close. The
 * For value decides how much of Looks the dialog touches. For new documents the extras tab is
 * disabled, and both preset and chosenLooks stop before row-height mode and highlight, which come
 * back as current had them. A font or size missing from its popup's list is appended, so it can be
 * shown and returned unchanged.
 */
#include "document/settings/DocumentSettingsDialog.h"

#include "common/ColourSwatch.h"
#include "common/AppSettings.h"
#include "model/ValueCodes.h"
#include "document/settings/SettingsText.h"
#include "fw/Fonts.h"
#include "fw/core/Val.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

QPointer<DocumentSettingsDialog> DocumentSettingsDialog::s_instance;

DocumentSettingsDialog *DocumentSettingsDialog::Instance()
{
    // A deleted or closed dialog is replaced by a new one.
    if (!s_instance || s_instance->closed())
        s_instance = new DocumentSettingsDialog();
    return s_instance;
}

std::optional<DocumentSettingsDialog::Looks> DocumentSettingsDialog::Ask(const Looks &current, For use, QWidget *owner)
{
    DocumentSettingsDialog *d = Instance();
    d->preset(current, use);
    d->ShowModal(owner);
    std::optional<Looks> chosen;
    // chosenLooks gets current and use again, so the parts it does not read are copied unchanged.
    if (d->confirmed())
        chosen = d->chosenLooks(current, use);
    d->Close();
    return chosen;
}

void DocumentSettingsDialog::preset(const Looks &looks, For use)
{
    // A font or size the lists lack (a Mac font name, a size typed elsewhere) stays the
    // document's unless the user picks another.
    fillFonts(looks.fontName);
    fillSizes(looks.fontSize);
    (looks.aquaHeader ? aquaHeaderButton_ : plainHeaderButton_)->setChecked(true);
    // A code outside the list leaves the popup without a selection.
    auto borderRow = [](int32_t code) { return code >= 1 && code <= 5 ? code - 1 : -1; };
    horizontalBorderPopup_->setCurrentIndex(borderRow(looks.horizontalBorder));
    verticalBorderPopup_->setCurrentIndex(borderRow(looks.verticalBorder));
    stripesCheck_->setChecked(looks.stripesOn);
    // Called directly because setChecked does not emit clicked, the only signal connected to the
    // stripe enabling.
    enableStripeControls(looks.stripesOn);
    (looks.evenRowsStriped ? evenRowsButton_ : oddRowsButton_)->setChecked(true);
    stripeColourSwatch_->setColour(looks.stripeColour);
    if (use == For::NewDocuments) {
        // New documents take no row-height mode or highlight colour from the defaults: the tab
        // that sets them has nothing to set here.
        tabs_->setTabEnabled(3, false);
        return;
    }
    const int32_t mode = looks.rowHeightMode;
    (mode == 2 ? manualHeightButton_ : mode == 1 ? autoHeightButton_
                                                 : singleLineButton_)
        ->setChecked(true);
    if (use == For::DocumentOfSingleLineEdition) {
        // The mode stays shown, checked but disabled, and chosenLooks reads it back unchanged.
        singleLineButton_->setEnabled(false);
        autoHeightButton_->setEnabled(false);
        manualHeightButton_->setEnabled(false);
    }
    highlightCheck_->setChecked(looks.ownHighlight);
    highlightSwatch_->setColour(looks.highlightColour);
}

DocumentSettingsDialog::Looks DocumentSettingsDialog::chosenLooks(const Looks &current, For use) const
{
    // Starting from current keeps any field that no control sets.
    Looks l = current;
    l.fontName = fontNamePopup_->currentText();
    // A size missing from the list was appended as its own item by presetSize, so it reads back as
    // the same number.
    l.fontSize = settingsText::toInt32(fw::Val(fontSizePopup_->currentText()));
    l.aquaHeader = aquaHeaderButton_->isChecked();
    // Rows 0 to 4 go back to codes 1 to 5.
    l.horizontalBorder = horizontalBorderPopup_->currentIndex() + 1;
    l.verticalBorder = verticalBorderPopup_->currentIndex() + 1;
    l.stripesOn = stripesCheck_->isChecked();
    l.evenRowsStriped = evenRowsButton_->isChecked();
    l.stripeColour = stripeColourSwatch_->colour();
    // For new documents, rowHeightMode, ownHighlight and highlightColour stay as current had them.
    if (use == For::NewDocuments)
        return l;
    l.rowHeightMode = manualHeightButton_->isChecked() ? 2 : autoHeightButton_->isChecked() ? 1
                                                                                            : 0;
    l.ownHighlight = highlightCheck_->isChecked();
    l.highlightColour = highlightSwatch_->colour();
    return l;
}

QStringList DocumentSettingsDialog::borderItems()
{
    // Order matters: a row's index plus one is the stored border code, from 1 for "なし" to 5 for
    // "二重線".
    return {QStringLiteral("なし"), QStringLiteral("破線"), QStringLiteral("実線"),
            QStringLiteral("太線"), QStringLiteral("二重線")};
}

QStringList DocumentSettingsDialog::fontSizes()
{
    return {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
            QStringLiteral("18"), QStringLiteral("24"), QStringLiteral("36")};
}

DocumentSettingsDialog::DocumentSettingsDialog()
    : SettingsDialog(QStringLiteral("DocumentSettingsDialog"), QStringLiteral("文書設定"), 420, 300)
{
    okButton_ = button(QStringLiteral("okButton"), QStringLiteral("保存"), 326, 260, 70, 20);
    cancelButton_ = button(QStringLiteral("cancelButton"), QStringLiteral("キャンセル"), 232, 260, 82, 20);
    makeButtons(okButton_, cancelButton_);

    tabs_ = make<QTabWidget>(QStringLiteral("tabs"), 15, 15, 390, 230);
    QWidget *pages[4];
    const QString titles[4] = {QStringLiteral("フォント"), QStringLiteral("ヘッダ"),
                               QStringLiteral("セル修飾"), QStringLiteral("拡張機能")};
    const QString pageNames[4] = {QStringLiteral("fontPage"), QStringLiteral("headerPage"),
                                  QStringLiteral("cellPage"), QStringLiteral("extrasPage")};
    for (int i = 0; i < 4; ++i) {
        // A page has no parent until addTab hands it to the tab widget.
        pages[i] = new QWidget;
        pages[i]->setObjectName(pageNames[i]);
        // The pages' controls are placed in window coordinates; a page starts under the tab bar.
        pages[i]->setProperty("origin", QPoint(17, 42));
        tabs_->addTab(pages[i], titles[i]);
    }

    fontNameLabel_ = label(QStringLiteral("fontNameLabel"), QStringLiteral("フォント名"), 45, 72, 70, 20, pages[0]);
    fontNamePopup_ = make<QComboBox>(QStringLiteral("fontNamePopup"), 120, 70, 250, 20, pages[0]);
    fontSizeLabel_ = label(QStringLiteral("fontSizeLabel"), QStringLiteral("フォントサイズ"), 45, 107, 100, 20, pages[0]);
    fontSizePopup_ = make<QComboBox>(QStringLiteral("fontSizePopup"), 170, 105, 80, 20, pages[0]);

    headerLookGroup_ = make<QGroupBox>(QStringLiteral("headerLookGroup"), 60, 60, 250, 90, pages[1]);
    headerLookGroup_->setTitle(QStringLiteral("ヘッダの塗り"));
    plainHeaderButton_ = radio(QStringLiteral("plainHeaderButton"), QStringLiteral("白＆グレー（従来方式）"), 80, 85, 180, 20, headerLookGroup_);
    aquaHeaderButton_ = radio(QStringLiteral("aquaHeaderButton"), QStringLiteral("Aqua風"), 80, 110, 80, 20, headerLookGroup_);

    horizontalBorderLabel_ = label(QStringLiteral("horizontalBorderLabel"), QStringLiteral("セル枠の種別（横）"), 60, 62, 120, 20, pages[2]);
    horizontalBorderPopup_ = make<QComboBox>(QStringLiteral("horizontalBorderPopup"), 180, 60, 120, 20, pages[2]);
    horizontalBorderPopup_->addItems(borderItems());
    verticalBorderLabel_ = label(QStringLiteral("verticalBorderLabel"), QStringLiteral("セル枠の種別（縦）"), 60, 97, 120, 20, pages[2]);
    verticalBorderPopup_ = make<QComboBox>(QStringLiteral("verticalBorderPopup"), 180, 95, 120, 20, pages[2]);
    verticalBorderPopup_->addItems(borderItems());
    stripesCheck_ = check(QStringLiteral("stripesCheck"), QStringLiteral("行の背景色を有効にする"), 60, 140, 200, 20, pages[2]);
    stripesGroup_ = make<QGroupBox>(QStringLiteral("stripesGroup"), 80, 162, 300, 76, pages[2]);
    stripeColourLabel_ = label(QStringLiteral("stripeColourLabel"), QStringLiteral("背景色"), 100, 174, 50, 20, pages[2]);
    stripeColourSwatch_ = make<ColourSwatch>(QStringLiteral("stripeColourSwatch"), 160, 172, 25, 20, pages[2]);
    stripeResetButton_ = button(QStringLiteral("stripeResetButton"), QStringLiteral("初期値に戻す"), 210, 172, 100, 20, pages[2]);
    oddRowsButton_ = radio(QStringLiteral("oddRowsButton"), QStringLiteral("奇数行"), 100, 208, 70, 20, stripesGroup_);
    evenRowsButton_ = radio(QStringLiteral("evenRowsButton"), QStringLiteral("偶数行"), 180, 208, 80, 20, stripesGroup_);
    // Odd rows is the choice until preset sets the stored one.
    oddRowsButton_->setChecked(true);
    // The label, swatch and button lie over the frame but are not inside it.
    stripeColourLabel_->raise();
    stripeColourSwatch_->raise();
    stripeResetButton_->raise();

    rowHeightGroup_ = make<QGroupBox>(QStringLiteral("rowHeightGroup"), 60, 60, 270, 110, pages[3]);
    rowHeightGroup_->setTitle(QStringLiteral("セル内の行数"));
    singleLineButton_ = radio(QStringLiteral("singleLineButton"), QStringLiteral("シングル"), 80, 85, 150, 20, rowHeightGroup_);
    autoHeightButton_ = radio(QStringLiteral("autoHeightButton"), QStringLiteral("マルチ（行数に応じて高さ自動調節）"), 80, 110, 230, 20, rowHeightGroup_);
    manualHeightButton_ = radio(QStringLiteral("manualHeightButton"), QStringLiteral("マルチ（手動でリサイズ）"), 80, 135, 180, 20, rowHeightGroup_);
    highlightCheck_ = check(QStringLiteral("highlightCheck"), QStringLiteral("ハイライトカラーを変更する"), 60, 190, 190, 20, pages[3]);
    highlightSwatch_ = make<ColourSwatch>(QStringLiteral("highlightSwatch"), 250, 190, 25, 20, pages[3]);
    for (ColourSwatch *c : {stripeColourSwatch_, highlightSwatch_})
        c->setPrompt(QStringLiteral("色を指定して下さい。"));

    connect(stripeResetButton_, &QPushButton::clicked, this, [this] { resetStripeColour(); });
    // Only the user's change runs the handler; a preset by code leaves the enabling alone.
    connect(stripesCheck_, &QCheckBox::clicked, this, [this](bool on) { enableStripeControls(on); });
    // The dialog opens on the font tab.
    tabs_->setCurrentIndex(0);
}

void DocumentSettingsDialog::resetStripeColour()
{
    // kStripeRgb passes through QColor to become the colour code that the swatch stores.
    stripeColourSwatch_->setColour(Globals::colourToCode(QColor(AppSettings::kStripeRgb)));
}

void DocumentSettingsDialog::enableStripeControls(bool on)
{
    // The frame and the check box itself stay enabled; only the controls the check box governs
    // follow it.
    for (QWidget *w : std::initializer_list<QWidget *>{stripeColourLabel_, stripeColourSwatch_, stripeResetButton_, oddRowsButton_, evenRowsButton_})
        w->setEnabled(on);
}

void DocumentSettingsDialog::presetFont(const QString &name)
{
    // Names compare without regard to letter case, so "osaka" selects an installed "Osaka".
    int found = fontNamePopup_->findText(name, Qt::MatchFixedString);
    // A name that is not installed is appended and selected, so chosenLooks returns it unchanged.
    // An empty name that matches nothing selects the last item instead, which is -1 (no selection)
    // when the list is empty.
    if (found < 0 && !name.isEmpty()) {
        fontNamePopup_->addItem(name);
        found = fontNamePopup_->count() - 1;
    }
    fontNamePopup_->setCurrentIndex(found >= 0 ? found : fontNamePopup_->count() - 1);
}

void DocumentSettingsDialog::presetSize(int32_t size)
{
    int found = -1;
    // Items compare as integers: size 12 matches "12" at index 2. Size 11 matches nothing and is
    // appended as "11" at index 7, after "36".
    for (int i = 0; i < fontSizePopup_->count() && found < 0; ++i)
        if (fontSizePopup_->itemText(i).toInt() == size)
            found = i;
    if (found < 0) {
        fontSizePopup_->addItem(QString::number(size));
        found = fontSizePopup_->count() - 1;
    }
    fontSizePopup_->setCurrentIndex(found);
}

void DocumentSettingsDialog::fillFonts(const QString &name)
{
    // Appends the installed families to what the popup already holds, then selects the document's
    // font.
    fontNamePopup_->addItems(fw::installedFamilies());
    presetFont(name);
}

void DocumentSettingsDialog::fillSizes(int32_t size)
{
    // Appends the seven standard sizes, then selects the document's size.
    fontSizePopup_->addItems(fontSizes());
    presetSize(size);
}
