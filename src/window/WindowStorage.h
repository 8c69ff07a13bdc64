#pragma once
// The window's side of storing its document: it hands the document, the view's facts and the
// preferences to DocumentStorage, asks the questions (the file name, the lost file, the file
// changed on disk, the close question), shows the messages and the progress, shows what a load
// read, follows a save's new file with its title and Window-menu entry, and keeps its place
// (bounds and scroll offsets) with the file.

#include "storage/DocumentStorage.h"

#include <QPoint>
#include <QString>
#include <cstdint>

class DocumentWindow;
struct DocumentListEntry;
class StatusLine;
class WindowControls;

// A part of the document window (DocumentWindow::storage()): besides the window's public face
// (its document, title, source file, kind, settings, grid columns and bounds) it reaches only the
// parts the window hands it.
class WindowStorage {
public:
    // The storage reads the window's controls (the grid that shows what a load read, its scroll
    // offsets kept with the window's place), tells the table's size on its status line, and tells
    // the window's entry in the list of documents of a new name and of the window closing.
    WindowStorage(DocumentWindow &window, const WindowControls &controls, StatusLine &statusLine,
                  const DocumentListEntry &listEntry)
        : w(window), controls_(controls), statusLine_(statusLine), listEntry_(listEntry)
    {
    }
    WindowStorage(const WindowStorage &) = delete;
    WindowStorage &operator=(const WindowStorage &) = delete;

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
    // The window was moved or resized: the place stored with the document no longer is its own.
    void placeChanged() { place_.changedSinceStored = true; }
    // Whether the window was moved or resized since its place was last stored with the document.
    bool placeChangedSinceStored() const { return place_.changedSinceStored; }

private:
    // The grid's scroll offsets kept with the window's place in its file: read from the file
    // when it opens, taken from the grid at a save, stored again when the window closes.
    QPoint scrollKeptWithPlace() const { return QPoint(place_.scrollX, place_.scrollY); }
    void keepScrollWithPlace(QPoint offsets)
    {
        place_.scrollX = offsets.x();
        place_.scrollY = offsets.y();
    }
    // The window's place was stored with the document as it is now.
    void placeStored() { place_.changedSinceStored = false; }

    // The view's facts and the preferences as they are now.
    StorageView view() const;
    DocumentStorage storage() const;
    // The save dialog, over the document's window, in the document's folder (or the imported
    // text's, or the preferences' documents folder, else home); false when cancelled.
    bool chooseFile(const QString &suggested, QString &chosen) const;
    // Writes path under a progress window, asking before characters Shift-JIS lacks become "?";
    // a refusal or failure is told. What came of it (ChangedOnDisk and FileGone: nothing written
    // nor told). mustBeNew: see DocumentStorage::SaveOptions.
    DocumentStorage::SaveStatus write(DocumentStorage &s, const QString *path, bool newFile, bool overwriteChanged,
                                      bool mustBeNew = false);
    // Saves to path, asking while it holds a version of the document's file that this document
    // did not read or write whether to write over it; 別名で保存... chooses another file.
    bool saveChosen(DocumentStorage &s, QString path, bool newFile);
    // The window's title and the file it stands for follow the document's file after a save.
    void followFile(const QString &before);

    DocumentWindow &w;
    const WindowControls &controls_;
    StatusLine &statusLine_;
    const DocumentListEntry &listEntry_;
    // The window position as stored with the document.
    struct WindowPlace {
        int32_t scrollX = 0; // scroll position as stored with the window position
        int32_t scrollY = 0;
        bool changedSinceStored = false; // resized since the position was last written
    };
    WindowPlace place_;
};
