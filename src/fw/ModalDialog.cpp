#include "fw/ModalDialog.h"

#include "fw/Memory.h"
#include "fw/Testing.h"
#include "fw/WindowPlace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QTabWidget>

namespace fw {

namespace {

// Qt's print dialog on this platform opens with its options (the page range, the copies, their
// order) folded away, a strip of 388 × 180 that shows only the printer. It opens unfolded instead,
// at the size that shows them: by the button beside 印刷 and キャンセル that unfolds them, the
// one button of its row that is none of the standard ones.
void unfoldPrintOptions(QPrintDialog &dlg)
{
    const QTabWidget *options = dlg.findChild<QTabWidget *>();
    const QDialogButtonBox *row = dlg.findChild<QDialogButtonBox *>();
    if (!options || !row || options->isVisibleTo(&dlg))
        return;
    QList<QAbstractButton *> folds;
    for (QAbstractButton *b : row->buttons())
        if (row->standardButton(b) == QDialogButtonBox::NoButton)
            folds << b;
    if (folds.size() == 1)
        folds.constFirst()->click();
}

// Qt's print dialog proposes a print to a file in the home folder (or the folder the program was
// started in): the name it makes stays, in the folder given instead.
void proposeFileFolder(QPrintDialog &dlg, const QPrinter &printer, const QString &folder)
{
    auto *name = dlg.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (folder.isEmpty() || !printer.outputFileName().isEmpty() || !name)
        return;
    const QString file = QFileInfo(name->text()).fileName();
    name->setText(folder.endsWith(u'/') ? folder + file : folder + u'/' + file);
}

// A dialog with an owner opens centred over the owner's window and whole on its screen, where the
// person is looking. Qt's own placing guesses the frame the window manager will add (a title bar
// of 40) and, without one, opens the dialog that much too high, against the top of the screen
// over the window's menu bar when the window stands high. The dialog is placed as it shows, with
// its size, before it reaches the screen, its frame taken to be as its owner's is. (Qt's print
// dialog grows further once shown: it stands over its window, not quite centred.)
class PlacedOverOwner : public QObject {
public:
    explicit PlacedOverOwner(QDialog *dialog) : QObject(dialog)
    {
        setObjectName(QString::fromUtf16(kName));
        dialog->installEventFilter(this);
    }
    // Its name among the dialog's children (it has no class of its own to be found by).
    static constexpr char16_t kName[] = u"placedOverOwner";

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (e->type() != QEvent::Show || e->spontaneous() || !dialog || dialog != parent() || !dialog->isWindow())
            return false;
        QWidget *parent = dialog->parentWidget();
        QWidget *owner = parent ? parent->window() : nullptr;
        if (!owner || !owner->isVisible())
            return false;
        const QRect ownerFrame = owner->frameGeometry(), ownerInside = owner->geometry();
        // A dialog without a frame (the about box) gets none from the window manager.
        const QMargins frame = dialog->windowFlags().testFlag(Qt::FramelessWindowHint)
                                   ? QMargins()
                                   : QMargins(ownerInside.left() - ownerFrame.left(), ownerInside.top() - ownerFrame.top(),
                                              ownerFrame.right() - ownerInside.right(), ownerFrame.bottom() - ownerInside.bottom());
        const QScreen *screen = owner->screen();
        // A window's place is its frame's.
        dialog->move(placeOver(dialog->size().grownBy(frame), ownerFrame, screen ? screen->availableGeometry() : QRect()));
        return false;
    }
};

void placeOverOwner(QDialog *dialog)
{
    if (!dialog->findChild<QObject *>(QString::fromUtf16(PlacedOverOwner::kName), Qt::FindDirectChildrenOnly))
        new PlacedOverOwner(dialog);
}

// What Qt's print dialog takes to be built and drawn, with the printers' list and their options,
// and the thread its file name's completer lists folders on, which starts as the dialog is built
// (a thread that cannot start leaves the dialog up without it, and without a word).
constexpr qint64 kPrintDialogRoom = (qint64(2) << 20) + kThreadRoom;

} // namespace

