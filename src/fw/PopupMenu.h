#pragma once
// A contextual menu shown at the pointer; the index of the chosen item comes back (-1 when none).
// In tests the choice comes from the scripted queue as a "menu" request, whose widget is the menu
// itself, filled: the answer's act may trigger one of its items, else its text names the item.
// A disabled item is never chosen.
#include <QList>
#include <QString>

class QMenu;

namespace fw {

struct PopupItem {
    QString text;     // empty: a separator
    QString shortcut; // as the menu bar writes it ("Cmd+J"), or empty
    bool enabled = true;
};

int PopupMenu(QMenu *menu, const QList<PopupItem> &items);
// The last menu, shown on a press, took that press's release itself: no release of the click
// is still to come. A scripted menu never does (its press's release is still on its way).
bool PopupMenuTookRelease();

} // namespace fw
