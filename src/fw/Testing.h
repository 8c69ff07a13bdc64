#pragma once
// The seam through which tests answer modal dialogs. In the program every dialog is shown
// modally and a person answers it; with scripted mode on (tests), each dialog records what it
// asked and takes its answer from a queue instead, so that no test waits on a person.

#include <QString>
#include <QStringList>
#include <QList>
#include <functional>
#include <optional>

class QWidget;

namespace fw::testing {

// What a dialog asked.
struct Request {
    QString kind;          // "message", "alert", "open", "save", "folder", "color", "dialog:<objectName>", ...
    QString title;
    QString message;
    QString explanation;
    QStringList buttons;   // captions shown, in order
    QWidget *widget = nullptr; // the dialog itself, laid out and ready to show, where there is one
};

// How the scripted person answers. Each dialog kind reads the fields that mean something to it.
struct Answer {
    int button = -1;                        // dialog-specific result code (e.g. CautionResult, QDialog::Accepted)
    QString text;                           // a chosen path, a typed text
    std::function<void(QWidget *)> act;     // runs on the dialog before it "closes" (fill controls, click OK)
    QString expectKind;                     // when set, the request's kind must match, else it counts as unexpected
};

void setScripted(bool on);
bool scripted();

void push(Answer a);
void pushButton(int button);
void pushText(const QString &text, int button = 1);
void pushAct(std::function<void(QWidget *)> act, int button = -1);

// Called by every modal dialog of the program in scripted mode: records the request and
// returns the next answer. With an empty queue it returns nothing and counts a failure.
std::optional<Answer> take(const Request &r);

// While on, a dialog that finds the queue empty is declined (an empty answer: button -1, no
// text) instead of counting as unanswered; for tests that sweep over many commands. reset()
// turns it off.
void setDeclineWhenEmpty(bool on);

// Called with every request before it is answered (the dialog is built and preset by then);
// for tests that look at every dialog the program shows. reset() removes it.
void setObserver(std::function<void(const Request &)> observer);

// Whether the next dialog will be looked at before it is answered: an observer is set, or the
// next queued answer acts on the dialog. A dialog that is costly to build and that nobody sees
// (the file chooser) is then left unbuilt, and its request carries no widget.
bool looksAtNextDialog();

// Whether the next queued answer is meant for this kind of request (its expectKind). A window
// that asks nothing, such as a progress window, takes an answer only when one was queued for it.
bool nextExpects(const QString &kind);

const QList<Request> &asked();
int pending();       // answers pushed but not used
int unanswered();    // dialogs shown with an empty queue, or with an answer of the wrong kind
void reset();

} // namespace fw::testing
