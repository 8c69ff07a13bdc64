// The canvas grid: in-place editing in the owner's edit field. Cells keep their lines separated
// by CR; the editor shows them as its own line breaks, and the text is converted at the boundary.
#include "grid/MultiLineGridWidget.h"

#include "grid/EditorLineLayout.h"
#include "grid/EditorSeeThrough.h"

#include "fw/Fonts.h"
#include "fw/Graphics.h"
#include "fw/PendingInput.h"
#include "fw/ShownText.h"
#include "model/ColumnTable.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QPlainTextEdit>
#include <QFontMetricsF>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <climits>
#include <functional>
#include <limits>

namespace {

// Lines past which a closing editor is emptied before it is parked (finishEdit).
constexpr int kLongEditorText = 4096;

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

// The edit field keeps its viewport margins to itself (its contents margins do nothing); the
// grid sets them from outside, as a subclass would.
struct EditorMargins : QPlainTextEdit {
    static void set(QPlainTextEdit *e, const QMargins &m)
    {
        void (QAbstractScrollArea::*f)(const QMargins &) = &EditorMargins::setViewportMargins;
        (e->*f)(m);
    }
    static QMargins of(const QPlainTextEdit *e)
    {
        QMargins (QAbstractScrollArea::*f)() const = &EditorMargins::viewportMargins;
        return (e->*f)();
    }
};

// The grid's own look at the editor's events, before the edit field's.
struct EditorEventHook : QObject {
    EditorEventHook(QObject *parent, std::function<bool(QEvent *)> f) : QObject(parent), hook(std::move(f)) {}
    bool eventFilter(QObject *watched, QEvent *e) override { return hook(e) || QObject::eventFilter(watched, e); }
    std::function<bool(QEvent *)> hook;
};

// A cell longer than this is edited through a part of it (EditedCellText): the part
// reaches so many characters and lines on each side of the caret, and moves once the caret
// comes closer than the margins to one of its cut ends. The margins are wider than any key
// reaches but the ones windowForKey takes first; in lines, an editor taller than them widens
// them to a page and the part to two pages more.
constexpr qsizetype kWindowedText = 20000;
// Pixels the editor may scroll past its longest line.
constexpr int kCaretRoom = 3;
constexpr qsizetype kWindowChars = 6000;
constexpr int kWindowLines = 250;
constexpr qsizetype kMarginChars = 1500;
constexpr int kMarginLines = 100;
// Lines longer than this keep their shapes in the edit field (keepShaped).
constexpr int kShapedLineChars = 256;
// Characters of context on each side of a piece of a line whose word edges are asked: an edge
// found at least this far inside the piece is where the whole line has it too.
constexpr qsizetype kWordContext = 64;

// Where Ctrl+Backspace (backwards) or Ctrl+Delete deletes to from at in text (lines joined by
// CR): the edge of the word the edit field's word keys find, asked of the caret's line only as far
// as it takes, a piece twice as long each time (a word may run over millions of characters).
qsizetype wordEdge(QStringView text, qsizetype at, bool backwards)
{
    const qsizetype lineStart = at > 0 ? text.lastIndexOf(QLatin1Char('\r'), at - 1) + 1 : 0;
    qsizetype lineEnd = text.indexOf(QLatin1Char('\r'), at);
    if (lineEnd < 0)
        lineEnd = text.size();
    for (qsizetype reach = 4096;; reach *= 2) {
        const qsizetype from = std::max(lineStart, at - (backwards ? reach : kWordContext));
        const qsizetype to = std::min(lineEnd, at + (backwards ? kWordContext : reach));
        QTextLayout layout(text.mid(from, to - from).toString());
        const int inPiece = int(at - from);
        const qsizetype edge = from + (backwards ? layout.previousCursorPosition(inPiece, QTextLayout::SkipWords) : layout.nextCursorPosition(inPiece, QTextLayout::SkipWords));
        if (backwards ? from == lineStart || edge - from >= kWordContext : to == lineEnd || to - edge >= kWordContext)
            return edge;
    }
}

} // namespace

