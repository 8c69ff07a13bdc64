#pragma once
// Showing a dialog modally. In the program a person answers it (exec); in scripted mode (tests)
// the answer comes from the queue of fw/Testing.h instead, in the same way for every dialog, so
// that the dialogs themselves carry no test branch.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include <QPointer>

class QDialog;
class QPrinter;
class QProgressDialog;
class QWidget;

namespace fw {

// Lives as long as a dialog is up (declare it before the dialog): when it ends, the window the
// dialog belongs to (its owner's window, else the window in front when it began) is the active
// one again. Without a window manager, and under some, the keyboard focus goes nowhere when a
// dialog closes: the window's menus and shortcuts would stay dead until it is clicked.
class OwnerComesBack {
public:
    explicit OwnerComesBack(QWidget *owner = nullptr);
    ~OwnerComesBack();
    OwnerComesBack(const OwnerComesBack &) = delete;
    OwnerComesBack &operator=(const OwnerComesBack &) = delete;

private:
    QPointer<QWidget> window_;
    bool wasActive_ = false;
};

// What a dialog tells the scripted person, and what the answer's button does to it.
struct ModalScript {
    QString title;          // the request's title; empty: the dialog's window title
    QString message;
    QStringList buttons;    // the captions shown, in order
    // On screen (not modal) while the answer acts, so that keys and clicks reach the controls
    // as they would for a person; shown runs once it is.
    bool onScreen = false;
    std::function<void()> shown;
    // The answer's button QDialog::Accepted runs accept (with the answer's text), any other
    // reject; no answer at all (an empty queue) runs unanswered.
    std::function<void(const QString &text)> accept;
    std::function<void()> reject;
    std::function<void()> unanswered;
};

// Shows the dialog modally and returns its result code. In scripted mode it records the request
// "dialog:<objectName>" with the dialog and the script's texts instead and takes an answer: an
// answer with an act runs it on the dialog, and its button then decides only when it gives one
// (0 or more); an answer without an act is decided by its button. The result is then
// QDialog::Accepted when the button accepted, else QDialog::Rejected.
int ExecModal(QDialog *dialog, const ModalScript &script = {});

// The print dialog for a printer, over the window; false when it is cancelled. pages, when above
// 0, is the number of pages the print has, which the dialog's page range offers. A print to a
// file is proposed in fileFolder, when given, under the name the dialog makes of the document's.
// In scripted mode the request "dialog:PrintDialog" carries the document name as title and the page setup as
// message and the dialog to look at; an answer's act runs on the dialog, shown, as a person's
// hands would, and an accepting answer then applies the dialog's choices to the printer as its
// OK button does. An accepting answer with a text prints to that PDF file.
bool ExecPrintDialog(QPrinter &printer, QWidget *window, const QString &pageSetup, int pages = 0,
                     const QString &fileFolder = QString());

// An application-modal progress window with a cancel button over the window, hidden until the
// caller shows it (or its minimum duration passes), for work a person may want to stop. In
// scripted mode there is nobody to press its cancel button: none (null), and the work runs to
// its end.
std::unique_ptr<QProgressDialog> ProgressWindow(const QString &label, const QString &cancel,
                                                QWidget *window);

} // namespace fw
