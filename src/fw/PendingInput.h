#pragma once
// The input method's conversion under way in an edit field (its preedit): the text shown
// underlined in the field, which the field's own text does not hold until the input method
// commits it. Whatever takes an edit field's text to keep it (storing a cell, saving, closing,
// moving the editor to another cell) first lands the conversion in the field, as the input
// method's commit would: what the field shows is what is kept.
#include <QString>

class QWidget;

namespace fw {

// Starts following the conversions typed into the field; once per field, later calls do nothing.
void followPendingInput(QWidget *field);
// The conversion under way in a followed field; empty when none.
QString pendingInput(const QWidget *field);
// True while a followed field handles a conversion step that commits nothing: what it signals
// then (QPlainTextEdit reports its text changed) is the underlined text moving, not an edit.
bool convertingOnly(const QWidget *field);
// Lands the conversion under way in the field's text at its caret and ends it; true when there
// was one. The input method is asked first (it knows its conversion best and forgets it once
// committed); when it has not committed, the field takes the shown text itself and the input
// method is told to start afresh, so the conversion is never committed twice.
bool commitPendingInput(QWidget *field);
// Ends the conversion under way in the field without keeping it (the field's text is being
// thrown away with it).
void dropPendingInput(QWidget *field);

} // namespace fw
