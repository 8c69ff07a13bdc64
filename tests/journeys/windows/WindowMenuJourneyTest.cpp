// The Window menu as a person follows it with two documents open: each document has its entry,
// the one in front bears the check mark (whichever way it came to the front), an entry follows
// its document's new name after 別名で保存, and a closed document's entry goes.
#include "journeys/Journey.h"

#include <utility>
#include <vector>

using namespace journey;

namespace {

class WindowMenuJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    // The documents' entries of the Window menu a person sees when opening it, each with its
    // check mark (the menu holds other items too).
    std::vector<std::pair<QString, bool>> windowMenu() const
    {
        std::vector<std::pair<QString, bool>> entries;
        QMenu *m = nullptr;
        for (QAction *a : menuWindow()->menuBar()->actions())
            if (a->menu() && a->text().remove(QLatin1Char('&')) == QStringLiteral("ウィンドウ"))
                m = a->menu();
        if (!m)
            return entries;
        emit m->aboutToShow();
        for (QAction *a : m->actions())
            if (a->isVisible() && !a->isSeparator() && a->text().endsWith(QStringLiteral(".qlm")))
                entries.emplace_back(a->text(), a->isChecked());
        emit m->aboutToHide();
        return entries;
    }
    using Entries = std::vector<std::pair<QString, bool>>;
};

} // namespace

TEST_P(WindowMenuJourney, TheEntriesFollowTheFrontDocumentItsNewNameAndItsClosing)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    const QString first = writeDocument(QStringLiteral("一つ目.qlm"), shape);
    const QString second = writeDocument(QStringLiteral("二つ目.qlm"), shape);
    start({first, second}, GetParam().edition);

    // Chosen from the menu, each document comes to the front and takes the mark.
    choose(QStringLiteral("ウィンドウ"), QStringLiteral("一つ目.qlm"));
    EXPECT_TRUE(title().contains(QStringLiteral("一つ目.qlm"))) << title().toStdString();
    EXPECT_EQ(windowMenu(), (Entries{{QStringLiteral("一つ目.qlm"), true}, {QStringLiteral("二つ目.qlm"), false}}));
    choose(QStringLiteral("ウィンドウ"), QStringLiteral("二つ目.qlm"));
    EXPECT_TRUE(title().contains(QStringLiteral("二つ目.qlm"))) << title().toStdString();
    EXPECT_EQ(windowMenu(), (Entries{{QStringLiteral("一つ目.qlm"), false}, {QStringLiteral("二つ目.qlm"), true}}));

    // Saved under another name, the document's entry reads that name, in its place.
    fw::testing::pushText(dir.filePath(QStringLiteral("改名.qlm")));
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    EXPECT_TRUE(title().contains(QStringLiteral("改名.qlm"))) << title().toStdString();
    EXPECT_EQ(windowMenu(), (Entries{{QStringLiteral("一つ目.qlm"), false}, {QStringLiteral("改名.qlm"), true}}));

    // Closed, its entry goes; the document left comes to the front by itself and takes the mark.
    choose(QStringLiteral("ファイル"), QStringLiteral("閉じる"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return front() && title().contains(QStringLiteral("一つ目.qlm")); }, kPatience));
    ASSERT_TRUE(QTest::qWaitFor([this] { return windowMenu() == Entries{{QStringLiteral("一つ目.qlm"), true}}; }, kPatience))
        << "the Window menu shows " << windowMenu().size() << " entries";
}

INSTANTIATE_TEST_SUITE_P(BothKinds, WindowMenuJourney, ::testing::ValuesIn(kBothKinds), kindName);
