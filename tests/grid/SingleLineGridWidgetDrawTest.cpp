// What the list box under the single-line grid draws and where: painting only what is visible,
// a cell's text placed by its alignment, the caret's place under a point, huge cells widened only
// where they show, and an editor at rest that redraws its caret alone.

#include "SingleLineGridWidgetBox.h"

#include "fw/Fonts.h"
#include "model/AllocationFault.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(SingleLineGridWidgetDraw, PaintingCostsWhatIsVisible)
{
    model::TableDocument document{std::make_unique<model::RowTable>()};
    ListOwner owner;
    QWidget host;
    host.resize(420, 220);
    auto *lb = new SingleLineGridWidget(document, &host);
    lb->setOwner(&owner);
    lb->setGeometry(0, 0, 400, 200);
    lb->setDefaultRowHeight(20);
    lb->cells().table().setColumnCount(20);
    showWidths(*lb, "100");
    for (int r = 0; r < 100000; ++r)
        tablerows::addRow(*lb, "x");
    int backgrounds = 0, texts = 0, maxRow = 0;
    owner.background = [&](QPainter &, int row, int) {
        ++backgrounds;
        maxRow = std::max(maxRow, row);
        return false;
    };
    owner.text = [&](QPainter &, int, int, int, int) { return ++texts, true; };
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    lb->verticalScrollBar()->setValue(90000);
    QCoreApplication::processEvents();
    backgrounds = texts = maxRow = 0;
    lb->viewport()->repaint();
    const int rows = lb->viewport()->height() / 20 + 2;
    const int columns = lb->viewport()->width() / 100 + 1;
    EXPECT_GT(backgrounds, 0);
    EXPECT_LE(backgrounds, rows * columns);
    EXPECT_LE(texts, rows * columns);
    EXPECT_GE(maxRow, 90000);
}

TEST(SingleLineGridWidgetDraw, TextPositionFollowsAlignmentAndOffset)
{
    Box b;
    b.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.host));
    QMap<int, int> xs;
    b.owner.text = [&](QPainter &p, int row, int column, int x, int) {
        if (row == 0 && column == 2)
            xs[b.lb->cells().cellAlignment(0, 2)] = x;
        Q_UNUSED(p);
        return true;
    };
    b.lb->cells().setCell(0, 2, "12.5");
    const int tw = QFontMetrics(fw::fontFor(b.lb->painter().textFont(), b.lb->painter().textSize())).horizontalAdvance("12.5");
    const int before = QFontMetrics(fw::fontFor(b.lb->painter().textFont(), b.lb->painter().textSize())).horizontalAdvance("12");
    for (int align : {1, 3, 4}) {
        b.lb->cells().setCellAlignment(0, 2, align);
        b.lb->cells().setCellAlignmentOffset(0, 2, align == 4 ? -20 : 0);
        b.lb->viewport()->repaint();
    }
    EXPECT_EQ(xs[1], 2);
    EXPECT_EQ(xs[3], 120 - 1 - 2 - tw);
    EXPECT_EQ(xs[4], 120 - 4 - 20 - before);
}