QString MultiLineGridWidget::editorText() const
{
    return editor_ ? edit_.text() : QString();
}

bool MultiLineGridWidget::deleteWordAcrossCut(bool backwards)
{
    const QTextCursor c = editor_->textCursor();
    if (c.hasSelection())
        return false; // the key takes the selection away
    // Only a part cut inside the caret's line can end the word short.
    const qsizetype shown = editor_->document()->characterCount() - 1;
    QTextCursor word = c;
    word.movePosition(backwards ? QTextCursor::PreviousWord : QTextCursor::NextWord, QTextCursor::KeepAnchor);
    const EditedTextPart &part = edit_.part(); // as it went in: before the part is joined back in
    const bool tail = part.to < part.whole.size();
    const bool cut = backwards ? word.position() == 0 && part.from > 0 && part.whole.at(part.from - 1) != QLatin1Char('\r')
                               : word.position() == shown && tail && part.whole.at(part.to) != QLatin1Char('\r');
    if (!cut)
        return false;
    const QString &whole = edit_.wholeOfPart();
    const qsizetype at = edit_.partFrom() + c.position();
    const qsizetype edge = wordEdge(whole, at, backwards);
    edit_.removeFromPart(std::min(at, edge), std::max(at, edge));
    return true;
}

void MultiLineGridWidget::placeEditorCaret(int32_t position)
{
    if (editor_)
        edit_.setCaret(position);
}

void MultiLineGridWidget::showCellInEditor()
{
    if (!editor_ || editRow_ < 0 || editColumn_ < 0 || editRow_ >= table_.rows() || editColumn_ >= cells_->columnCount())
        return;
    edit_.show(model::CellUtf16(cells_->cellView(editRow_, editColumn_)), 0);
}

void MultiLineGridWidget::dropEditorWindow()
{
    edit_.close();
}

void MultiLineGridWidget::keepShaped(const QTextBlock &block)
{
    // The edit field shapes a line's text again every time it paints it, the caret's every blink
    // included, unless the line's layout keeps the shapes: a long line (a huge cell's part may be
    // one of thousands of characters) keeps them, so that an editor left alone costs nothing.
    if (block.isValid() && block.length() > kShapedLineChars)
        if (QTextLayout *layout = block.layout(); layout && !layout->cacheEnabled())
            layout->setCacheEnabled(true);
}

// ---- the edit field as the open edit's view -----------------------------------------------

QString MultiLineGridWidget::fieldText() const
{
    return editor_ ? fromEditor(editor_->toPlainText()) : QString();
}

qsizetype MultiLineGridWidget::fieldSize() const
{
    return editor_ ? editor_->document()->characterCount() - 1 : 0;
}

qsizetype MultiLineGridWidget::fieldCaret() const
{
    return editor_ ? editor_->textCursor().position() : 0;
}

qsizetype MultiLineGridWidget::fieldAnchor() const
{
    return editor_ ? editor_->textCursor().anchor() : 0;
}

