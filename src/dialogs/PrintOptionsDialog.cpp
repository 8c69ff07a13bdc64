/*
 * Builds the print options dialog once per run, presets it from a PrintOptions value, runs it
 * modally and reads the controls back into a new PrintOptions. instance() keeps the single dialog
 * in a guarded pointer and arranges its deletion at application shutdown, while choose() does the
 * showing. The outcome travels through two flags: ended_ says an answer closed the dialog and
 * accepted_ says it was 実行. confirm, cancel and the scripted answer set both before the modal run
 * returns to choose.
 */
#include "dialogs/PrintOptionsDialog.h"

#include "fw/Fonts.h"
#include "fw/ModalDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Guarded pointer that turns null when the dialog is deleted, for instance along with an owner
// window it was reparented to, so instance() then builds a new one.
QPointer<PrintOptionsDialog> g_instance;

void destroyInstance()
{
    // Deleting a null pointer does nothing, so this holds when the dialog is already gone.
    delete g_instance.data();
}

template <class W>
W *make(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
        int height)
{
    // Each control type used here takes its caption first and its parent second, and the geometry
    // is in the parent's coordinates.
    auto *w = new W(caption, parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    w->setFont(fw::dialogFont());
    return w;
}
} // namespace

PrintOptionsDialog *PrintOptionsDialog::instance()
{
    if (!g_instance) {
        g_instance = new PrintOptionsDialog;
        // The post routine is added only once per run, even when the dialog is rebuilt; at
        // shutdown it deletes whichever dialog is current.
        static bool registered = false;
        if (!registered) {
            qAddPostRoutine(destroyInstance);
            registered = true;
        }
    }
    return g_instance;
}

PrintOptionsDialog::PrintOptionsDialog() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("PrintOptionsDialog"));
    setWindowTitle(QStringLiteral("印刷オプション"));
    setModal(true);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(360, 225);
    CreateControls();
}

void PrintOptionsDialog::CreateControls()
{
    // 実行 is the default button, so Enter confirms.
    okButton_ = make<QPushButton>(this, "okButton", QStringLiteral("実行"), 266, 185, 70, 20);
    okButton_->setDefault(true);
    okButton_->setAutoDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &PrintOptionsDialog::confirm);
    cancelButton_ = make<QPushButton>(this, "cancelButton", QStringLiteral("キャンセル"), 172, 185, 82, 20);
    cancelButton_->setAutoDefault(false);
    connect(cancelButton_, &QPushButton::clicked, this, &PrintOptionsDialog::cancel);
    documentNameBox_ = make<QCheckBox>(this, "documentNameBox", QStringLiteral("書類名"), 45, 95, 80, 20);
    dateBox_ = make<QCheckBox>(this, "dateBox", QStringLiteral("日付"), 215, 95, 80, 20);
    pageNumberBox_ = make<QCheckBox>(this, "pageNumberBox", QStringLiteral("ページ"), 125, 125, 80, 20);
    gridLinesBox_ = make<QCheckBox>(this, "gridLinesBox", QStringLiteral("枠線を印刷する"), 45, 155, 120, 20);
    headerFooterGroup_ = make<QGroupBox>(this, "headerFooterGroup", QStringLiteral("ヘッダ・フッタ"), 25, 75, 280, 75);
    printModeGroup_ = make<QGroupBox>(this, "printModeGroup", QStringLiteral("印刷モード"), 25, 15, 280, 50);
    // The check boxes only lie within the group's frame; they stay above it.
    headerFooterGroup_->lower();
    // Radio buttons are children of their group; their places are given in window terms.
    layoutFirstButton_ = make<QRadioButton>(printModeGroup_, "layoutFirstButton", QStringLiteral("レイアウト優先"),
                                            45 - 25, 36 - 15, 120, 20);
    qualityFirstButton_ = make<QRadioButton>(printModeGroup_, "qualityFirstButton", QStringLiteral("品質優先"),
                                             175 - 25, 36 - 15, 90, 20);
    // Joins both radio buttons as exclusive choices, so after choose presets one, only one mode is
    // checked at a time.
    auto *modes = new QButtonGroup(this);
    modes->addButton(layoutFirstButton_);
    modes->addButton(qualityFirstButton_);
    // Tab goes 実行, キャンセル, the four check boxes, then the two modes.
    setTabOrder(okButton_, cancelButton_);
    setTabOrder(cancelButton_, documentNameBox_);
    setTabOrder(documentNameBox_, dateBox_);
    setTabOrder(dateBox_, pageNumberBox_);
    setTabOrder(pageNumberBox_, gridLinesBox_);
    setTabOrder(gridLinesBox_, layoutFirstButton_);
    setTabOrder(layoutFirstButton_, qualityFirstButton_);
}

void PrintOptionsDialog::confirm()
{
    // The flags are set before done() ends the modal run, so they are in place when control
    // returns to choose.
    accepted_ = true;
    ended_ = true;
    done(QDialog::Accepted);
}

void PrintOptionsDialog::cancel()
{
    // Also reached through reject(), so Escape and the close box end here as not confirmed.
    accepted_ = false;
    ended_ = true;
    done(QDialog::Rejected);
}

std::optional<printing::PrintOptions> PrintOptionsDialog::choose(const printing::PrintOptions &preset, QWidget *owner)
{
    // Kept over the window it prints, as that window's print dialog is. Should that window go,
    // the dialog goes with it, and the next print makes another.
    if (owner)
        setParent(owner->window(), windowFlags());
    documentNameBox_->setChecked(preset.name);
    dateBox_->setChecked(preset.date);
    pageNumberBox_->setChecked(preset.page);
    gridLinesBox_->setChecked(preset.frames);
    (preset.quality ? qualityFirstButton_ : layoutFirstButton_)->setChecked(true);
    // Cleared on each showing so that a previous run's answer cannot count for this one.
    ended_ = false;
    fw::ModalScript script;
    script.buttons = {okButton_->text(), cancelButton_->text()};
    // An answer that ended the dialog itself has set accepted_.
    script.accept = [this](const QString &) {
        // A test's accepting answer counts as 実行 only when nothing has ended the dialog yet;
        // otherwise the flags already hold the real outcome.
        if (!ended_)
            accepted_ = ended_ = true;
    };
    fw::ExecModal(this, script);
    // Closed any other way (the window's close box, Escape, no answer): not confirmed.
    if (!ended_ || !accepted_)
        return std::nullopt;
    printing::PrintOptions chosen;
    chosen.name = documentNameBox_->isChecked();
    chosen.date = dateBox_->isChecked();
    chosen.page = pageNumberBox_->isChecked();
    chosen.frames = gridLinesBox_->isChecked();
    // Example: a preset with quality true checks 品質優先, so layoutFirstButton_ stays unchecked and
    // quality comes back true unless the user switched modes.
    chosen.quality = !layoutFirstButton_->isChecked();
    return chosen;
}
