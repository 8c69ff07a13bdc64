#pragma once
// A contextual menu of plain items shown at the pointer; the chosen item's text comes back
// (empty when none). An empty text in the list is a separator. In tests the choice comes from
// the scripted queue as a "menu" request whose answer text is the item.
#include <QString>
#include <QStringList>

class QMenu;

namespace fw {

QString PopupMenu(QMenu *menu, const QStringList &items);
// The last menu, shown on a press, took that press's release itself: no release of the click
// is still to come. A scripted menu never does (its press's release is still on its way).
bool PopupMenuTookRelease();

} // namespace fw
