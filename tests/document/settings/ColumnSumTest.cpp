// The column sum: whole and decimal columns, blocks, messages by edition, the clipboard.
#include "SettingsTestSupport.h"
#include "support/LookEdits.h"
#include "common/AppHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace settingstest;

namespace {

// Fixture on the Windows base, run once per window kind by the instantiation at the end. clip
// reads the system clipboard's plain text so each total can be checked against what the sum
// copied.
class ColumnSum : public Windows {
protected:
    QString clip() const { return QGuiApplication::clipboard()->text(); }
};

// One case: the alignment code written into column 0's looks, the texts filled down that column,
// and the exact total text expected in both the message and the clipboard.
struct SumCase {
    int align;
    QStringList cells;
    const char *total;
};

TEST_P(ColumnSum, TotalsByAlignment)
{
    // Worked readings: align 3 shows three decimals, so 1.5 + 2.25 gives 3.750. Text that is not a
    // number counts as zero, so "abc" + " -2.5" gives -2.500. Under align 1 each cell counts only
    // its whole part, so 1.5 + 1.5 gives 2, not 3.
    const SumCase cases[] = {
        {3, {"1.5", "2.25", ""}, "3.750"},
        {3, {"12"}, "12.000"},
        {3, {"0.05"}, "0.050"},
        {3, {"-1.5", "1"}, "-0.500"},
        {3, {"-0.5"}, "-0.500"},
        {3, {"abc", " -2.5"}, "-2.500"},
        // Fractions are cut to thousandths; blanks and further lines after the digits count not.
        {3, {"1.2345"}, "1.234"},
        {3, {"1.5 "}, "1.500"},
        {3, {"1.5\r2.75"}, "1.500"},
        {0, {"10", "abc", "-3"}, "7"},
        // The same Val as sorting: an exponent is text after the number.
        {0, {"1e3", "2"}, "3"},
        {1, {"1.5", "1.5"}, "2"},
        {2, {}, "0"},
        {3, {}, "0.000"},
        // A long column does not wrap past the 32-bit range.
        {0, {"2147483647", "2147483647"}, "4294967294"},
        {3, {"2147483.647", "1"}, "2147484.647"},
    };
    // Each case rebuilds the windows with SetUp and drops them with TearDown, so no table, looks
    // or answers carry over. The SetUp after the loop leaves the fixture set up again for the
    // TearDown gtest runs itself.
    for (const SumCase &c : cases) {
        SetUp();
        // The second size follows the number of cells, so every text gets its own row and an empty
        // list gives an empty column.
        table(2, int(c.cells.size()));
        editLooks(*g(), [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign(c.align); });
        fill(0, c.cells);
        // The reply is queued before the call, because the sum shows its message during the call
        // and takes the reply waiting there.
        fw::testing::pushButton(Globals::CautionAction);
        // With false as the first argument, the four block bounds play no part and the whole
        // selected column is summed.
        lw()->showColumnSum(false, 0, 0, 0, 0);
        ASSERT_FALSE(fw::testing::asked().isEmpty());
        EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("列の合計値 : ") + c.total)
            << c.cells.join('|').toStdString();
        EXPECT_EQ(fw::testing::asked().last().explanation,
                  QStringLiteral("計算結果はクリップボードにコピーされました。"));
        EXPECT_EQ(clip(), QString::fromLatin1(c.total));
        // Copying the total to the clipboard must not mark the document as changed.
        EXPECT_FALSE(win->document().isModified());
        TearDown();
    }
    SetUp();
}

