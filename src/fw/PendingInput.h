#pragma once
// The input method's conversion under way in an edit field (its preedit): the text shown
// underlined in the field, which the field's own text does not hold until the input method
// commits it. Whatever takes an edit field's text to keep it (storing a cell, saving, closing,
// moving the editor to another cell) first lands the conversion in the field, as the input
// method's commit would: what the field shows is what is kept.
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace fw {

// Starts following the conversions typed into the field; once per field, later calls do nothing.
// A followed field that loses the keyboard (to another window, or to a widget of its own window
// that the platform did not commit it for) while it shows a conversion lands the conversion in
// its text, as what it showed, and an engine's answer to that focus-out lands nowhere.
void followPendingInput(QWidget *field);
// Follows every edit field of the program (any widget that takes input-method text) from the
// first time it takes the keyboard; called once as the program starts.
void followEveryField();
// Calls changed whenever the conversion shown in the field changes, while context lives (what
// depends on what the field shows, such as a button offered for a word not yet committed).
void onPendingInputChange(QWidget *field, QObject *context, std::function<void()> changed);
// The conversion under way in a followed field; empty when none.
QString pendingInput(const QWidget *field);
// True while a followed field handles a conversion step that commits nothing: what it signals
// then (QPlainTextEdit reports its text changed) is the underlined text moving, not an edit.
bool convertingOnly(const QWidget *field);
// Lands the conversion under way in the field's text at its caret and ends it; true when there
// was one. The input method is asked first (it knows its conversion best and forgets it once
// committed); when it has not committed, the field takes the shown text itself and the input
// method is told to start afresh, so the conversion is never committed twice. An input method
// that answers the commit (or the reset after it) by committing the same text again, a moment
// later, wherever the keyboard focus is by then, is not heard: the conversion lands once. (The
// same holds after the platform's own commit as the keyboard focus leaves a followed field.)
bool commitPendingInput(QWidget *field);
// Ends the conversion under way in the field without keeping it (the field's text is being
// thrown away with it); an input method that commits it all the same is not heard either.
void dropPendingInput(QWidget *field);

namespace testing {

// What the edit fields ask of the input method goes to this stand-in instead of the platform's,
// for tests that play an input method's part (the offscreen platform has none); null gives it
// back to the platform's.
class InputMethodStandIn {
public:
    virtual ~InputMethodStandIn() = default;
    // The input method's commit: what it shows lands in the field with the keyboard focus.
    virtual void commit() = 0;
    // The input method starts afresh, forgetting what it shows.
    virtual void reset() = 0;
};
#ifndef QUELMO_WITHOUT_TEST_HOOKS
void setInputMethod(InputMethodStandIn *standIn);
#endif

} // namespace testing

} // namespace fw
