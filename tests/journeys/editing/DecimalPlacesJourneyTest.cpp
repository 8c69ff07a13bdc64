// The places of a column with the automatic decimal point as a person meets them: a fraction
// typed into one of its cells gives the column its places as the cell is left, on screen and in
// the file saved; clicking through a document changes nothing of it.
#include "journeys/Journey.h"

using namespace journey;

namespace {

class DecimalPlacesJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    // Column 0 has the automatic decimal point, column 2 three places of its own; both are
    // aligned on the point and as wide, and hold the same text in row 0 when `first` is 1.125.
    QString open(const QString &first, int placesOfColumn0)
    {
        DocShape shape;
        shape.multiLine = GetParam().multiLine;
        shape.cell = [first](int r, int c) {
            if (c == 1)
                return QStringLiteral("r%1c1").arg(r);
            if (r == 0)
                return c == 0 ? first : QStringLiteral("1.125");
            return QStringLiteral("2.5");
        };
        shape.column = [placesOfColumn0](int c, docfile::ColumnInfo &info) {
            if (c == 1)
                return;
            info.align = 3;
            info.autoDecimals = c == 0;
            info.decimals = c == 0 ? placesOfColumn0 : 3;
        };
        path = writeDocument(QStringLiteral("小数.qlm"), shape);
        start({path}, GetParam().edition);
        return path;
    }
    QImage cellPixels(int row, int column) const { return gridPixels().copy(cellRect(row, column)); }
    int savedPlaces(int column) const
    {
        const docfile::Document d = readDocument(path);
        return d.columns() > column ? docfile::ColumnInfo::unpack(d.rinfo[column]).decimals : -1;
    }

    QString path;
};

} // namespace

TEST_P(DecimalPlacesJourney, AFractionTypedGivesTheColumnItsPlacesAsTheCellIsLeft)
{
    open(QStringLiteral("1"), 1);
    const QString unchanged = title();
    click(0, 0);
    key(Qt::Key_End);
    type(QStringLiteral(".125"));
    click(1, 1); // a cell of another column
    key(Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(readDocument(path).cells.value(0), QStringLiteral("1.125"));
    EXPECT_EQ(savedPlaces(0), 3);
    // The cell shows as the one of the column with three places of its own.
    EXPECT_EQ(cellPixels(0, 0), cellPixels(0, 2));
    ASSERT_EQ(title(), unchanged);
    // Going through the column again finds nothing left to change.
    click(2, 0);
    click(2, 1);
    EXPECT_EQ(title(), unchanged);
}

TEST_P(DecimalPlacesJourney, SavingWithTheEditorStillOnTheCellSavesThePlacesOfItsText)
{
    open(QStringLiteral("1"), 1);
    click(0, 0);
    key(Qt::Key_End);
    type(QStringLiteral(".125"));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readDocument(path).cells.value(0), QStringLiteral("1.125"));
    EXPECT_EQ(savedPlaces(0), 3);
}

// A file whose automatic column keeps fewer places than its cells carry, as an older save left
// it: a person looking through it changes nothing.
TEST_P(DecimalPlacesJourney, ClickingCellsChangesNeitherThePlacesNorTheDocument)
{
    open(QStringLiteral("1.125"), 1);
    const QString unchanged = title();
    const QImage before = cellPixels(0, 0);
    click(0, 0);
    click(1, 1);
    click(2, 0);
    click(3, 0);
    EXPECT_EQ(title(), unchanged);
    EXPECT_EQ(cellPixels(0, 0), before);
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, DecimalPlacesJourney, ::testing::ValuesIn(kBothKinds), kindName);
