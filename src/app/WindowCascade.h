#pragma once
// Where new document windows open. A window with no place of its own (a new document, an import,
// a document that kept no position) opens a title bar's height right of and below the last
// window placed so, as desktop editors cascade them, so that no two sit exactly on top of each
// other; a place another document window already stands at is passed over. A window that would
// reach past the bottom of the screen's available area starts a new diagonal at the top, one
// step further right; past the right edge, the cascade starts over at the top left. A window that
// opens at the place its document kept is moved a step too where it would hide another window
// whole.

#include <QMargins>
#include <QPoint>
#include <optional>

class QWidget;

class WindowCascade {
public:
    // Gives w, not yet shown, its place in the cascade: the place of its contents (frame apart).
    void place(QWidget *w);
    // Moves w, not yet shown and standing at its stored place, by cascade steps (down and right,
    // else up and left) until it hides no open document window whole, on the screen.
    void keepOthersInSight(QWidget *w);

private:
    std::optional<QPoint> last_; // where the last window placed so stands
    int column_ = 0;             // the diagonals started anew at the top
};
