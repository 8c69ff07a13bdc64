#pragma once
// Telling our own files apart and taking file names to pieces.

#include <QByteArray>
#include <QString>

namespace Globals {

// Whether the file is one of ours. Files here carry no creator and type: a document is known by
// its ".qlm" extension (any case) or by the header bytes it starts with. creator/type name what
// the caller expects, as the stored codes do (FileTypes::kDocumentCreator and kDocumentType).
bool gFileMatch(const QString &path, const QString &creator, const QString &type);

// The path text stored in a folder reference, or the input unchanged when it holds none.
QByteArray gAbsPath_ex(const QByteArray &alias);

QString gExtractBody(const QString &name);
void gExtractBodyAndExtn(const QString &name, QString &body, QString &extension);

} // namespace Globals