TEST(SingleLineGridWidgetDraw, CharacterAtIsBetweenTheCharactersAsTheCellDrawsThem)
{
    Box b;
    b.host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.host));
    // Column 1 is 80 pixels wide: the long text is wider than it.
    const QString texts[] = {"ab.c", QString("x").repeated(10) + "." + QString("y").repeated(30)};
    int drawnAt = 0;
    b.owner.text = [&](QPainter &, int row, int column, int x, int) {
        if (row == 0 && column == 1)
            drawnAt = x;
        return true;
    };
    const QFontMetrics fm(fw::fontFor(b.lb->painter().textFont(), b.lb->painter().textSize()));
    for (const QString &text : texts) {
        b.lb->cells().setCell(0, 1, text);
        for (int align : {1, 2, 3, 4}) {
            b.lb->cells().setCellAlignment(0, 1, align);
            b.lb->cells().setCellAlignmentOffset(0, 1, align == 4 ? -9 : 0);
            b.lb->viewport()->repaint();
            for (int k = 0; k <= text.size(); ++k)
                EXPECT_EQ(b.lb->painter().characterAt(0, 1, drawnAt + fm.horizontalAdvance(text.left(k))), k)
                    << text.toStdString() << " align " << align << " at " << k;
            EXPECT_EQ(b.lb->painter().characterAt(0, 1, drawnAt - 50), 0);
            EXPECT_EQ(b.lb->painter().characterAt(0, 1, drawnAt + fm.horizontalAdvance(text) + 50), text.size());
        }
    }
    EXPECT_EQ(b.lb->painter().characterAt(9, 1, 10), 0); // no such row
}

TEST(SingleLineGridWidgetDraw, ADecimalNumberTooWideForItsCellShowsAsALeftAlignedOneDoes)
{
    // Column 1 aligns on the decimal point, column 2 (as wide, the last) is left-aligned: a
    // number whose digits before the point do not fit shows as the left-aligned one does, as "#"
    // marks, neither having an empty cell to run over; one that fits keeps its point in place.
    // The second number is too long to be measured whole.
    QString huge;
    for (int i = 0; i < 20000; ++i)
        huge += QStringLiteral("1234567890");
    const QString texts[] = {"1234567890123.25", huge + "12.5", "12.5"};
    for (const QString &text : texts) {
        Box b;
        showWidths(*b.lb, "100,80,80");
        for (int c = 1; c < 3; ++c) {
            b.lb->cells().setCell(0, c, text);
            b.lb->cells().setCellAlignment(0, c, c == 1 ? SingleLineGridWidget::AlignDecimal : SingleLineGridWidget::AlignLeft);
        }
        b.lb->cells().setCellAlignmentOffset(0, 1, -9);
        b.host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.host));
        const QImage shown = b.lb->viewport()->grab().toImage();
        const QImage decimal = shown.copy(b.lb->geometry().cellRect(0, 1)), left = shown.copy(b.lb->geometry().cellRect(0, 2));
        const QFontMetrics fm(fw::fontFor(b.lb->painter().textFont(), b.lb->painter().textSize()));
        if (fm.horizontalAdvance(text.section('.', 0, 0)) > 80 - 4 - 9 - 2)
            EXPECT_TRUE(decimal == left) << text.left(20).toStdString();
        else
            EXPECT_FALSE(decimal == left) << text.toStdString();
    }
}

TEST(SingleLineGridWidgetDraw, CharacterAtInAHugeCellIsTheCharacterTheCellShowsThere)
{
    // 100 000 full-width characters around a few of their own, in column 1 (80 pixels): the
    // cell shows the start, the middle or the end of the text, and a point between two of the
    // characters it shows there gives the caret between them.
    const QString fill(50000, QChar(0x3042)); // あ
    struct Case {
        int align;
        QString text;
        QString before; // what stands left of the point in the part shown
        int at;         // the caret in the whole text
        QString next;   // the character after it
    };
    const Case cases[] = {
        {SingleLineGridWidget::AlignLeft, QStringLiteral("日本") + fill + fill, QStringLiteral("日本"), 2, QStringLiteral("あ")},
        {SingleLineGridWidget::AlignDecimal, QStringLiteral("12") + QString(100000, QLatin1Char('3')) + ".5", QStringLiteral("12"), 2, QStringLiteral("3")},
        {SingleLineGridWidget::AlignRight, fill + fill + QStringLiteral("日本"), QString(), 100001, QStringLiteral("本")},
        {SingleLineGridWidget::AlignCenter, fill + QStringLiteral("日本") + fill, QString(), 50001, QStringLiteral("本")},
    };
    for (const Case &k : cases) {
        Box b;
        b.lb->cells().setCell(0, 1, k.text);
        b.lb->cells().setCellAlignment(0, 1, k.align);
        const QFontMetrics fm(fw::fontFor(b.lb->painter().textFont(), b.lb->painter().textSize()));
        int x = 0;
        switch (k.align) {
        case SingleLineGridWidget::AlignRight: x = 80 - 3 - fm.horizontalAdvance(k.next); break;
        case SingleLineGridWidget::AlignCenter: x = 40; break;
        default: x = 2 + fm.horizontalAdvance(k.before); break;
        }
        EXPECT_EQ(b.lb->painter().characterAt(0, 1, x), k.at) << "align " << k.align;
        // A point a character further right gives the caret a character further on.
        EXPECT_EQ(b.lb->painter().characterAt(0, 1, x + fm.horizontalAdvance(k.next)), k.at + 1) << "align " << k.align;
    }
}