void MultiLineGridWidget::fillField(QStringView text, qsizetype anchor, qsizetype caret, bool moving)
{
    const bool viewKept = moving && editor_->isVisible();
    const QRect caretWas = viewKept ? editor_->cursorRect() : QRect();
    const int blockWas = viewKept ? editor_->textCursor().blockNumber() : 0;
    const int topWas = viewKept ? editor_->verticalScrollBar()->value() : 0;
    // Counted only where a row follows its lines: a part moves often in a long text.
    const EditedTextPart &part = edit_.part();
    breaksOutsidePart_ = edit_.inPart() && rowHeightMode() == 1
                             ? QStringView(part.whole).first(part.from).count(QLatin1Char('\r')) +
                                   QStringView(part.whole).sliced(part.to).count(QLatin1Char('\r'))
                             : 0;
    const bool filling = fillingEditor_;
    fillingEditor_ = true;
    editor_->setPlainText(toEditor(text.toString()));
    fillingEditor_ = filling;
    for (QTextBlock b = editor_->document()->begin(); b.isValid(); b = b.next())
        keepShaped(b);
    QTextCursor c = editor_->textCursor();
    c.setPosition(int(anchor));
    c.setPosition(int(caret), QTextCursor::KeepAnchor);
    editor_->setTextCursor(c);
    if (viewKept) {
        // The caret stays where it was on the screen: the text around it moved in the field.
        QScrollBar *v = editor_->verticalScrollBar();
        v->setValue(editor_->textCursor().blockNumber() - (blockWas - topWas));
        QScrollBar *h = editor_->horizontalScrollBar();
        h->setValue(h->value() + editor_->cursorRect().left() - caretWas.left());
    }
}

void MultiLineGridWidget::selectInField(qsizetype anchor, qsizetype caret)
{
    const qsizetype shown = fieldSize();
    QTextCursor c = editor_->textCursor();
    c.setPosition(int(std::clamp<qsizetype>(anchor, 0, shown)));
    c.setPosition(int(std::clamp<qsizetype>(caret, 0, shown)), QTextCursor::KeepAnchor);
    editor_->setTextCursor(c);
    keepCaretInsideWindow();
}

void MultiLineGridWidget::copyFieldSelection()
{
    editor_->copy();
}

void MultiLineGridWidget::removeFieldSelection()
{
    QTextCursor c = editor_->textCursor();
    c.removeSelectedText();
    editor_->setTextCursor(c);
}

void MultiLineGridWidget::insertInField(const QString &text)
{
    editor_->insertPlainText(toEditor(text));
}

qsizetype MultiLineGridWidget::partThreshold() const
{
    return kWindowedText;
}

std::pair<qsizetype, qsizetype> MultiLineGridWidget::partAround(QStringView whole, qsizetype caret) const
{
    // Back to the start of a line, at most so many lines and characters before the caret; on as
    // far after it.
    return EditedTextPart::around(whole, caret, kWindowChars, std::max(kWindowLines, 2 * editorPageLines() + kMarginLines));
}

QString MultiLineGridWidget::clipboardText(QString text) const
{
    return toEditor(std::move(text));
}

void MultiLineGridWidget::changedBesideField()
{
    // A change made to the editor's text, as typing one is; its lines may need a taller row.
    growRowForEditor();
    Q_EMIT editorTextChanged(editRow_, editColumn_);
}

int MultiLineGridWidget::editorPageLines() const
{
    return editor_->viewport()->height() / std::max(1, defaultRowHeight()) + 1;
}

void MultiLineGridWidget::keepCaretInsideWindow()
{
    if (!edit_.inPart() || !editor_ || editRow_ < 0)
        return;
    const QTextCursor c = editor_->textCursor();
    const qsizetype pos = c.position();
    const qsizetype shown = editor_->document()->characterCount() - 1;
    const int line = c.blockNumber();
    const int lines = editor_->document()->blockCount();
    // A page key moves as many lines as the editor shows: they stay inside the part.
    const int margin = std::max(kMarginLines, editorPageLines() + 1);
    // Near a cut end by characters, or by lines where the part was cut by lines.
    const EditedTextPart &part = edit_.part(); // as it went in
    const bool nearHead = part.from > 0
                          && (pos < kMarginChars || (line < margin && pos < kWindowChars - kMarginChars));
    const bool nearTail = part.to < part.whole.size()
                          && (shown - pos < kMarginChars
                              || (lines - 1 - line < margin && shown - pos < kWindowChars - kMarginChars));
    if (!nearHead && !nearTail)
        return;
    edit_.movePart(part.from + pos, edit_.anchor());
}

