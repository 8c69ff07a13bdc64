#pragma once
// The window of a multi-line document: its grid (gridView) is drawn on a canvas (MultiLineGridWidget), with
// the cell editor (cellEditField), the row scroll bar (rowScrollBar) and the redraw button
// (redrawButton); its header "head" is a MultiLineHeader.

#include "window/DocumentWindow.h"
#include "grid/MultiLineHeader.h"
#include "grid/MultiLineGridWidget.h"

#include <QUrl>
#include <functional>

class QPainter;
class QToolButton;

class MultiLineWindow : public DocumentWindow, private MultiLineGridWidget::Owner {
    Q_OBJECT

public:
    explicit MultiLineWindow(QWidget *parent = nullptr);
    ~MultiLineWindow() override;

    // The controls "gridView" and "head" with their own types.
    MultiLineGridWidget *grid() const { return static_cast<MultiLineGridWidget *>(view_); }
    MultiLineHeader *header() const { return static_cast<MultiLineHeader *>(DocumentWindow::header()); }

    bool paintCellText(fw::Graphics &g, int32_t row, int32_t column, int32_t x, int32_t y);

    // ---- cell events (window/MultiCellEvents.cpp) ----
    bool highlightedBlockCorners(int &row1, int &column1, int &row2, int &column2) const;
    void openCellLink(int32_t row, int32_t column) override;

protected:
    void createControls() override;
    void openControls() override;

    void applyDocumentSettings() override;
    void applyGridLooks() override;

    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // The tests' reach into the cell handlers below.
    friend class DocumentWindowProbe;

    bool paintCellBackground(fw::Graphics &g, int32_t row, int32_t column);
    // ---- cell events (window/MultiCellEvents.cpp) ----
    bool onCellClick(int32_t row, int32_t column, int32_t x, int32_t y);
    void onGridMouseMove(int32_t x, int32_t y);
    // The cell editor.
    int32_t editorAlignmentFor(int32_t column) const;
    // Key commands of the cell editor; code -2 reads the keys held now.
    bool runCellKey(const QString &control, const QString &text, int32_t code = -2);
    // Where links go; tests replace it. By default the desktop's URL opener.
    static std::function<void(const QUrl &)> &linkOpener();

    // What the grid asks while it draws: the colours above and the highlighted block.
    void chooseCellBackground(fw::Graphics &g, int row, int column) override { paintCellBackground(g, row, column); }
    void chooseCellTextColour(fw::Graphics &g, int row, int column) override { paintCellText(g, row, column, 0, 0); }
    bool highlightedBlock(int &row1, int &column1, int &row2, int &column2) override
    {
        return highlightedBlockCorners(row1, column1, row2, column2);
    }
    void onCellLostFocus(int32_t row, int32_t column);
    void onCellTextChange(int32_t row, int32_t column);
    void onCheckBoxClicked(int32_t row, int32_t column);
    bool onGridMouseDown(int32_t x, int32_t y);
    void placeEditorOnClick(int32_t row, int32_t column, int32_t x, int32_t y);
    // The redraw button draws the whole grid anew.
    void onRedrawButton();
    // The grid's open links it to the cell editor, the row scroll bar and then the header; the
    // row scroll bar moves the rows.
    void linkGridControls();
    void linkRowScrollBar();
    void onRowScrollBarMoved();
    // The controls of this kind alone; what must send them events finds them by name
    // (control<QPlainTextEdit>("cellEditField")).
    QToolButton *redrawButton = nullptr;
    QPlainTextEdit *cellEditField = nullptr;
    QScrollBar *rowScrollBar = nullptr;
    // The press on the grid being handled is a contextual one (right button or Ctrl+click).
    bool gridContextPress_ = false;
    // The highlight colour, from the document settings.
    void applyHighlight();
    // The steps of createControls that take more than a few lines, called in the order the
    // controls are made (the order the focus goes through them).
    void createRedrawButton();
    void wireGridEvents(MultiLineGridWidget *g);
    void createCellEditor();
    void createRowScrollBar();
};
