// The multi-line window's cell editor as a person sees it: it stands over the cell they chose
// whatever changes around it, shows every line being typed, wears its cell's looks, and the grid
// around it is never left half drawn. A press elsewhere is a click of its own, a right click on
// the editor offers the cell menu, and a highlighted block stays on its cells after row commands.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"

#include <QTimer>
#include <QToolButton>

using namespace journey;

namespace {

class EditorJourney : public Journey {
protected:
    QWidget *head() const { return front()->findChild<QWidget *>(QStringLiteral("head")); }

    // A point of the grid in the coordinates of another widget of the window.
    QPoint fromGrid(QWidget *to, QPoint inGrid) const
    {
        return to->mapFrom(front(), gridSurface()->mapTo(front(), inGrid));
    }

    // The open editor's place in the grid's coordinates.
    QRect editorInGrid() const
    {
        QWidget *ed = editor();
        if (!ed)
            return {};
        return QRect(gridSurface()->mapFromGlobal(ed->mapToGlobal(QPoint(0, 0))), ed->size());
    }

    // Whether the open editor covers exactly the cell's interior (it may reach further down
    // where its lines need the room).
    ::testing::AssertionResult editorStandsOn(int row, int column) const
    {
        const QRect e = editorInGrid();
        const QRect cell = cellRect(row, column);
        if (e.isNull())
            return ::testing::AssertionFailure() << "no editor is shown";
        if (e.left() != cell.left() || e.width() != cell.width() || e.top() != cell.top()
            || e.height() < cell.height())
            return ::testing::AssertionFailure()
                   << "the editor stands at (" << e.x() << "," << e.y() << " " << e.width() << "x"
                   << e.height() << "), the cell's interior is at (" << cell.x() << "," << cell.y()
                   << " " << cell.width() << "x" << cell.height() << ")";
        return ::testing::AssertionSuccess();
    }

    // The window as it shows on screen over the grid: the grid with the editor on it.
    QImage shownOverGrid() const
    {
        settle();
        const QRect r(gridSurface()->mapTo(front(), QPoint(0, 0)), gridSurface()->size());
        return front()->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The grid drawn anew from the document (the 再描画 button), as the window then shows it.
    QImage redrawnGrid() const
    {
        auto *redraw = front()->findChild<QToolButton *>(QStringLiteral("redrawButton"));
        EXPECT_NE(redraw, nullptr);
        if (redraw)
            QTest::mouseClick(redraw, Qt::LeftButton);
        settle();
        return gridPixels().convertToFormat(QImage::Format_RGB32);
    }

    QString savedCell(const QString &path, int row, int column) const
    {
        const docfile::Document d = readDocument(path);
        return d.cells.value(row * d.columns() + column);
    }
};

// Pixels of two pictures that differ outside the given rectangle.
int differencesOutside(const QImage &a, const QImage &b, const QRect &skip)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!skip.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
                ++n;
    return n;
}

// The runs of pixel rows that hold ink (any colour away from the most common one) in a picture.
int inkBands(const QImage &pic)
{
    const QRgb background = journey::backgroundOf(pic, pic.rect()).colour;
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < pic.height(); ++y) {
        int ink = 0;
        for (int x = 3; x < pic.width() - 3; ++x) // the caret may stand at the very edges
            ink += pic.pixel(x, y) != background;
        if (ink > 1 && !inBand)
            ++bands;
        inBand = ink > 1;
    }
    return bands;
}

// What the ink of a cell's picture looks like: how much there is, where its middle lies and
// its mean colour.
struct Ink {
    int count = 0;
    double middle = 0;
    double r = 0, g = 0, b = 0;
};

Ink inkOf(const QImage &pic, QRgb background)
{
    Ink k;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            const QRgb p = pic.pixel(x, y);
            if (p == background)
                continue;
            ++k.count;
            k.middle += x;
            k.r += qRed(p);
            k.g += qGreen(p);
            k.b += qBlue(p);
        }
    if (k.count > 0) {
        k.middle /= k.count;
        k.r /= k.count;
        k.g /= k.count;
        k.b /= k.count;
    }
    return k;
}

enum class Change { RowEdge, ColumnEdge };
void PrintTo(Change c, std::ostream *os) { *os << (c == Change::RowEdge ? "RowEdge" : "ColumnEdge"); }

class FollowJourney : public EditorJourney, public ::testing::WithParamInterface<Change> {};

} // namespace

// ---- the editor follows its cell ------------------------------------------------------------------

