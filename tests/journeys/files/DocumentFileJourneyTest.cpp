// A person's document files on the roads where they used to be lost or misnamed: a save that
// would make a file the program cannot open again is refused (and one that just fits is written
// and opens), with no progress window left standing beside the message on either road; a small
// damaged file is called damaged, not large; a pipe, a folder, a device or a socket named as a
// document is refused by name, at once; and a "file:" URI, as desktop launchers pass it, opens.
#include "journeys/Journey.h"

#include "fw/LongTask.h"
#include "support/ShownMessages.h"

#include <QProgressDialog>
#include <QScopeGuard>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace journey;

namespace {

class DocumentFileJourney : public Journey {
protected:
    void TearDown() override
    {
        docfile::setMaxDocumentBytes(docfile::kMaxDocumentBytes);
        fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
        Journey::TearDown();
    }
    // The program started with these files on its command line, when none of them opens: it
    // comes up with its small window and says why.
    void startRefused(const QStringList &files)
    {
        app = std::make_unique<App>();
        app->setEdition(Edition::MultiLine);
        app->setQuitHandler([] {});
        app->run(files);
        ASSERT_TRUE(QTest::qWaitFor([] { return !fw::testing::asked().isEmpty(); }, 10000))
            << "nothing was said";
        settle();
    }
    static QStringList messages() { return testsupport::shownMessages(); }
    static int visibleDocumentWindows()
    {
        int n = 0;
        for (QWidget *t : QApplication::topLevelWidgets())
            n += qobject_cast<DocumentWindow *>(t) && t->isVisible();
        return n;
    }
    // Whether a progress window stands on screen whenever the program asks or tells something.
    void watchForProgressWindows()
    {
        fw::testing::setObserver([this](const fw::testing::Request &r) {
            if (r.kind == QLatin1String("progress"))
                return;
            for (QWidget *t : QApplication::topLevelWidgets())
                progressBesideMessage = progressBesideMessage || (qobject_cast<QProgressDialog *>(t) && t->isVisible());
        });
        // Every progress window comes up the first time the work looks at the clock.
        fw::LongTask::setShowAfter(0);
    }
    static int visibleProgressWindows()
    {
        int n = 0;
        for (QWidget *t : QApplication::topLevelWidgets())
            n += qobject_cast<QProgressDialog *>(t) && t->isVisible();
        return n;
    }
    bool progressBesideMessage = false;
};

} // namespace

TEST_F(DocumentFileJourney, ASaveOverWhatOpenAcceptsIsRefusedAndOneThatFitsOpensAgain)
{
    // The limit is lowered to the size of the document with one more row, so that the edge is a
    // few bytes of a small file rather than 512 MB. Rows enough for the save to look at the
    // clock (and show its progress window) on the way.
    DocShape shape;
    shape.columns = 3;
    shape.rows = 100;
    const QString path = writeDocument(QStringLiteral("限度の表.qlm"), shape);
    start({path});
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    const QByteArray before = fileBytes(path);
    // One more row adds an empty cell (a count of 0) per column and a row height.
    const qint64 withRow = before.size() + 3 * 4 + 4;
    watchForProgressWindows();
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));

    // One byte short of room: refused, nothing written, still changed.
    docfile::setMaxDocumentBytes(withRow - 1);
    fw::testing::pushButton(1);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ファイルを保存できませんでした。|保存すると%1バイトを超えます。"
                                                     "%1バイトを超える書類は開けません。")
                                          .arg(withRow - 1)});
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_TRUE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    EXPECT_FALSE(progressBesideMessage) << "a progress window stood beside the message";
    EXPECT_EQ(visibleProgressWindows(), 0);

    // Save As, the same.
    fw::testing::reset();
    watchForProgressWindows();
    const QString other = dir.filePath(QStringLiteral("別の表.qlm"));
    fw::testing::pushText(other);
    fw::testing::pushButton(1);
    choose(QStringLiteral("ファイル"), QStringLiteral("別名で保存..."));
    settle();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_TRUE(title().startsWith(QStringLiteral("限度の表.qlm"))) << qPrintable(title());
    EXPECT_TRUE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    EXPECT_FALSE(progressBesideMessage) << "a progress window stood beside the message";

    // Exactly at the limit: written, and it opens again under the same limit.
    fw::testing::reset();
    docfile::setMaxDocumentBytes(withRow);
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    settle();
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().value(0));
    EXPECT_EQ(fileBytes(path).size(), withRow);
    EXPECT_FALSE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    front()->close();
    settle();
    ASSERT_EQ(visibleDocumentWindows(), 0);
    fw::testing::pushText(path);
    choose(QStringLiteral("ファイル"), QStringLiteral("開く..."));
    settle();
    ASSERT_NE(front(), nullptr);
    EXPECT_TRUE(statusLine().endsWith(QStringLiteral("3列 x 102行"))) << qPrintable(statusLine());
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().value(0));
}

