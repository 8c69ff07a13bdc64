#pragma once
// Saving and loading a table document, and the window place kept with its file. It works on the
// document (its table, settings, file and changed state) and on the few facts of the view that
// the file holds (StorageView) and the preferences it follows (StoragePreferences), all given as
// values. It asks nothing and shows nothing: it returns what it found (the file changed on disk
// since it was read, the file gone, a limit exceeded, the reason a write failed) and reports its
// progress to a callback. The window asks the questions, shows the messages and the progress,
// and calls it again with the answer.
//
// A save writes the file and changes nothing of the document but its save point and its file
// (path, date, identity): what the file holds besides (counts, the default row height, the column
// words) is worked out for the file only. Every write builds the file a piece at a time and
// commits it through QSaveFile, so the old file stays whole until the new one is complete; a
// failed write leaves the document as it was, changed. Right before the new file takes the old
// one's place, the save looks again, under a lock that other copies of the program take too,
// whether the file is still the version the document read or wrote: of two copies saving one
// file at once, the later is told, and writes nothing. Every read takes the whole file and checks
// it completely before the document changes; the document then takes the table read in one step
// (its listeners hear one reset) and its save point.

#include "docfile/DocumentFile.h"
#include "model/DocumentSettings.h"
#include "fw/core/FileIdentity.h"

#include <QFile>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace model {
class TableDocument;
class TableModel;
} // namespace model

// What the storage needs of the view showing the document, taken when a command starts. The
// rest (whether it has columns, its cells) is the document's: a save reads the table itself,
// after the window stored what its editor holds.
struct StorageView {
    int32_t defaultRowHeight = 0;     // kept with the document
    int32_t defaultColumnWidth = 100; // for a column the file gives no width
};

// The preferences a save or a load follows, as they are when it starts.
struct StoragePreferences {
    int32_t positionOnlyOnSave = 0; // 1: the window's place is written by an explicit save only
    int32_t scrollWithPosition = 0; // 1: the scroll offsets go with the window's place
    int32_t highlight = 0x3875D7;   // the system's selection colour (0x00RRGGBB), for older files
};

class DocumentStorage {
public:
    // How far a long read or write has come (done of total); false: the person gave it up, and
    // everything stays as it was.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    DocumentStorage(model::TableDocument &document, StorageView view, StoragePreferences prefs = {});

    // ---- saving -------------------------------------------------------------------------------
    enum class SaveStatus {
        Saved,          // the document's save point is set and its file is the one written
        Cancelled,      // given up (progress or the Shift-JIS question): nothing written
        FileGone,       // the document's file is not there any more: nothing written
        ChangedOnDisk,  // the file holds a version this document did not read or write (or
                        // another copy of the program is putting one in place, or a new file
                        // appeared where mustBeNew expected none): nothing written
        TooManyColumns, // a file the program would refuse to open again: nothing written
        TooLarge,       // more than a file can hold: nothing written
        Failed,         // the file would not take the bytes, or its folder no new file
                        // (the file is never written over in place): why says why
    };
    struct SaveResult {
        SaveStatus status = SaveStatus::Failed;
        QString why;
        bool saved() const { return status == SaveStatus::Saved; }
    };
    // The question a save asks before characters Shift-JIS lacks go into the file as "?": true
    // writes them so. None: such a save is given up.
    using ReplaceUnmappable = std::function<bool(const QList<docfile::Unmappable> &where)>;
    struct SaveOptions {
        bool newFile = false;          // the path was chosen anew: it takes the document's type
        bool overwriteChanged = false; // the person agreed to write over another version
        // The path named nothing when it was chosen, so nobody was asked about writing over a
        // file there: the file is made only while nothing is there yet. One that another program
        // (another copy saving under the same new name) put there meanwhile is ChangedOnDisk.
        bool mustBeNew = false;
        Progress goOn;                 // counts the cells written; it is first told (0, cells)
        ReplaceUnmappable replaceUnmappable;
    };
    // File > Save: writes the document to its own file. FileGone when it has none on the disk,
    // ChangedOnDisk (unless agreed) when the file is another version than the one read or
    // written last.
    SaveResult save(const SaveOptions &options);
    // Writes the document to path (Save As, or a file chosen after a question), which becomes the
    // document's file when written. ChangedOnDisk (unless agreed) when path is the document's own
    // file, under its name or another, and holds another version than the one read or written.
    SaveResult saveTo(const QString &path, const SaveOptions &options);
    // The document as the file will hold it.
    docfile::Document snapshot() const;

