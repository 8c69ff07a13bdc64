// Following and committing an edit field's input-method conversion.
#include "fw/PendingInput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QVariant>
#include <QWidget>

namespace fw {
namespace {

constexpr char kWatchProperty[] = "quelmoPendingInput";

class PendingInputWatch : public QObject {
public:
    explicit PendingInputWatch(QWidget *field) : QObject(field) {}

    QString preedit;
    bool convertingOnly = false;
    bool ahead = false; // showing the field a step ahead (keepSegmentInSight)

    bool eventFilter(QObject *watched, QEvent *e) override
    {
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
        if (im->isAccepted())
            preedit = im->preeditString();
        return true;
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
    // The input method commits its conversion into the field it serves, at once (its commit
    // reaches the field as a step with the text to commit, which ends the conversion here).
    if (servedByInputMethod(field))
        QGuiApplication::inputMethod()->commit();
    if (!watch->preedit.isEmpty()) {
        // No input method took it (none runs, or it serves another field by now): the field
        // commits what it shows, as the input method's own commit step would.
        const QString shown = watch->preedit;
        QInputMethodEvent landed;
        landed.setCommitString(shown);
        QCoreApplication::sendEvent(field, &landed);
        watch->preedit.clear();
        if (servedByInputMethod(field))
            QGuiApplication::inputMethod()->reset();
    }
    return true;
}

void dropPendingInput(QWidget *field)
{
    PendingInputWatch *watch = watchOf(field);
    if (!watch || watch->preedit.isEmpty())
        return;
    if (servedByInputMethod(field))
        QGuiApplication::inputMethod()->reset();
    if (!watch->preedit.isEmpty()) {
        QInputMethodEvent none;
        QCoreApplication::sendEvent(field, &none);
        watch->preedit.clear();
    }
}

} // namespace fw
