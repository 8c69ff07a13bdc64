#include "dialogs/PreferencesDialog.h"

#include "common/AliasPath.h"
#include "common/ColourSwatch.h"
#include "common/FileTypes.h"
#include "common/CautionDialog.h"
#include "common/SettingsInUse.h"
#include "model/ValueCodes.h"
#include "document/settings/DocumentSettingsDialog.h"
#include "fw/FileDialog.h"
#include "fw/Fonts.h"
#include "fw/ModalDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <sys/xattr.h>

namespace {

const QString kAgain = QStringLiteral("再設定して下さい。");

// Where a tab page's content begins, in window coordinates: below the panel's tab bar.
const QPoint kPageOrigin(15 + 1, 10 + 26);

} // namespace

PreferencesDialog::PreferencesDialog() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(QStringLiteral("初期設定"));
    setModal(true);
    setFixedSize(450, 300);
    origins_[this] = QPoint(0, 0);
    CreateControls();
    Event_Open();
}

void PreferencesDialog::Event_Open()
{
    setWindowTitle(QStringLiteral("環境設定"));
}

QWidget *PreferencesDialog::page(int index) const
{
    return TabPanel1->widget(index);
}

void PreferencesDialog::place(QWidget *w, const QString &name, int left, int top, int width, int height, QWidget *parent)
{
    w->setObjectName(name);
    const QPoint origin = origins_.count(parent) ? origins_.at(parent) : QPoint(0, 0);
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
    origins_[w] = QPoint(left, top);
}

void PreferencesDialog::CreateControls()
{
    setFont(fw::dialogFont());

    TabPanel1 = new QTabWidget(this);
    place(TabPanel1, QStringLiteral("TabPanel1"), 15, 10, 420, 240, this);
    for (const char *title : {"起動時", "書類フォルダ", "書類", "印刷", "その他"}) {
        auto *p = new QWidget;
        TabPanel1->addTab(p, QString::fromUtf8(title));
        origins_[p] = kPageOrigin;
    }
    createStartupPage(page(0));
    createFolderPage(page(1));
    createDocumentsPage(page(2));
    createPrintPage(page(3));
    createOtherPage(page(4));

    Save = new QPushButton(QStringLiteral("保存"), this);
    place(Save, QStringLiteral("Save"), 356, 260, 70, 20, this);
    Save->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    place(Cancel, QStringLiteral("Cancel"), 262, 260, 82, 20, this);
    Cancel->setAutoDefault(false);
    TabPanel1->setCurrentIndex(0);
    connectControls();
}

QRadioButton *PreferencesDialog::radio(const QString &name, const QString &text, int l, int t, int w, int h, QWidget *parent)
{
    auto *b = new QRadioButton(text, parent);
    place(b, name, l, t, w, h, parent);
    return b;
}

QCheckBox *PreferencesDialog::check(const QString &name, const QString &text, int l, int t, int w, int h, QWidget *parent)
{
    auto *b = new QCheckBox(text, parent);
    place(b, name, l, t, w, h, parent);
    return b;
}

QPushButton *PreferencesDialog::button(const QString &name, const QString &text, int l, int t, int w, int h, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    place(b, name, l, t, w, h, parent);
    b->setAutoDefault(false);
    return b;
}

QGroupBox *PreferencesDialog::group(const QString &name, const QString &text, int l, int t, int w, int h, QWidget *parent)
{
    auto *g = new QGroupBox(text, parent);
    place(g, name, l, t, w, h, parent);
    return g;
}

QComboBox *PreferencesDialog::popup(const QString &name, int l, int t, int w, int h, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    place(c, name, l, t, w, h, parent);
    return c;
}

