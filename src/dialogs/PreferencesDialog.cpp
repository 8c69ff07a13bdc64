/*
 * Builds the preferences dialog, fills it from the given preferences and hands back a new set when
 * the user saves. Ask drives one exchange in a fixed order: the constructor makes and connects
 * every control, preset fills them and runs the enabling rules, the dialog is shown modally, and
 * answer reads the controls only if save accepted it. Controls are placed in window coordinates
 * through place, which records each container's window origin in origins_. The chosen start-up
 * document, documents folder and confirmed new-document defaults are kept in members rather than
 * read back from the controls, because the popups only display them.
 */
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

// The second line of the caution shown whenever a choice is refused but can be made again: an
// incomplete path, a bad creator code, or a start-up document outside the folder.
const QString kAgain = QStringLiteral("再設定して下さい。");

// Where a tab page's content begins, in window coordinates: below the panel's tab bar.
const QPoint kPageOrigin(15 + 1, 10 + 26);

} // namespace

// given_ keeps the full preferences so that answer can start from them and return unchanged any
// field the dialog does not show.
PreferencesDialog::PreferencesDialog(const Preferences &current) : given_(current)
{
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(QStringLiteral("環境設定"));
    setModal(true);
    // Every control gets an absolute geometry from place, so the window keeps one size that
    // matches those numbers.
    setFixedSize(450, 300);
    // The dialog's own origin is (0,0), so controls placed directly on it keep the coordinates
    // they are given.
    origins_[this] = QPoint(0, 0);
    createControls();
}

std::optional<Preferences> PreferencesDialog::Ask(const Preferences &current, QWidget *owner)
{
    // The dialog is made without a parent; with an owner it is reparented to the owner's top
    // window. The window flags are passed along so that it stays a window of its own.
    auto *d = new PreferencesDialog(current);
    // A window of its own, centred over the owner's window as it shows.
    if (owner)
        d->setParent(owner->window(), d->windowFlags());
    d->preset(current);
    // The call returns once save or cancel has hidden the dialog; accepted_ then says which one it
    // was.
    d->showModal(d->cancelButton_, d->saveButton_);
    std::optional<Preferences> out;
    // answer is read before discard, while the controls still exist.
    if (d->accepted_)
        out = d->answer();
    // deleteLater frees the dialog only when the event loop next runs, which is after its answer
    // has been copied out.
    d->discard();
    return out;
}

void PreferencesDialog::preset(const Preferences &p)
{
    using Action = Preferences::StartupAction;
    switch (p.startupAction) {
    case Action::Nothing: startNothingButton_->setChecked(true); break;
    case Action::NewDocument: startNewButton_->setChecked(true); break;
    case Action::StartupDocument: startDocumentButton_->setChecked(true); break;
    case Action::OpenDialog: startOpenDialogButton_->setChecked(true); break;
    }
    // This sets startupDocument_ as well as the popup's rows; answer reads the member.
    showStartupDocument(p.startupDocument);
    documentFolderCheck_->setChecked(p.documentFolderOn);
    showDocumentFolder(p.documentFolder);
    printNameCheck_->setChecked(p.printName);
    printDateCheck_->setChecked(p.printDate);
    printPageCheck_->setChecked(p.printPage);
    printGridLinesCheck_->setChecked(p.printGridLines);
    (p.printQualityFirst ? qualityFirstButton_ : layoutFirstButton_)->setChecked(true);
    printDialogCheck_->setChecked(p.printOptionsDialog);
    (p.scrollToLastPosition ? scrollLastButton_ : scrollTopButton_)->setChecked(true);
    creatorField_->setText(p.exportCreator);
    beepCheck_->setChecked(p.beep);
    windowPositionCheck_->setChecked(p.carryWindowPosition);
    // The box is made hidden and disabled, so it appears only when the caller offers it. Otherwise
    // it stays hidden and answer returns the given value.
    if (p.smallWindowsOffered) {
        smallWindowsCheck_->setEnabled(true);
        smallWindowsCheck_->setVisible(true);
        smallWindowsCheck_->setChecked(p.smallWindows);
    }
    // The rules run after every control is set because they read the folder box and the start-up
    // choice. For example, with the folder off and StartupDocument stored, the choice moves to
    // Nothing and the document controls are disabled.
    applyEnablingRules();
}