OwnerComesBack::OwnerComesBack(QWidget *owner)
    : window_(owner ? owner->window() : QApplication::activeWindow())
{
    wasActive_ = window_ && window_->isActiveWindow();
}

OwnerComesBack::~OwnerComesBack()
{
    QWidget *w = window_;
    if (!w || !w->isVisible())
        return;
    // Another dialog still up keeps the front; a window that was not in front before the dialog
    // only comes back when nothing else is.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != w)
        return;
    if (!wasActive_ && QApplication::activeWindow())
        return;
    // Also when the toolkit already counts it active: as the dialog went, the window system may
    // have given the keyboard to another window, and the toolkit hears of that only later.
    w->raise();
    w->activateWindow();
}

int ExecModal(QDialog *dialog, const ModalScript &script)
{
    const OwnerComesBack back(dialog->parentWidget());
    placeOverOwner(dialog);
    if (!testing::scripted())
        return dialog->exec();
    testing::Request r;
    r.kind = QStringLiteral("dialog:") + dialog->objectName();
    r.widget = dialog;
    r.title = script.title.isEmpty() ? dialog->windowTitle() : script.title;
    r.message = script.message;
    r.buttons = script.buttons;
    const auto answer = testing::take(r);
    if (!answer) {
        if (script.unanswered)
            script.unanswered();
        return QDialog::Rejected;
    }
    // An answer may close (and so schedule the deletion of) the dialog.
    QPointer<QDialog> alive(dialog);
    if (script.onScreen) {
        dialog->show();
        if (script.shown)
            script.shown();
    }
    if (answer->act)
        answer->act(dialog);
    const bool decided = !answer->act || answer->button >= 0;
    const bool accepted = answer->button == QDialog::Accepted;
    if (decided && alive) {
        if (accepted && script.accept)
            script.accept(answer->text);
        else if (!accepted && script.reject)
            script.reject();
    }
    if (alive && alive->isVisible())
        alive->hide();
    return decided && accepted ? QDialog::Accepted : QDialog::Rejected;
}

bool ExecPrintDialog(QPrinter &printer, QWidget *window, const QString &pageSetup, int pages,
                     const QString &fileFolder)
{
    const OwnerComesBack back(window);
    // The room to build and show the dialog is there first, or the print is refused.
    DialogRoom room(kPrintDialogRoom);
    QPrintDialog dlg(&printer, window);
    room.watch(&dlg);
    dlg.setObjectName(QStringLiteral("PrintDialog"));
    if (pages > 0)
        dlg.setMinMax(1, pages);
    unfoldPrintOptions(dlg);
    proposeFileFolder(dlg, printer, fileFolder);
    placeOverOwner(&dlg);
    if (!testing::scripted()) {
        const bool accepted = dlg.exec() == QDialog::Accepted;
        room.throwIfShort();
        return accepted;
    }
    testing::Request r;
    r.kind = QStringLiteral("dialog:PrintDialog");
    r.title = printer.docName(); // the name a print to a file proposes
    r.message = pageSetup;
    r.widget = &dlg; // for a look at it; the answer decides
    const auto answer = testing::take(r);
    if (!answer)
        return false;
    if (answer->act) {
        // The dialog fills its controls from the printer as it shows.
        dlg.show();
        answer->act(&dlg);
        if (answer->button == QDialog::Accepted && !room.ranShort())
            dlg.accept(); // the choices reach the printer
        dlg.hide();
        room.throwIfShort();
    }
    if (answer->button != QDialog::Accepted)
        return false;
    if (!answer->text.isEmpty()) {
        // Switching the output keeps the paper chosen so far.
        const QPageLayout layout = printer.pageLayout();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageLayout(layout);
        printer.setOutputFileName(answer->text);
    }
    return true;
}

std::unique_ptr<QProgressDialog> ProgressWindow(const QString &label, const QString &cancel,
                                                QWidget *window)
{
    if (testing::scripted())
        return nullptr;
    auto progress = std::make_unique<QProgressDialog>(label, cancel, 0, 0, window);
    progress->setWindowModality(Qt::ApplicationModal);
    return progress;
}

} // namespace fw
