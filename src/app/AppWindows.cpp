// The window registry behind the Window menu, and the roads by which documents reach a window.
#include "app/App.h"

#include "app/DocumentWindows.h"
#include "app/EditionHandOver.h"
#include "common/AliasPath.h"
#include "common/AppHost.h"
#include "common/FileTypes.h"
#include "common/CautionDialog.h"
#include "common/FileNames.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "common/AppMenuBar.h"
#include "docfile/DocumentFile.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/FileDialog.h"
#include "fw/core/FilePath.h"
#include "fw/core/FileRead.h"
#include "fw/LongTask.h"
#include "fw/Memory.h"
#include "fw/MessageDialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <type_traits>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// A title shows as it is, "&" included.
QString menuText(const QString &title)
{
    return fw::MenuBar::literalText(title);
}

// The form in which a document's path is kept: absolute, without "." or ".." steps or doubled
// separators. A ".." is the system's: after a folder that is a symbolic link it leads to the
// link target's parent, which no reading of the text alone can find.
QString absolute(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QString raw = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    if (raw.split(QLatin1Char('/')).contains(QLatin1String(".."))) {
        const qsizetype slash = raw.lastIndexOf(QLatin1Char('/'));
        const QString folder = raw.left(std::max<qsizetype>(slash, 1));
        char resolved[PATH_MAX];
        if (::realpath(fw::nativePath(folder).constData(), resolved))
            return QDir::cleanPath(fw::pathFromNative(resolved) + QLatin1Char('/') + raw.mid(slash + 1));
    }
    // Text alone: a name whose bytes are not UTF-8 keeps them (see fw::nativePath).
    return QDir::cleanPath(raw);
}

