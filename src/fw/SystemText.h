#pragma once
// The texts the system gives, in the program's language: Qt's own Japanese translation for its
// dialogs and standard buttons, and Japanese reasons for failed file operations (the system's
// own wording goes to the log, where a developer reads it).

#include <QFileDevice>
#include <QString>

namespace fw {

// Loads Qt's Japanese translation (qtbase_ja from Qt's translations folder) into the running
// application, once. Returns whether it is in effect.
bool installQtTranslation();

// Why a file operation failed, as a short Japanese sentence. The system's error number is read
// back from the device's error text; where it is not one we know, the kind of failure speaks.
QString fileErrorReason(const QFileDevice &file);
QString fileErrorReason(QFileDevice::FileError kind, const QString &systemText);
// The Japanese reason for a system error number; empty for one we have no text for.
QString errnoReason(int error);

} // namespace fw