Preferences PreferencesDialog::answer() const
{
    using Action = Preferences::StartupAction;
    // Starting from given_ carries over what no control shows, such as smallWindows when it is not
    // offered and the defaults when the editor was never confirmed.
    Preferences p = given_;
    // The first checked button wins; with none checked (an unknown stored action) the result is
    // Nothing.
    p.startupAction = startNewButton_->isChecked()          ? Action::NewDocument
                      : startDocumentButton_->isChecked()   ? Action::StartupDocument
                      : startOpenDialogButton_->isChecked() ? Action::OpenDialog
                                                            : Action::Nothing;
    p.startupDocument = startupDocument_;
    p.documentFolderOn = documentFolderCheck_->isChecked();
    p.documentFolder = documentFolder_;
    p.printName = printNameCheck_->isChecked();
    p.printDate = printDateCheck_->isChecked();
    p.printPage = printPageCheck_->isChecked();
    p.printGridLines = printGridLinesCheck_->isChecked();
    // preset always checks one of the two buttons, so "not layout first" equals quality first.
    p.printQualityFirst = !layoutFirstButton_->isChecked();
    p.printOptionsDialog = printDialogCheck_->isChecked();
    p.scrollToLastPosition = !scrollTopButton_->isChecked();
    p.exportCreator = creatorField_->text();
    p.beep = beepCheck_->isChecked();
    p.carryWindowPosition = windowPositionCheck_->isChecked();
    if (p.smallWindowsOffered)
        p.smallWindows = smallWindowsCheck_->isChecked();
    // confirmedDefaults_ is set only when the defaults editor was closed with OK.
    if (confirmedDefaults_)
        p.newDocumentDefaults = *confirmedDefaults_;
    return p;
}

QWidget *PreferencesDialog::page(int index) const
{
    return tabs_->widget(index);
}

// Qt geometry is relative to the parent, so the parent's window origin is subtracted, and the
// widget's own window origin is stored for its children. For example, the start-up group sits at
// window (40,50) on a page whose origin is (16,36), giving (24,14) on the page; startNewButton_ at
// window (50,70) then lands at (10,20) inside the group. A parent with no recorded origin counts
// as (0,0).
void PreferencesDialog::place(QWidget *w, const QString &name, int left, int top, int width, int height, QWidget *parent)
{
    w->setObjectName(name);
    const QPoint origin = origins_.count(parent) ? origins_.at(parent) : QPoint(0, 0);
    w->setGeometry(left - origin.x(), top - origin.y(), width, height);
    origins_[w] = QPoint(left, top);
}

void PreferencesDialog::createControls()
{
    setFont(fw::dialogFont());

    tabs_ = new QTabWidget(this);
    place(tabs_, QStringLiteral("tabs"), 15, 10, 420, 240, this);
    // The tab order fixes the indexes that page(0) to page(4) use below.
    for (const char *title : {"起動時", "書類フォルダ", "書類", "印刷", "その他"}) {
        auto *p = new QWidget;
        tabs_->addTab(p, QString::fromUtf8(title));
        // The tab widget lays out its pages itself, so their window origin is recorded by hand
        // rather than through place.
        origins_[p] = kPageOrigin;
    }
    createStartupPage(page(0));
    createFolderPage(page(1));
    createDocumentsPage(page(2));
    createPrintPage(page(3));
    createOtherPage(page(4));

    saveButton_ = new QPushButton(QStringLiteral("保存"), this);
    place(saveButton_, QStringLiteral("saveButton"), 356, 260, 70, 20, this);
    saveButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("キャンセル"), this);
    place(cancelButton_, QStringLiteral("cancelButton"), 262, 260, 82, 20, this);
    cancelButton_->setAutoDefault(false);
    tabs_->setCurrentIndex(0);
    // Connections are made last because connect needs every sender and receiver pointer to exist
    // already.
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
    // No push button made here becomes the default; only save is set as the default, below.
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
    startupGroup_ = group(QStringLiteral("startupGroup"), QStringLiteral("アクション"), 40, 50, 380, 175, startup);
    startNewButton_ = radio(QStringLiteral("startNewButton"), QStringLiteral("新規書類を開く"), 50, 70, 120, 20, startupGroup_);
    startDocumentButton_ = radio(QStringLiteral("startDocumentButton"), QStringLiteral("特定の書類を開く（書類フォルダ指定時のみ可）"), 50, 100, 290, 20, startupGroup_);
    startupDocumentPopup_ = popup(QStringLiteral("startupDocumentPopup"), 72, 127, 160, 20, startupGroup_);
    // These start disabled; the enabling rules run by preset decide their state.
    startupDocumentPopup_->setEnabled(false);
    chooseDocumentButton_ = button(QStringLiteral("chooseDocumentButton"), QStringLiteral("設定..."), 250, 127, 70, 20, startupGroup_);
    chooseDocumentButton_->setEnabled(false);
    clearDocumentButton_ = button(QStringLiteral("clearDocumentButton"), QStringLiteral("クリア"), 330, 127, 70, 20, startupGroup_);
    clearDocumentButton_->setEnabled(false);
    startOpenDialogButton_ = radio(QStringLiteral("startOpenDialogButton"), QStringLiteral("オープンダイアログを表示"), 50, 160, 180, 20, startupGroup_);
    startNothingButton_ = radio(QStringLiteral("startNothingButton"), QStringLiteral("何もしない"), 50, 190, 90, 20, startupGroup_);
}