// Each page's controls are made in the order the focus goes through them.
void PreferencesDialog::createStartupPage(QWidget *startup)
{
    GroupBox1 = group(QStringLiteral("GroupBox1"), QStringLiteral("アクション"), 40, 50, 380, 175, startup);
    RadioButton1 = radio(QStringLiteral("RadioButton1"), QStringLiteral("新規書類を開く"), 50, 70, 120, 20, GroupBox1);
    RadioButton2 = radio(QStringLiteral("RadioButton2"), QStringLiteral("特定の書類を開く（書類フォルダ指定時のみ可）"), 50, 100, 290, 20, GroupBox1);
    PopupMenu2 = popup(QStringLiteral("PopupMenu2"), 72, 127, 160, 20, GroupBox1);
    PopupMenu2->setEnabled(false);
    SetDoc = button(QStringLiteral("SetDoc"), QStringLiteral("設定..."), 250, 127, 70, 20, GroupBox1);
    SetDoc->setEnabled(false);
    SetDocClr = button(QStringLiteral("SetDocClr"), QStringLiteral("クリア"), 330, 127, 70, 20, GroupBox1);
    SetDocClr->setEnabled(false);
    RadioButton3 = radio(QStringLiteral("RadioButton3"), QStringLiteral("オープンダイアログを表示"), 50, 160, 180, 20, GroupBox1);
    RadioButton4 = radio(QStringLiteral("RadioButton4"), QStringLiteral("何もしない"), 50, 190, 90, 20, GroupBox1);
}

void PreferencesDialog::createFolderPage(QWidget *folder)
{
    ChkDocFolder = check(QStringLiteral("ChkDocFolder"), QStringLiteral("書類を特定のフォルダ内に作成する"), 50, 55, 230, 20, folder);
    StaticText1 = new QLabel(QStringLiteral("フォルダ名："), folder);
    place(StaticText1, QStringLiteral("StaticText1"), 60, 87, 75, 20, folder);
    PopupMenu1 = popup(QStringLiteral("PopupMenu1"), 135, 85, 144, 20, folder);
    SetFolder = button(QStringLiteral("SetFolder"), QStringLiteral("設定..."), 300, 85, 70, 20, folder);
}

void PreferencesDialog::createDocumentsPage(QWidget *docs)
{
    EditCre = new QLineEdit(QStringLiteral("ttxt"), docs);
    place(EditCre, QStringLiteral("EditCre"), 250, 148, 38, 22, docs);
    EditCre->setMaxLength(4);
    FindEditor = button(QStringLiteral("FindEditor"), QStringLiteral("探す..."), 300, 148, 70, 20, docs);
    StaticText2 = new QLabel(QStringLiteral("テキスト書き出し時のクリエータ"), docs);
    place(StaticText2, QStringLiteral("StaticText2"), 54, 150, 190, 20, docs);
    GroupBox2 = group(QStringLiteral("GroupBox2"), QStringLiteral("リストのスクロール位置"), 40, 50, 190, 80, docs);
    RadioButton5 = radio(QStringLiteral("RadioButton5"), QStringLiteral("常に先頭"), 50, 70, 80, 20, GroupBox2);
    RadioButton6 = radio(QStringLiteral("RadioButton6"), QStringLiteral("前回終了時の位置"), 50, 100, 130, 20, GroupBox2);
    CheckWinPos = check(QStringLiteral("CheckWinPos"), QStringLiteral("終了時のウィンドウサイズや位置を次回に継承する"), 50, 180, 330, 20, docs);
    PushButton1 = button(QStringLiteral("PushButton1"), QStringLiteral("文書のデフォルト値を設定..."), 105, 210, 190, 20, docs);
}

void PreferencesDialog::createPrintPage(QWidget *print)
{
    CheckPname = check(QStringLiteral("CheckPname"), QStringLiteral("書類名"), 60, 130, 80, 20, print);
    CheckPdate = check(QStringLiteral("CheckPdate"), QStringLiteral("日付"), 230, 130, 80, 20, print);
    CheckPpage = check(QStringLiteral("CheckPpage"), QStringLiteral("ページ"), 140, 160, 80, 20, print);
    CheckPline = check(QStringLiteral("CheckPline"), QStringLiteral("枠線を印刷する"), 60, 190, 120, 20, print);
    // The header/footer boxes sit inside this frame but belong to the page.
    GroupBox3 = group(QStringLiteral("GroupBox3"), QStringLiteral("ヘッダ・フッタ"), 40, 110, 280, 75, print);
    GroupBox3->lower();
    GroupBox4 = group(QStringLiteral("GroupBox4"), QStringLiteral("印刷モード"), 40, 50, 280, 50, print);
    RadioButton7 = radio(QStringLiteral("RadioButton7"), QStringLiteral("レイアウト優先"), 60, 71, 120, 20, GroupBox4);
    RadioButton8 = radio(QStringLiteral("RadioButton8"), QStringLiteral("品質優先"), 190, 71, 90, 20, GroupBox4);
    CheckPdlg = check(QStringLiteral("CheckPdlg"), QStringLiteral("印刷時にダイアログを表示して、変更可能にする"), 50, 215, 300, 20, print);
}

