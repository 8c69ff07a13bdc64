#pragma once
// Saving, Save As, the lost-file prompt, closing with unsaved changes, loading, the column
// information on load and the window position, for a document window of either kind. The window
// owns the table document (table, settings, file and changed state); its table is what is
// written, and a file is read into a table of the window's kind that the document then takes.
//
// Every write builds the whole file in memory and commits it through QSaveFile, so the old file
// stays whole until the new one is complete; a failed write is reported and the document stays
// changed. Every read takes the whole file and checks it completely before the window changes.

#include "docfile/DocumentFile.h"

#include <QString>
#include <cstdint>

class ListWinBase;
namespace model {
class TableModel;
}
class QWidget;

class DocumentStorage {
public:
    explicit DocumentStorage(ListWinBase &window) : w(window) {}

    // Outcome of the lost-file check.
    enum FindFile : int32_t { Abandon = 0, NewFile = 1, AsGiven = 2 };

    // ---- saving -------------------------------------------------------------------------------
    // File > Save / Save As: the save, then the position (explicit) and the Window-menu name.
    bool FileSaveAction(bool saveAs);
    // True when the document counts as saved; false when cancelled or the write failed.
    bool SaveFile(const QString &suggestedName, bool saveAs);
    // Settles the target (lost-file check) and writes; false when nothing was written.
    bool SaveContent(bool overwrite);
    FindFile SaveContentFindFile(bool overwrite);
    // Packs the grid's column arrays into pRinfo (only while the header has real columns).
    void SaveContentRinfo();
    // The document as the file will hold it (settings 1, 2 and 7 refreshed in the window too).
    docfile::Document snapshot();

    // ---- closing ------------------------------------------------------------------------------
    // True keeps the window open.
    bool CloseWin();

    // ---- loading ------------------------------------------------------------------------------
    // Loads pIdxPath into the window; false (with the message shown) when the file is refused, in
    // which case the window is as it was before.
    bool LoadFile();
    // The start-up's road for a document file: LoadFile, then LoadFileRscs when it was loaded;
    // changedByReading tells whether reading had to change something of what the file holds.
    bool LoadDocument(bool *changedByReading = nullptr);
    void LoadFileDefaultCng();
    QString LoadFileFontName();
    // The column looks of the column words (and the text colours) into the table being loaded.
    void LoadFileRowInfo(const QList<int32_t> &rinfo, const QList<int32_t> &colours, model::TableModel &table);

    // ---- position -----------------------------------------------------------------------------
    void SaveFileRscs(bool explicitSave);
    void LoadFileRscs();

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
    // Asks, while path holds a version of the document's file that this window did not read or
    // write, whether to write over it. True: write path, which names another file (chosenAnew)
    // when the person chose 別名で保存...; false: the save is given up.
    bool confirmOverwrite(QString &path, bool &chosenAnew);
    bool writeTo(const QString &path);
    bool chooseFile(const QString &suggested, QWidget *parent, QString &chosen);

    ListWinBase &w;
};

namespace docstorage {
// String settings as bytes in the file and text in the window: UTF-8 when the bytes are valid
// UTF-8, else Shift-JIS.
QString prefSText(const QByteArray &bytes);
QByteArray prefSBytes(const QString &text);
} // namespace docstorage
