// The context menus are lists of the command table's entries: what they show (text, key,
// enabling) is the entry's, an item chosen runs the command the menu bar's item runs, and the host
// gives a command what its entry says it needs before it runs.
#include "support/DocumentWindowProbe.h"
#include "support/LookEdits.h"
#include "support/OwnSettings.h"
#include "support/WindowKinds.h"
#include "support/WindowScenes.h"

#include "common/AppMenuBar.h"
#include "fw/KeyMap.h"
#include "fw/Testing.h"
#include "grid/ColumnLayout.h"
#include "model/TableModel.h"
#include "window/CommandTable.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct MenuKind {
    const char *name;
    bool multi;
};

class ContextMenus : public testing::TestWithParam<MenuKind> {
protected:
    testsupport::OwnSettings settings;
    void SetUp() override
    {
        settings.setDefaultFontSize(12);
        settings.setDefaultFontName(QStringLiteral("osaka"));
        w = open();
        ASSERT_TRUE(w);
    }
    void TearDown() override
    {
        AppMenuBar::instance()->setFrontmostOverride(nullptr);
        for (DocumentWindow *d : {w, other}) {
            if (!d)
                continue;
            QTest::mouseClick(d->control(QStringLiteral("statusPlacard")), Qt::LeftButton, {}, QPoint(5, 5));
            d->document().setSavePoint();
            delete d;
        }
        fw::KeyState::instance().clear();
    }
    // A window of the test's kind with two columns of four rows ("r,c" in each cell), column 0
    // selected.
    DocumentWindow *open()
    {
        DocumentWindow *d = testsupport::newDocumentWindow(GetParam().multi);
        if (!testsupport::startShown(d, settings))
            return nullptr;
        for (int c = 0; c < 2; ++c)
            DocumentWindowProbe(*d).runMenuCommand(QStringLiteral("TableAddCol"));
        for (int r = 0; r < 4; ++r)
            DocumentWindowProbe(*d).runMenuCommand(QStringLiteral("TableAddRow"));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 2; ++c)
                d->document().table().setText(r, c, QStringLiteral("%1,%2").arg(3 - r).arg(c));
        d->columns()->setSelectedColumn(0);
        return d;
    }
    QWidget *editor() const
    {
        if (auto *s = qobject_cast<SingleLineWindow *>(w))
            return s->grid()->activeCell();
        return w->control<QPlainTextEdit>(QStringLiteral("cellEditField"));
    }
    // A right click on the column header over the selected column 0.
    static void rightClickHeader(DocumentWindow *d)
    {
        scenes::pauseBeforeClick();
        QTest::mouseClick(d->control(QStringLiteral("head")), Qt::RightButton, {}, QPoint(10, 5));
    }
    // A right click on a cell; the single-line grid shows its menu while a cell is edited.
    static void rightClickCell(DocumentWindow *d, int row, int column)
    {
        scenes::clickCell(d, row, column);
        scenes::pauseBeforeClick();
        QTest::mouseClick(scenes::cellsWidget(d), Qt::RightButton, {}, scenes::cellPoint(d, row, column));
    }
    // A column's kind: 0 text, 1 check boxes, 2 links.
    static void setKind(DocumentWindow *d, int column, int kind)
    {
        editLooks(d->document().table(), [&](model::ColumnLooks &looks) { looks.kind[column] = model::ColumnKind(kind); });
    }
    QList<QStringList> cells(const DocumentWindow *d) const
    {
        QList<QStringList> out;
        const model::TableModel &t = d->document().table();
        for (int r = 0; r < t.rows(); ++r) {
            out.append(QStringList());
            for (int c = 0; c < t.columns(); ++c)
                out.back() << t.text(r, c);
        }
        return out;
    }

    DocumentWindow *w = nullptr;
    DocumentWindow *other = nullptr;
    scenes::SceneClock clock;
};

// What a shown context menu holds: each action's text, key and enabling.
struct ShownItem {
    QString text, key;
    bool enabled = false;
    bool separator = false;
};

// Answers the next context menu by looking at it, then triggering the item of that text (none:
// nothing chosen).
QList<ShownItem> *answerMenu(QList<ShownItem> &shown, const QString &choose = QString())
{
    fw::testing::Answer a;
    a.expectKind = QStringLiteral("menu");
    a.act = [&shown, choose](QWidget *widget) {
        auto *menu = qobject_cast<QMenu *>(widget);
        ASSERT_NE(menu, nullptr);
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            shown.append({action->text(), action->shortcut().toString(QKeySequence::PortableText), action->isEnabled(),
                          action->isSeparator()});
            if (!choose.isEmpty() && action->text() == choose)
                chosen = action;
        }
        if (chosen)
            chosen->trigger();
    };
    fw::testing::push(a);
    return &shown;
}

