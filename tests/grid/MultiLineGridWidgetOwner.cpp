/*
 * A test window that hosts a TestGrid over a document whose row height mode is set to 2, together
 * with a frameless text editor and a vertical scroll bar, and records the grid's signals as lines
 * in `log` for tests to compare. The editor and the bar reach the grid only through the `opened`
 * handler, so everything is connected before `open()` is called last. The bar's value drives the
 * grid's scroll position. `fill` builds a table of numbered texts in 100-pixel columns, and
 * `render` forces a redraw and returns what the grid shows.
 */
#include "grid/MultiLineGridWidgetOwner.h"
#include "support/TableRows.h"

GridOwner::GridOwner(int w, int h, bool attachHandlers)
{
    // The window reaches 30 pixels past the grid's right edge and 10 below it, which leaves room
    // for the 16-pixel bar placed 4 pixels to the grid's right.
    resize(kLeft + w + 30, kTop + h + 10);
    document.editSettings([](DocumentSettings &s) { s.setRowHeightMode(2); });
    document.setSavePoint();
    grid = new TestGrid(document, this);
    grid->setGeometry(kLeft, kTop, w, h);
    edit = new QPlainTextEdit(this);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setGeometry(251, -8, 80, 22);
    vbar = new QScrollBar(Qt::Vertical, this);
    vbar->setGeometry(kLeft + w + 4, kTop, 16, h);
    grid->painter().setOwner(this);
    // This handler is connected before `open()` at the end of the constructor, so the one "Open"
    // log entry and the editor and bar hand-over happen during construction.
    QObject::connect(grid, &MultiLineGridWidget::opened, grid, [this] {
        grid->setEditor(edit);
        grid->setRowScrollBar(vbar);
        log << QStringLiteral("Open");
    });
    // Moving the bar scrolls the grid; tests set the bar's value and read the grid's scroll
    // position back.
    QObject::connect(vbar, &QScrollBar::valueChanged, vbar, [this](int v) { grid->setScrollPosition(v); });
    if (attachHandlers) {
        // Rows past the table's row count get no colour. Stripes tint even rows, and the highlight
        // colour is set after the stripe, so inside the block the highlight wins.
        background = [this](fw::Graphics &g, int r, int c) {
            if (r > grid->table().rows())
                return;
            if (stripes && r % 2 == 0)
                g.setForeColor(stripeColor);
            if (highlight && r >= hr1 && r <= hr2 && c >= hc1 && c <= hc2)
                g.setForeColor(QColor(0x33, 0x66, 0xCC));
        };
        textColour = [this](fw::Graphics &g, int, int) { g.setForeColor(textColor); };
        // The block is reported only when both `highlight` and `nameBlock` are on; otherwise it
        // returns false and leaves the four references untouched.
        block = [this](int &r1, int &c1, int &r2, int &c2) {
            if (!highlight || !nameBlock)
                return false;
            r1 = hr1;
            c1 = hc1;
            r2 = hr2;
            c2 = hc2;
            return true;
        };
        QObject::connect(grid, &MultiLineGridWidget::cellClicked, grid, [this](int r, int c, int x, int y) {
            log << QStringLiteral("CellClick %1 %2 %3 %4").arg(r).arg(c).arg(x).arg(y);
            // The editor opens on a clicked cell unless it is a check box or Shift was held, so
            // shift-clicks and check box toggles leave no cell in editing.
            if (openEditorOnClick && grid->cells().cellType(r, c) != model::ColumnKind::CheckBox && !(grid->lastModifiers() & Qt::ShiftModifier))
                grid->editCell(r, c);
        });
        QObject::connect(grid, &MultiLineGridWidget::checkBoxClicked, grid,
                         [this](int r, int c) { log << QStringLiteral("CellAction %1 %2").arg(r).arg(c); });
        QObject::connect(grid, &MultiLineGridWidget::cellLostFocus, grid,
                         [this](int r, int c) { log << QStringLiteral("CellLostFocus %1 %2").arg(r).arg(c); });
        QObject::connect(grid, &MultiLineGridWidget::cellTextChanged, grid,
                         [this](int r, int c) { log << QStringLiteral("CellTextChange %1 %2").arg(r).arg(c); });
        QObject::connect(grid, &MultiLineGridWidget::mousePressed, grid,
                         [this](int x, int y) { log << QStringLiteral("MouseDown %1 %2").arg(x).arg(y); });
        QObject::connect(grid, &MultiLineGridWidget::mouseReleased, grid,
                         [this](int r, int c) { log << QStringLiteral("MouseUp %1 %2").arg(r).arg(c); });
        // Every mouse move resets the cursor to an arrow, so only the grid's own row-edge handling
        // shows another shape.
        QObject::connect(grid, &MultiLineGridWidget::mouseMoved, grid, [this](int, int) { grid->setCursor(Qt::ArrowCursor); });
        QObject::connect(grid, &MultiLineGridWidget::focusLost, grid, [this] { log << QStringLiteral("LostFocus"); });
    }
    grid->open();
}

void GridOwner::fill(int rows, int cols, int borders)
{
    // The column count is set before the widths so that one "100" entry is given for each of the
    // `cols` columns.
    grid->table().setColumnCount(cols);
    QStringList widths;
    for (int c = 0; c < cols; ++c)
        widths << QStringLiteral("100");
    grid->showColumnWidths(widths.join(QLatin1Char(',')));
    grid->cells().setTextSize(12);
    for (int r = 0; r < rows; ++r)
        tablerows::addRow(*grid, QString());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid->cells().setCell(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
    grid->setBorders(borders, borders);
}

QImage GridOwner::render()
{
    // The redraw runs before the image is read, so the picture reflects the current table and not
    // an earlier frame.
    grid->forceRedraw();
    return grid->screenImage();
}