bool MultiLineGridWidget::windowForKey(const QKeyEvent *key)
{
    if (!edit_.inPart() || !editor_ || editRow_ < 0)
        return false;
    if (const std::optional<bool> done = edit_.keyOnPart(key, true))
        return *done;
    if (key->matches(QKeySequence::DeleteStartOfWord) || key->matches(QKeySequence::DeleteEndOfWord))
        return deleteWordAcrossCut(key->matches(QKeySequence::DeleteStartOfWord));
    keepCaretInsideWindow();
    const bool home = key->key() == Qt::Key_Home, end = key->key() == Qt::Key_End;
    if (!home && !end)
        return false;
    // With Shift the selection keeps its anchor, wherever the part goes.
    const bool extend = key->modifiers() & Qt::ShiftModifier;
    const qsizetype anchor = edit_.anchor();
    const QStringView text(edit_.wholeOfPart());
    const qsizetype at = edit_.caret();
    qsizetype to;
    if (key->modifiers() & Qt::ControlModifier)
        to = home ? 0 : text.size();
    else if (home)
        to = text.lastIndexOf(QLatin1Char('\r'), at - 1) + 1;
    else if ((to = text.indexOf(QLatin1Char('\r'), at)) < 0)
        to = text.size();
    if (at == 0 && home)
        to = 0;
    // The key then finds the caret where it goes, and moves it no further.
    const qsizetype head = edit_.partFrom();
    const qsizetype shown = editor_->document()->characterCount() - 1;
    const bool inside = to >= head && to <= head + shown && (head == 0 || to - head >= kMarginChars)
                        && (edit_.partTo() == text.size() || head + shown - to >= kMarginChars);
    if (!inside)
        edit_.movePart(to, extend ? anchor : to);
    else if (!extend)
        placeEditorCaret(int(to));
    return false;
}

void MultiLineGridWidget::editCell(int row, int column)
{
    drawMode_ = DrawMode::Editing;
    if (row < 0 || column < 0 || row > table_.rows() - 1 || column > cells_->columnCount() - 1) {
        finishEdit(true, true);
        return;
    }
    if (!editor_)
        return;
    // The one edit field goes from cell to cell with the focus kept: a conversion under way is
    // committed into the cell it was typed for before the field moves.
    commitEditorInput();
    editor_->move(editor_->x(), -500);
    finishEdit(false, true);
    placeEditor(row, column);
}

void MultiLineGridWidget::placeEditor(int row, int column)
{
    // The editor is emptied, dressed and sized for its cell before the text goes in: the edit
    // field lays all its lines out again whenever its width, margins or alignment change, which
    // for a cell of a million lines takes seconds; so the text goes in last and is laid out as
    // it goes in. The font first: the editor's lines are laid out in it.
    editor_->setFont(cellFont(column));
    fillingEditor_ = true;
    editor_->setPlainText(QString());
    editRow_ = row;
    editColumn_ = column;
    matchCellLayout();
    // Nothing below writes a cell: the view stays valid.
    edit_.open(row, column, model::CellUtf16(cells_->cellView(row, column)), *this);
    fillingEditor_ = false;
    fitEditorHeight();
    followEditorEmptiness();
    editor_->setFocus(Qt::OtherFocusReason);
    Q_EMIT editorOpenChanged(true);
}

QFont MultiLineGridWidget::cellFont(int column) const
{
    return fw::fontFor(cells_->textFont(), cells_->textSize() > 0 ? cells_->textSize() : 12, cells_->columnBold(column), cells_->columnItalic(column),
                       cells_->columnUnderline(column));
}

