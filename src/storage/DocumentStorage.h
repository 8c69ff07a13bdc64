#pragma once
// Saving, Save As, the lost-file and changed-file questions, loading and the window place kept
// with the file, for a table document. It works on the document (its table, settings, file and
// changed state) and on the few facts of the view that the file holds or that name the file
// (StorageView), all given as values: it knows no window. The window that shows the document
// gives it an owner for its dialogs (messages, the save dialog, the questions), shows what a load
// read and follows a save's new file with its title.
//
// A save writes the file and changes nothing of the document but its save point, its file (path,
// date, identity) when a new one was chosen or written, and a font it falls back to: what the file
// holds besides (counts, the default row height, the column words) is worked out for the file
// only. Every write builds the whole file in memory and commits it through QSaveFile, so the old
// file stays whole until the new one is complete; a failed write is reported and the document
// stays changed. Every read takes the whole file and checks it completely before the document
// changes.

#include "docfile/DocumentFile.h"
#include "model/DocumentSettings.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
namespace model {
class TableDocument;
class TableModel;
}

// What the storage needs of the view showing the document, taken when a command starts.
struct StorageView {
    QWidget *owner = nullptr;            // owner of messages, questions and progress windows
    QWidget *saveDialogParent = nullptr; // the save dialog's parent (none: it stands alone)
    QString title;                       // the view's title: the name a first save suggests
    QString importedFrom;                // the text file an imported document was read from
    bool hasColumns = false;             // the view shows the table's columns, not a placeholder
    int32_t defaultRowHeight = 0;        // kept with the document
    int32_t defaultColumnWidth = 100;    // for a column the file gives no width
    // The cells as the view shows them (an edit in progress counts); none: the table's own.
    std::function<QStringView(int32_t, int32_t)> cellText;
};

class DocumentStorage {
public:
    DocumentStorage(model::TableDocument &document, StorageView view);

    // Outcome of the lost-file check.
    enum FindFile : int32_t { Abandon = 0, NewFile = 1, AsGiven = 2 };

    // ---- saving -------------------------------------------------------------------------------
    // File > Save / Save As. True when the document counts as saved: its save point is set and
    // its file is the one written (its path may be new). False when cancelled or the write
    // failed: the document is as it was.
    bool SaveFile(bool saveAs);
    // Settles the target of a save over the document's own file (lost-file and changed-file
    // questions) and writes; false when nothing was written.
    bool SaveContent(bool overwrite);
    FindFile SaveContentFindFile(bool overwrite);
    // The document as the file will hold it.
    docfile::Document snapshot() const;

    // ---- loading ------------------------------------------------------------------------------
    // A table read from a file, for the view to show, with the row metrics of the document's
    // font.
    struct Loaded {
        std::unique_ptr<model::TableModel> table;
        int32_t rowHeight = 0;
        int32_t margin = 0;
    };
    // Reads the document file at path into a table of the kind asked for (multi-line or
    // single-line); the document takes the file's settings, path, date and identity. Nothing
    // (with the message shown) when the file is refused or the open cancelled; the document is
    // then as it was. The document counts as changed when reading had to change something (a
    // font that is not installed).
    std::optional<Loaded> LoadFile(const QString &path, bool multiLine);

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

private:
    // Whether path is the document's own file and holds another version of it than the one it
    // read or wrote last.
    bool changedSinceRead(const QString &path) const;
    // Asks, while path holds a version of the document's file that this document did not read
    // or write, whether to write over it. True: write path, which names another file
    // (chosenAnew) when the person chose 別名で保存...; false: the save is given up.
    bool confirmOverwrite(QString &path, bool &chosenAnew);
    bool writeTo(const QString &path);
    bool chooseFile(const QString &suggested, QWidget *parent, QString &chosen);
    // Settings an older file lacks, and every setting held to what the dialogs allow.
    static void fillOlderDefaults(DocumentSettings &settings);
    // A font that is not installed is told about and replaced by osaka; true when replaced.
    bool replaceMissingFont(DocumentSettings &settings);
    // The columns the file holds: none while the view shows a placeholder column.
    int32_t storedColumns() const;

    model::TableDocument &doc_;
    StorageView view_;
};

namespace docstorage {
// String settings as bytes in the file and text in the window: UTF-8 when the bytes are valid
// UTF-8, else Shift-JIS.
QString prefSText(const QByteArray &bytes);
QByteArray prefSBytes(const QString &text);
} // namespace docstorage
