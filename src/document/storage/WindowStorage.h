#pragma once
// The storage methods of the document windows, for either kind: what the windows' menu
// handlers, close event and start-up call. Each builds the storage road (DocumentStorage) over
// the window and the hooks of its own grid.

#include "document/storage/DocumentStorage.h"

#include <QString>
#include <cstdint>
#include <memory>

class ListWinBase;
class StorageHooks;

namespace WindowStorage {

// The grid side of the window: the list box grid of a ListWin, the canvas grid of a ListWinM.
std::unique_ptr<StorageHooks> hooksFor(ListWinBase &w);

// _FileSave_Action (saveAs false) and _FileSaveAs_Action (saveAs true); always false.
bool FileSaveAction(ListWinBase &w, bool saveAs);
bool SaveFile(ListWinBase &w, const QString &suggestedName, bool saveAs);
// Event_CancelClose: true keeps the window open.
bool CloseWin(ListWinBase &w);
// InitApp for a document file: true when it was loaded; then LoadFileRscs.
bool LoadFile(ListWinBase &w);
// The start-up's road for a document file: LoadFile, then LoadFileRscs when it was loaded.
bool LoadDocument(ListWinBase &w);
void LoadFileRscs(ListWinBase &w);
void SaveFileRscs(ListWinBase &w, bool explicitSave);

} // namespace WindowStorage
