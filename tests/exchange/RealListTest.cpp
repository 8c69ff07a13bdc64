// The benchmarks' customer list (bench/RealList.h): the same seed gives the same bytes, its
// columns have the shapes a real list has, and its CSV imports through the program's own
// import to the very cells the list holds.
#include "../bench/BenchCsv.h"
#include "ExchangeFixture.h"

#include "dialogs/ExchangeDialogs.h"
#include "fw/Testing.h"
#include "grid/SingleLineGridWidget.h"
#include "support/DialogHands.h"

#include <QComboBox>
#include <QHash>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using bench::RealList;

TEST(RealList, TheSameSeedGivesTheSameBytesInAnyOrder)
{
    const QByteArray a = benchRealCsv(RealList(7), 3000, 64);
    EXPECT_EQ(a, benchRealCsv(RealList(7), 3000, 64));
    EXPECT_NE(a, benchRealCsv(RealList(8), 3000, 64));
    // A cell does not depend on the cells made before it.
    const RealList list(7);
    for (const auto &[row, column] : {std::pair{2999, 63}, std::pair{1500, 5}, std::pair{0, 9}, std::pair{17, 42}}) {
        const QString later = list.cell(row, column);
        EXPECT_EQ(RealList(7).cell(row, column), later) << row << "," << column;
    }
    // Columns beyond the ten repeat the kinds under numbered headings, each drawn on its own.
    EXPECT_EQ(RealList::heading(10), QStringLiteral("単価"));
    EXPECT_EQ(RealList::heading(12), QStringLiteral("氏名2"));
    EXPECT_EQ(RealList::heading(63), QStringLiteral("金額6"));
    int sameNames = 0;
    for (int r = 0; r < 200; ++r)
        sameNames += list.cell(r, 1) == list.cell(r, 12);
    EXPECT_LT(sameNames, 20);
}