TEST_P(FollowJourney, TheEditorStaysOnItsCellWhenTheCellsBeforeItChangeSize)
{
    DocShape shape;
    const QString path = writeDocument(QStringLiteral("表.qlm"), shape);
    start({path});
    click(1, 1);
    ASSERT_TRUE(editorStandsOn(1, 1));
    type(QStringLiteral("X"));
    // A click below the rows leaves the editor open.
    pause();
    clickAt(gridSurface(), QPoint(cellRect(4, 1).center().x(), gridSurface()->height() - 10));
    ASSERT_NE(editor(), nullptr);
    pause();
    if (GetParam() == Change::RowEdge) {
        const int edge = cellRect(1, 0).top() - 1;
        const int x = cellRect(0, 0).center().x();
        drag(gridSurface(), QPoint(x, edge), QPoint(x, edge + 30));
    } else {
        const int edge = cellRect(0, 1).left() - 1;
        const int y = head()->height() / 2;
        drag(head(), QPoint(fromGrid(head(), QPoint(edge, 0)).x(), y),
             QPoint(fromGrid(head(), QPoint(edge + 40, 0)).x(), y));
    }
    EXPECT_TRUE(editorStandsOn(1, 1));
    type(QStringLiteral("Y"));
    click(3, 0);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(savedCell(path, 1, 1), QStringLiteral("r1c1XY"));
    EXPECT_EQ(savedCell(path, 0, 1), QStringLiteral("r0c1"));
}

INSTANTIATE_TEST_SUITE_P(Changes, FollowJourney, ::testing::Values(Change::RowEdge, Change::ColumnEdge),
                         [](const auto &info) {
                             return std::string(info.param == Change::RowEdge ? "RowEdge" : "ColumnEdge");
                         });

// ---- the growing editor ---------------------------------------------------------------------------

TEST_F(EditorJourney, EveryLineTypedShowsAndTheRowsBelowComeBackWhenTheLinesGo)
{
    DocShape shape;
    shape.cell = [](int r, int c) { return r == 0 ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c); };
    const QString path = writeDocument(QStringLiteral("行.qlm"), shape);
    start({path});
    click(0, 0);
    ASSERT_TRUE(editorStandsOn(0, 0));
    // One line fits the cell: nothing else is covered.
    type(QStringLiteral("abc"));
    EXPECT_EQ(differencesOutside(shownOverGrid(), redrawnGrid(), cellRect(0, 0)), 0);

    const QStringList lines{QStringLiteral("def"), QStringLiteral("ghi"), QStringLiteral("jkl")};
    for (int i = 0; i < lines.size(); ++i) {
        key(Qt::Key_Return);
        type(lines[i]);
        QWidget *ed = editor();
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(inkBands(ed->grab().toImage()), i + 2) << "lines typed: " << i + 2;
    }
    // Back to one line: the rows below show again as the grid draws them.
    for (int i = 0; i < 12; ++i)
        key(Qt::Key_Backspace);
    EXPECT_TRUE(editorStandsOn(0, 0));
    EXPECT_EQ(editorInGrid().height(), cellRect(0, 0).height());
    const QRect cell = cellRect(0, 0);
    EXPECT_EQ(differencesOutside(shownOverGrid(), redrawnGrid(), cell), 0);
}

// ---- a quick click elsewhere ----------------------------------------------------------------------

TEST_F(EditorJourney, AQuickClickOnAnotherCellMovesTheEditorThere)
{
    DocShape shape;
    const QString path = writeDocument(QStringLiteral("速.qlm"), shape);
    start({path});
    click(1, 0);
    ASSERT_NE(editor(), nullptr);
    // Within the double-click time, but far away: a click of its own.
    clickAt(gridSurface(), cellRect(3, 2).center());
    EXPECT_TRUE(editorStandsOn(3, 2));
    type(QStringLiteral("FAST"));
    // Two presses on one spot stay one click.
    click(2, 1);
    clickAt(gridSurface(), cellRect(2, 1).center() + QPoint(2, 1));
    type(QStringLiteral("!"));
    click(4, 0);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(savedCell(path, 3, 2), QStringLiteral("r3c2FAST"));
    EXPECT_EQ(savedCell(path, 1, 0), QStringLiteral("r1c0"));
    EXPECT_EQ(savedCell(path, 2, 1), QStringLiteral("r2c1!"));
}

// ---- the picture around the editor ----------------------------------------------------------------

TEST_F(EditorJourney, TheGridAroundTheEditorIsDrawnWholeAsItMovesAndLeaves)
{
    DocShape shape;
    shape.rows = 8;
    shape.cell = [](int r, int c) { return c == 1 && r == 2 ? QStringLiteral("a\rb\rc") : QStringLiteral("r%1c%2").arg(r).arg(c); };
    const QString path = writeDocument(QStringLiteral("絵.qlm"), shape);
    start({path});
    // The multi-line cell grows the editor over the rows below it; each move uncovers them.
    const std::pair<int, int> cells[] = {{2, 1}, {5, 2}, {2, 0}, {0, 0}, {2, 1}, {4, 1}};
    for (const auto &[r, c] : cells) {
        click(r, c);
        ASSERT_NE(editor(), nullptr);
        // The editor may cover its cell's interior and, where its lines need it, what lies
        // below; nothing else.
        const QRect cell = cellRect(r, c), e = editorInGrid();
        const QRect covered(cell.left(), cell.top(), cell.width(),
                            std::max(cell.height(), e.bottom() - cell.top() + 1));
        EXPECT_EQ(differencesOutside(shownOverGrid(), redrawnGrid(), covered), 0)
            << "with the editor on " << r << "," << c;
    }
    // The editor leaves when the window's focus goes elsewhere (the header, a click below).
    fw::testing::pushButton(Globals::CautionAction);
    choose(QStringLiteral("表"), QStringLiteral("全行削除"));
    EXPECT_EQ(differencesOutside(shownOverGrid(), redrawnGrid(), QRect()), 0);
}