TEST_F(DocumentFileJourney, AFileOverWhatOpenAcceptsIsRefusedWithNoProgressWindowLeft)
{
    DocShape shape;
    shape.rows = 40;
    const QString path = writeDocument(QStringLiteral("大きすぎる表.qlm"), shape);
    const qint64 size = fileBytes(path).size();
    start({});
    watchForProgressWindows();
    docfile::setMaxDocumentBytes(size - 1);
    fw::testing::pushText(path);
    fw::testing::pushButton(1);
    choose(QStringLiteral("ファイル"), QStringLiteral("開く..."));
    settle();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ファイルを開けませんでした。|%1\n%2バイトを超える書類は開けません。")
                                          .arg(path)
                                          .arg(size - 1)});
    EXPECT_EQ(visibleDocumentWindows(), 0);
    EXPECT_FALSE(progressBesideMessage) << "a progress window stood beside the message";
    EXPECT_EQ(visibleProgressWindows(), 0);
}

TEST_F(DocumentFileJourney, ARowCountTheFileCannotHoldIsDamagedNotLarge)
{
    // Two columns under a row count the file cannot hold: a document of a few hundred bytes that
    // says it has 2 147 483 647 rows, and a row of cells under a count of -1 (which would read as
    // no rows, the next save dropping the cells).
    struct Case {
        const char *name;
        int rows;
        QByteArray count;
    };
    const Case cases[] = {{"壊れた表.qlm", 0, "2147483647"}, {"負の行数の表.qlm", 1, "-1"}};
    QStringList paths, expected;
    for (const Case &c : cases) {
        DocShape shape;
        shape.columns = 2;
        shape.rows = c.rows;
        QByteArray bytes = documentBytes(shape);
        // Settings 1 and 2, the counts of columns and rows, as decimal short strings.
        const QByteArray rows = QByteArray::number(c.rows);
        const qsizetype at = bytes.indexOf(QByteArray::fromHex("0132") + char(rows.size()) + rows) + 2;
        ASSERT_GT(at, 2) << c.name;
        bytes.replace(at, 1 + rows.size(), char(c.count.size()) + c.count);
        ASSERT_LT(bytes.size(), 1000) << c.name;
        paths << dir.filePath(QString::fromUtf8(c.name));
        QFile f(paths.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        expected << QStringLiteral("ファイルを開けませんでした。|") + paths.last();
        fw::testing::pushButton(1);
    }
    startRefused(paths);
    ASSERT_TRUE(QTest::qWaitFor([] { return fw::testing::pending() == 0; }, 10000));
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(visibleDocumentWindows(), 0);
}

// Counts that do not count the cells after them: each file would open without the cells its
// counts leave out (or with rows of heights read out of cell bytes), and the next save would
// write it back without them. Each is refused by name, as a damaged file, and no window opens.
TEST_F(DocumentFileJourney, CountsThatLeaveCellsOutAreRefusedByName)
{
    DocShape shape;
    shape.columns = 2;
    shape.rows = 3;
    const QByteArray good = documentBytes(shape);
    // The document with its counts of columns and rows (settings 1 and 2) written as given.
    const auto withCounts = [&good](const QByteArray &columns, const QByteArray &rows) {
        QByteArray b = good;
        qsizetype at = 1 + uchar(b[0]) + 4; // the header, the count of settings
        at += 1 + uchar(b[at]);             // setting 0
        b.replace(at, 1 + uchar(b[at]), char(columns.size()) + columns);
        at += 1 + columns.size();
        b.replace(at, 1 + uchar(b[at]), char(rows.size()) + rows);
        return b;
    };
    ASSERT_EQ(withCounts("2", "3"), good);
    const std::pair<const char *, QByteArray> cases[] = {
        {"負の列数.qlm", withCounts("-2", "3")},
        {"十六進の列数.qlm", withCounts("0x2", "3")},
        {"空の行数.qlm", withCounts("2", "")},
        {"マイナスゼロの行数.qlm", withCounts("2", "-0")},
        {"少ない行数.qlm", withCounts("2", "1")},
        {"列も行もない見出しの後に表.qlm", withCounts("0", "0")},
    };
    QStringList paths, expected;
    for (const auto &[name, bytes] : cases) {
        paths << dir.filePath(QString::fromUtf8(name));
        QFile f(paths.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        expected << QStringLiteral("ファイルを開けませんでした。|") + paths.last();
        fw::testing::pushButton(1);
    }
    startRefused(paths);
    ASSERT_TRUE(QTest::qWaitFor([] { return fw::testing::pending() == 0; }, 10000));
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(visibleDocumentWindows(), 0);
}

TEST_F(DocumentFileJourney, EachRefusedNameOnTheCommandLineIsNamedInItsMessage)
{
    // A document whose name a NUL in a URI would cut it down to, so that the other file would
    // open in its place, and so would a URI's query or fragment dropped, or a URI relative to
    // wherever the program happens to run (here the document's own folder); a file of another
    // machine; a damaged document; one that is not there; one of another version.
    writeDocument(QStringLiteral("本物.qlm"), DocShape{});
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString startedIn = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    auto backHome = qScopeGuard([&] { QDir::setCurrent(startedIn); });
    const QString folder = QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded);
    const QString cutAtNul = folder + QStringLiteral("/%E6%9C%AC%E7%89%A9.qlm%00.txt");
    const QString slashInName = folder + QStringLiteral("/sub%2F..%2F%E6%9C%AC%E7%89%A9.qlm");
    const QString query = folder + QStringLiteral("/%E6%9C%AC%E7%89%A9.qlm?v=2");
    const QString fragment = folder + QStringLiteral("/%E6%9C%AC%E7%89%A9.qlm#r1");
    const QString relative = QStringLiteral("file:%E6%9C%AC%E7%89%A9.qlm");
    const QString otherHost = QStringLiteral("file://otherhost") + QUrl::fromLocalFile(dir.path()).path(QUrl::FullyEncoded) + QStringLiteral("/%E6%9C%AC%E7%89%A9.qlm");
    const QString damaged = dir.filePath(QStringLiteral("壊れた表.qlm"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(documentBytes(DocShape{}).chopped(3));
    }
    const QString missing = dir.filePath(QStringLiteral("ない表.qlm"));
    const QString newer = dir.filePath(QStringLiteral("新しい表.qlm"));
    {
        QFile f(newer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(documentBytes(DocShape{}).replace("quelm:1", "quelm:2"));
    }
    const QStringList arguments{cutAtNul, slashInName, query, fragment, relative, otherHost, damaged, missing, newer};
    for (int i = 0; i < arguments.size(); ++i)
        fw::testing::pushButton(1);
    startRefused(arguments);
    ASSERT_TRUE(QTest::qWaitFor([] { return fw::testing::pending() == 0; }, 10000));
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("指定されたファイルが見つかりません。|") + cutAtNul,
                                       QStringLiteral("指定されたファイルが見つかりません。|") + slashInName,
                                       QStringLiteral("指定されたファイルが見つかりません。|") + query,
                                       QStringLiteral("指定されたファイルが見つかりません。|") + fragment,
                                       QStringLiteral("指定されたファイルが見つかりません。|") + relative,
                                       QStringLiteral("指定されたファイルが見つかりません。|") + otherHost,
                                       QStringLiteral("ファイルを開けませんでした。|") + damaged,
                                       QStringLiteral("指定されたファイルが見つかりません。|") + missing,
                                       QStringLiteral("このバージョンでは読み込めないフォーマットです。|") + newer}));
    EXPECT_EQ(visibleDocumentWindows(), 0);
}