void MultiLineGridWidget::dressEditor(int row, int column)
{
    // The editor wears its cell's looks, whichever way it came to the cell and whatever changed
    // since: the column's font style and text colour and the cell's alignment. The editor shows
    // the text where the cell shows it: no document margin, 2 pixels in from the sides, and its
    // first baseline textSize below the interior's top. A font whose ascent is taller than that
    // starts its lines above the editor's top (the part cut off is blank, as in the cell), so
    // that the editor never reaches over the line above its cell.
    const QFont font = cellFont(column);
    if (editor_->font() != font)
        editor_->setFont(font);
    if (auto *lines = dynamic_cast<EditorLineLayout *>(editor_->document()->documentLayout()))
        lines->setPitch(defaultRowHeight());
    const QMargins margins(2, (cells_->textSize() > 0 ? cells_->textSize() : 12) - QFontMetrics(font).ascent(), 2, 0);
    if (EditorMargins::of(editor_) != margins)
        EditorMargins::set(editor_, margins);
    Qt::Alignment align = Qt::AlignLeft;
    switch (cells_->cellAlignment(row, column)) {
    case model::CellAlign::Centre: align = Qt::AlignHCenter; break;
    case model::CellAlign::Right:
    case model::CellAlign::DecimalPoint: align = Qt::AlignRight; break; // the decimal point is not kept while editing
    case model::CellAlign::Left: break;
    }
    QTextOption option = editor_->document()->defaultTextOption();
    if (option.alignment() != align) {
        option.setAlignment(align);
        editor_->document()->setDefaultTextOption(option);
    }
    // The text colour is the one the owner gives the cell's text when it is drawn.
    QColor colour = Qt::black;
    if (Owner *owner = painter_->owner()) {
        QImage scratch(1, 1, QImage::Format_RGB32);
        QPainter p(&scratch);
        fw::Graphics g(&p, 1, 1);
        g.setForeColor(colour);
        owner->chooseCellTextColour(g, row, column);
        colour = g.ForeColor();
    }
    QPalette pal = editor_->palette();
    if (pal.color(QPalette::Text) != colour) {
        pal.setColor(QPalette::Text, colour);
        editor_->setPalette(pal);
    }
}

int MultiLineGridWidget::characterAt(int row, int column, int x, int y) const
{
    if (row < 0 || column < 0 || row >= table_.rows() || column >= cells_->columnCount())
        return 0;
    // Nothing below writes a cell: the view stays valid.
    const model::CellUtf16 cell(cells_->cellView(row, column));
    const QStringView text = cell;
    // The point in the cell's interior, as drawCellOn lays the cell out.
    const int64_t cx = int64_t(x) - (geometry_->columnLeft(column) - geometry_->scrollX());
    const int64_t cy = int64_t(y) - (table_.heights().top(row) + 1 - geometry_->scrollY());
    // The line under the point: lines stand one row line apart, the first one's baseline
    // textSize below the top; a point above or below the text takes the nearest line.
    const int64_t pitch = std::max(1, defaultRowHeight());
    const int wanted = int(std::clamp<int64_t>(cy < 0 ? 0 : cy / pitch, 0, text.count(QLatin1Char('\r'))));
    qsizetype start = 0;
    for (int i = 0; i < wanted; ++i)
        start = text.indexOf(QLatin1Char('\r'), start) + 1;
    qsizetype end = text.indexOf(QLatin1Char('\r'), start);
    if (end < 0)
        end = text.size();
    const QStringView line = text.mid(start, end - start);
    const QFont font = cellFont(column);
    const int width = geometry_->columnWidth(column) - 1;
    // Only the part of the line that can show is laid out, as it is drawn.
    const MultiLinePainter::LinePart part = painter_->shownLinePart(row, column, text, line, width, font);
    const int left = part.left;
    start += part.from;
    QTextLayout layout(line.mid(part.from, part.length).toString(), font);
    layout.beginLayout();
    QTextLine tl = layout.createLine();
    if (!tl.isValid()) {
        layout.endLayout();
        return int(start);
    }
    tl.setLineWidth(std::numeric_limits<int>::max() / 4);
    layout.endLayout();
    const int64_t at = std::clamp<int64_t>(cx - left, INT_MIN / 2, INT_MAX / 2);
    return int(start) + std::clamp(tl.xToCursor(qreal(at), QTextLine::CursorBetweenCharacters), 0, int(part.length));
}

