// A person prints a document to a file and exports it as text: both choosers propose the
// document's own folder, wherever the program was started and whatever folder was chosen last.
// A new document, which has no folder yet, keeps where the export chooser has been.
#include "journeys/Journey.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>

using namespace journey;

namespace {

class ChooserFolderJourney : public Journey, public ::testing::WithParamInterface<Kind> {
protected:
    // ファイル > プリント..., then cancelled: the folder of the file a print to a file proposes.
    QString printFolder()
    {
        QString proposed;
        fw::testing::Answer look;
        look.expectKind = QStringLiteral("dialog:PrintDialog");
        look.button = 0;
        look.act = [&proposed](QWidget *d) {
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("filename"));
            ASSERT_NE(name, nullptr);
            proposed = QFileInfo(name->text()).absolutePath();
        };
        fw::testing::push(look);
        choose(QStringLiteral("ファイル"), QStringLiteral("プリント..."));
        return proposed;
    }
    // ファイル > テキスト書き出し..., the options confirmed, then the chooser: it looks at it and
    // answers with path (an empty one cancels).
    static void confirmExportOptions()
    {
        fw::testing::pushAct([](QWidget *d) {
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->text() == QStringLiteral("実行"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
    }
    // The export chooser's folder as it opens; the chooser is cancelled.
    QString exportFolder()
    {
        confirmExportOptions();
        QString folder;
        fw::testing::Answer look;
        look.expectKind = QStringLiteral("save");
        look.button = 0;
        look.act = [&folder](QWidget *w) {
            auto *d = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(d, nullptr);
            folder = d->directory().absolutePath();
        };
        fw::testing::push(look);
        choose(QStringLiteral("ファイル"), QStringLiteral("テキスト書き出し..."));
        return folder;
    }
    void exportTo(const QString &path)
    {
        confirmExportOptions();
        fw::testing::pushText(path);
        choose(QStringLiteral("ファイル"), QStringLiteral("テキスト書き出し..."));
    }
};

} // namespace

TEST_P(ChooserFolderJourney, PrintToFileAndExportProposeTheDocumentsFolder)
{
    QDir(dir.path()).mkpath(QStringLiteral("書類"));
    DocShape shape;
    shape.multiLine = GetParam().multiLine;
    const QString document = writeDocument(QStringLiteral("書類/売上.qlm"), shape);
    const QString folder = QFileInfo(document).absolutePath();
    start({document}, GetParam().edition);
    EXPECT_EQ(printFolder(), folder);
    EXPECT_EQ(exportFolder(), folder);
    // A file chosen elsewhere in between changes nothing for this document.
    QDir(dir.path()).mkpath(QStringLiteral("他所"));
    const QString elsewhere = dir.filePath(QStringLiteral("他所/売上.csv"));
    exportTo(elsewhere);
    ASSERT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_EQ(exportFolder(), folder);
    EXPECT_EQ(printFolder(), folder);
    // A new document has no folder: its export opens where the last file was chosen.
    choose(QStringLiteral("ファイル"), QStringLiteral("新規"));
    ASSERT_TRUE(title().startsWith(QStringLiteral("名称未設定"))) << title().toStdString();
    choose(QStringLiteral("表"), QStringLiteral("一列生成"));
    EXPECT_EQ(exportFolder(), QFileInfo(elsewhere).absolutePath());
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(fw::testing::unanswered(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, ChooserFolderJourney, ::testing::ValuesIn(kBothKinds), kindName);