TEST_P(ContextMenus, EveryRowIsAnEntryOfTheTableShownAsItsEntrySays)
{
    // Each context menu, opened by a right click, against the entries it names.
    const struct {
        const char *name;
        std::function<void(DocumentWindow *)> open;
        std::span<const char *const> names;
        bool multiOnly;
    } menus[] = {
        {"header", [](DocumentWindow *d) { rightClickHeader(d); }, commandtable::headerMenu(false), false},
        {"cells of a link column",
         [](DocumentWindow *d) {
             // The canvas grid offers to open a link only on a link column; the single-line
             // grid on every cell.
             setKind(d, 1, 2);
             rightClickCell(d, 1, 1);
         },
         commandtable::cellMenu(true), false},
        {"cells of a text column", [](DocumentWindow *d) { rightClickCell(d, 1, 0); }, commandtable::cellMenu(false), true},
        {"header of a check box column",
         [](DocumentWindow *d) {
             setKind(d, 0, 1);
             rightClickHeader(d);
         },
         commandtable::headerMenu(true), false},
    };
    for (const auto &m : menus) {
        if (m.multiOnly && !GetParam().multi)
            continue;
        SCOPED_TRACE(m.name);
        QList<ShownItem> shown;
        answerMenu(shown);
        m.open(w);
        ASSERT_EQ(shown.size(), qsizetype(m.names.size()));
        for (size_t i = 0; i < m.names.size(); ++i) {
            SCOPED_TRACE(m.names[i]);
            const ShownItem &item = shown[qsizetype(i)];
            if (!*m.names[i]) {
                EXPECT_TRUE(item.separator);
                continue;
            }
            const menus::Entry *e = commandtable::find(QString::fromLatin1(m.names[i]));
            ASSERT_NE(e, nullptr) << "a context menu's row is an entry of the command table";
            EXPECT_EQ(item.text, QString::fromUtf8(e->text));
            EXPECT_EQ(item.key, QString::fromUtf8(e->shortcut).replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+")));
            EXPECT_EQ(item.enabled, DocumentWindowProbe(*w).offers(*e));
            EXPECT_TRUE(item.enabled) << "the menu opens where its commands can act";
        }
        // The next menu opens on text columns again, column 0 selected.
        setKind(w, 0, 0);
        setKind(w, 1, 0);
        w->columns()->setSelectedColumn(0);
    }
}

TEST_P(ContextMenus, AnItemRunsTheCommandOfTheMenuBarsItem)
{
    // Two windows alike: one takes the command from its context menu, the other from the bar.
    other = open();
    ASSERT_TRUE(other);
    const struct {
        const char *item;
        const char *text;
    } cases[] = {
        {"OpSortD", "降順にソート"},
        {"OpSortAn", "昇順にソート（数値）"},
        {"OpCalc", "列の値を合計"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.item);
        const qsizetype before = fw::testing::asked().size();
        QList<ShownItem> shown;
        answerMenu(shown, QString::fromUtf8(k.text));
        fw::testing::setDeclineWhenEmpty(true); // the sum's message
        rightClickHeader(w);
        const QList<fw::testing::Request> byMenu = fw::testing::asked().mid(before + 1);

        const qsizetype between = fw::testing::asked().size();
        AppMenuBar::instance()->setFrontmostOverride(other);
        EXPECT_TRUE(AppMenuBar::instance()->choose(QString::fromLatin1(k.item)));
        AppMenuBar::instance()->setFrontmostOverride(nullptr);
        fw::testing::setDeclineWhenEmpty(false);
        const QList<fw::testing::Request> byBar = fw::testing::asked().mid(between);

        EXPECT_EQ(cells(w), cells(other));
        ASSERT_EQ(byMenu.size(), byBar.size());
        for (qsizetype i = 0; i < byMenu.size(); ++i) {
            EXPECT_EQ(byMenu[i].kind, byBar[i].kind);
            EXPECT_EQ(byMenu[i].message, byBar[i].message);
        }
    }
    // The sorts did move the rows.
    EXPECT_EQ(cells(w).first().first(), QStringLiteral("0,0"));
}

TEST_P(ContextMenus, TheHostClosesTheEditorBeforeACommandThatNeedsIt)
{
    // The column settings show a dialog whose answer changes the column's cells: as every
    // command that changes the table, it runs with the editor's text stored and the editor
    // closed, which the host provides (the command itself does not), and the edit goes on after.
    const menus::Entry *e = commandtable::find(QStringLiteral("OpSetCol"));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->needs & menus::NeedsEditKept);
    for (const bool fromBar : {true, false}) {
        SCOPED_TRACE(fromBar ? "from the bar" : "from the header's menu");
        scenes::clickCell(w, 2, 0);
        ASSERT_TRUE(DocumentWindowProbe(*w).editedCell());
        QTest::keyClicks(editor(), QStringLiteral("typed"));
        bool editorOpen = true;
        QString cellText;
        QList<ShownItem> shown;
        if (!fromBar)
            answerMenu(shown, QStringLiteral("列設定..."));
        fw::testing::pushAct(
            [&](QWidget *) {
                editorOpen = DocumentWindowProbe(*w).editedCell().has_value();
                cellText = w->document().table().text(2, 0);
            },
            0); // cancelled
        if (fromBar) {
            AppMenuBar::instance()->setFrontmostOverride(w);
            EXPECT_TRUE(AppMenuBar::instance()->choose(QStringLiteral("OpSetCol")));
            AppMenuBar::instance()->setFrontmostOverride(nullptr);
        } else {
            rightClickHeader(w);
        }
        EXPECT_FALSE(editorOpen) << "the dialog came with the editor still open";
        EXPECT_TRUE(cellText.endsWith(QStringLiteral("typed"))) << cellText.toStdString();
        EXPECT_EQ(DocumentWindowProbe(*w).editedCell(), (DocumentWindow::Cell{2, 0})) << "the edit did not go on";
    }
}

INSTANTIATE_TEST_SUITE_P(Both, ContextMenus, testing::Values(MenuKind{"single", false}, MenuKind{"multi", true}),
                         [](const testing::TestParamInfo<MenuKind> &i) { return std::string(i.param.name); });

} // namespace
