#pragma once
// Diagnostic lines collected in a small console window (see DebugConsole).

#include <QPointer>
#include <QString>

class DebugConsole;

namespace DebugConsoleModule {

extern QPointer<DebugConsole> gDebugConsole; // the console, or null
// When true at the moment the console is created, it is created hidden ("above the screen").
extern bool gDCRelease;

// Adds a line, creating the console when there is none.
void print(const QString &text);
void RUNTRACE(const QString &text);
// Timing and key traces: go to the log category "quelmo.trace" (off unless enabled through
// QT_LOGGING_RULES), never to the console window.
void TRACE(const QString &text);
// Closes and drops the console (application shut-down).
void Release();

} // namespace DebugConsoleModule