TEST_F(DocumentFileJourney, WhatIsNoRegularFileIsRefusedByNameAtOnce)
{
    const QString pipe = dir.filePath(QStringLiteral("パイプ.qlm"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("フォルダ.qlm"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // A socket's address holds at most 107 bytes of path, which the temporary folder may pass:
    // it is bound by its name alone, from inside the folder, and the folder left again.
    const QString socketPath = dir.filePath(QStringLiteral("s.qlm"));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    memcpy(addr.sun_path, "s.qlm", 5);
    const int here = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(here, 0);
    ASSERT_EQ(::chdir(QFile::encodeName(dir.path()).constData()), 0);
    const int bound = ::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof(addr));
    ASSERT_EQ(::fchdir(here), 0);
    ::close(here);
    ASSERT_EQ(bound, 0) << strerror(errno);
    ASSERT_TRUE(QFileInfo(socketPath).exists());
    const QStringList things{pipe, folder, socketPath, QStringLiteral("/dev/null")};
    for (int i = 0; i < things.size(); ++i)
        fw::testing::pushButton(1);
    startRefused(things);
    ASSERT_TRUE(QTest::qWaitFor([] { return fw::testing::pending() == 0; }, 10000));
    QStringList expected;
    for (const QString &t : things)
        expected << QStringLiteral("ファイルを開けませんでした。|") + t +
                        QStringLiteral("\n通常のファイルではありません（デバイスやパイプなどは読み込めません）。");
    EXPECT_EQ(messages(), expected);
    EXPECT_EQ(visibleDocumentWindows(), 0);
    ::close(s);
}

TEST_F(DocumentFileJourney, AFileUriAsDesktopLaunchersPassItOpens)
{
    // Percent-encoded, as launchers write them; with no host and with this machine's name.
    writeDocument(QStringLiteral("デスクトップの 表.qlm"), DocShape{});
    writeDocument(QStringLiteral("もう一つ#1.qlm"), DocShape{});
    const QString folder = QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded);
    const QString first = folder + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("デスクトップの 表.qlm")));
    const QString second = QStringLiteral("file://localhost") + QUrl::fromLocalFile(dir.path()).path(QUrl::FullyEncoded) +
                           QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("もう一つ#1.qlm")));
    ASSERT_TRUE(first.startsWith(QStringLiteral("file:///"))) << qPrintable(first);
    start({first, second});
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().value(0));
    QStringList titles;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (qobject_cast<DocumentWindow *>(t) && t->isVisible())
            titles << t->windowTitle().remove(QStringLiteral("[*]"));
    QStringList expected{QStringLiteral("デスクトップの 表.qlm"), QStringLiteral("もう一つ#1.qlm")};
    titles.sort();
    expected.sort();
    EXPECT_EQ(titles, expected);
}

