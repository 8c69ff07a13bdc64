// Both editions installed: the desktop starts the single-line edition for every document (its
// name sorts first). A multi-line document named to it goes to the multi-line edition's program,
// without a question; a single-line one opens where it was named. Where the multi-line edition is
// not installed, the single-line edition asks before opening it, as it always has. The program of
// the other edition is a stand-in here, found on the search path, that writes down what it was
// given.
#include "common/CautionDialog.h"
#include "journeys/Journey.h"

#include <QFile>
#include <QTemporaryDir>

using namespace journey;

namespace {

class EditionHandOverJourney : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        path_ = qgetenv("PATH");
        ASSERT_TRUE(programs.isValid());
    }
    void TearDown() override
    {
        qputenv("PATH", path_);
        Journey::TearDown();
    }
    // The other edition installed: its program (a stand-in) in a folder of the search path.
    void installStandIn(const QString &name)
    {
        const QString program = programs.filePath(name);
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(programs.path()) + ':' + path_);
    }
    // Only the running edition installed: nothing on the search path knows the other one.
    void installNothingElse() { qputenv("PATH", QFile::encodeName(programs.path())); }
    // What the stand-in of that name was started with, once it has run (empty if never).
    QStringList standInArguments(const QString &name)
    {
        const QString args = programs.filePath(name + QStringLiteral(".args"));
        if (!QTest::qWaitFor([&] { return QFile::exists(args) && !fileBytes(args).isEmpty(); }, kPatience))
            return {};
        return QString::fromUtf8(fileBytes(args)).split(u'\n', Qt::SkipEmptyParts);
    }
    // The program started as main starts it, with the files on its command line; returns once
    // it has opened a document window or quit.
    void launch(const QStringList &files, Edition edition)
    {
        app = std::make_unique<App>();
        app->setEdition(edition);
        app->setQuitHandler([this] { ++quits; });
        app->run(files);
        ASSERT_TRUE(QTest::qWaitFor([this] { return quits > 0 || front() != nullptr; }, kPatience))
            << "neither a document nor the quit came";
        settle();
    }
    QString multiLineDocument()
    {
        DocShape shape;
        shape.multiLine = true;
        return writeDocument(QStringLiteral("複数行.qlm"), shape);
    }
    QString singleLineDocument()
    {
        DocShape shape;
        shape.multiLine = false;
        return writeDocument(QStringLiteral("一行.qlm"), shape);
    }
    QTemporaryDir programs;
    QByteArray path_;
    int quits = 0;
};

} // namespace

TEST_F(EditionHandOverJourney, AMultiLineDocumentGoesToTheMultiLineEditionWithoutAQuestion)
{
    installStandIn(App::programName(Edition::MultiLine));
    const QString multi = multiLineDocument();
    launch({multi}, Edition::SingleLine);
    EXPECT_EQ(standInArguments(App::programName(Edition::MultiLine)), QStringList{QFileInfo(multi).absoluteFilePath()});
    EXPECT_TRUE(fw::testing::asked().isEmpty()) << fw::testing::asked().constFirst().message.toStdString();
    // Nothing was left for this start to show: it ends.
    EXPECT_EQ(front(), nullptr);
    EXPECT_EQ(quits, 1);
}

TEST_F(EditionHandOverJourney, ASingleLineDocumentNamedWithItStaysInTheSingleLineEdition)
{
    installStandIn(App::programName(Edition::MultiLine));
    const QString multi = multiLineDocument(), single = singleLineDocument();
    launch({single, multi}, Edition::SingleLine);
    EXPECT_EQ(standInArguments(App::programName(Edition::MultiLine)), QStringList{QFileInfo(multi).absoluteFilePath()});
    ASSERT_NE(front(), nullptr);
    EXPECT_TRUE(title().startsWith(QStringLiteral("一行.qlm"))) << title().toStdString();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(fw::testing::asked().isEmpty());
}

TEST_F(EditionHandOverJourney, WithoutTheMultiLineEditionTheSingleLineEditionAsksAsBefore)
{
    installNothingElse();
    const QString multi = multiLineDocument();
    fw::testing::pushButton(Globals::CautionAction);
    launch({multi}, Edition::SingleLine);
    ASSERT_EQ(fw::testing::asked().size(), 1);
    EXPECT_EQ(fw::testing::asked().constFirst().message, QStringLiteral("この書類はマルチラインです。それでも開きますか？"));
    ASSERT_NE(front(), nullptr);
    EXPECT_TRUE(title().startsWith(QStringLiteral("複数行.qlm"))) << title().toStdString();
    EXPECT_EQ(quits, 0);
}

TEST_F(EditionHandOverJourney, TheMultiLineEditionOpensBothKindsItself)
{
    installStandIn(App::programName(Edition::SingleLine));
    launch({singleLineDocument()}, Edition::MultiLine);
    ASSERT_NE(front(), nullptr);
    EXPECT_TRUE(title().startsWith(QStringLiteral("一行.qlm"))) << title().toStdString();
    EXPECT_FALSE(QFile::exists(programs.filePath(App::programName(Edition::SingleLine) + QStringLiteral(".args"))));
    EXPECT_EQ(quits, 0);
}
