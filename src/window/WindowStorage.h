#pragma once
// The window's side of storing its document: it hands the document, the view's facts and the
// preferences to DocumentStorage, asks the questions (the file name, the lost file, the file
// changed on disk, the close question), shows the messages and the progress, shows what a load
// read, follows a save's new file with its title and Window-menu entry, and keeps its place
// (bounds and scroll offsets) with the file.

#include "storage/DocumentStorage.h"

#include <QString>

class DocumentWindow;

class WindowStorage {
public:
    explicit WindowStorage(DocumentWindow &window) : w(window) {}

    // ---- saving -------------------------------------------------------------------------------
    // File > Save / Save As: the save, then the position (explicit) and the Window-menu name.
    bool saveCommand(bool saveAs);
    // True when the document counts as saved; false when cancelled or the write failed. A first
    // save suggests suggestedName.
    bool save(const QString &suggestedName, bool saveAs);

    // ---- closing ------------------------------------------------------------------------------
    // True keeps the window open.
    bool refusesToClose();

    // ---- loading ------------------------------------------------------------------------------
    // Loads sourceFile into the window; false (with the message shown) when the file is refused, in
    // which case the window is as it was before.
    bool loadFile();
    // The start-up's road for a document file: loadFile, then restorePlace when it was loaded.
    // The load sets the document's save point (changed only when reading had to change
    // something of what the file holds).
    bool loadDocument();

    // ---- position -----------------------------------------------------------------------------
    void storePlace(bool explicitSave);
    void restorePlace();

private:
    // The view's facts and the preferences as they are now.
    StorageView view() const;
    DocumentStorage storage() const;
    // The save dialog, over the document's window, in the document's folder (or the imported
    // text's, or the preferences' documents folder, else home); false when cancelled.
    bool chooseFile(const QString &suggested, QString &chosen) const;
    // Writes path under a progress window, asking before characters Shift-JIS lacks become "?";
    // a refusal or failure is told. What came of it (ChangedOnDisk and FileGone: nothing written
    // nor told).
    DocumentStorage::SaveStatus write(DocumentStorage &s, const QString *path, bool newFile, bool overwriteChanged);
    // Saves to path, asking while it holds a version of the document's file that this document
    // did not read or write whether to write over it; 別名で保存... chooses another file.
    bool saveChosen(DocumentStorage &s, QString path, bool newFile);
    // The window's title and the file it stands for follow the document's file after a save.
    void followFile(const QString &before);

    DocumentWindow &w;
};