namespace {

// Named on the command line as a shell passes it (the name's bytes), or as a launcher's URI.
class NonUtf8NameJourney : public DocumentFileJourney, public ::testing::WithParamInterface<bool> {
};

} // namespace

TEST_P(NonUtf8NameJourney, ANameThatIsNotUtf8OpensAndSavesUnderItsOwnBytes)
{
    // A name written by a program of another encoding: "表" in Shift-JIS, then "é" in Latin-1.
    const QByteArray name = QFile::encodeName(dir.path()) + "/\x95\x5c-caf\xe9.qlm";
    {
        const QByteArray bytes = documentBytes(DocShape{});
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    const auto rowsInTheFile = [&name] {
        QFile f;
        const int fd = ::open(name.constData(), O_RDONLY);
        if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return -1;
        docfile::Document d;
        return docfile::read(f.readAll(), d) ? d.rows() : -2;
    };
    QString named;
    if (GetParam()) {
        char program[] = "quelmo";
        QByteArray argument = name;
        char *argv[] = {program, argument.data(), nullptr};
        named = App::commandLineDocuments(2, argv).value(0);
    } else {
        named = QStringLiteral("file://") + QString::fromLatin1(name.toPercentEncoding("/"));
    }
    start({named});
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().value(0));
    EXPECT_TRUE(statusLine().endsWith(QStringLiteral("3列 x 5行"))) << qPrintable(statusLine());
    choose(QStringLiteral("表"), QStringLiteral("一行生成"));
    choose(QStringLiteral("ファイル"), QStringLiteral("保存"));
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().value(0));
    EXPECT_FALSE(title().endsWith(QStringLiteral("*"))) << qPrintable(title());
    EXPECT_EQ(rowsInTheFile(), 6);
    // The window's place goes with the file, where the file system keeps user attributes.
    const QByteArray probe = QFile::encodeName(dir.filePath(QStringLiteral("probe")));
    ::close(::open(probe.constData(), O_WRONLY | O_CREAT, 0644));
    if (::setxattr(probe.constData(), "user.probe", "1", 1, 0) == 0) {
        EXPECT_GT(::getxattr(name.constData(), "user.quelmo.WPos.128", nullptr, 0), 0);
    }
    ::unlink(probe.constData());
    // Listed as the system lists them: Qt's own listing drops names that are not UTF-8.
    QByteArrayList names;
    if (DIR *d = ::opendir(QFile::encodeName(dir.path()).constData())) {
        while (const dirent *e = ::readdir(d))
            if (qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0)
                names << e->d_name;
        ::closedir(d);
    }
    EXPECT_EQ(names, QByteArrayList{name.mid(name.lastIndexOf('/') + 1)}) << "the save went to another name";
    ::unlink(name.constData()); // which QTemporaryDir cannot reach
}

INSTANTIATE_TEST_SUITE_P(ShellOrLauncher, NonUtf8NameJourney, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "AsBytes" : "AsFileUri"); });
