#pragma once
// With both editions installed, a desktop opens every document with the edition it lists first,
// whatever kind the document is. The single-line edition opens a multi-line document only behind
// a warning; named to it from outside (a double click, the command line), such a document goes to
// the multi-line edition's program instead, where that one is installed, and opens there as it
// should. Without it, the single-line edition opens the document after its question, as before.

#include <QString>
#include <QStringList>

namespace handover {

// The installed program of that name: beside the running program first (both editions installed
// in one prefix), else on the search path; never the running program itself. Empty when none.
QString installedProgram(const QString &name);
// Whether the path reaches the other program as the bytes that name the file here (a name whose
// bytes are not text of the locale does not survive an argument list).
bool passesAsArgument(const QString &path);
// Starts the program on the documents, on its own: it outlives this one. Whether it started.
bool startProgram(const QString &program, const QStringList &documents);

} // namespace handover