void MultiLineGridWidget::matchCellLayout()
{
    // The editor's lines stand one row line apart, as the cell's are drawn (EditorLineLayout).
    if (!dynamic_cast<EditorLineLayout *>(editor_->document()->documentLayout())) {
        auto *lines = new QTextDocument(editor_);
        lines->setDocumentLayout(new EditorLineLayout(lines));
        lines->setDefaultFont(editor_->font());
        editor_->setDocument(lines);
    }
    editor_->document()->setDocumentMargin(0);
    followEditor();
    if (watchedEditor_ != editor_) {
        watchedEditor_ = editor_;
        fw::followPendingInput(editor_);
        // A double click places the caret where its second press fell, as a single click does:
        // the edit field would select the word under the pointer, and the next key typed would
        // replace it. (The second press, delivered first, has already placed the caret.)
        editor_->viewport()->installEventFilter(new EditorEventHook(
            editor_, [](QEvent *e) { return e->type() == QEvent::MouseButtonDblClick; }));
        editor_->installEventFilter(new EditorEventHook(editor_, [this](QEvent *e) {
            return e->type() == QEvent::KeyPress && windowForKey(static_cast<QKeyEvent *>(e));
        }));
        // The parked editor may keep the window's keyboard focus while its window is in the
        // back: an input method's text that reaches it then belongs to no cell. In an open one
        // it takes the place of a selection reaching past the part, as typing does.
        // (The editor may outlive the grid: the window owns it.)
        editor_->installEventFilter(new EditorEventHook(editor_, [grid = QPointer<MultiLineGridWidget>(this)](QEvent *e) {
            if (e->type() != QEvent::InputMethod || !grid)
                return false;
            if (grid->editRow_ < 0)
                return true;
            grid->edit_.inputOnPart(static_cast<QInputMethodEvent *>(e));
            return false;
        }));
        // A selection that ends ends its anchor past the part too.
        QObject::connect(editor_, &QPlainTextEdit::selectionChanged, this, [this] {
            if (!editor_->textCursor().hasSelection())
                edit_.fieldSelectionEnded();
        });
        fw::onPendingInputChange(editor_, this, [this] { followEditorEmptiness(); });
        QObject::connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
            if (editRow_ < 0)
                return;
            // A cell's own text going in is as tall as its row already is, and shows what the
            // cell showed (placeEditor follows it once it is in).
            if (!fillingEditor_) {
                growRowForEditor();
                followEditorEmptiness();
            }
            keepShaped(editor_->textCursor().block());
            fitEditorHeight();
            // A conversion step shows text that is not typed yet: the cell changes when it is
            // committed.
            if (!fillingEditor_ && !fw::convertingOnly(editor_))
                Q_EMIT editorTextChanged(editRow_, editColumn_);
        });
        // Without a document margin the edit field scrolls no further than the end of its
        // longest line, which leaves a caret after that line's last character just past its
        // right edge: it may scroll a little further, so that the caret shows.
        QObject::connect(editor_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int min, int max) {
            if (max <= 0)
                return;
            QScrollBar *bar = editor_->horizontalScrollBar();
            const QSignalBlocker quiet(bar);
            bar->setRange(min, max + kCaretRoom);
        });
        // The edit field scrolls to its caret by itself, also after the grid made it tall
        // enough for every line; it then scrolls back.
        QObject::connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                         [this](int value) {
                             if (value != 0 && editRow_ >= 0)
                                 fitEditorHeight();
                         });
    }
}

