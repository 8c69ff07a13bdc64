#include "fw/FileDialog.h"

#include "fw/LongTask.h"
#include "fw/Memory.h"
#include "fw/ModalDialog.h"
#include "fw/Testing.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>
#include <utility>

namespace fw {

namespace {

// Qt's Japanese catalogue lacks the kinds that its own chooser lists ("Folder", "txt File"), so
// the chooser gets them from here.
class JapaneseKinds : public QFileIconProvider {
public:
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("ドライブ");
        if (info.isDir())
            return QStringLiteral("フォルダ");
        if (info.isSymLink() && info.symLinkTarget().isEmpty())
            return QStringLiteral("ショートカット");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("ファイル") : suffix + QStringLiteral(" ファイル");
    }
};

QString &chosenFolder()
{
    static QString folder;
    return folder;
}

// In scripted mode the chooser is built as the program would show it and handed over with the
// request, so that tests can look at it; the answer decides.
std::optional<QString> scriptedPath(const QString &kind, const QString &title, const QString &message,
                                    const QString &filter, QWidget *dialog)
{
    testing::Request r;
    r.kind = kind;
    r.title = title;
    r.message = message;
    r.explanation = filter;
    r.widget = dialog;
    const auto a = testing::take(r);
    // An answer may act on the chooser as a person would (show it, close it) before it decides.
    if (a && a->act)
        a->act(dialog);
    if (!a || a->button == 0)
        return QString();
    return a->text;
}

// The person's answer starts the work on the chosen file: its progress window stands by the
// clock of that moment, not of the moment the work begins after the chooser has gone (its list's
// thread joined, its memory given back, its settings written: on a busy machine that alone can
// take a good part of the half second).
void workStartsAtTheAnswer(const QString &chosen)
{
    if (!chosen.isEmpty())
        LongTask::commandStarts();
}

// The folder of a chosen file is where the next chooser without a folder of its own opens.
QString choiceRemembered(const QString &kind, const QString &chosen)
{
    if (!chosen.isEmpty() && kind != QLatin1String("folder"))
        chosenFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

// The name typed into a save chooser that a shortage closed, offered by the next one.
QString &typedBeforeAShortage()
{
    static QString typed;
    return typed;
}

// What was typed into a save chooser that a shortage closed, for the next one. Where the chooser
// was moved to a folder without the room to list it, the name typed goes with the folder it opened
// on instead: the next chooser would be refused in that folder again. A folder typed on the way to
// another is no name to keep.
void keepTypedName(const DialogRoom &room, const QFileDialog &dlg, const QString &startFolder)
{
    if (!room.ranShort())
        return;
    runsOutOfMemory([&] {
        const auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        const bool refused = room.refusedAListing();
        const QString typed = refused ? QFileInfo(name->text()).fileName() : name->text();
        const QString kept = (refused ? QDir(startFolder) : dlg.directory()).filePath(typed);
        if (!typed.isEmpty() && !QFileInfo(kept).isDir())
            typedBeforeAShortage() = kept;
    });
}

// Folders listed in full are counted only this far: past it the room a listing needs is more
// than any machine short of memory has.
constexpr qint64 kMostEntriesCounted = 10'000'000;

// The file chooser of the platform where it has one; Qt's own, in Japanese, otherwise.
QString chooseFile(QWidget *parent, const QString &kind, const QString &title, const QString &dir,
                   const QString &filter, const QString &scriptMessage)
{
    const OwnerComesBack back(parent);
    const QString shownFilter = kind == QLatin1String("folder") ? QString() : filter;
    // A scripted chooser that nobody looks at is not built: Qt's chooser lists its folder on a
    // thread of its own and, when it goes, writes what it remembers (its view, side bar, recent
    // folders) to QtProject.conf, flushing the file and its lock to disk, on every save; none of
    // that can change when no one sees it.
    if (testing::scripted() && !testing::looksAtNextDialog()) {
        const QString answer = *scriptedPath(kind, title, scriptMessage, shownFilter, nullptr);
        workStartsAtTheAnswer(answer);
        return choiceRemembered(kind, answer);
    }
    QString chosen;
    {
        const bool saving = kind == QLatin1String("save");
        // Without a place of its own the chooser starts at home, not wherever the program was
        // started; a save chooser that a shortage closed leaves the name typed into it to the next.
        QString start = dir.isEmpty() ? QDir::homePath() : dir;
        if (saving && !typedBeforeAShortage().isEmpty())
            start = std::exchange(typedBeforeAShortage(), QString());
        // Qt lists the whole folder it opens on, on the main thread and its own: the room for that
        // is there before the chooser is built, or the command is refused.
        const QFileInfo startInfo(start);
        const QString folder = startInfo.isDir() ? startInfo.absoluteFilePath() : startInfo.absolutePath();
        DialogRoom room(chooserRoom(measureFolder(folder, kMostEntriesCounted)));
        // Each folder the person moves the chooser to has its room checked as it is listed.
        QFileDialog dlg(parent, title, start, filter);
        room.watch(&dlg);
        dlg.setObjectName(QStringLiteral("FileDialog"));
        JapaneseKinds kinds;
        dlg.setIconProvider(&kinds);
        // Qt's grip sits over the corner of the last button; the window's frame resizes it.
        dlg.setSizeGripEnabled(false);
        if (saving) {
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            dlg.setFileMode(QFileDialog::AnyFile);
        } else if (kind == QLatin1String("folder")) {
            dlg.setFileMode(QFileDialog::Directory);
            dlg.setOption(QFileDialog::ShowDirsOnly);
        } else {
            dlg.setFileMode(QFileDialog::ExistingFile);
        }
        // Qt's own dialog is the one a test can look at.
        if (testing::scripted())
            dlg.setOption(QFileDialog::DontUseNativeDialog);
        // Where Qt draws the chooser itself, its size, kind and date columns fit what they show
        // instead of cutting it to "166...tes"; the name takes the rest.
        for (QTreeView *list : dlg.findChildren<QTreeView *>()) {
            QHeaderView *h = list->header();
            h->setStretchLastSection(false);
            h->setSectionResizeMode(QHeaderView::ResizeToContents);
            h->setSectionResizeMode(0, QHeaderView::Stretch);
        }
        if (testing::scripted())
            chosen = *scriptedPath(kind, title, scriptMessage, shownFilter, &dlg);
        else if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().constFirst();
        workStartsAtTheAnswer(chosen);
        if (saving)
            keepTypedName(room, dlg, folder);
        room.throwIfShort();
    }
    // The chooser is gone, and with it the thread that listed its folder: what they held goes back
    // to the system before the command that follows (an import, a save) takes the bulk of its own
    // memory, not left free inside the allocator beside it; but only once that work's progress
    // window stands, which the giving back would hold up.
    LongTask::returnFreedMemoryOnceShown();
    return choiceRemembered(kind, chosen);
}

} // namespace

QString GetOpenFile(QWidget *parent, const QString &title, const QString &dir, const QString &filter)
{
    return chooseFile(parent, QStringLiteral("open"), title, dir, filter, filter);
}

QString GetSaveFile(QWidget *parent, const QString &title, const QString &defaultName, const QString &filter)
{
    return chooseFile(parent, QStringLiteral("save"), title, defaultName, filter, defaultName);
}

QString SelectFolder(QWidget *parent, const QString &title, const QString &dir)
{
    return chooseFile(parent, QStringLiteral("folder"), title, dir, QString(), dir);
}

QString lastChosenFolder()
{
    return chosenFolder();
}

void forgetChosenFolder()
{
    chosenFolder().clear();
}

bool SelectColor(QColor &color, const QString &prompt, QWidget *parent)
{
    const OwnerComesBack back(parent);
    QColorDialog dlg(color, parent);
    dlg.setObjectName(QStringLiteral("ColorDialog"));
    dlg.setWindowTitle(prompt);
    if (testing::scripted()) {
        dlg.setOption(QColorDialog::DontUseNativeDialog);
        const QString chosen = *scriptedPath(QStringLiteral("color"), prompt, color.name().toUpper(), QString(), &dlg);
        const QColor c = QColor::fromString(chosen);
        if (chosen.isEmpty() || !c.isValid())
            return false;
        color = c;
        return true;
    }
    if (dlg.exec() != QDialog::Accepted || !dlg.selectedColor().isValid())
        return false;
    color = dlg.selectedColor();
    return true;
}

} // namespace fw