void PreferencesDialog::createFolderPage(QWidget *folder)
{
    documentFolderCheck_ = check(QStringLiteral("documentFolderCheck"), QStringLiteral("書類を特定のフォルダ内に作成する"), 50, 55, 230, 20, folder);
    folderLabel_ = new QLabel(QStringLiteral("フォルダ名："), folder);
    place(folderLabel_, QStringLiteral("folderLabel"), 60, 87, 75, 20, folder);
    folderPopup_ = popup(QStringLiteral("folderPopup"), 135, 85, 144, 20, folder);
    chooseFolderButton_ = button(QStringLiteral("chooseFolderButton"), QStringLiteral("設定..."), 300, 85, 70, 20, folder);
}

void PreferencesDialog::createDocumentsPage(QWidget *docs)
{
    // The initial text is overwritten by preset. The four-character limit only restricts typing;
    // creatorValid still requires exactly four printable characters.
    creatorField_ = new QLineEdit(QStringLiteral("ttxt"), docs);
    place(creatorField_, QStringLiteral("creatorField"), 250, 148, 38, 22, docs);
    creatorField_->setMaxLength(4);
    findEditorButton_ = button(QStringLiteral("findEditorButton"), QStringLiteral("探す..."), 300, 148, 70, 20, docs);
    creatorLabel_ = new QLabel(QStringLiteral("テキスト書き出し時のクリエータ"), docs);
    place(creatorLabel_, QStringLiteral("creatorLabel"), 54, 150, 190, 20, docs);
    scrollGroup_ = group(QStringLiteral("scrollGroup"), QStringLiteral("リストのスクロール位置"), 40, 50, 190, 80, docs);
    scrollTopButton_ = radio(QStringLiteral("scrollTopButton"), QStringLiteral("常に先頭"), 50, 70, 80, 20, scrollGroup_);
    scrollLastButton_ = radio(QStringLiteral("scrollLastButton"), QStringLiteral("前回終了時の位置"), 50, 100, 130, 20, scrollGroup_);
    windowPositionCheck_ = check(QStringLiteral("windowPositionCheck"), QStringLiteral("終了時のウィンドウサイズや位置を次回に継承する"), 50, 180, 330, 20, docs);
    documentDefaultsButton_ = button(QStringLiteral("documentDefaultsButton"), QStringLiteral("文書のデフォルト値を設定..."), 105, 210, 190, 20, docs);
}

