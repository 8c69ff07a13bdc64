#pragma once
// The single-line grid's mouse: what a press on the cells does (the owner hears of it first; a
// check-box cell toggles, another selects its row), whether the press being handled is a
// contextual click, and the pointer's moves and leaving, which the owner follows to set the
// cursor and the status line.

#include <QObject>

class QMouseEvent;
class QPoint;
class SingleLineGridWidget;

class SingleLineMouse : public QObject {
    Q_OBJECT

public:
    explicit SingleLineMouse(SingleLineGridWidget &grid);

    // Whether the press being handled is a contextual click (right button, or Ctrl+left).
    bool isContextualClick() const { return contextual_; }

    // ---- from the grid's events ----
    void press(const QMouseEvent &e);
    void move(const QMouseEvent &e);
    // A contextual click on the open editor is the grid's, not the edit field's: the owner hears
    // of it as of a press at pos on the viewport.
    void contextualPressOnEditor(const QPoint &pos);

Q_SIGNALS:
    // A click toggled a check-box cell.
    void checkBoxClicked(int row, int column);
    void mouseMoved(int x, int y);
    void pointerLeft();

private:
    SingleLineGridWidget &grid_;
    bool contextual_ = false;
};
