// A person exports a document as text and imports text, one after the other: the export of a
// document opens in the document's folder, the import and the export of what came in (which has
// no folder) in the folder where the last file was chosen, and the export proposes the
// document's name with the extension of the format chosen.
#include "journeys/Journey.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>

using namespace journey;

namespace {

class ExchangeFolderJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    // What a person reads in a file chooser as it opens: its folder and the file name typed in.
    struct Shown {
        QString folder;
        QString name;
    };
    // Answers the next file chooser with path (an empty one cancels) and tells what it showed.
    static void answerChooser(Shown &shown, const QString &path)
    {
        fw::testing::Answer a;
        a.text = path;
        a.button = path.isEmpty() ? 0 : 1;
        a.act = [&shown](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            ASSERT_TRUE(d);
            shown.folder = d->directory().absolutePath();
            shown.name = QFileInfo(d->selectedFiles().value(0)).fileName();
        };
        fw::testing::push(a);
    }
    // File > テキスト書き出し... with the separator of the button captioned separator, the file
    // chosen as path.
    Shown exportAs(const QString &separator, const QString &path)
    {
        fw::testing::pushAct([separator](QWidget *d) {
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->text() == separator)
                    QTest::mouseClick(b, Qt::LeftButton);
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("実行"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        Shown shown;
        answerChooser(shown, path);
        choose(QStringLiteral("ファイル"), QStringLiteral("テキスト書き出し..."));
        settle();
        return shown;
    }
    Shown importFrom(const QString &path)
    {
        fw::testing::pushButton(1); // 実行
        Shown shown;
        answerChooser(shown, path);
        choose(QStringLiteral("ファイル"), QStringLiteral("テキスト読み込み..."));
        settle();
        return shown;
    }
    QString folder(const QString &name)
    {
        QDir(dir.path()).mkpath(name);
        return QDir(dir.filePath(name)).absolutePath();
    }
};

} // namespace

TEST_P(ExchangeFolderJourney, ChoosersOpenWhereTheLastFileWasChosenAndExportsProposeTheFormatsName)
{
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    const QString document = writeDocument(QStringLiteral("売上.qlm"), shape);
    const QString out = folder(QStringLiteral("書き出し")), in = folder(QStringLiteral("受け取り"));
    const QString csv = QDir(in).filePath(QStringLiteral("名簿.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a,b\n1,2\n");
    }
    start({document}, GetParam().edition);

    // The document's folder. Comma-separated text is a CSV file named after the document.
    const QString documentFolder = QFileInfo(document).absolutePath();
    const Shown first = exportAs(QStringLiteral("カンマ"), QDir(out).filePath(QStringLiteral("売上.csv")));
    EXPECT_EQ(first.folder, documentFolder);
    EXPECT_EQ(first.name, QStringLiteral("売上.csv"));
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("売上.csv"))));
    // Still the document's folder after a file went elsewhere; tab- and space-separated text
    // are text files.
    const Shown tabs = exportAs(QStringLiteral("タブ"), QString());
    EXPECT_EQ(tabs.folder, documentFolder);
    EXPECT_EQ(tabs.name, QStringLiteral("売上.txt"));
    EXPECT_EQ(exportAs(QStringLiteral("スペース"), QString()).name, QStringLiteral("売上.txt"));

    // The import opens where the export went, and the export of what came in where it came from.
    EXPECT_EQ(importFrom(csv).folder, out);
    ASSERT_TRUE(title().startsWith(QStringLiteral("名簿.csv")));
    const Shown again = exportAs(QStringLiteral("タブ"), QString());
    EXPECT_EQ(again.folder, in);
    EXPECT_EQ(again.name, QStringLiteral("名簿.txt"));
    EXPECT_EQ(exportAs(QStringLiteral("カンマ"), QString()).name, QStringLiteral("名簿.csv"));
    EXPECT_EQ(fw::testing::pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ExchangeFolderJourney, ::testing::ValuesIn(kBothKinds), kindName);