    // ---- loading ------------------------------------------------------------------------------
    // A document file read and checked whole, not in the document yet: its settings may still be
    // changed (a font that is not installed) before its cells are decoded into a table.
    struct Reading {
        enum Status { Read,
                      Cancelled,
                      Refused } status = Refused;
        // Refused: the message and its explanation (the file is named first).
        QString message;
        QString explanation;
        QString path;
        DocumentSettings settings;
        QList<QByteArray> stringsRead;
        // What follows is the file's own: the cells are decoded from the open file.
        std::unique_ptr<QFile> file;
        docfile::Document doc;
        fw::FileIdentity readId;
    };
    // Reads and checks the document file at path: readingGoOn is told of the file's pieces (few
    // and large), checkingGoOn of the rows checked (many), both on one scale of 1000.
    Reading read(const QString &path, const Progress &readingGoOn, const Progress &checkingGoOn) const;
    // Decodes what was read into a table of the kind asked for (multi-line or single-line), rows
    // never measured taking rowHeight. Refused (reading.message) when the file changed under the
    // decoding; nothing when cancelled.
    std::unique_ptr<model::TableModel> decode(Reading &reading, bool multiLine, int32_t rowHeight,
                                              const Progress &goOn) const;
    // The document takes what was read: its table (its listeners hear one reset), its settings,
    // path, date and identity, and its save point; changed when the reading had to change
    // something (changedByReading: a font that is not installed).
    void adopt(Reading &reading, std::unique_ptr<model::TableModel> table, bool changedByReading);

    // ---- the window place kept with the file ----------------------------------------------------
    // Whether a save (explicit) or a close writes the place: when the document has a file on the
    // disk, and on closing only when the preference says so.
    bool keepsPlace(bool explicitSave) const;
    // Stores the view's bounds and scroll offsets (when the preference keeps them; else 0, 0)
    // with the document's file, when keepsPlace. A place written on closing puts the file's date
    // back, on the version this document read or wrote only.
    void SavePlace(const QRect &bounds, const QPoint &scroll, bool explicitSave) const;
    // The place stored with the document's file: bounds (a missing or empty size: none), as
    // stored, and scroll offsets (when the preference keeps them).
    struct StoredBounds {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    struct StoredPlace {
        std::optional<StoredBounds> bounds;
        std::optional<QPoint> scroll;
    };
    StoredPlace storedPlace() const;

    // The messages of this part of the program.
    static QString lostFileMessage() { return QStringLiteral("ファイルを見失いました。別名で保存しますか？"); }
    static QString writeFailedMessage() { return QStringLiteral("ファイルを保存できませんでした。"); }
    // The question before a save writes over a file that another program changed.
    static QString changedFileMessage(const QString &name)
    {
        return QStringLiteral("「%1」は、開いたあとにほかのプログラムで変更されています。上書き保存しますか？").arg(name);
    }
    static QString changedFileExplanation()
    {
        return QStringLiteral("上書き保存すると、ほかのプログラムによる変更は失われます。");
    }
    static QString unmappableMessage()
    {
        return QStringLiteral("Shift-JISで保存できない文字が含まれています。");
    }
    // Where characters Shift-JIS lacks were found, as the question names them.
    static QString unmappableExplanation(const QList<docfile::Unmappable> &where);

private:
    // Whether path is the document's own file, under its name or another, with a version of it
    // known (read or written).
    bool isOwnFile(const QString &path) const;
    // Whether path is the document's own file and holds another version of it than the one it
    // read or wrote last.
    bool changedSinceRead(const QString &path) const;
    // Whether the file can hold the table (a table of more columns than open takes is not written).
    bool fitsTheFile() const;
    // Writes the document to path; mayReplace is asked last, right before the new version takes the
    // old one's place (false: ChangedOnDisk, nothing written).
    SaveResult writeTo(const QString &path, const SaveOptions &options, const std::function<bool()> &mayReplace);
    // The columns the file holds: none while the document has only its placeholder column.
    int32_t storedColumns() const;

    model::TableDocument &doc_;
    StorageView view_;
    StoragePreferences prefs_;
};

namespace docstorage {
// String settings as bytes in the file and text in the window: UTF-8 when the bytes are valid
// UTF-8, else Shift-JIS.
QString prefSText(const QByteArray &bytes);
QByteArray prefSBytes(const QString &text);
} // namespace docstorage