void PreferencesDialog::createOtherPage(QWidget *other)
{
    CheckBeep = check(QStringLiteral("CheckBeep"), QStringLiteral("ダイアログ表示時、ビープ音を鳴らす"), 50, 55, 250, 20, other);
    CheckBox1 = check(QStringLiteral("CheckBox1"), QStringLiteral("ウィンドウ高さの最小値を更に小さくする"), 50, 85, 300, 20, other);
    CheckBox1->setEnabled(false);
    CheckBox1->setVisible(false);
}

void PreferencesDialog::connectControls()
{
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1_Action(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2_Action(); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3_Action(); });
    connect(RadioButton4, &QRadioButton::clicked, this, [this] { RadioButton4_Action(); });
    connect(PopupMenu2, &QComboBox::activated, this, [this] { PopupMenu2_Change(); });
    connect(PopupMenu1, &QComboBox::activated, this, [this] { PopupMenu1_Change(); });
    connect(SetDoc, &QPushButton::clicked, this, [this] { SetDoc_Action(); });
    connect(SetDocClr, &QPushButton::clicked, this, [this] { SetDocClr_Action(); });
    connect(ChkDocFolder, &QCheckBox::clicked, this, [this] { ChkDocFolder_Action(); });
    connect(SetFolder, &QPushButton::clicked, this, [this] { SetFolder_Action(); });
    connect(FindEditor, &QPushButton::clicked, this, [this] { FindEditor_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(Save, &QPushButton::clicked, this, [this] { Save_Action(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Action(); });
}

// ---- start-up action and documents folder ---------------------------------------------------------

void PreferencesDialog::RadioButton1_Action()
{
    if (RadioButton1->isChecked()) {
        PopupMenu2->setEnabled(false);
        SetDoc->setEnabled(false);
        SetDocClr->setEnabled(false);
    }
}

void PreferencesDialog::RadioButton2_Action()
{
    if (RadioButton2->isChecked()) {
        PopupMenu2->setEnabled(true);
        SetDoc->setEnabled(true);
        SetDocClr->setEnabled(true);
    }
}

void PreferencesDialog::RadioButton3_Action()
{
    if (RadioButton3->isChecked()) {
        PopupMenu2->setEnabled(false);
        SetDoc->setEnabled(false);
        SetDocClr->setEnabled(false);
    }
}

void PreferencesDialog::RadioButton4_Action()
{
    if (RadioButton4->isChecked()) {
        PopupMenu2->setEnabled(false);
        SetDoc->setEnabled(false);
        SetDocClr->setEnabled(false);
    }
}

void PreferencesDialog::ApplyEnablingRules()
{
    ChkDocFolder_Action();
    if (RadioButton1->isChecked())
        RadioButton1_Action();
    else if (RadioButton2->isChecked())
        RadioButton2_Action();
    else if (RadioButton3->isChecked())
        RadioButton3_Action();
    else if (RadioButton4->isChecked())
        RadioButton4_Action();
}

void PreferencesDialog::ChkDocFolder_Action()
{
    if (ChkDocFolder->isChecked()) {
        PopupMenu1->setEnabled(true);
        SetFolder->setEnabled(true);
        RadioButton2->setEnabled(true);
        return;
    }
    PopupMenu1->setEnabled(false);
    SetFolder->setEnabled(false);
    if (RadioButton2->isChecked())
        RadioButton4->setChecked(true);
    RadioButton2->setEnabled(false);
    SetDoc->setEnabled(false);
    SetDocClr->setEnabled(false);
}

// The popups only show a path: whatever row is picked, the first one comes back.
void PreferencesDialog::PopupMenu1_Change()
{
    PopupMenu1->setCurrentIndex(0);
}

void PreferencesDialog::PopupMenu2_Change()
{
    PopupMenu2->setCurrentIndex(0);
}

QStringList PreferencesDialog::FolderRows(const QString &path)
{
    QStringList rows;
    if (path.isEmpty())
        return rows;
    const QStringList names = QDir::cleanPath(QDir::fromNativeSeparators(path)).split(QLatin1Char('/'));
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        if (!names[i].isEmpty())
            rows << names[i];
    if (path.startsWith(QLatin1Char('/')))
        rows << QStringLiteral("/");
    return rows;
}

QStringList PreferencesDialog::DocumentRows(const QString &names)
{
    QStringList rows;
    if (names.isEmpty())
        return rows;
    const QStringList fields = AliasPath::nameList(names);
    for (qsizetype i = fields.size() - 1; i >= 0; --i)
        rows << fields[i];
    return rows;
}

QString PreferencesDialog::RelativeNames(const QString &folder, const QString &file)
{
    if (folder.isEmpty() || file.isEmpty())
        return QString();
    const QString rel = QDir(folder).relativeFilePath(file);
    if (rel.isEmpty() || rel.startsWith(QStringLiteral("../")) || rel == QStringLiteral("..") ||
        QDir::isAbsolutePath(rel))
        return QString();
    return AliasPath::namesFromRelativePath(rel);
}

void PreferencesDialog::SetDocPopUp1(const QString &path)
{
    pRpath = path;
    PopupMenu1->clear();
    PopupMenu1->addItems(FolderRows(path));
    PopupMenu1->setCurrentIndex(0);
}

void PreferencesDialog::SetDocPopUp2(const QString &path)
{
    pDpath = path;
    PopupMenu2->clear();
    PopupMenu2->addItems(DocumentRows(path));
    PopupMenu2->setCurrentIndex(0);
}

void PreferencesDialog::SetDoc_Action()
{
    if (pRpath.isEmpty()) {
        Globals::gShowCaution(this, QStringLiteral("書類フォルダが指定されていなので、設定できません。"), QString());
        return;
    }
    const QString chosen = fw::GetOpenFile(this, QStringLiteral("開く"), pRpath,
                                           FileTypes::dialogFilter(QStringLiteral("List")));
    if (chosen.isEmpty())
        return;
    // Only a document inside the documents folder can be opened from it at start-up.
    const QString names = RelativeNames(pRpath, chosen);
    if (names.isEmpty()) {
        Globals::gShowCaution(this, QStringLiteral("書類フォルダ内の書類を指定して下さい。"), kAgain);
        return;
    }
    SetDocPopUp2(names);
}

void PreferencesDialog::SetDocClr_Action()
{
    pDpath.clear();
    PopupMenu2->clear();
}

void PreferencesDialog::SetFolder_Action()
{
    QString chosen = fw::SelectFolder(this, QStringLiteral("フォルダを選択"), pRpath);
    if (chosen.isEmpty())
        return;
    // A folder's path ends with the separator.
    chosen = QDir::cleanPath(chosen);
    if (!chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    SetDocPopUp1(chosen);
}

QString PreferencesDialog::CreatorOf(const QString &file)
{
    // Finder information: 32 bytes, the creator at bytes 4 to 7. Copies made on Linux keep it
    // in the user name space; the bare name is what some file servers show.
    const QByteArray path = QFile::encodeName(file);
    for (const char *name : {"user.com.apple.FinderInfo", "com.apple.FinderInfo"}) {
        char info[32];
        const ssize_t n = getxattr(path.constData(), name, info, sizeof info);
        if (n >= 8)
            return QString::fromLatin1(info + 4, 4);
    }
    return QString();
}

void PreferencesDialog::FindEditor_Action()
{
    const QString chosen = fw::GetOpenFile(this, QStringLiteral("開く"));
    if (chosen.isEmpty())
        return;
    // Files here seldom carry a creator; then the field keeps what it holds.
    const QString creator = CreatorOf(chosen);
    if (!creator.isEmpty())
        EditCre->setText(creator);
}

// ---- ending ---------------------------------------------------------------------------------------

bool PreferencesDialog::ChkPaths()
{
    if ((RadioButton2->isChecked() && pDpath.isEmpty()) || (ChkDocFolder->isChecked() && pRpath.isEmpty())) {
        Globals::gShowCaution(this, QStringLiteral("ファイルが指定されていません。"), kAgain);
        return false;
    }
    return true;
}

bool PreferencesDialog::ChkCre()
{
    // A creator code is four bytes of printable ASCII.
    const QString t = EditCre->text();
    const bool fourAscii = t.size() == 4 && std::all_of(t.begin(), t.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() <= 0x7E;
    });
    if (!fourAscii) {
        Globals::gShowCaution(this, QStringLiteral("テキストファイルのクリエータが正しくありません。"), kAgain);
        return false;
    }
    return true;
}

void PreferencesDialog::Save_Action()
{
    if (!ChkPaths() || !ChkCre())
        return;
    pReturn = true;
    hide();
}

void PreferencesDialog::Cancel_Action()
{
    pReturn = false;
    hide();
}

void PreferencesDialog::reject()
{
    Cancel_Action();
    QDialog::reject();
}

void PreferencesDialog::ShowModal()
{
    fw::ModalScript script;
    script.buttons = {Cancel->text(), Save->text()};
    script.onScreen = true;
    script.accept = [this](const QString &) { Save_Action(); };
    script.reject = [this] { Cancel_Action(); };
    fw::ExecModal(this, script);
}

void PreferencesDialog::Close()
{
    hide();
    deleteLater();
}

// ---- the defaults of new documents ---------------------------------------------------------------

void PreferencesDialog::PushButton1_Action()
{
    CreateDocumentPage();
}

void PreferencesDialog::CreateDocumentPage()
{
    DocumentSettingsDialog *d = DocumentSettingsDialog::Instance();
    const AppSettings &app = Globals::gSettings();
    // New documents take no row-height mode or highlight colour from the defaults: the tab that
    // sets them has nothing to set here.
    d->TabPanel1->setTabEnabled(3, false);
    // Preset from the stored defaults, never from what was confirmed earlier in this dialog.
    d->fillFonts(app.defaultFontName());
    d->fillSizes(app.defaultFontSize());
    (app.defaultHeaderLook() == 0 ? d->RadioButton3 : d->RadioButton4)->setChecked(true);
    // A border code from a damaged file shows as the default kind ("破線").
    auto borderRow = [](int32_t code) { return code >= 1 && code <= 5 ? code - 1 : 1; };
    d->PopupMenu1->setCurrentIndex(borderRow(app.defaultHorizontalBorder()));
    d->PopupMenu2->setCurrentIndex(borderRow(app.defaultVerticalBorder()));
    d->CheckBox1->setChecked(Globals::gConvIB(app.defaultStripesOn(), true));
    d->BGColorStat(d->CheckBox1->isChecked());
    (app.defaultStripedRows() == 0 ? d->RadioButton1 : d->RadioButton2)->setChecked(true);
    d->Canvas1->setColour(app.defaultStripeColour());

    d->ShowModal();
    if (d->pReturn) {
        pPref.fontName = d->FontName->currentText();
        pPref.fontSize = int32_t(d->FontSize->currentText().toDouble());
        pPref.headerLook = Globals::gConvBI(d->RadioButton4->isChecked(), true);
        pPref.horizontalBorder = d->PopupMenu1->currentIndex() + 1;
        pPref.verticalBorder = d->PopupMenu2->currentIndex() + 1;
        pPref.stripesOn = Globals::gConvBI(d->CheckBox1->isChecked(), true);
        pPref.stripedRows = Globals::gConvBI(d->RadioButton2->isChecked(), true);
        pPref.stripeColour = d->Canvas1->colour();
        pDone = true;
    }
    d->Close();
}
