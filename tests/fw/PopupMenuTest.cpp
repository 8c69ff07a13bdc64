// A context menu gives back the index of the item chosen, whether a person's answer names it by
// its text or triggers it; a disabled item, a separator or no answer give none.
#include "fw/PopupMenu.h"
#include "fw/Testing.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

TEST(PopupMenu, GivesTheIndexOfAnEnabledItemChosen)
{
    QMenu menu;
    const QList<fw::PopupItem> items{
        {QStringLiteral("一"), QStringLiteral("Cmd+J"), true}, {}, {QStringLiteral("二"), QString(), false}, {QStringLiteral("三"), QString(), true}};
    const auto naming = [](const QString &text) {
        fw::testing::Answer a;
        a.text = text;
        return a;
    };
    const auto triggering = [](const QString &text) {
        fw::testing::Answer a;
        a.act = [text](QWidget *w) {
            for (QAction *action : static_cast<QMenu *>(w)->actions())
                if (action->text() == text)
                    action->trigger();
        };
        return a;
    };
    const struct {
        const char *name;
        fw::testing::Answer answer;
        int chosen;
    } cases[] = {
        {"by text", naming(QStringLiteral("三")), 3},
        {"by text, disabled", naming(QStringLiteral("二")), -1},
        {"by text, unknown", naming(QStringLiteral("四")), -1},
        {"triggered", triggering(QStringLiteral("一")), 0},
        {"triggered, disabled", triggering(QStringLiteral("二")), -1},
        {"nothing", {}, -1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        fw::testing::push(k.answer);
        EXPECT_EQ(fw::PopupMenu(&menu, items), k.chosen);
        const fw::testing::Request &r = fw::testing::asked().last();
        EXPECT_EQ(r.kind, QStringLiteral("menu"));
        EXPECT_EQ(r.buttons, (QStringList{"一", "", "二", "三"}));
        // The menu shown holds the items as given: texts, keys and enabling.
        const QList<QAction *> shown = menu.actions();
        ASSERT_EQ(shown.size(), 4);
        EXPECT_EQ(shown[0]->shortcut().toString(QKeySequence::PortableText), QStringLiteral("Ctrl+J"));
        EXPECT_TRUE(shown[1]->isSeparator());
        EXPECT_FALSE(shown[2]->isEnabled());
    }
}