void PreferencesDialog::createPrintPage(QWidget *print)
{
    printNameCheck_ = check(QStringLiteral("printNameCheck"), QStringLiteral("書類名"), 60, 130, 80, 20, print);
    printDateCheck_ = check(QStringLiteral("printDateCheck"), QStringLiteral("日付"), 230, 130, 80, 20, print);
    printPageCheck_ = check(QStringLiteral("printPageCheck"), QStringLiteral("ページ"), 140, 160, 80, 20, print);
    printGridLinesCheck_ = check(QStringLiteral("printGridLinesCheck"), QStringLiteral("枠線を印刷する"), 60, 190, 120, 20, print);
    // The header/footer boxes sit inside this frame but belong to the page.
    headerFooterGroup_ = group(QStringLiteral("headerFooterGroup"), QStringLiteral("ヘッダ・フッタ"), 40, 110, 280, 75, print);
    // The frame is made after the check boxes it surrounds, which are its siblings on the page.
    // Lowering it keeps it from being drawn over them.
    headerFooterGroup_->lower();
    printModeGroup_ = group(QStringLiteral("printModeGroup"), QStringLiteral("印刷モード"), 40, 50, 280, 50, print);
    layoutFirstButton_ = radio(QStringLiteral("layoutFirstButton"), QStringLiteral("レイアウト優先"), 60, 71, 120, 20, printModeGroup_);
    qualityFirstButton_ = radio(QStringLiteral("qualityFirstButton"), QStringLiteral("品質優先"), 190, 71, 90, 20, printModeGroup_);
    printDialogCheck_ = check(QStringLiteral("printDialogCheck"), QStringLiteral("印刷時にダイアログを表示して、変更可能にする"), 50, 215, 300, 20, print);
}

void PreferencesDialog::createOtherPage(QWidget *other)
{
    beepCheck_ = check(QStringLiteral("beepCheck"), QStringLiteral("ダイアログ表示時、ビープ音を鳴らす"), 50, 55, 250, 20, other);
    smallWindowsCheck_ = check(QStringLiteral("smallWindowsCheck"), QStringLiteral("ウィンドウ高さの最小値を更に小さくする"), 50, 85, 300, 20, other);
    // Kept hidden and disabled until preset finds the option offered.
    smallWindowsCheck_->setEnabled(false);
    smallWindowsCheck_->setVisible(false);
}

