// The canvas grid: the default row height and what it does to the rows in each RowHeightMode,
// and a row following its lines as they are typed and stored (mode 1).
//
// Assigning the default height sets every row by the mode: 0 the default itself, 1 the default
// once for each line of the row's tallest cell, so that a row of three lines stands as high as
// three one-line rows and an edit that adds a line grows its row by one default height. The
// window assigns it at the end of every command and on every resize, mostly with the height and
// mode it had; a table may hold millions of rows. So the grid remembers the height, mode and
// column count it last fitted the rows to, and while those stay the same it fits only the rows
// whose texts or heights changed since (the table notes them); the result is the same as fitting
// every row again. The heights go to the table in one operation of its own (ColumnTable::
// fitRowHeights), which tells its listeners once. They are the document's, as its texts are (a
// save writes them): a fit that changes one changes the document as an edit does, so the file a
// save writes depends on the document and what its person did, never on whether, or in which
// window, a fit ran; a fit that finds every row as it should be changes nothing.
#include "grid/MultiLineGridWidget.h"

#include "grid/MultiLineGridWidgetText.h"
#include "model/ColumnTable.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <climits>

namespace {

// Heights and sizes come from documents; a product or sum beyond the int range saturates
// instead of wrapping into a negative height.
int saturated(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

} // namespace

int MultiLineGridWidget::rowHeightForLines(int lines) const
{
    // A row's height saturates within the int range (a cell of a thousand million lines); the
    // running sums of the heights are 64-bit, so even rows that tall add up without wrapping.
    return saturated(int64_t(defaultRowHeight_) * std::max(lines, 1));
}

int MultiLineGridWidget::linesOfRow(int row) const
{
    int m = 0;
    for (int c = 0; c < columnCount(); ++c)
        m = std::max(m, grid::lineCount(cellView(row, c)));
    return m;
}

void MultiLineGridWidget::setDefaultRowHeight(int height)
{
    defaultRowHeight_ = height;
    if (rowHeightMode_ != 0 && rowHeightMode_ != 1) {
        fitted_ = false;
        return;
    }
    const int rows = table_.heights().size();
    const int columns = columnCount();
    std::vector<model::ChangedRows::Span> spans;
    bool whole = !fitted_ || fittedMode_ != rowHeightMode_ || fittedHeight_ != height || fittedColumns_ != columns;
    if (!whole) {
        spans = table_.rowsChangedSinceFit(rowHeightMode_ == 1);
        // Past a quarter of the rows one pass over all of them is the cheaper road.
        int64_t changed = 0;
        for (const model::ChangedRows::Span &s : spans)
            changed += int64_t(s.last) - s.first + 1;
        whole = changed > rows / 4;
    }
    if (whole) {
        if (rowHeightMode_ == 0) {
            table_.fitRowHeights(height);
        } else {
            std::vector<int> lines(size_t(rows), 0);
            for (int c = 0; c < columns; ++c)
                table_.cellTexts().maxLines(c, lines);
            for (int &h : lines)
                h = rowHeightForLines(h);
            if (editRow_ >= 0 && editRow_ < rows)
                lines[size_t(editRow_)] = fittedHeight(editRow_, lines[size_t(editRow_)]);
            table_.fitRowHeights(std::move(lines));
        }
    } else {
        std::vector<std::pair<int, int>> fits;
        for (const model::ChangedRows::Span &s : spans)
            for (int r = s.first; r <= s.last; ++r)
                fits.emplace_back(r, rowHeightMode_ == 0 ? height : fittedHeight(r, rowHeightForLines(linesOfRow(r))));
        table_.fitRowHeights(fits);
    }
    fitted_ = true;
    fittedMode_ = rowHeightMode_;
    fittedHeight_ = height;
    fittedColumns_ = columns;
}

void MultiLineGridWidget::fitRowHeight(int row, int column, const QString &text)
{
    if (rowHeightMode_ != 1)
        return;
    int m = 0;
    for (int c = 0; c < columnCount(); ++c)
        m = std::max(m, grid::lineCount(c == column ? model::CellView(text) : cellView(row, c)));
    // The row stands as high as its lines, taller or lower than the editor left it.
    const int h = rowHeightForLines(m);
    if (table_.heights().at(row) != h) {
        table_.setRowHeight(row, h);
        forceRedraw();
    }
}

void MultiLineGridWidget::followLines()
{
    if (rowHeightMode_ != 0 && rowHeightMode_ != 1)
        return;
    setDefaultRowHeight(defaultRowHeight_);
    // A command that left the editor open with lines its cell does not hold yet (one that does
    // not store the editor) leaves its row as tall as the editor.
    growRowForEditor();
}

int MultiLineGridWidget::editorLineCount() const
{
    // A paragraph of the edit field is a line of the cell.
    const qsizetype lines = editor_->document()->blockCount() + (windowed_ ? breaksOutsidePart_ : 0);
    return int(std::min<qsizetype>(lines, INT_MAX));
}

bool MultiLineGridWidget::editorFollowedByRow() const
{
    return rowHeightMode_ == 1 && editor_ && editRow_ >= 0 && editColumn_ >= 0 && editRow_ < table_.heights().size() &&
           editColumn_ < columnCount();
}

int MultiLineGridWidget::fittedHeight(int row, int stored) const
{
    return row == editRow_ && editorFollowedByRow() ? std::max(stored, rowHeightForLines(editorLineCount())) : stored;
}

void MultiLineGridWidget::growRowForEditor()
{
    if (!editorFollowedByRow())
        return;
    // Only growth: a line taken away while typing leaves the row as it is until the text is
    // stored, when the row takes the height of the lines it then holds.
    const int h = rowHeightForLines(editorLineCount());
    if (table_.heights().at(editRow_) >= h)
        return;
    table_.setRowHeight(editRow_, h);
    // The rows below move down at once, as when a stored text grows its row.
    forceRedraw();
    followEditor();
}