// One file, however it is named (a symbolic link, a path through one): the same device and
// inode. Names that cannot be looked at are compared as they are.
bool sameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    struct stat sa {}, sb {};
    if (::stat(fw::nativePath(a).constData(), &sa) != 0 || ::stat(fw::nativePath(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The documents folder when it is an existing folder, else "" (the dialog's own default).
QString documentsFolder(const AppSettings &settings)
{
    const QString folder = settings.documentFolder();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// A folder, a pipe, a device or a socket is no document: refused by name, without being opened
// (a pipe's open would wait for a writer). True when it was refused.
bool refusedAsNonRegular(const QString &path)
{
    if (!fw::isNonRegularFile(path))
        return false;
    Globals::gShowCaution(nullptr, QStringLiteral("ファイルを開けませんでした。"),
                          absolute(path) + QLatin1Char('\n') + fw::notRegularReason());
    return true;
}

// The header check needs the header and the first four settings: a few hundred bytes at most.
constexpr qint64 kHeaderBytes = 4096;

} // namespace

// ---- window registry and Window menu ----------------------------------------------------------

void App::addDocumentToWindowMenu(const QString &title, int32_t kind)
{
    AppMenuBar *bar = AppMenuBar::instance();
    QAction *entry = windowMenuRows_ == 0 ? bar->item(QStringLiteral("WinDoc"), 0) : bar->AppendClone(QStringLiteral("WinDoc"));
    entry->setText(menuText(title));
    // The table grows with the menu: there is no fixed number of documents.
    while (windows_.menuRows.size() <= windowMenuRows_)
        windows_.menuRows.append({0, 0});
    if (kind == 1)
        windows_.menuRows[windowMenuRows_] = {windows_.lastSingleLine, 1};
    else if (kind == 2)
        windows_.menuRows[windowMenuRows_] = {windows_.lastMultiLine, 2};
    checkDocumentInWindowMenu(windowMenuRows_); // not counted yet: only clears the marks of the entries before it
    const QObject *window = kind == 1   ? static_cast<QObject *>(windows_.singleLine.value(windows_.lastSingleLine).data())
                            : kind == 2 ? static_cast<QObject *>(windows_.multiLine.value(windows_.lastMultiLine).data())
                                        : nullptr;
    if (window)
        QObject::connect(window, &QObject::destroyed, [] { QTimer::singleShot(0, &fw::returnFreedMemory); });
    ++windowMenuRows_;
    ++openDocuments_;
    updateDefaultWindow();
}

void App::removeDocumentFromWindowMenu(int32_t row)
{
    if (openDocuments_ <= 0)
        return;
    // A window that has already left the menu (its row freed) must not take another's place.
    if (row >= 0 && row < windowMenuRows_ && row < windows_.menuRows.size() && windows_.menuRows[row][1] == 0)
        return;
    AppMenuBar *bar = AppMenuBar::instance();
    if (openDocuments_ == 1) {
        for (int i = windowMenuRows_ - 1; i >= 1; --i)
            bar->RemoveEntry(QStringLiteral("WinDoc"), i);
        QAction *first = bar->item(QStringLiteral("WinDoc"), 0);
        first->setVisible(true);
        first->setText(AppMenuBar::noneText());
        fw::MenuBar::setChecked(first, false);
        windowMenuRows_ = 0;
        openDocuments_ = 0;
        windows_.clearMenuRows();
        updateDefaultWindow();
        return;
    }
    if (row >= 0 && row < windowMenuRows_) {
        if (QAction *entry = bar->item(QStringLiteral("WinDoc"), row))
            entry->setVisible(false);
        if (row < windows_.menuRows.size())
            windows_.menuRows[row][1] = 0;
    }
    --openDocuments_;
}

void App::checkDocumentInWindowMenu(int32_t row)
{
    AppMenuBar *bar = AppMenuBar::instance();
    for (int i = 0; i < windowMenuRows_; ++i)
        if (QAction *entry = bar->item(QStringLiteral("WinDoc"), i))
            fw::MenuBar::setChecked(entry, i == row);
}

void App::renameDocumentInWindowMenu(int32_t row, const QString &title)
{
    if (row < 0 || row >= windowMenuRows_)
        return;
    if (QAction *entry = AppMenuBar::instance()->item(QStringLiteral("WinDoc"), row))
        entry->setText(menuText(title));
}

int32_t App::checkedWindowMenuRow() const
{
    if (windowMenuRows_ < 1)
        return -1;
    AppMenuBar *bar = AppMenuBar::instance();
    for (int i = 0; i < windowMenuRows_; ++i) {
        const QAction *entry = bar->item(QStringLiteral("WinDoc"), i);
        if (entry && entry->isVisible() && entry->isChecked())
            return i;
    }
    return -1;
}

void App::bringToFront(QWidget *w)
{
    if (!w)
        return;
    // A window brought forward is one the user can see: a minimised one comes back as it was.
    if (w->windowState() & Qt::WindowMinimized)
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

QWidget *App::windowOfRow(int32_t row) const
{
    if (row < 0 || row >= windowMenuRows_ || row >= windows_.menuRows.size())
        return nullptr;
    const auto entry = windows_.menuRows[row];
    if (entry[1] == 1)
        return windows_.singleLine.value(entry[0]);
    if (entry[1] == 2)
        return windows_.multiLine.value(entry[0]);
    return nullptr;
}

void App::documentInFront(int32_t row)
{
    frontRows_.removeAll(row);
    frontRows_.prepend(row);
    checkDocumentInWindowMenu(row);
}

void App::documentClosed(int32_t row)
{
    QWidget *going = windowOfRow(row);
    // Only the window in front hands the keyboard on (with its own question, if one is still
    // counted in front as it goes); closing one behind leaves the front alone.
    QWidget *active = QApplication::activeWindow();
    bool wasInFront = !active;
    for (QWidget *w = active; w && going && !wasInFront; w = w->parentWidget())
        wasInFront = w == going;
    frontRows_.removeAll(row);
    removeDocumentFromWindowMenu(row);
    // The last one gone, the rows are counted from the first again.
    if (windowMenuRows_ == 0)
        frontRows_.clear();
    if (quitting_ || !wasInFront)
        return;
    // Without a window manager nothing takes the keyboard when the window in front goes: typing
    // and the shortcuts would reach no document until one was clicked. The document that was in
    // front before it comes forward, as a window manager would bring it; it is made active before
    // the closing window leaves the screen, so the keyboard never falls to nobody. Documents
    // never in front yet (none should be) come after, the most recently opened first.
    QList<int32_t> order = frontRows_;
    for (int32_t r = windowMenuRows_ - 1; r >= 0; --r)
        if (!order.contains(r))
            order.append(r);
    for (const int32_t r : order) {
        QWidget *next = windowOfRow(r);
        if (!next || next == going || !next->isVisible() || (next->windowState() & Qt::WindowMinimized))
            continue;
        // The mark goes with it at once, before the window system tells of the activation.
        checkDocumentInWindowMenu(r);
        bringToFront(next);
        return;
    }
}

void App::bringDocumentToFront(int32_t index)
{
    checkDocumentInWindowMenu(index);
    if (index < 0 || index >= windows_.menuRows.size())
        return;
    const auto row = windows_.menuRows[index];
    if (row[1] == 1)
        bringToFront(windows_.singleLine.value(row[0]));
    else if (row[1] == 2)
        bringToFront(windows_.multiLine.value(row[0]));
}

// ---- creating and opening documents -------------------------------------------------------------

void App::runStartupAction()
{
    switch (settings_.startupAction()) {
    case 1:
        openDocumentWindow(QString());
        break;
    case 2: {
        // The start-up document: its names below the documents folder, joined by ":".
        const QString folder = documentsFolder(settings_);
        const QString names = settings_.startupDocument();
        const QString path = folder.isEmpty() || names.isEmpty()
                                 ? QString()
                                 : QDir(folder).filePath(AliasPath::relativePathFromNames(names));
        if (refusedAsNonRegular(path))
            return;
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            Globals::gShowCaution(nullptr, QStringLiteral("指定されたファイルが見つかりません。"), QString());
            return;
        }
        openDocumentWindow(absolute(path));
        break;
    }
    case 3: {
        const QString chosen = fw::GetOpenFile(nullptr, QStringLiteral("開く"), documentsFolder(settings_),
                                               FileTypes::dialogFilter(QStringLiteral("List")));
        if (chosen.isEmpty() || refusedAsNonRegular(chosen))
            return;
        if (!QFileInfo(chosen).isFile()) {
            Globals::gShowCaution(nullptr, QStringLiteral("指定されたファイルが見つかりません。"), QString());
            return;
        }
        openDocumentWindow(absolute(chosen));
        break;
    }
    default:
        break;
    }
}

void App::openNamedDocument(const QString &path)
{
    if (path.isEmpty())
        return;
    // A name on the command line may point at nothing at all. Each refusal names the file:
    // several may be named at once.
    if (!fw::pathExists(path)) {
        Globals::gShowCaution(nullptr, QStringLiteral("指定されたファイルが見つかりません。"), absolute(path));
        return;
    }
    if (refusedAsNonRegular(path))
        return;
    if (Globals::gFileMatch(path, QLatin1String(FileTypes::kDocumentCreator), QLatin1String(FileTypes::kDocumentType)))
        openDocumentWindow(absolute(path));
    else
        Globals::gShowCaution(nullptr, QStringLiteral("未登録のファイルタイプです。"), absolute(path));
}

void App::openDocument()
{
    // The chooser and what it says about the file chosen stand over the window it was asked from.
    const QString chosen = fw::GetOpenFile(windowInUse(), QStringLiteral("開く"), documentsFolder(settings_),
                                           FileTypes::dialogFilter(QStringLiteral("List")));
    if (chosen.isEmpty() || refusedAsNonRegular(chosen))
        return;
    if (Globals::gFileMatch(chosen, QLatin1String(FileTypes::kDocumentCreator), QLatin1String(FileTypes::kDocumentType)))
        openDocumentWindow(absolute(chosen));
    else
        // Files carry no creator and type here.
        Globals::gShowCaution(windowInUse(), QStringLiteral("未登録のファイルタイプです。"), QStringLiteral("????:????"));
}

void App::openDocumentWindow(const QString &path)
{
    // The document's window is made before its file is read: the progress window of the open
    // stands by the command's clock, not by the reading's.
    fw::LongTask::commandStarts();
    const bool single = isEdition(Edition::SingleLine);
    const int32_t index = single ? singleLineWindowOf(path) : multiLineWindowOf(path);
    if (index >= 0) {
        if (single)
            bringToFront(windows_.singleLine.value(index));
        else
            bringToFront(windows_.multiLine.value(index));
        return;
    }
    if (single)
        openSingleLineWindow(path);
    else
        openMultiLineWindow(path);
}

namespace {
template <class W>
int32_t findOpen(const QList<QPointer<W>> &windows, const QList<std::array<int32_t, 2>> &menuRows, int32_t kind,
                 const QString &path, int32_t rows)
{
    if (path.isEmpty())
        return -1;
    for (int r = 0; r < rows && r < menuRows.size(); ++r) {
        const auto row = menuRows[r];
        if (row[1] != kind || row[0] == 0)
            continue;
        const W *w = windows.value(row[0]);
        if (w && sameFile(w->sourceFile(), path))
            return row[0];
    }
    return -1;
}
} // namespace

int32_t App::singleLineWindowOf(const QString &path) const
{
    return findOpen(windows_.singleLine, windows_.menuRows, 1, path, windowMenuRows_);
}

int32_t App::multiLineWindowOf(const QString &path) const
{
    return findOpen(windows_.multiLine, windows_.menuRows, 2, path, windowMenuRows_);
}

bool App::acceptsDocumentHeader(const QString &path)
{
    // Opened without waiting: what was a document a moment ago may be a pipe by now.
    QFile f;
    if (const fw::FileBytes opened = fw::openRegularFile(path, f); !opened.ok()) {
        Globals::gShowCaution(nullptr, QStringLiteral("ファイルを開けませんでした。"),
                              opened.status == fw::FileBytes::NotRegular
                                  ? absolute(path) + QLatin1Char('\n') + opened.reason
                                  : absolute(path));
        return false;
    }
    const docfile::HeaderInfo head = docfile::peekHeader(f.read(kHeaderBytes));
    f.close();
    if (!head.versionOk) {
        Globals::gShowCaution(nullptr, QStringLiteral("このバージョンでは読み込めないフォーマットです。"), absolute(path));
        return false;
    }
    if (isEdition(Edition::SingleLine) && head.pref[docfile::SetRowHeightMode] != 0) {
        const int32_t answer = Globals::gAskCaution(
            nullptr, 2, QStringLiteral("実行"), QStringLiteral("キャンセル"), QString(),
            QStringLiteral("この書類はマルチラインです。それでも開きますか？"),
            QStringLiteral("マルチライン書類をQuelmoで開くことは推奨していません。"));
        return answer != Globals::CautionCancel;
    }
    return true;
}

QStringList App::handOverToFittingEdition(const QStringList &paths)
{
    // The multi-line edition opens both kinds alike: only the single-line one hands over.
    if (!isEdition(Edition::SingleLine))
        return {};
    QStringList fitting;
    for (const QString &path : paths) {
        // What cannot be read here is left to the ordinary road, which tells why.
        QFile f;
        if (path.isEmpty() || !handover::passesAsArgument(absolute(path)) || !fw::openRegularFile(path, f).ok())
            continue;
        const docfile::HeaderInfo head = docfile::peekHeader(f.read(kHeaderBytes));
        if (head.versionOk && head.pref[docfile::SetRowHeightMode] != 0 && !fitting.contains(path))
            fitting << path;
    }
    if (fitting.isEmpty())
        return {};
    const QString program = handover::installedProgram(programName(Edition::MultiLine));
    QStringList named;
    for (const QString &path : fitting)
        named << absolute(path);
    if (program.isEmpty() || !handover::startProgram(program, named))
        return {};
    return fitting;
}

template <class W>
void App::createDocumentWindow(const QString &path, int32_t kind)
{
    if (!path.isEmpty() && !acceptsDocumentHeader(path))
        return;
    auto *w = new W();
    adoptDocumentWindow(w);
    w->setSourceFile(path);
    bool made = false;
    // Running out of memory while the document is read or shown stops this open alone: the
    // window goes with whatever it had made, and the documents already open stay as they are.
    const bool outOfMemory = fw::runsOutOfMemory([&] { made = w->start(); });
    if (!made) {
        // The loader has told the user why. A window left tied to the file would write its
        // empty grid over the document on the next save, so it goes, unregistered.
        // Never shown, it goes now, with what it had read; a document closed gives its memory
        // back to the system, and so does one given up on.
        w->setSourceFile(QString());
        w->document().setPath(QString());
        delete w;
        fw::returnFreedMemory();
        if (outOfMemory)
            fw::reportMemoryShortage(
                nullptr, QStringLiteral("「%1」を開けませんでした。").arg(fw::shortName(QFileInfo(path).fileName())));
        return;
    }
    if (!path.isEmpty())
        w->setDocumentTitle(QFileInfo(path).fileName());
    placeNewWindow(w);
    addDocumentToWindowMenu(w->documentTitle(), kind);
    bringToFront(w);
}

void App::adoptDocumentWindow(SingleLineWindow *w)
{
    windows_.append(w);
    prepareDocumentWindow(w);
}

void App::adoptDocumentWindow(MultiLineWindow *w)
{
    windows_.append(w);
    prepareDocumentWindow(w);
}

void App::prepareDocumentWindow(DocumentWindow *w)
{
    w->useAppSettings(settings_);
    w->setStartDate(startDate_);
    w->setEdition(edition());
    w->joinDocumentList(&documentList_, windowMenuRows_);
}

void App::placeNewWindow(QWidget *w)
{
    // A window given its stored place has been moved there; only one without takes a new one.
    // Where the stored place would hide another window whole, it steps aside as the cascade does.
    if (!w->testAttribute(Qt::WA_Moved))
        cascade_.place(w);
    else
        cascade_.keepOthersInSight(w);
}

void App::openSingleLineWindow(const QString &path)
{
    createDocumentWindow<SingleLineWindow>(path, 1);
}

void App::openMultiLineWindow(const QString &path)
{
    createDocumentWindow<MultiLineWindow>(path, 2);
}
