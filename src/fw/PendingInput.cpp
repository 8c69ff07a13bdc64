// Following and committing an edit field's input-method conversion.
#include "fw/PendingInput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <utility>
#include <vector>

namespace fw {
namespace {

constexpr char kWatchProperty[] = "quelmoPendingInput";

testing::InputMethodStandIn *g_standIn = nullptr;

void askToCommit()
{
    if (g_standIn)
        g_standIn->commit();
    else
        QGuiApplication::inputMethod()->commit();
}

void askToReset()
{
    if (g_standIn)
        g_standIn->reset();
    else
        QGuiApplication::inputMethod()->reset();
}

// An input method asked to commit or to start afresh may answer a moment later with the
// conversion it was showing, committed once more: engines set to commit on focus-out (Anthy's
// 「確定」) take the reset that follows a commit for a focus-out, and send the same text again
// to whatever has the keyboard focus by then (the same cell, the next one, another window's
// field). Once a conversion has been landed whole (by the program, or by the platform as the
// focus moves on) or dropped, the next commit of that same text, before anything else is typed
// or converted, is that answer and lands nowhere.
class EchoAbsorber : public QObject {
public:
    using QObject::QObject;

    void expect(const QString &text)
    {
        echo = text;
        since.start();
    }

    bool eventFilter(QObject *, QEvent *e) override
    {
        if (echo.isEmpty())
            return false;
        switch (e->type()) {
        case QEvent::KeyPress:
            // What the person types next is theirs, even the same text again.
            echo.clear();
            return false;
        case QEvent::InputMethod: {
            const auto *im = static_cast<const QInputMethodEvent *>(e);
            if (!im->preeditString().isEmpty()) {
                echo.clear(); // a new conversion
                return false;
            }
            if (im->commitString().isEmpty())
                return false; // an engine clears what it showed before it commits
            const bool isEcho = im->commitString() == echo && im->replacementLength() == 0 && since.elapsed() < kAnswerWithin;
            echo.clear();
            return isEcho;
        }
        default:
            return false;
        }
    }

private:
    // An engine answers a reset at once; a commit seconds later is the person's own. (A click
    // does not end the wait: the click that moves the focus to another cell or window arrives
    // after the focus move has committed the conversion, before the engine's answer.)
    static constexpr qint64 kAnswerWithin = 3000;
    QString echo;
    QElapsedTimer since;
};

void expectEcho(const QString &text)
{
    static QPointer<EchoAbsorber> absorber;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || text.isEmpty())
        return;
    if (!absorber) {
        absorber = new EchoAbsorber(app);
        app->installEventFilter(absorber);
    }
    absorber->expect(text);
}

class PendingInputWatch : public QObject {
public:
    explicit PendingInputWatch(QWidget *field) : QObject(field) {}

    QString preedit;
    bool convertingOnly = false;
    bool ahead = false; // showing the field a step ahead (keepSegmentInSight)
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> followers;

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::FocusOut) {
            landOnFocusOut(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(e)->reason());
            return QObject::eventFilter(watched, e);
        }
        if (e->type() != QEvent::InputMethod)
            return QObject::eventFilter(watched, e);
        auto *im = static_cast<QInputMethodEvent *>(e);
        if (!ahead)
            keepSegmentInSight(static_cast<QWidget *>(watched), *im);
        // The field handles the step here, so that whatever it signals meanwhile is known to
        // come from a step that commits nothing (or from one that does).
        const bool was = convertingOnly;
        convertingOnly = im->commitString().isEmpty() && im->replacementLength() == 0;
        static_cast<QObject *>(watched)->event(e);
        convertingOnly = was;
        // Every step of the input method replaces the whole conversion shown.
        if (im->isAccepted()) {
            // The conversion shown committed whole, as the platform commits it when the focus
            // moves on (then resetting the input method): an engine may answer that reset too.
            if (!preedit.isEmpty() && im->preeditString().isEmpty() && im->replacementLength() == 0 && im->commitString() == preedit)
                expectEcho(preedit);
            const bool changed = preedit != im->preeditString();
            preedit = im->preeditString();
            if (changed)
                tellFollowers();
        }
        return true;
    }

    // The keyboard leaves the field's window with a conversion shown in it. The platform
    // commits a conversion only as the keyboard moves inside a window; across windows the input
    // method keeps serving its engine, which may commit the conversion a moment later into
    // whatever has the keyboard by then (a cell of the document brought forward), or throw it
    // away without telling this field, which would go on showing a word it does not hold. The
    // field lands what it shows now, and the engine's answer lands nowhere. (A field being
    // destroyed loses the keyboard for another reason, and keeps nothing.)
    void landOnFocusOut(QWidget *field, Qt::FocusReason reason)
    {
        if (preedit.isEmpty() || reason != Qt::ActiveWindowFocusReason)
            return;
        QInputMethodEvent landed;
        landed.setCommitString(preedit);
        QCoreApplication::sendEvent(field, &landed);
        if (!preedit.isEmpty()) { // a field that refused the step
            expectEcho(std::exchange(preedit, QString()));
            tellFollowers();
        }
    }

    void tellFollowers()
    {
        std::erase_if(followers, [](const auto &f) { return !f.first; });
        const auto now = followers;
        for (const auto &[context, changed] : now)
            if (context)
                changed();
    }

    // An edit field scrolls no further than its caret, which during a conversion stands at the
    // start of the segment being converted: in a narrow cell the rest of the segment would lie
    // out of sight on the right, beside the candidates offered for it. The field is first shown
    // the step with its caret at the segment's end, so that it scrolls that far, then the step
    // itself, whose caret is in sight by then whenever the segment fits the field.
    void keepSegmentInSight(QWidget *field, const QInputMethodEvent &step)
    {
        if (!field->isVisible() || step.preeditString().isEmpty() || !step.commitString().isEmpty() ||
            step.replacementLength() != 0)
            return;
        QList<QInputMethodEvent::Attribute> looks = step.attributes();
        int caret = -1;
        for (const QInputMethodEvent::Attribute &a : looks)
            if (a.type == QInputMethodEvent::Cursor)
                caret = a.start;
        if (caret < 0)
            return;
        // The segment: the shortest run of one look that holds the caret and goes on after it.
        int end = caret, shortest = -1;
        for (const QInputMethodEvent::Attribute &a : looks) {
            if (a.type != QInputMethodEvent::TextFormat || a.start > caret || a.start + a.length <= caret)
                continue;
            if (shortest < 0 || a.length < shortest) {
                shortest = a.length;
                end = a.start + a.length;
            }
        }
        if (end <= caret)
            return;
        for (QInputMethodEvent::Attribute &a : looks)
            if (a.type == QInputMethodEvent::Cursor)
                a.start = end;
        QInputMethodEvent shownAhead(step.preeditString(), looks);
        ahead = true;
        QCoreApplication::sendEvent(field, &shownAhead);
        // A single-line field works out its scrolling as it paints.
        field->repaint();
        ahead = false;
    }
};