TEST_P(ColumnSum, BlockSumsItsRowsOnlyWhenItHoldsTheColumn)
{
    // Column 1 holds powers of two, so every run of rows has its own sum. Rows 1 to 3 give 2 + 4 +
    // 8 = 14.
    table(3, 5);
    fill(1, {"1", "2", "4", "8", "16"});
    g()->setSelectedColumn(1);
    fw::testing::pushButton(Globals::CautionAction);
    // The arguments read as block flag, first row, last row, first column, last column. Columns 0
    // to 1 hold selected column 1, so rows 1 to 3 of it are summed.
    lw()->showColumnSum(true, 1, 3, 0, 1);
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("指定範囲の合計値 : 14"));
    EXPECT_EQ(clip(), QStringLiteral("14"));

    // A block of other columns: the message, and the clipboard keeps what it held.
    fw::testing::pushButton(Globals::CautionAction);
    // Columns 2 to 2 leave out selected column 1. The range message with its retry explanation is
    // shown, and nothing is copied.
    lw()->showColumnSum(true, 0, 4, 2, 2);
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("対象列の範囲が指定されていません。"));
    EXPECT_EQ(fw::testing::asked().last().explanation, QStringLiteral("再指定して下さい。"));
    EXPECT_EQ(clip(), QStringLiteral("14"));

    // A block reaching outside the rows (left from before rows went) adds the rows that exist;
    // a block whose first row lies after its last adds nothing.
    fw::testing::pushButton(Globals::CautionAction);
    // Rows -1 to 9 are cut to the five rows that exist, so the sum is 1 + 2 + 4 + 8 + 16 = 31.
    lw()->showColumnSum(true, -1, 9, 0, 2);
    EXPECT_EQ(clip(), QStringLiteral("31"));
    fw::testing::pushButton(Globals::CautionAction);
    // The first row 3 lies after the last row 2, so no row is added. The total 0 is still copied.
    lw()->showColumnSum(true, 3, 2, 0, 2);
    EXPECT_EQ(clip(), QStringLiteral("0"));
}

TEST_P(ColumnSum, MessageOwnerFollowsTheEdition)
{
    table(1, 1);
    fill(0, {"5"});
    // An empty optional stands for no edition at all. The other two match the window kind in turn.
    for (const std::optional<Edition> edition : {std::optional(Edition::MultiLine), std::optional(Edition::SingleLine),
                                                 std::optional<Edition>()}) {
        win->setEdition(edition);
        // ownKind holds when the edition matches the window: SingleLine in a single-line window,
        // or MultiLine in a multi-line one. For example, MultiLine gives (false == !multi()),
        // which is multi().
        const bool ownKind = (edition == Edition::SingleLine) == !multi();
        const QWidget *expected = ownKind ? static_cast<QWidget *>(win.data()) : nullptr;
        bool show = false;
        // messageOwner returns the window only when the kinds match and null otherwise. With no
        // edition it returns null and clears show.
        EXPECT_EQ(lw()->messageOwner(show), !edition ? nullptr : expected);
        EXPECT_EQ(show, edition.has_value());
        const int before = int(fw::testing::asked().size());
        // A reply is queued only when a message will be shown. That keeps the answer queue in step
        // with what is actually asked.
        if (show)
            fw::testing::pushButton(Globals::CautionAction);
        // The clipboard is preset to x. The check below then shows the total is copied in every
        // edition, even when no message appears.
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        lw()->showColumnSum(false, 0, 0, 0, 0);
        // The change in the asked count is one when the message shows and zero otherwise. The
        // label names the edition, or none.
        EXPECT_EQ(int(fw::testing::asked().size()) - before, show ? 1 : 0) << (edition ? AppHost::editionName(*edition).toStdString() : "none");
        EXPECT_EQ(clip(), QStringLiteral("5"));
    }
}

TEST_P(ColumnSum, ClipboardHoldsThePlainTotalOnly)
{
    table(1, 1);
    fill(0, {"5"});
    // setMimeData takes ownership of the object, so it is not deleted here.
    auto *data = new QMimeData;
    data->setText(QStringLiteral("a\tb\r"));
    // This adds a second format beside plain text. The sum must replace the whole clipboard, not
    // only its text.
    data->setData(QStringLiteral("application/x-qlmo"), "multi");
    QGuiApplication::clipboard()->setMimeData(data);
    fw::testing::pushButton(Globals::CautionAction);
    lw()->showColumnSum(false, 0, 0, 0, 0);
    const QMimeData *now = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(now->text(), QStringLiteral("5"));
    EXPECT_FALSE(now->hasFormat(QStringLiteral("application/x-qlmo")));
}

// Each test runs once per entry of kKinds and is named after that entry's name field.
INSTANTIATE_TEST_SUITE_P(Both, ColumnSum, testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