void MultiLineGridWidget::fitEditorHeight()
{
    // The editor's lines are as far apart as its font's lines, which may be more than the
    // cell's pitch: when its lines need more room than the cell has, it grows downwards over
    // the rows below, as far as the grid reaches, so that every line being edited can be seen;
    // otherwise it keeps to its cell.
    if (!editor_ || editRow_ < 0)
        return;
    // The lines' height as the edit field lays them out (a paragraph not laid out yet counts
    // one line). It scrolls unless they fit with a pixel to spare; a single line never, and it
    // shows as much of it as the cell does.
    // A cell may be far taller than the grid (a row of a million lines): where it reaches past
    // the grid's bottom, the editor covers it only as far as what the grid can show, so that
    // the edit field never lays out more lines than a screen holds.
    QWidget *parent = editor_->parentWidget();
    const QPoint origin = parent ? parent->mapFromGlobal(mapToGlobal(QPoint(0, 0))) : pos();
    const QFontMetricsF fm(editor_->font());
    const int toBottom = origin.y() + height() - editor_->y();
    const int line = std::min(editorCellHeight_, int(std::ceil(fm.lineSpacing())));
    const int cell = std::clamp(toBottom, line, editorCellHeight_);
    const int room = std::max(cell, toBottom);
    QTextDocument *doc = editor_->document();
    const int top = EditorMargins::of(editor_).top();
    // The lines are summed only until they fill the room: beyond it the editor is as tall as it
    // gets, and a text of a million lines is not laid out to learn that.
    qreal total = 0;
    if (doc->blockCount() > 1) {
        for (QTextBlock b = doc->begin(); b.isValid() && top + total + 1 <= room; b = b.next()) {
            const qreal bh = doc->documentLayout()->blockBoundingRect(b).height();
            total += bh > 0 ? bh : fm.lineSpacing();
        }
    }
    const int need = doc->blockCount() <= 1 ? 0 : top + int(std::ceil(total + 1));
    const int h = std::clamp(need, cell, room);
    if (editor_->height() != h)
        editor_->resize(editor_->width(), h);
    // While every line fits, the first one stays at the top: the edit field may have scrolled
    // to its caret while it was still shorter.
    if (need <= h && editor_->verticalScrollBar()->value() != 0)
        editor_->verticalScrollBar()->setValue(0);
}

void MultiLineGridWidget::followEditor()
{
    // An open editor stays over its cell's interior whatever moves or resizes the cells around
    // it: scrolling, row heights, column widths.
    if (!editor_ || editRow_ < 0 || editColumn_ < 0 || editRow_ >= table_.rows() || editColumn_ >= cells_->columnCount())
        return;
    QWidget *parent = editor_->parentWidget();
    const QPoint origin = parent ? parent->mapFromGlobal(mapToGlobal(QPoint(0, 0))) : pos();
    const int64_t x = geometry_->columnLeft(editColumn_) - geometry_->scrollX() + origin.x() + 1;
    const int64_t y = table_.heights().top(editRow_) - geometry_->scrollY() + origin.y() + 1;
    const QPoint to(int(std::clamp<int64_t>(x, -30000, 30000)), int(std::clamp<int64_t>(y, -30000, 30000)));
    if (editor_->pos() != to)
        editor_->move(to);
    dressEditor(editRow_, editColumn_);
    editorCellHeight_ = std::max(0, table_.heights().at(editRow_) - 1);
    const int w = std::max(0, geometry_->columnWidth(editColumn_) - 1);
    if (editor_->width() != w)
        editor_->resize(w, editor_->height());
    fitEditorHeight();
}

bool MultiLineGridWidget::editorShowsNothing() const
{
    return editor_ && !edit_.inPart() && editor_->document()->isEmpty() && fw::pendingInput(editor_).isEmpty();
}