PendingInputWatch *watchOf(const QWidget *field)
{
    if (!field)
        return nullptr;
    return static_cast<PendingInputWatch *>(field->property(kWatchProperty).value<QObject *>());
}

bool servedByInputMethod(const QWidget *field)
{
    return QGuiApplication::focusObject() == field;
}

} // namespace

void followPendingInput(QWidget *field)
{
    if (!field || watchOf(field))
        return;
    auto *watch = new PendingInputWatch(field);
    field->setProperty(kWatchProperty, QVariant::fromValue<QObject *>(watch));
    field->installEventFilter(watch);
}

QString pendingInput(const QWidget *field)
{
    const PendingInputWatch *watch = watchOf(field);
    return watch ? watch->preedit : QString();
}

bool convertingOnly(const QWidget *field)
{
    const PendingInputWatch *watch = watchOf(field);
    return watch && watch->convertingOnly;
}

bool commitPendingInput(QWidget *field)
{
    PendingInputWatch *watch = watchOf(field);
    if (!watch || watch->preedit.isEmpty())
        return false;
    const QString shown = watch->preedit;
    // The input method commits its conversion into the field it serves, at once (its commit
    // reaches the field as a step with the text to commit, which ends the conversion here).
    if (servedByInputMethod(field))
        askToCommit();
    if (!watch->preedit.isEmpty()) {
        // No input method took it (none runs, or it serves another field by now): the field
        // commits what it shows, as the input method's own commit step would.
        QInputMethodEvent landed;
        landed.setCommitString(shown);
        QCoreApplication::sendEvent(field, &landed);
        watch->preedit.clear();
        watch->tellFollowers();
        if (servedByInputMethod(field))
            askToReset();
    }
    expectEcho(shown);
    return true;
}

void dropPendingInput(QWidget *field)
{
    PendingInputWatch *watch = watchOf(field);
    if (!watch || watch->preedit.isEmpty())
        return;
    const QString shown = watch->preedit;
    if (servedByInputMethod(field))
        askToReset();
    if (!watch->preedit.isEmpty()) {
        QInputMethodEvent none;
        QCoreApplication::sendEvent(field, &none);
        watch->preedit.clear();
        watch->tellFollowers();
    }
    // An engine that commits on a reset sends the dropped conversion all the same.
    expectEcho(shown);
}

void onPendingInputChange(QWidget *field, QObject *context, std::function<void()> changed)
{
    followPendingInput(field);
    if (PendingInputWatch *watch = watchOf(field))
        watch->followers.emplace_back(context, std::move(changed));
}

namespace {

// Follows every edit field of the program from the first time it takes the keyboard, so that
// no field's conversion reaches another field through an engine's answer.
class FieldFollower : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->testAttribute(Qt::WA_InputMethodEnabled) && !watchOf(w))
                followPendingInput(w);
        }
        return false;
    }
};

} // namespace

void followEveryField()
{
    static QPointer<FieldFollower> follower;
    if (follower || !QCoreApplication::instance())
        return;
    follower = new FieldFollower(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(follower);
}

namespace testing {

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void setInputMethod(InputMethodStandIn *standIn)
{
    g_standIn = standIn;
}
#endif

} // namespace testing

} // namespace fw