TEST(SingleLineGridWidgetDraw, AHugeKanaCellIsWidenedOnlyWhereItShows)
{
    // A reading of 5 000 000 characters, the first text of its column (whose page is then the
    // kana's, a byte a character), a voiced sound mark after one of every seven letters: painted,
    // it is widened only around the part that shows, and shows what a cell holding only the
    // characters around that part shows, at the start, the middle or the end.
    const QString period = QStringLiteral("アカ\u3099サタナハマ"); // 8 units, "ガ" a letter and its mark
    QString huge;
    huge.reserve(5000000);
    while (huge.size() < 5000000)
        huge += period;
    struct Case {
        int align;
        QString around; // 1024 characters around the part shown
    };
    const Case cases[] = {
        {SingleLineGridWidget::AlignLeft, huge.left(1024)},
        {SingleLineGridWidget::AlignCenter, huge.mid(huge.size() / 2 - 512, 1024)},
        {SingleLineGridWidget::AlignRight, huge.right(1024)},
    };
    auto painted = [](const QString &text, int align, qsizetype *widened) {
        model::TableDocument document{std::make_unique<model::RowTable>()};
        QWidget host;
        host.resize(320, 60);
        auto *lb = new SingleLineGridWidget(document, &host);
        lb->setGeometry(0, 0, 300, 40);
        lb->setDefaultRowHeight(20);
        lb->cells().table().setColumnCount(2);
        showWidths(*lb, "40,150");
        tablerows::addRow(*lb);
        lb->cells().setCell(0, 1, text);
        lb->cells().setCellAlignment(0, 1, align);
        EXPECT_EQ(lb->cells().table().textView(0, 1).form(), model::CellView::Form::Kana);
        model::testing::mostWidened = 0;
        const QImage image = lb->viewport()->grab().toImage();
        if (widened)
            *widened = model::testing::mostWidened;
        return image;
    };
    for (const Case &k : cases) {
        qsizetype widened = 0;
        const QImage shown = painted(huge, k.align, &widened);
        EXPECT_LT(widened, 100000) << "align " << k.align;
        EXPECT_EQ(shown, painted(k.around, k.align, nullptr)) << "align " << k.align;
    }
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(SingleLineGridWidgetDraw, AnEditorAtRestPaintsItsCaretAloneNotTheGrid)
{
    // The caret blinks in the edit field over a cell of many characters: only the field draws
    // again, never the grid under it, whose cell's text would be read at every blink.
    Box b;
    b.lb->cells().setCell(1, 1, QString(200000, QLatin1Char('x')));
    b.host.show();
    b.host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b.host));
    b.lb->editCell(1, 1);
    QLineEdit *ed = b.lb->activeCell();
    ASSERT_TRUE(ed && ed->isVisible());
    ed->setFocus();
    QCoreApplication::processEvents();
    const PaintCounter grid(b.lb->viewport()), field(ed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return field.paints >= 4; }, 30000)) << "the caret never blinked";
    EXPECT_EQ(grid.paints, 0);
}

} // namespace