// ---- the cell menu on the editor ------------------------------------------------------------------

TEST_F(EditorJourney, ARightClickOnTheEditorOffersTheCellMenu)
{
    DocShape shape;
    const QString path = writeDocument(QStringLiteral("menu.qlm"), shape);
    start({path});
    click(2, 1);
    QWidget *ed = editor();
    ASSERT_NE(ed, nullptr);
    fw::testing::pushText(QStringLiteral("行を選択"));
    // A menu of the edit field's own would wait for a choice: it is closed unchosen.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    closer.start(200);
    pause();
    clickAt(ed, ed->rect().center(), Qt::NoModifier, Qt::RightButton);
    closer.stop();
    EXPECT_EQ(fw::testing::pending(), 0) << "the cell menu was not offered";
    EXPECT_EQ(fw::testing::unanswered(), 0);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard().replace(QLatin1Char('\r'), QLatin1Char('\n')),
              QStringLiteral("r2c0\tr2c1\tr2c2\n"));
}

// ---- the highlighted block after row commands -----------------------------------------------------

namespace {

struct BlockCase {
    const char *name;
    const char *item;
};

class BlockJourney : public EditorJourney, public ::testing::WithParamInterface<BlockCase> {};

} // namespace

TEST_P(BlockJourney, AfterARowCommandTheHighlightStaysOnItsCellsOrGoes)
{
    DocShape shape;
    shape.rows = 6;
    const QString path = writeDocument(QStringLiteral("塊.qlm"), shape);
    start({path});
    click(1, 0);
    click(2, 1, Qt::ShiftModifier);
    const QImage before = gridPixels();
    const QRgb lit = before.pixel(cellRect(1, 0).topLeft() + QPoint(3, 3));
    ASSERT_NE(lit, before.pixel(cellRect(4, 2).topLeft() + QPoint(3, 3))) << "no block shows";
    choose(QStringLiteral("表"), QString::fromUtf8(GetParam().item));
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));

    const docfile::Document saved = readDocument(path);
    const QImage shown = gridPixels();
    const QStringList block{"r1c0", "r1c1", "r2c0", "r2c1"};
    for (int r = 0; r < saved.rows() && r < 7; ++r)
        for (int c = 0; c < 3; ++c) {
            const QString text = saved.cells.value(r * saved.columns() + c);
            const bool highlighted = shown.pixel(cellRect(r, c).topLeft() + QPoint(3, 3)) == lit;
            if (highlighted) {
                EXPECT_TRUE(block.contains(text)) << "cell " << r << "," << c << " holding \""
                                                  << text.toStdString() << "\" is highlighted";
            }
        }
}

INSTANTIATE_TEST_SUITE_P(RowCommands, BlockJourney,
                         ::testing::Values(BlockCase{"DeleteRow", "一行削除"}, BlockCase{"InsertRow", "一行挿入"}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the editor's looks ---------------------------------------------------------------------------

TEST_F(EditorJourney, AnEditorOpenedByFindWearsItsCellsLooks)
{
    DocShape shape;
    shape.columns = 2;
    shape.rows = 4;
    shape.columnWidth = 160;
    shape.cell = [](int r, int c) {
        return c == 1 && r == 2 ? QStringLiteral("WWWみつけたWWW") : QStringLiteral("r%1c%2").arg(r).arg(c);
    };
    docfile::Document d;
    ASSERT_TRUE(bool(docfile::read(documentBytes(shape), d)));
    docfile::ColumnInfo info = docfile::ColumnInfo::unpack(d.rinfo[1]);
    info.align = 2;
    info.bold = true;
    d.rinfo[1] = info.pack();
    d.colours[1] = 0xCC0000;
    const QString path = dir.filePath(QStringLiteral("見た目.qlm"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docfile::write(d));
    }
    start({path});
    const QRect cell = cellRect(2, 1);
    const QImage drawn = gridPixels().copy(cell);
    const QRgb white = qRgb(255, 255, 255);
    const Ink want = inkOf(drawn, white);
    ASSERT_GT(want.count, 20);

    click(0, 0); // a left-aligned, plain, black cell first
    ASSERT_NE(editor(), nullptr);
    findWithTheFindWindow(QStringLiteral("つけ"));
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(editorStandsOn(2, 1));
    // The match shows selected; let go, the text shows as it stands.
    key(Qt::Key_Right);
    const QImage shown = shownOverGrid().copy(cell);
    const Ink got = inkOf(shown, white);
    EXPECT_NEAR(got.middle, want.middle, 4) << "the text stands elsewhere than the cell shows it";
    EXPECT_NEAR(got.count, want.count, want.count / 5) << "the text is drawn thinner or bolder";
    EXPECT_NEAR(got.r, want.r, 50);
    EXPECT_NEAR(got.g, want.g, 50);
    EXPECT_NEAR(got.b, want.b, 50);
}
