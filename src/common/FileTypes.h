#pragma once
// The kinds of file the program creates and asks for. Files here carry no Mac type and creator:
// a kind is known by its extensions (and, for documents, by the header bytes, see the shared MIME
// entry installed with the program). The codes are kept as the stored settings name them.

#include <QList>
#include <QString>

namespace FileTypes {

struct FileType {
    QString name;        // "PrefFile", "List", ...
    QString extensions;  // ".asc;.ascii;.text;.txt;.csv", or ""
    QString macType;
    QString macCreator;
};

// Registers the seven kinds (start-up, before the application object exists).
void registerAll();
// The registered kinds, in order of registration (empty before registerAll).
const QList<FileType> &all();
// A kind by its name, without regard to case; null for an unknown name.
const FileType *byName(const QString &name);
// The open dialog's filter for a kind: "List" gives "表ドキュメント (*.qlm)", a kind without
// extensions (or an unknown name) gives "" (any file).
QString dialogFilter(const QString &name);

// The creator and type codes of documents, as the stored settings and the file attributes name
// them.
inline constexpr char kDocumentCreator[] = "Wvk5";
inline constexpr char kDocumentType[] = "Quel";

// The MIME type of documents, as the installed shared-mime-info entry declares it.
inline constexpr char kDocumentMimeType[] = "application/x-quelmo";

} // namespace FileTypes
