// Commands that find nothing to change (a column already in order, the texts already there, an
// empty column cleared, a dialog cancelled, settings confirmed as they were) leave the document as it was saved: nothing to save,
// no modified mark on the window. Every command of the command table, its dialogs and questions
// declined, does so too, unless it is named as one that changes the document without asking.
#include "common/CautionDialog.h"
#include "document/settings/SettingsTestSupport.h"
#include "support/DialogHands.h"
#include "support/TestSupport.h"
#include "window/CommandTable.h"

#include <QSet>
#include <QSignalBlocker>
#include <QTest>
#include <functional>
#include <map>

namespace {

class UnchangedDocument : public settingstest::Windows {
protected:
    // Each case on a window of its own, as a document just opened.
    void freshWindow()
    {
        if (win) {
            win->document().setSavePoint();
            win->close();
            delete win;
        }
        win = startWindow();
    }
};

struct UnchangedCase {
    const char *name;
    const char *item;             // the menu item
    int column;                   // the selected column
    std::function<void()> answer; // what the person answers to its dialogs
};

TEST_P(UnchangedDocument, ACommandThatChangesNothingLeavesTheDocumentUnmodified)
{
    const UnchangedCase cases[] = {
        {"昇順にソート of a column in order", "OpSortA", 0, [] {}},
        {"降順にソート（数値） of a column in order", "OpSortDn", 1, [] {}},
        {"自動挿入 of the numbers there", "OpAutoIns", 1,
         [] {
             fw::testing::pushAct([](QWidget *d) {
                 hands::typeInto(d, "startField", "4");
                 hands::typeInto(d, "stepField", "-1");
                 hands::click(d, "okButton");
             });
             // The column holds texts already: the person goes on (this question's "実行" is
             // its cancel button, its default one reads "キャンセル").
             fw::testing::pushButton(Globals::CautionCancel);
         }},
        {"列クリア of an empty column", "OpClrCol", 2, [] { fw::testing::pushButton(Globals::CautionAction); }},
        {"ｎ行生成 cancelled", "TableGenRow", 0, [] { fw::testing::pushText(QStringLiteral("3"), 0); }},
        {"ｎ列生成 cancelled", "TableGenCol", 0, [] { fw::testing::pushText(QStringLiteral("3"), 0); }},
        {"列設定 confirmed unchanged", "OpSetCol", 1,
         [] { fw::testing::pushAct([](QWidget *d) { hands::click(d, "okButton"); }); }},
        {"文書設定 confirmed unchanged", "OpSetDoc", 0,
         [] { fw::testing::pushAct([](QWidget *d) { hands::click(d, "okButton"); }); }},
    };
    for (const UnchangedCase &k : cases) {
        SCOPED_TRACE(k.name);
        freshWindow();
        table(3, 4);
        fill(0, {"a", "b", "c", "d"});
        fill(1, {"4", "3", "2", "1"});
        const QStringList before[] = {column(0), column(1), column(2)};
        g()->setSelectedColumn(k.column);
        ASSERT_FALSE(win->document().isModified());
        fw::testing::reset();
        fw::testing::setScripted(true);
        k.answer();
        win->runMenuHandler(QString::fromUtf8(k.item), 0);
        EXPECT_EQ(fw::testing::unanswered(), 0);
        EXPECT_EQ(column(0), before[0]);
        EXPECT_EQ(column(1), before[1]);
        EXPECT_EQ(column(2), before[2]);
        EXPECT_EQ(win->columns()->tableModel().rows(), 4);
        EXPECT_FALSE(win->document().isModified());
        EXPECT_FALSE(win->isWindowModified());
    }
}

TEST_P(UnchangedDocument, NothingToChangeLeavesNothingToSaveOnClosing)
{
    // 全クリア of a table whose cells are empty already, and a cell given the text it holds: the
    // table's stamp stays, the window shows no modified mark, and closing it asks nothing.
    struct NothingCase {
        const char *name;
        std::function<void()> fill; // the table as the document was saved
        std::function<void()> act;
    };
    const NothingCase cases[] = {
        {"全クリア of empty cells", [] {},
         [this] {
             fw::testing::pushButton(Globals::CautionAction);
             win->runMenuHandler(QStringLiteral("OpClrAll"), 0);
         }},
        {"全クリア of a table without rows",
         [this] {
             g()->tableModel().removeRows(0, g()->tableModel().rows());
             win->document().setSavePoint();
         },
         [this] {
             fw::testing::pushButton(Globals::CautionAction);
             win->runMenuHandler(QStringLiteral("OpClrAll"), 0);
         }},
        {"a cell given its own text",
         [this] {
             fill(0, {"a", QStringLiteral("漢字"), ""});
             fill(1, {"", "b", QStringLiteral("12")});
         },
         [this] {
             model::TableModel &cells = g()->tableModel();
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 2; ++c)
                     cells.setText(r, c, cells.text(r, c));
         }},
    };
    for (const NothingCase &k : cases) {
        SCOPED_TRACE(k.name);
        freshWindow();
        table(2, 3);
        k.fill();
        const QStringList before[] = {column(0), column(1)};
        win->setDocumentTitle(QStringLiteral("表"));
        win->show();
        const uint64_t stamp = g()->tableModel().stamp();
        fw::testing::reset();
        fw::testing::setScripted(true);
        k.act();
        EXPECT_EQ(column(0), before[0]);
        EXPECT_EQ(column(1), before[1]);
        EXPECT_EQ(g()->tableModel().stamp(), stamp);
        EXPECT_FALSE(win->isWindowModified());
        // Closing it: no question whether to save.
        const int askedBefore = int(fw::testing::asked().size());
        QPointer<DocumentWindow> closing = win;
        win->runMenuHandler(QStringLiteral("FileClose"), 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(int(fw::testing::asked().size()), askedBefore) << "asked whether to save";
        EXPECT_TRUE(closing.isNull() || !closing->isVisible());
        EXPECT_EQ(fw::testing::unanswered(), 0);
    }
}

// The commands of the table that change the document without a dialog or question to decline,
// each with why; every other command, its dialogs and questions declined, must leave a saved
// document as it was. A new command that changes the document is named here, or the sweep fails.
const std::map<std::string, const char *> &changesWithoutAsking()
{
    static const std::map<std::string, const char *> named = {
        {"TableAddCol", "adds a column: nothing to decline"},
        {"TableInsCol", "inserts a column: nothing to decline"},
        {"TableDelCol", "removes the selected column: nothing to decline"},
        {"TableAddRow", "adds a row: nothing to decline"},
        {"TableInsRow", "inserts a row: nothing to decline"},
        {"TableDelRow", "removes the selected row: nothing to decline"},
        {"OpSortD", "puts the rows of texts in order in the other order: nothing to decline"},
        {"OpSortColD", "puts the columns in the other order: nothing to decline"},
        {"OpSortColDn", "puts the columns in the other order: nothing to decline"},
    };
    return named;
}

// Closing the window leaves no document to look at; closing an unchanged one is the case of
// NothingToChangeLeavesNothingToSaveOnClosing.
bool sweptForUnchanged(const menus::Entry &e)
{
    return e.isCommand() && e.item != std::string("FileClose");
}

TEST_P(UnchangedDocument, EveryCommandDeclinedLeavesTheDocumentUnmodified)
{
    QSet<QString> sawChange;
    for (const menus::Entry &e : commandtable::entries()) {
        if (!sweptForUnchanged(e))
            continue;
        SCOPED_TRACE(e.item);
        freshWindow();
        table(3, 4);
        fill(0, {"a", "b", "c", "d"});
        fill(1, {"4", "3", "2", "1"});
        const QStringList before[] = {column(0), column(1), column(2)};
        // Column 0 and row 1 chosen, as the row and column commands want them.
        chooseRow(1);
        ASSERT_FALSE(win->document().isModified());
        fw::testing::reset();
        fw::testing::setScripted(true);
        fw::testing::setDeclineWhenEmpty(true);
        win->runMenuHandler(QString::fromUtf8(e.item), 0);
        QCoreApplication::processEvents();
        fw::testing::setDeclineWhenEmpty(false);
        ASSERT_FALSE(win.isNull()) << "the window went";
        const auto reason = changesWithoutAsking().find(e.item);
        if (reason != changesWithoutAsking().end()) {
            // Named as changing without asking: it does, or the name is stale.
            EXPECT_TRUE(win->document().isModified()) << e.item << " is named as changing: " << reason->second;
            continue;
        }
        EXPECT_EQ(fw::testing::unanswered(), 0);
        EXPECT_EQ(win->columns()->tableModel().columns(), 3);
        EXPECT_EQ(win->columns()->tableModel().rows(), 4);
        if (win->columns()->tableModel().columns() == 3) {
            EXPECT_EQ(column(0), before[0]);
            EXPECT_EQ(column(1), before[1]);
            EXPECT_EQ(column(2), before[2]);
        }
        EXPECT_FALSE(win->document().isModified()) << e.item << " changed the document without asking";
        EXPECT_FALSE(win->isWindowModified());
    }
}

INSTANTIATE_TEST_SUITE_P(Both, UnchangedDocument, testing::ValuesIn(settingstest::kKinds),
                         [](const testing::TestParamInfo<settingstest::KindCase> &i) { return std::string(i.param.name); });

} // namespace