TEST(RealList, ItsColumnsHaveTheShapesOfARealList)
{
    const RealList list(1);
    constexpr int rows = 20000, cols = 11;
    int empty[cols] = {}, asciiCells = 0, notesWithComma = 0, notesWithQuote = 0, buildings = 0;
    int asciiSpaces = 0, wideSpaces = 0, dots = 0, longMarks = 0;
    qint64 units = 0;
    QSet<QString> ids;
    QSet<int> phoneForms;
    QHash<QString, int> families;
    QString previousId;
    const QRegularExpression date(QStringLiteral("^20(1[5-9]|2[0-5])/(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01])$"));
    const QRegularExpression postcode(QStringLiteral("^[0-9]{3}-[0-9]{4}$"));
    // A reading: katakana, an ASCII or a full-width space, a middle dot or nothing between family
    // and given name.
    const QRegularExpression reading(QStringLiteral("^[ァ-ヶー]+[ \u3000・]?[ァ-ヶー]+$"));
    const QRegularExpression building(QStringLiteral("(メゾン|ハイツ|コーポ|パレス|グランド|レジデンス|シャトー|ロイヤル|プラザ|ヴィラ|パークサイド)"));
    const QRegularExpression phoneForm[] = {
        QRegularExpression(QStringLiteral("^0[0-9]{1,3}-[0-9]{2,4}-[0-9]{4}$")),
        QRegularExpression(QStringLiteral("^0[0-9]{9,10}$")),
        QRegularExpression(QStringLiteral("^0[0-9]{1,3}\\([0-9]{2,4}\\)[0-9]{4}$")),
        QRegularExpression(QStringLiteral("^\\+81-[0-9]{1,3}-[0-9]{2,4}-[0-9]{4}$"))};
    for (int r = 0; r < rows; ++r) {
        QString cells[cols];
        for (int c = 0; c < cols; ++c) {
            cells[c] = list.cell(r, c);
            if (c >= RealList::kBaseColumns)
                continue;
            const QString &t = cells[c];
            empty[c] += t.isEmpty();
            units += t.size();
            asciiCells += !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar ch) { return ch.unicode() < 128; });
        }
        // Unique IDs of eight digits, ascending down the rows.
        EXPECT_EQ(cells[0].size(), 8);
        EXPECT_GT(cells[0], previousId);
        previousId = cells[0];
        ids.insert(cells[0]);
        families[cells[1].section(QChar(0x3000), 0, 0)] += 1;
        EXPECT_TRUE(reading.match(cells[2]).hasMatch()) << cells[2].toStdString();
        asciiSpaces += cells[2].contains(u' ');
        wideSpaces += cells[2].contains(QChar(0x3000));
        dots += cells[2].contains(u'・');
        longMarks += cells[2].contains(u'ー');
        EXPECT_TRUE(cells[3].isEmpty() || date.match(cells[3]).hasMatch()) << cells[3].toStdString();
        EXPECT_TRUE(postcode.match(cells[4]).hasMatch()) << cells[4].toStdString();
        EXPECT_GE(cells[5].size(), 15) << cells[5].toStdString();
        EXPECT_LE(cells[5].size(), 45) << cells[5].toStdString();
        buildings += building.match(cells[5]).hasMatch();
        for (int f = 0; f < 4; ++f)
            if (phoneForm[f].match(cells[6]).hasMatch())
                phoneForms.insert(f);
        EXPECT_TRUE(cells[6].isEmpty() || std::any_of(std::begin(phoneForm), std::end(phoneForm), [&](const auto &e) {
                        return e.match(cells[6]).hasMatch();
                    }))
            << cells[6].toStdString();
        // The amount is the unit price (column 10) times the quantity.
        EXPECT_EQ(cells[8].toLongLong(), cells[10].toLongLong() * cells[7].toLongLong()) << r;
        notesWithComma += cells[9].contains(u',');
        notesWithQuote += cells[9].contains(u'"');
    }
    EXPECT_EQ(ids.size(), rows);
    const double n = rows;
    const double expectedEmpty[RealList::kBaseColumns] = {0, 0, 0, 0.03, 0, 0, 0.05, 0, 0, 0.62};
    for (int c = 0; c < RealList::kBaseColumns; ++c)
        EXPECT_NEAR(empty[c] / n, expectedEmpty[c], 0.012) << qPrintable(RealList::heading(c));
    EXPECT_EQ(phoneForms.size(), 4);
    EXPECT_NEAR(buildings / n, 0.45, 0.03);
    // Readings as people keep them: half with an ASCII space, a third a full-width one, some a
    // middle dot, some a long mark.
    EXPECT_NEAR(asciiSpaces / n, 0.50, 0.02);
    EXPECT_NEAR(wideSpaces / n, 0.35, 0.02);
    EXPECT_NEAR(dots / n, 0.07, 0.02);
    EXPECT_GT(longMarks, rows / 50);
    EXPECT_GT(notesWithComma, rows / 50);
    EXPECT_GT(notesWithQuote, rows / 100);
    // Half the cells plain ASCII (IDs, dates, postcodes, phones, quantities, amounts), about
    // 8.25 UTF-16 units a cell.
    EXPECT_NEAR(asciiCells / (n * 10), 0.59, 0.03);
    EXPECT_NEAR(double(units) / (n * 10), 8.25, 0.3);
    // Names by Zipf weights: the commonest family far above the typical one, yet not most rows.
    std::vector<int> counts;
    for (int k : std::as_const(families))
        counts.push_back(k);
    std::sort(counts.rbegin(), counts.rend());
    ASSERT_GT(counts.size(), 80u);
    EXPECT_GT(counts.front(), 5 * counts[counts.size() / 2]);
    EXPECT_LT(counts.front(), rows / 5);
    // About 127 bytes a row of Shift-JIS, every character in the encoding.
    QString text;
    RealList::appendCsvHeading(text, 10);
    list.appendCsvRows(text, 0, rows, 10);
    bool ok = false;
    const QByteArray sjis = exchange::encodeForFile(text, QStringLiteral("Shift-JIS"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(double(sjis.size()) / rows, 127, 5);
    EXPECT_EQ(sjis.count("\r\n"), rows + 1);
}

class RealListImport : public ExchangeFixture {
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        start();
    }
    // The list's CSV imported through File > テキスト読み込み with the dialog's defaults.
    SingleLineWindow *importRealList(const RealList &list, int rows, int cols)
    {
        const QString path = files.filePath(QStringLiteral("list%1.csv").arg(cols));
        writeFile(path, benchRealCsv(list, rows, cols));
        const int before = int(App::instance()->documentWindows().singleLine.size());
        fw::testing::pushAct([](QWidget *d) {
            hands::choose(d, "encodingPopup", QStringLiteral("Shift-JIS"));
            hands::click(d, "okButton");
        });
        fw::testing::pushText(path);
        app->showImportDialog();
        return App::instance()->documentWindows().singleLine.size() > before ? lastImport() : nullptr;
    }
};

TEST_F(RealListImport, TheCsvImportsToTheSameCells)
{
    const RealList list(5);
    for (const auto &[rows, cols] : {std::pair{3000, 11}, std::pair{300, 64}}) {
        SCOPED_TRACE(cols);
        SingleLineWindow *w = importRealList(list, rows, cols);
        ASSERT_NE(w, nullptr);
        SingleLineGridWidget *g = w->grid();
        ASSERT_EQ(g->geometry().columnCount(), cols);
        ASSERT_EQ(g->cells().rowCount(), rows);
        int mismatches = 0;
        for (int c = 0; c < cols; ++c)
            mismatches += g->cells().heading(c) != RealList::heading(c);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                if (g->shownCellText(r, c) != list.cell(r, c) && ++mismatches <= 5)
                    ADD_FAILURE() << r << "," << c << ": " << g->shownCellText(r, c).toStdString() << " for "
                                  << list.cell(r, c).toStdString();
        EXPECT_EQ(mismatches, 0);
    }
}
