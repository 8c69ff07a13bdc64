// The canvas grid: in-place editing in the owner's edit field. Cells keep their lines separated
// by CR; the editor shows them as its own line breaks, and the text is converted at the boundary.
#include "grid/ListBoxCanvas.h"

#include "fw/Fonts.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QFontMetrics>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <limits>

namespace {

QString toEditor(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QString fromEditor(QString s)
{
    // The editor may hand back paragraph separators for line breaks.
    s.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\r'));
    s.replace(QChar(QChar::LineSeparator), QLatin1Char('\r'));
    s.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return s;
}

} // namespace

QString ListBoxCanvas::editorText() const
{
    return ActiveCell ? fromEditor(ActiveCell->toPlainText()) : QString();
}

void ListBoxCanvas::EditCell(int row, int column)
{
    xDrawMode = 2;
    if (row < 0 || column < 0 || row > ListCount - 1 || column > xColumnCount - 1) {
        xActiveCellDone(true, true);
        return;
    }
    if (!ActiveCell)
        return;
    ActiveCell->move(ActiveCell->x(), -500);
    xActiveCellDone(false, true);
    placeEditor(row, column);
}

void ListBoxCanvas::placeEditor(int row, int column)
{
    const int64_t y0 = RowHeight.top(row), y1 = RowHeight.top(row + 1);
    const int64_t x0 = columnLeft(column), x1 = x0 + columnWidth(column);
    // Left and Top are in the editor's parent's coordinates: the grid's own place there.
    QWidget *parent = ActiveCell->parentWidget();
    const QPoint origin = parent ? parent->mapFromGlobal(mapToGlobal(QPoint(0, 0))) : pos();
    const int left = int(x0 - xScrollPositionX) + origin.x() + 1;
    ActiveCell->move(left, ActiveCell->y());
    ActiveCell->resize(std::max<int>(0, int(x1 - x0) - 1), std::max<int>(0, int(y1 - y0) - 1));
    const QFont font = fw::fontFor(TextFont, xTextSize > 0 ? xTextSize : 12);
    ActiveCell->setFont(font);
    fillingEditor_ = true;
    ActiveCell->setPlainText(toEditor(CellText(row, column)));
    fillingEditor_ = false;
    xEditRow = row;
    xEditCol = column;
    QTextCursor cur = ActiveCell->textCursor();
    cur.setPosition(0);
    ActiveCell->setTextCursor(cur);
    ActiveCell->move(ActiveCell->x(), int(y0 - xScrollPosition) + origin.y() + 1);
    matchCellLayout(font);
    ActiveCell->setFocus(Qt::OtherFocusReason);
}

int ListBoxCanvas::CharacterAt(int row, int column, int x, int y) const
{
    if (row < 0 || column < 0 || row >= ListCount || column >= ColumnCount())
        return 0;
    const QString text = CellText(row, column);
    // The point in the cell's interior, as drawCellOn lays the cell out.
    const int64_t cx = int64_t(x) - (columnLeft(column) - xScrollPositionX);
    const int64_t cy = int64_t(y) - (RowHeight.top(row) + 1 - xScrollPosition);
    // The line under the point: lines stand TextSize + 3 apart, the first one's baseline
    // TextSize below the top; a point above or below the text takes the nearest line.
    const int pitch = std::max(1, xTextSize + 3);
    const int wanted = int(std::clamp<int64_t>(cy < 0 ? 0 : cy / pitch, 0, text.count(QLatin1Char('\r'))));
    qsizetype start = 0;
    for (int i = 0; i < wanted; ++i)
        start = text.indexOf(QLatin1Char('\r'), start) + 1;
    qsizetype end = text.indexOf(QLatin1Char('\r'), start);
    if (end < 0)
        end = text.size();
    const QString line = text.mid(start, end - start);
    const QFont font = fw::fontFor(TextFont, xTextSize > 0 ? xTextSize : 12, columnBold(column),
                                   columnItalic(column), columnUnderline(column));
    const int left = lineLeft(row, column, text, line, columnWidth(column) - 1, font);
    QTextLayout layout(line, font);
    layout.beginLayout();
    QTextLine tl = layout.createLine();
    if (!tl.isValid()) {
        layout.endLayout();
        return int(start);
    }
    tl.setLineWidth(std::numeric_limits<int>::max() / 4);
    layout.endLayout();
    const int64_t at = std::clamp<int64_t>(cx - left, INT_MIN / 2, INT_MAX / 2);
    return int(start) + std::clamp(tl.xToCursor(qreal(at), QTextLine::CursorBetweenCharacters), 0, int(line.size()));
}

void ListBoxCanvas::matchCellLayout(const QFont &font)
{
    // The editor shows the text where the cell shows it: no document margin, 2 pixels in from
    // the sides, and its first baseline TextSize below the interior's top. A font whose ascent
    // is taller than that lifts the editor by the difference over the line above the cell.
    const int s = xTextSize > 0 ? xTextSize : 12;
    const QFontMetrics fm(font);
    ActiveCell->document()->setDocumentMargin(0);
    const int lift = std::max(0, fm.ascent() - s);
    ActiveCell->setContentsMargins(2, std::max(0, s - fm.ascent()), 2, 0);
    editorLift_ = lift;
    if (lift > 0) {
        ActiveCell->move(ActiveCell->x(), ActiveCell->y() - lift);
        ActiveCell->resize(ActiveCell->width(), ActiveCell->height() + lift);
    }
    editorCellHeight_ = ActiveCell->height();
    fitEditorHeight();
    if (watchedEditor_ != ActiveCell) {
        watchedEditor_ = ActiveCell;
        QObject::connect(ActiveCell, &QPlainTextEdit::textChanged, this, [this] {
            if (xEditRow < 0)
                return;
            fitEditorHeight();
            if (!fillingEditor_ && EditorTextChange)
                EditorTextChange(xEditRow, xEditCol);
        });
    }
}

void ListBoxCanvas::fitEditorHeight()
{
    // The editor's lines are as far apart as its font's lines, which may be more than the
    // cell's pitch: it then grows downwards over the rows below, as far as the grid reaches,
    // so that every line being edited can be seen.
    if (!ActiveCell || xEditRow < 0)
        return;
    const QFontMetrics fm(ActiveCell->font());
    const int lines = std::max(1, ActiveCell->document()->blockCount());
    const int need = ActiveCell->contentsMargins().top() + lines * fm.lineSpacing() + 2;
    QWidget *parent = ActiveCell->parentWidget();
    const QPoint origin = parent ? parent->mapFromGlobal(mapToGlobal(QPoint(0, 0))) : pos();
    const int room = std::max(editorCellHeight_, origin.y() + height() - ActiveCell->y());
    ActiveCell->resize(ActiveCell->width(), std::clamp(need, editorCellHeight_, room));
}

void ListBoxCanvas::followEditor()
{
    // An open editor stays over its cell while the table scrolls under it.
    if (!ActiveCell || xEditRow < 0 || xEditCol < 0 || xEditRow >= ListCount
        || xEditCol >= ColumnCount())
        return;
    QWidget *parent = ActiveCell->parentWidget();
    const QPoint origin = parent ? parent->mapFromGlobal(mapToGlobal(QPoint(0, 0))) : pos();
    const int64_t x = columnLeft(xEditCol) - xScrollPositionX + origin.x() + 1;
    const int64_t y = RowHeight.top(xEditRow) - xScrollPosition + origin.y() + 1 - editorLift_;
    ActiveCell->move(int(std::clamp<int64_t>(x, -30000, 30000)),
                     int(std::clamp<int64_t>(y, -30000, 30000)));
}

bool ListBoxCanvas::storeEditor()
{
    if (xEditRow < 0 || xEditCol < 0 || !ActiveCell || xEditRow >= ListCount
        || xEditCol >= ColumnCount() || editorText() == CellView(xEditRow, xEditCol))
        return false;
    xActiveCellDone(false, true);
    return true;
}

void ListBoxCanvas::xActiveCellDone(bool hide, bool redraw)
{
    if (hide) {
        if (ActiveCell) {
            ActiveCell->move(ActiveCell->x(), -500);
            ActiveCell->resize(1, 1);
        }
        if (xHighLight == 0)
            xDrawMode = 1;
    }
    if (xEditRow >= 0 && xEditCol >= 0 && ActiveCell && xEditRow < ListCount
        && xEditCol < ColumnCount()) {
        const QString text = editorText();
        if (text != CellView(xEditRow, xEditCol)) {
            SetCell(xEditRow, xEditCol, text);
            xRowHeightAutoResize(xEditRow, xEditCol, text);
            if (CellTextChange)
                CellTextChange(xEditRow, xEditCol);
            if (redraw)
                xDrawCell(xEditRow, xEditCol, text);
        }
    }
    if (hide) {
        xEditRow = -1;
        xEditCol = -1;
    }
}

void ListBoxCanvas::Event_LostFocus()
{
    // Handing the focus to our own in-place editor is not losing it.
    if (ActiveCell && (QApplication::focusWidget() == ActiveCell
                       || ActiveCell->isAncestorOf(QApplication::focusWidget())))
        return;
    EditCell(-1, -1);
    if (CellLostFocus)
        CellLostFocus(xRow, xCol);
    if (LostFocus)
        LostFocus();
}