void MultiLineGridWidget::followEditorEmptiness()
{
    const bool nothing = editor_ && editRow_ >= 0 && editColumn_ >= 0 && editorShowsNothing();
    if (nothing == editorSeeThrough_)
        return;
    editorSeeThrough_ = nothing;
    letEditorShowThrough(*editor_, *editor_->viewport(), nothing, palette().color(QPalette::Base));
    // The numbers beside the cell: whole over it, or marks.
    if (editRow_ >= 0 && editRow_ < table_.rows())
        drawList(Redraw::Block, editRow_, 0, editRow_, cells_->columnCount() - 1);
}

void MultiLineGridWidget::commitEditorInput()
{
    if (editor_ && editRow_ >= 0 && editColumn_ >= 0)
        fw::commitPendingInput(editor_);
}

bool MultiLineGridWidget::storeEdit()
{
    commitEditorInput();
    if (editRow_ < 0 || editColumn_ < 0 || !editor_ || editRow_ >= table_.rows() || editColumn_ >= cells_->columnCount() || editorText() == cells_->cellView(editRow_, editColumn_))
        return false;
    finishEdit(false, true);
    return true;
}

bool MultiLineGridWidget::editorHoldsChange() const
{
    return editRow_ >= 0 && editColumn_ >= 0 && editor_ && editRow_ < table_.rows() && editColumn_ < cells_->columnCount() &&
           editorText() != cells_->cellView(editRow_, editColumn_);
}

void MultiLineGridWidget::finishEdit(bool hide, bool redraw)
{
    commitEditorInput();
    const bool onCell = editRow_ >= 0 && editColumn_ >= 0 && editor_ && editRow_ < table_.rows() && editColumn_ < cells_->columnCount();
    const QString text = onCell ? editorText() : QString();
    if (hide) {
        if (editor_) {
            // The edit field lays every line out again when its width changes: a text of
            // thousands of lines (read above) leaves with the editor's cell instead of waiting
            // in the parked editor.
            if (edit_.inPart() || editor_->document()->blockCount() > kLongEditorText) {
                fillingEditor_ = true;
                editor_->setPlainText(QString());
                fillingEditor_ = false;
            }
            editor_->move(editor_->x(), -500);
            editor_->resize(1, 1);
        }
        if (highlightFrame_ == HighlightFrame::None)
            drawMode_ = DrawMode::Scrolled;
    }
    if (onCell) {
        if (text != cells_->cellView(editRow_, editColumn_)) {
            {
                // The text and the row's growth reach the table as one change.
                const model::TableModel::Batch batch(table_);
                cells_->setCell(editRow_, editColumn_, text);
                fitStoredRow(editRow_);
            }
            Q_EMIT cellTextChanged(editRow_, editColumn_);
            if (redraw)
                drawCell(editRow_, editColumn_, text);
        } else {
            // Lines typed and taken back again: the row grew for them and goes back to the lines
            // its cells hold, on the screen and in the table alike.
            fitStoredRow(editRow_);
        }
    }
    if (hide) {
        const bool wasOpen = editRow_ >= 0 || editColumn_ >= 0;
        const int row = editRow_;
        editRow_ = -1;
        editColumn_ = -1;
        // The cell's stored text, left out under the empty editor, is drawn again.
        if (editorSeeThrough_) {
            followEditorEmptiness();
            if (row >= 0 && row < table_.rows())
                drawList(Redraw::Block, row, 0, row, cells_->columnCount() - 1);
        }
        dropEditorWindow();
        if (wasOpen)
            Q_EMIT editorOpenChanged(false);
    }
}

void MultiLineGridWidget::Event_LostFocus()
{
    // Handing the focus to our own in-place editor is not losing it.
    if (editor_ && (QApplication::focusWidget() == editor_ || editor_->isAncestorOf(QApplication::focusWidget())))
        return;
    const bool editing = editRow_ >= 0 && editColumn_ >= 0;
    const int row = editing ? editRow_ : pressRow_, column = editing ? editColumn_ : pressColumn_;
    editCell(-1, -1);
    Q_EMIT cellLostFocus(row, column);
    Q_EMIT focusLost();
}
