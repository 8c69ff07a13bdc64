// Commands that write a whole column or table, through their menus, with memory running out at
// each allocation they make in turn: every time the command stops with 「メモリが足りません。」, the
// cells hold what they held and the document is not marked changed; then it goes through.
#include "SettingsTestSupport.h"

#include "model/AllocationFault.h"

#include <QCheckBox>
#include <QRadioButton>

using namespace settingstest;

namespace {

class WholeOrNone : public Windows {};

TEST_P(WholeOrNone, ColumnAndTableWritesChangeEveryCellOrNoneWhenMemoryRunsOut)
{
    struct Case {
        const char *item;
        std::function<void()> answer; // what the person answers to the command's dialogs
        QStringList column1;          // column 1 once the command went through
        bool othersCleared;           // columns 0 and 2 emptied as well
    };
    const auto autoInsert = [](std::function<void(QWidget *)> choose) {
        return [choose] {
            fw::testing::pushAct([choose](QWidget *d) {
                choose(d);
                click(d, "Save");
            });
        };
    };
    const auto confirm = [] { fw::testing::pushButton(Globals::CautionAction); };
    const QString fixed = QStringLiteral("済").repeated(300);
    const Case cases[] = {
        {"OpClrCol", confirm, {"", "", "", ""}, false},
        {"OpClrAll", confirm, {"", "", "", ""}, true},
        {"OpAutoIns", autoInsert([](QWidget *d) {
             setText(d, "EditField11", QStringLiteral("1000000"));
             setText(d, "EditField12", QStringLiteral("1"));
         }),
         {"1000000", "1000001", "1000002", "1000003"},
         false},
        {"OpAutoIns", autoInsert([fixed](QWidget *d) {
             click(d, "RadioButton5");
             setText(d, "EditField31", fixed);
             ctl<QCheckBox>(d, "CheckBox3")->setChecked(false);
         }),
         {fixed, fixed, fixed, fixed},
         false},
    };
    table(3, 4);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.item);
        // Long texts, so that every write needs memory; the column the generators fill is empty,
        // so that they ask nothing about overwriting.
        const bool generator = QString::fromLatin1(k.item) == QStringLiteral("OpAutoIns");
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                g()->tableModel().setText(r, c, c == 1 && generator ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c).repeated(200));
        g()->myHeadingIndex = 1;
        win->wChanged(false);
        const auto cells = [&] {
            QStringList out;
            for (int c = 0; c < 3; ++c)
                out << column(c);
            return out;
        };
        const QStringList before = cells();
        int failures = 0;
        for (int n = 0; n < 200; ++n) {
            fw::testing::reset();
            fw::testing::setScripted(true);
            k.answer();
            fw::testing::setDeclineWhenEmpty(true); // the shortage's message
            model::testing::failAllocationAt(n);
            win->runMenuHandler(QString::fromLatin1(k.item), 0);
            const bool failed = model::testing::allocationFailed();
            model::testing::failAllocationAt(-1);
            if (!failed)
                break;
            ++failures;
            ASSERT_FALSE(fw::testing::asked().isEmpty());
            ASSERT_EQ(fw::testing::asked().last().message, QStringLiteral("メモリが足りません。")) << n;
            ASSERT_EQ(cells(), before) << "with allocation " << n << " failing";
            ASSERT_FALSE(win->document().isModified()) << n;
        }
        // Emptying a multi-line document's cells needs no memory.
        if (multi() && !generator)
            EXPECT_EQ(failures, 0);
        else
            EXPECT_GE(failures, 1);
        EXPECT_EQ(column(1), k.column1);
        EXPECT_EQ(column(0) == before.mid(0, 4), !k.othersCleared);
        EXPECT_EQ(column(2) == before.mid(8, 4), !k.othersCleared);
        EXPECT_TRUE(win->document().isModified());
        fw::testing::reset();
        fw::testing::setScripted(true);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, WholeOrNone, testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
