/*
 * Holds one modal print-options dialog, built on first use by instance() and deleted at
 * application shutdown. The constructor builds every control at a fixed place. Save and Cancel set
 * pReturn and ended_ before ending the dialog. ShowModal runs it through fw::ExecModal and then
 * counts any close that no button or scripted answer handled as not confirmed.
 */
#include "printing/PrintOptDlg.h"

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
// A QPointer becomes null when the dialog is deleted, so instance() then builds a new one instead
// of returning a dangling pointer.
QPointer<PrintOptDlg> g_instance;

// Runs at application shutdown; if the dialog is already gone, data() is null and the delete does
// nothing.
void destroyInstance()
{
    delete g_instance.data();
}

// Builds any widget taking (caption, parent), names it, places it in the parent's coordinates and
// gives it the dialog font.
template <class W>
W *make(QWidget *parent, const char *name, const QString &caption, int left, int top, int width,
        int height)
{
    auto *w = new W(caption, parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    w->setFont(fw::dialogFont());
    return w;
}
} // namespace

PrintOptDlg *PrintOptDlg::instance()
{
    if (!g_instance) {
        g_instance = new PrintOptDlg;
        // Keeps the post routine from being registered twice when a later call rebuilds a deleted
        // dialog.
        static bool registered = false;
        if (!registered) {
            qAddPostRoutine(destroyInstance);
            registered = true;
        }
    }
    return g_instance;
}

PrintOptDlg::PrintOptDlg() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("PrintOptDlg"));
    setWindowTitle(QStringLiteral("印刷オプション"));
    setModal(true);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(360, 225);
    CreateControls();
}

void PrintOptDlg::CreateControls()
{
    Save = make<QPushButton>(this, "Save", QStringLiteral("実行"), 266, 185, 70, 20);
    Save->setDefault(true);
    Save->setAutoDefault(true);
    connect(Save, &QPushButton::clicked, this, &PrintOptDlg::Save_Action);
    Cancel = make<QPushButton>(this, "Cancel", QStringLiteral("キャンセル"), 172, 185, 82, 20);
    Cancel->setAutoDefault(false);
    connect(Cancel, &QPushButton::clicked, this, &PrintOptDlg::Cancel_Action);
    CheckPname = make<QCheckBox>(this, "CheckPname", QStringLiteral("書類名"), 45, 95, 80, 20);
    CheckPdate = make<QCheckBox>(this, "CheckPdate", QStringLiteral("日付"), 215, 95, 80, 20);
    CheckPpage = make<QCheckBox>(this, "CheckPpage", QStringLiteral("ページ"), 125, 125, 80, 20);
    CheckPline = make<QCheckBox>(this, "CheckPline", QStringLiteral("枠線を印刷する"), 45, 155, 120, 20);
    GroupBox3 = make<QGroupBox>(this, "GroupBox3", QStringLiteral("ヘッダ・フッタ"), 25, 75, 280, 75);
    GroupBox4 = make<QGroupBox>(this, "GroupBox4", QStringLiteral("印刷モード"), 25, 15, 280, 50);
    // The check boxes only lie within the group's frame; they stay above it.
    GroupBox3->lower();
    // Radio buttons are children of their group; their places are given in window terms.
    RadioButton7 = make<QRadioButton>(GroupBox4, "RadioButton7", QStringLiteral("レイアウト優先"),
                                      45 - 25, 36 - 15, 120, 20);
    RadioButton8 = make<QRadioButton>(GroupBox4, "RadioButton8", QStringLiteral("品質優先"),
                                      175 - 25, 36 - 15, 90, 20);
    auto *modes = new QButtonGroup(this);
    modes->addButton(RadioButton7);
    modes->addButton(RadioButton8);
    setTabOrder(Save, Cancel);
    setTabOrder(Cancel, CheckPname);
    setTabOrder(CheckPname, CheckPdate);
    setTabOrder(CheckPdate, CheckPpage);
    setTabOrder(CheckPpage, CheckPline);
    setTabOrder(CheckPline, RadioButton7);
    setTabOrder(RadioButton7, RadioButton8);
}

void PrintOptDlg::Save_Action()
{
    pReturn = true;
    // ended_ tells ShowModal that a button ended the dialog, so its closing check leaves pReturn
    // as set here.
    ended_ = true;
    done(QDialog::Accepted);
}

void PrintOptDlg::Cancel_Action()
{
    pReturn = false;
    ended_ = true;
    done(QDialog::Rejected);
}

void PrintOptDlg::ShowModal()
{
    // Reset so that an earlier run's ending does not count for this one.
    ended_ = false;
    fw::ModalScript script;
    script.buttons = {Save->text(), Cancel->text()};
    // An answer that ended the dialog itself has set pReturn.
    script.accept = [this](const QString &) {
        // A scripted answer that arrives without a button having ended the dialog counts as
        // confirmed.
        if (!ended_)
            pReturn = ended_ = true;
    };
    fw::ExecModal(this, script);
    // Closed any other way (the window's close box, Escape, no answer): not confirmed.
    if (!ended_)
        pReturn = false;
}
