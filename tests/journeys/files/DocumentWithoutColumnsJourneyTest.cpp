// A document file without columns, as a person may have one (saved after the last column was
// removed, or by an older version with a row count beside no columns): it opens as a new
// document does, with the same commands offered, and no row can be made before a column.
#include "journeys/Journey.h"

#include "support/ShownMessages.h"

using namespace journey;

namespace {

class DocumentWithoutColumnsJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    // The items a person finds enabled in the front window's menus (the Window menu aside, which
    // lists the open documents), each as "menu/item".
    QStringList enabledItems() const
    {
        QStringList on;
        const auto plain = [](QString s) { return s.remove(QLatin1Char('&')); };
        std::function<void(QMenu *, const QString &)> walk = [&](QMenu *m, const QString &where) {
            emit m->aboutToShow(); // opening a menu runs the enabling pass, as for a person
            for (QAction *a : m->actions()) {
                if (a->menu())
                    walk(a->menu(), where + QLatin1Char('/') + plain(a->text()));
                else if (!a->isSeparator() && a->isVisible() && a->isEnabled())
                    on << where + QLatin1Char('/') + plain(a->text());
            }
            emit m->aboutToHide();
        };
        for (QAction *a : menuWindow()->menuBar()->actions())
            if (a->menu() && plain(a->text()) != QStringLiteral("ウィンドウ"))
                walk(a->menu(), plain(a->text()));
        return on;
    }
};

} // namespace

TEST_P(DocumentWithoutColumnsJourney, OpensAsANewDocumentAndMakesNoRowWithoutAColumn)
{
    // No columns, and the row count an older save left beside them.
    docfile::Document d;
    d.pref[docfile::SetFontSize] = 12;
    d.prefS[0] = "osaka";
    d.resize(0, 0);
    d.pref[docfile::SetRows] = 1;
    const QString path = dir.filePath(QStringLiteral("列のない表.qlm"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docfile::write(d));
    }
    start({path}, GetParam().edition);
    EXPECT_TRUE(testsupport::shownMessages().isEmpty()) << qPrintable(testsupport::shownMessages().value(0));
    EXPECT_EQ(statusLine(), QStringLiteral("[0,0] 0列 x 0行"));
    const QStringList offered = enabledItems();

    // 一行生成's key makes no row in a table without columns.
    key(Qt::Key_H, Qt::ControlModifier);
    settle();
    EXPECT_EQ(statusLine(), QStringLiteral("[0,0] 0列 x 0行"));
    EXPECT_FALSE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    // The first column made is the table's first, without rows.
    choose(QStringLiteral("表"), QStringLiteral("一列生成"));
    EXPECT_EQ(statusLine(), QStringLiteral("[0,0] 1列 x 0行"));

    // A new document offers what the file offered.
    const DocumentWindow *opened = front();
    choose(QStringLiteral("ファイル"), QStringLiteral("新規"));
    ASSERT_NE(front(), opened);
    EXPECT_EQ(enabledItems(), offered);
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, DocumentWithoutColumnsJourney, ::testing::ValuesIn(kBothKinds), kindName);