void PreferencesDialog::connectControls()
{
    for (QRadioButton *action : {startNewButton_, startDocumentButton_, startOpenDialogButton_, startNothingButton_})
        connect(action, &QRadioButton::clicked, this, [this] { followStartupAction(); });
    // activated comes from a user pick only; the popup is then reset to its first row.
    connect(startupDocumentPopup_, &QComboBox::activated, this, [this] { keepFirstRow(startupDocumentPopup_); });
    connect(folderPopup_, &QComboBox::activated, this, [this] { keepFirstRow(folderPopup_); });
    connect(chooseDocumentButton_, &QPushButton::clicked, this, [this] { chooseStartupDocument(); });
    connect(clearDocumentButton_, &QPushButton::clicked, this, [this] { clearStartupDocument(); });
    connect(documentFolderCheck_, &QCheckBox::clicked, this, [this] { followDocumentFolderCheck(); });
    connect(chooseFolderButton_, &QPushButton::clicked, this, [this] { chooseDocumentFolder(); });
    connect(findEditorButton_, &QPushButton::clicked, this, [this] { takeCreatorFromEditor(); });
    connect(documentDefaultsButton_, &QPushButton::clicked, this, [this] { editNewDocumentDefaults(); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { save(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
}

// ---- start-up action and documents folder ---------------------------------------------------------

void PreferencesDialog::followStartupAction()
{
    // With no action chosen (an unknown stored one) the controls stay as they are.
    const bool chosen = startNewButton_->isChecked() || startDocumentButton_->isChecked() ||
                        startOpenDialogButton_->isChecked() || startNothingButton_->isChecked();
    // With no button checked the document controls keep their current state.
    if (!chosen)
        return;
    const bool document = startDocumentButton_->isChecked();
    startupDocumentPopup_->setEnabled(document);
    chooseDocumentButton_->setEnabled(document);
    clearDocumentButton_->setEnabled(document);
}

void PreferencesDialog::applyEnablingRules()
{
    // The folder rule runs first because it may move the choice off "特定の書類を開く". The start-up rule
    // then sets the document popup to match; in the other order the popup could stay enabled after
    // the choice has moved.
    followDocumentFolderCheck();
    followStartupAction();
}

void PreferencesDialog::followDocumentFolderCheck()
{
    if (documentFolderCheck_->isChecked()) {
        folderPopup_->setEnabled(true);
        chooseFolderButton_->setEnabled(true);
        startDocumentButton_->setEnabled(true);
        return;
    }
    folderPopup_->setEnabled(false);
    chooseFolderButton_->setEnabled(false);
    // Checking Nothing unchecks the document choice in the same group, before that choice is
    // disabled.
    if (startDocumentButton_->isChecked())
        startNothingButton_->setChecked(true);
    startDocumentButton_->setEnabled(false);
    chooseDocumentButton_->setEnabled(false);
    clearDocumentButton_->setEnabled(false);
}

void PreferencesDialog::keepFirstRow(QComboBox *popup)
{
    popup->setCurrentIndex(0);
}

QStringList PreferencesDialog::FolderRows(const QString &path)
{
    QStringList rows;
    if (path.isEmpty())
        return rows;
    // Example: "/Users/a/Docs/" cleans to "/Users/a/Docs" and splits into "", "Users", "a",
    // "Docs". Read backwards without the empty field, the rows are Docs, a, Users, and then "/"
    // for the root.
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
    // The fields are reversed so that the last name, the file itself, becomes the first row.
    for (qsizetype i = fields.size() - 1; i >= 0; --i)
        rows << fields[i];
    return rows;
}

QString PreferencesDialog::RelativeNames(const QString &folder, const QString &file)
{
    if (folder.isEmpty() || file.isEmpty())
        return QString();
    // relativeFilePath gives "Sub/a.list" for folder "/d/" and file "/d/Sub/a.list". A file
    // outside the folder gives ".." or a path starting "../", and a file on another drive gives an
    // absolute path; all of these are refused.
    const QString rel = QDir(folder).relativeFilePath(file);
    if (rel.isEmpty() || rel.startsWith(QStringLiteral("../")) || rel == QStringLiteral("..") ||
        QDir::isAbsolutePath(rel))
        return QString();
    return AliasPath::namesFromRelativePath(rel);
}

void PreferencesDialog::showDocumentFolder(const QString &path)
{
    documentFolder_ = path;
    // Clearing first keeps rows of the previous path from remaining below the new ones.
    folderPopup_->clear();
    folderPopup_->addItems(FolderRows(path));
    folderPopup_->setCurrentIndex(0);
}

void PreferencesDialog::showStartupDocument(const QString &names)
{
    startupDocument_ = names;
    startupDocumentPopup_->clear();
    startupDocumentPopup_->addItems(DocumentRows(names));
    startupDocumentPopup_->setCurrentIndex(0);
}

void PreferencesDialog::chooseStartupDocument()
{
    // The chooser opens in the documents folder and the chosen file is stored relative to it, so
    // there is nothing to choose without one.
    if (documentFolder_.isEmpty()) {
        Globals::gShowCaution(this, QStringLiteral("書類フォルダが指定されていなので、設定できません。"), QString());
        return;
    }
    const QString chosen = fw::GetOpenFile(this, QStringLiteral("開く"), documentFolder_,
                                           FileTypes::dialogFilter(QStringLiteral("List")));
    if (chosen.isEmpty())
        return;
    // Only a document inside the documents folder can be opened from it at start-up.
    const QString names = RelativeNames(documentFolder_, chosen);
    if (names.isEmpty()) {
        Globals::gShowCaution(this, QStringLiteral("書類フォルダ内の書類を指定して下さい。"), kAgain);
        return;
    }
    showStartupDocument(names);
}

void PreferencesDialog::clearStartupDocument()
{
    // Both the member and the popup rows are emptied; if the document choice is still on,
    // pathsComplete will then refuse save.
    startupDocument_.clear();
    startupDocumentPopup_->clear();
}

void PreferencesDialog::chooseDocumentFolder()
{
    QString chosen = fw::SelectFolder(this, QStringLiteral("フォルダを選択"), documentFolder_);
    if (chosen.isEmpty())
        return;
    // A folder's path ends with the separator.
    chosen = QDir::cleanPath(chosen);
    if (!chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    showDocumentFolder(chosen);
}

QString PreferencesDialog::CreatorOf(const QString &file)
{
    // Finder information: 32 bytes, the creator at bytes 4 to 7. Copies made on Linux keep it
    // in the user name space; the bare name is what some file servers show.
    const QByteArray path = QFile::encodeName(file);
    for (const char *name : {"user.com.apple.FinderInfo", "com.apple.FinderInfo"}) {
        char info[32];
        // getxattr returns -1 when the attribute is absent or longer than the buffer. The first
        // name that yields at least 8 bytes gives the code.
        const ssize_t n = getxattr(path.constData(), name, info, sizeof info);
        if (n >= 8)
            return QString::fromLatin1(info + 4, 4);
    }
    return QString();
}

void PreferencesDialog::takeCreatorFromEditor()
{
    const QString chosen = fw::GetOpenFile(this, QStringLiteral("開く"));
    if (chosen.isEmpty())
        return;
    // Files here seldom carry a creator; then the field keeps what it holds.
    const QString creator = CreatorOf(chosen);
    if (!creator.isEmpty())
        creatorField_->setText(creator);
}

// ---- ending ---------------------------------------------------------------------------------------

bool PreferencesDialog::pathsComplete()
{
    // Save is refused when the document choice has no document, or when the folder box is on with
    // no folder.
    if ((startDocumentButton_->isChecked() && startupDocument_.isEmpty()) || (documentFolderCheck_->isChecked() && documentFolder_.isEmpty())) {
        Globals::gShowCaution(this, QStringLiteral("ファイルが指定されていません。"), kAgain);
        return false;
    }
    return true;
}

bool PreferencesDialog::creatorValid()
{
    // A creator code is four bytes of printable ASCII.
    const QString t = creatorField_->text();
    // Only printable ASCII from space to tilde counts. "ttxt" passes; "ttx" fails on length, and a
    // kana character fails the range.
    const auto printable = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; };
    const bool fourAscii = t.size() == 4 && std::all_of(t.begin(), t.end(), printable);
    if (!fourAscii) {
        Globals::gShowCaution(this, QStringLiteral("テキストファイルのクリエータが正しくありません。"), kAgain);
        return false;
    }
    return true;
}

void PreferencesDialog::save()
{
    // Because of the short-circuit, only the first failing check shows its caution.
    if (!pathsComplete() || !creatorValid())
        return;
    accepted_ = true;
    // The dialog is only hidden here; it stays alive so that Ask can read accepted_ and answer
    // before discard.
    hide();
}

void PreferencesDialog::cancel()
{
    accepted_ = false;
    hide();
}

void PreferencesDialog::discard()
{
    hide();
    deleteLater();
}

// ---- the defaults of new documents ---------------------------------------------------------------

void PreferencesDialog::editNewDocumentDefaults()
{
    // Presetting from given_ each time means a later confirmation replaces an earlier one as a
    // whole rather than building on it.
    const NewDocumentDefaults &stored = given_.newDocumentDefaults;
    // Preset from the stored defaults, never from what was confirmed earlier in this dialog.
    DocumentSettingsDialog::Looks shown;
    shown.fontName = stored.fontName;
    shown.fontSize = stored.fontSize;
    shown.aquaHeader = stored.headerLook != 0;
    // A border code from a damaged file shows as the default kind ("破線").
    auto borderCode = [](int32_t code) { return code >= 1 && code <= 5 ? code : 2; };
    shown.horizontalBorder = borderCode(stored.horizontalBorder);
    shown.verticalBorder = borderCode(stored.verticalBorder);
    shown.stripesOn = Globals::codeToFlag(stored.stripesOn, true);
    shown.evenRowsStriped = stored.stripedRows != 0;
    shown.stripeColour = stored.stripeColour;

    const std::optional<DocumentSettingsDialog::Looks> chosen =
        DocumentSettingsDialog::Ask(shown, DocumentSettingsDialog::For::NewDocuments, this);
    // If the settings dialog is cancelled, any earlier confirmation in this dialog is kept.
    if (chosen) {
        NewDocumentDefaults answer;
        answer.fontName = chosen->fontName;
        answer.fontSize = chosen->fontSize;
        answer.headerLook = Globals::flagToCode(chosen->aquaHeader, true);
        answer.horizontalBorder = chosen->horizontalBorder;
        answer.verticalBorder = chosen->verticalBorder;
        answer.stripesOn = Globals::flagToCode(chosen->stripesOn, true);
        answer.stripedRows = Globals::flagToCode(chosen->evenRowsStriped, true);
        answer.stripeColour = chosen->stripeColour;
        // All eight fields are set from the answer, so the confirmed defaults replace the stored
        // ones completely when saved.
        confirmedDefaults_ = answer;
    }
}
