// Start-up, the preferences file, the key-assignment file and the quit that writes them.
#include "AppFixture.h"

#include "app/PrefFiles.h"
#include "app/AppHostWindow.h"
#include "common/AliasPath.h"
#include "common/AppHost.h"
#include "common/CautionDialog.h"
#include "common/CheckKeyDown.h"
#include "dialogs/FindState.h"
#include "fw/MessageDialog.h"
#include "fw/core/TextEncoding.h"
#include "printing/PageSetup.h"

#include <QApplication>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include "support/TestSupport.h"

namespace {

// Every test here gets AppFixture's set-up: a fresh App in the multi-line edition, a quit handler
// that only counts into quits, and a preferences folder removed before and after the test.
class AppStartupTest : public AppFixture {};

// The preferences file as the program lays it out, built here field by field.
struct PrefFile {
    QByteArray header = "pref";
    // Written as it stands and never taken from ints.size(), so a case can claim more, fewer or
    // negative entries than actually follow; the reader must not trust it to size its tables.
    int32_t intCount = 51;
    QList<QByteArray> ints;
    int32_t textCount = 21;
    QList<QByteArray> texts; // for 17..19 the block bytes
    QByteArray tail;         // appended raw
    // When set, the text count and every text are left out, as in a file cut off after the
    // integers; tail is still appended after them.
    bool cutAfterInts = false;

    // Lays out header, integer count, integers, then (unless cut) text count and texts, then tail.
    // Going by the bytes QuitWritesBothFilesByteExact expects, a PString is one length byte plus
    // its bytes and an Int32 is four big-endian bytes; e.g. "pref" then 51 gives 04 'p' 'r' 'e'
    // 'f' 00 00 00 33.
    QByteArray bytes() const
    {
        fw::BinaryStream s;
        s.WritePString(header);
        s.WriteInt32(intCount);
        for (const QByteArray &v : ints)
            s.WritePString(v);
        if (!cutAfterInts) {
            s.WriteInt32(textCount);
            for (int i = 0; i < texts.size(); ++i) {
                // Texts 17 to 19 go out as blocks: a four-byte big-endian length and then the
                // bytes, so these entries, the document folder among them, are not held to the 255
                // bytes a one-byte length allows. Both the quit test's expected tail and the
                // huge-length cases below depend on this layout.
                if (i >= 17 && i <= 19)
                    s.WriteBlock(texts[i]);
                else
                    s.WritePString(texts[i]);
            }
        }
        s.Write(tail);
        return s.data();
    }
};

// A complete, well-formed file whose integer slot i holds fill + i, so fullPrefFile(100) puts
// "150" in slot 50, the value the tests check to tell whether the file was read. Slot 31 is set to
// 3 instead of 131; later tests read it back as a horizontal border of 3. Texts are "t0" to "t20",
// except 17 to 19, which are empty blocks.
PrefFile fullPrefFile(int32_t fill)
{
    PrefFile f;
    for (int i = 0; i < 51; ++i)
        f.ints << QByteArray::number(i == 31 ? 3 : fill + i);
    for (int i = 0; i < 21; ++i)
        f.texts << (i >= 17 && i <= 19 ? QByteArray() : "t" + QByteArray::number(i));
    return f;
}

// A start-up that waits on a pipe would wait for ever: once its time is up, this opens the pipe's
// other end and closes it, so that the wait ends (and the test fails) instead of the test run.
class PipeRescue {
public:
    // The watcher thread starts in the initialiser list. Members are built in declaration order,
    // and thread_ is declared last, so the mutex, condition variable and flags it uses already
    // exist when watch() begins.
    explicit PipeRescue(const QString &path) : path_(QFile::encodeName(path)), thread_([this] { watch(); }) {}
    // done_ is set under the lock before the notify. The wait's predicate reads done_ under the
    // same lock, so the wake-up is not lost even when the destructor runs before watch() first
    // waits. join() then keeps the thread from outliving the members it reads.
    ~PipeRescue()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // Atomic because the watcher thread writes it while the test thread reads it.
    bool rescued() const { return rescued_; }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // wait_for with a predicate returns false only when 20 seconds pass with done_ still
        // false. Each such timeout records the rescue and opens the path once more, so a wait that
        // outlasts one opening is opened again every 20 seconds until destruction.
        while (!wake_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
            rescued_ = true;
            // On Linux, opening a FIFO for both reading and writing gives whoever is blocked on
            // the other end a peer, and O_NONBLOCK keeps this thread from blocking itself. For a
            // path that cannot be opened this way, such as a folder, fd is negative and nothing is
            // done.
            const int fd = ::open(path_.constData(), O_RDWR | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    QByteArray path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> rescued_{false};
    std::thread thread_;
};

} // namespace

// With no folder at all, start-up must create it without asking anything and keep every built-in
// default. The expected slots are 1 for 10 to 19, 2 for 31 and 32, 0xEDF3FE for 35 (the stripe
// colour checked again below), 12 for 37, and 0 for the rest.
TEST_F(AppStartupTest, FirstStartCreatesTheFolderSilentlyAndKeepsTheDefaults)
{
    ASSERT_FALSE(QFileInfo::exists(App::prefFolder()));
    app->start({});
    EXPECT_TRUE(QFileInfo(App::prefFolder()).isDir());
    EXPECT_TRUE(fw::testing::asked().isEmpty());
    for (int i = 0; i <= 50; ++i) {
        int32_t expected = (i >= 10 && i <= 19) ? 1 : 0;
        if (i == 31 || i == 32)
            expected = 2;
        if (i == 35)
            expected = 0xEDF3FE;
        if (i == 37)
            expected = 12;
        EXPECT_EQ(app->settings().values[i], expected) << "slot " << i;
    }
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(app->settings().strings[i], i == 10 ? QString("ttxt") : i == 11 ? QString("osaka") : QString()) << i;
    EXPECT_EQ(app->edition(), Edition::MultiLine);
    EXPECT_EQ(QFileInfo(App::prefFolder()).fileName(), QString("Quelmo初期設定"));
    EXPECT_EQ(item("AppleAbout")->text(), QString("Zudirevivavについて..."));
    EXPECT_EQ(item("AppleHome")->text(), QString("Zudirevivavのホームページに接続..."));
    EXPECT_EQ(app->settings().stripePaletteColour(), QColor(0xED, 0xF3, 0xFE));
    // 1139 is 1024 + 0x73. KeyCodesDecodeToTheirDisplayText shows the 1024 bit as Control and the
    // low part as the key.
    EXPECT_EQ(app->settings().keyCodes[0], 1139);
    EXPECT_EQ(app->settings().keyItems[7], QString("右のセルへ移動"));
    // Start-up action 0: no document; the small window carries the menus.
    EXPECT_EQ(liveWindows(), 0);
    // Start-up action 0 opens no document, so the default window has to exist and stay visible for
    // the menu bar to have a home.
    ASSERT_NE(app->defaultWindow(), nullptr);
    EXPECT_TRUE(app->defaultWindow()->isVisible());
    EXPECT_EQ(app->defaultWindow()->windowTitle(), QString("Zudirevivav")) << "the program's name alone";
    EXPECT_NE(app->defaultWindow()->menuBar(), nullptr);
}

TEST_F(AppStartupTest, RunLeavesTheOpenEventToTheEventLoop)
{
    // run() returns before the open event is handled: the edition is still unset right afterwards,
    // and only the event loop, pumped by waitFor, finishes start-up. The key table filled in
    // afterwards (row 7 at its default 48) shows start-up ran to its end.
    app->run({});
    ASSERT_NE(app->defaultWindow(), nullptr);
    EXPECT_FALSE(app->edition().has_value());
    EXPECT_TRUE(testsupport::waitFor([this] { return app->edition().has_value(); }));
    EXPECT_EQ(app->edition(), Edition::MultiLine);
    EXPECT_EQ(app->settings().keyCodes[7], 48);
}

TEST(EditionNames, EachEditionHasItsNameAndOnlyThoseNamesAreEditions)
{
    const struct {
        Edition edition;
        const char *name;
    } editions[] = {{Edition::MultiLine, "Zudirevivav"}, {Edition::SingleLine, "Quelmo"}};
    for (const auto &e : editions) {
        EXPECT_EQ(AppHost::editionName(e.edition), QString::fromLatin1(e.name));
        EXPECT_EQ(AppHost::editionNamed(QString::fromLatin1(e.name)), e.edition);
    }
    // Matching is exact: an empty name, a different letter case or an unknown word gives no
    // edition.
    for (const char *other : {"", "quelmo", "Other"})
        EXPECT_EQ(AppHost::editionNamed(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST_F(AppStartupTest, EditionComesFromTheBuildUnlessSetBeforeStartUp)
{
    // The fixture's App is dropped and a new one is made without setEdition, so the edition falls
    // back to the build's own. The menu item is expected to be built from that edition's name.
    app.reset();
    AppMenuBar::release();
    auto fresh = std::make_unique<App>();
    fresh->start({});
    EXPECT_EQ(fresh->edition(), App::buildEdition());
    EXPECT_EQ(item("AppleAbout")->text(), AppHost::editionName(App::buildEdition()) + QStringLiteral("について..."));
}

// A question beeps first only while the preference says 1, as it stands when the question is
// asked.
TEST_F(AppStartupTest, QuestionsBeepOnlyWhileThePreferenceIsOne)
{
    app->start({});
    // The preference is changed before each question and 1 is tried last, so the count follows the
    // value at asking time, not the first value seen. Each pushed button answers the caution so it
    // returns at once.
    for (int pref : {0, 2, -1, 1}) {
        app->settings().setBeep(pref);
        fw::resetBeepCount();
        fw::testing::pushButton(Globals::CautionAction);
        Globals::gShowCaution(nullptr, QStringLiteral("notice"), QString());
        EXPECT_EQ(fw::beepCount(), pref == 1 ? 1 : 0) << pref;
    }
    // With the App destroyed there is no settings object at all, and a caution still has to be
    // shown without beeping.
    app.reset();
    AppMenuBar::release();
    fw::resetBeepCount();
    fw::testing::pushButton(Globals::CautionAction);
    Globals::gShowCaution(nullptr, QStringLiteral("notice"), QString());
    EXPECT_EQ(fw::beepCount(), 0) << "no application, no preference to beep by";
}

// What one run of the application keeps for its whole length starts anew with the next one: the
// page setup and whether the last search found a match.
TEST_F(AppStartupTest, ANewApplicationStartsWithoutTheLastOnesPageSetupAndSearchHit)
{
    // The find state lives as long as the App. A step that found a match is recorded so that the
    // next App can be shown to clear it.
    ASSERT_NE(FindState::current(), nullptr) << "the application keeps the run's find state";
    FindState::current()->noteStep(true);
    app.reset();
    AppMenuBar::release();
    // The page setup is set while no App exists; the new App must still begin with an empty one.
    PageSetup::setCurrent(QStringLiteral("size=9;w=595;h=842;orientation=1;margins=0,0,0,0"));
    app = std::make_unique<App>();
    EXPECT_TRUE(PageSetup::current().isEmpty());
    ASSERT_NE(FindState::current(), nullptr);
    EXPECT_FALSE(FindState::lastStepOfRunFoundMatch());
}

TEST_F(AppStartupTest, MissingFileInAnExistingFolderShowsTheNotice)
{
    // The folder exists but holds no file. This is the case that shows one alert, answered here
    // with button 1, and then keeps the defaults (a horizontal border of 2).
    QDir().mkpath(App::prefFolder());
    fw::testing::pushButton(1);
    app->start({});
    ASSERT_EQ(fw::testing::asked().size(), 1);
    EXPECT_EQ(fw::testing::asked()[0].kind, QString("alert"));
    EXPECT_EQ(fw::testing::asked()[0].message, QString("初期設定ファイルがありません。デフォルトの設定で起動します。"));
    EXPECT_EQ(app->settings().defaultHorizontalBorder(), 2);
}

TEST_F(AppStartupTest, QuitWritesBothFilesByteExact)
{
    QTemporaryDir docs;
    app->start({});
    // Non-default values and texts are set so the quit has something distinct to write.
    // keyCodes[5] carries the 4096 (Shift) bit over key 0x24.
    app->settings().setStartupAction(3);
    app->settings().setPrintHeaderFooter(-101);
    app->settings().strings[0] = QStringLiteral("日本");
    app->settings().setDocumentFolder(docs.path());
    app->settings().strings[20] = QStringLiteral("x");
    app->settings().keyCodes[5] = 4096 + 0x24;
    app->settings().keyCodes[9] = 77; // not stored
    EXPECT_TRUE(bar()->choose("FileQuit"));
    EXPECT_EQ(quits, 1);

    fw::BinaryStream p;
    p.WritePString(QByteArray("pref"));
    p.WriteInt32(51);
    for (int i = 0; i <= 50; ++i)
        p.WritePString(QByteArray::number(app->settings().values[i]));
    p.WriteInt32(21);
    for (int i = 0; i <= 16; ++i) {
        QByteArray b;
        if (i == 0)
            b = QByteArray("\x93\xfa\x96\x7b"); // 日本 in Shift-JIS
        else if (i == 10)
            b = "ttxt";
        else if (i == 11)
            b = "osaka";
        p.WritePString(b);
    }
    // Texts 17 and 18 are empty blocks; 19 is the document folder as UTF-8 in a block; 20 is a
    // plain PString again.
    p.WriteBlock({});
    p.WriteBlock({});
    p.WriteBlock(docs.path().toUtf8());
    p.WritePString(QByteArray("x"));
    EXPECT_EQ(readFile(prefPath()), p.data());
    EXPECT_TRUE(readFile(prefPath()).contains(QByteArray("\x04-101", 5)));
    // The same, spelled out byte by byte at both ends of the file.
    QByteArray head("\x04pref\x00\x00\x00\x33", 9);
    for (int i = 0; i < 10; ++i)
        head += QByteArray("\x01" "0", 2);
    head += QByteArray("\x01" "1", 2); // slot 10: the beep is on by default
    EXPECT_TRUE(readFile(prefPath()).startsWith(head));
    const QByteArray path = docs.path().toUtf8();
    // The file's last bytes, counted back from the end: two empty blocks (4 + 4 zero bytes), the
    // path block's big-endian length (three zero bytes and then the size byte), the path itself,
    // and the PString "x". This holds only while the path is shorter than 256 bytes.
    QByteArray tail("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 11);
    tail += char(path.size());
    tail += path + QByteArray("\x01x", 2);
    EXPECT_TRUE(readFile(prefPath()).endsWith(tail));

    // Only rows 0 to 7 are stored: 5 bytes of tag plus a 4-byte count of 8, then 8 × 4 big-endian
    // bytes, 41 in all. That is why the 77 put into row 9 never shows up in the file.
    QByteArray keys("\x04scut\x00\x00\x00\x08", 9);
    for (int32_t c : {1139, 3187, 3191, 1143, 4132, 4096 + 0x24, 4144, 48}) {
        const uint32_t u = uint32_t(c);
        keys += char(u >> 24);
        keys += char(u >> 16);
        keys += char(u >> 8);
        keys += char(u);
    }
    EXPECT_EQ(readFile(keyPath()).size(), 41);
    EXPECT_EQ(readFile(keyPath()), keys);
}

TEST_F(AppStartupTest, PreferencesComeBackFromTheFile)
{
    QTemporaryDir docs;
    // The folder name holds characters Shift-JIS cannot encode, so it only survives because the
    // folder block is written as UTF-8.
    const QString folder = docs.path() + QStringLiteral("/書類 😀 ①");
    ASSERT_TRUE(QDir().mkpath(folder));
    app->start({});
    // Slot i gets i × 7 − 20, and slots 31 to 37 are then reset to values inside the dialog's
    // ranges. Reading pulls out-of-range document defaults back into range (see
    // DocumentDefaultsFromTheFileAreHeldToTheDialogsRanges), so unchanged values would not compare
    // equal.
    for (int i = 0; i <= 50; ++i)
        app->settings().values[i] = i * 7 - 20;
    // The document defaults as the settings dialog sets them.
    for (const auto &[slot, value] : {std::pair{31, 4}, {32, 3}, {33, 1}, {34, 1}, {35, 0x123456}, {36, 1}, {37, 18}})
        app->settings().values[slot] = value;
    app->settings().setDefaultFontName(QStringLiteral("ヒラギノ角ゴ"));
    app->settings().setStartupDocument(QStringLiteral("sub:文書.qlm"));
    app->settings().setDocumentFolder(folder); // characters Shift-JIS lacks survive: the path is kept as UTF-8
    app->saveSettingsFiles();
    const auto pref = app->settings().values;
    const auto prefS = app->settings().strings;

    app.reset();
    AppMenuBar::release();
    app = std::make_unique<App>();
    app->start({});
    // The two tables are compared whole after a fresh App reads the file. With the folder present,
    // no question is asked.
    EXPECT_EQ(app->settings().values, pref);
    EXPECT_EQ(app->settings().strings, prefS);
    EXPECT_TRUE(fw::testing::asked().isEmpty());
}

// Startup-document names use ":" between folder levels. In the samples, each ":" becomes "/" in
// the relative path, and a "/" inside a name becomes ":", so "a/b.qlm" stays a single file name.
TEST_F(AppStartupTest, StartUpDocumentNamesTravelAsUtf8AndLeadToTheirFile)
{
    // Names below the documents folder, as the preferences keep them, and their bytes in the file.
    const struct {
        const char16_t *names;
        const char16_t *relative; // the file they lead to
    } samples[] = {
        {u"docs:café〜.qlm", u"docs/café〜.qlm"},
        {u"a/b.qlm", u"a:b.qlm"},         // a name holding ":" keeps it
        {u"書類:😀①.qlm", u"書類/😀①.qlm"},
        {u"plain.qlm", u"plain.qlm"},
    };
    QTemporaryDir docs;
    for (const auto &sample : samples) {
        const QString names = QString::fromUtf16(sample.names);
        SCOPED_TRACE(names.toStdString());
        // Each sample begins with a new App, so its save and reload do not depend on the previous
        // sample.
        app = std::make_unique<App>();
        AppMenuBar::release();
        app->start({});
        app->settings().setStartupDocument(names);
        app->settings().setDocumentFolder(docs.path());
        app->saveSettingsFiles();
        QByteArray stored;
        // Expected bytes in the file: one length byte, then the UTF-8 of the names.
        stored += char(names.toUtf8().size());
        stored += names.toUtf8();
        EXPECT_TRUE(readFile(prefPath()).contains(stored));

        app.reset();
        AppMenuBar::release();
        app = std::make_unique<App>();
        app->start({});
        EXPECT_EQ(app->settings().startupDocument(), names);
        EXPECT_EQ(AliasPath::relativePathFromNames(names), QString::fromUtf16(sample.relative));
        EXPECT_EQ(AliasPath::namesFromRelativePath(QString::fromUtf16(sample.relative)), names);
    }

    // A value an older version stored in Shift-JIS still reads.
    PrefFile old = fullPrefFile(0);
    // Text slot 14 holds the startup document. Here it is stored as Shift-JIS bytes, and reading
    // must still turn it into the same names.
    old.texts[14] = fw::TextEncoding(fw::TextEncoding::ShiftJIS).encode(QStringLiteral("書類:表.qlm"));
    writeFile(prefPath(), old.bytes());
    // The same order as everywhere else: palette, defaults, then the file on top of them.
    app->initPalette();
    app->resetPreferences();
    app->readPreferences();
    EXPECT_EQ(app->settings().startupDocument(), QStringLiteral("書類:表.qlm"));
}

TEST_F(AppStartupTest, LongTextsAreCutOnACharacterBoundaryAndKeepTheFileInStep)
{
    app->start({});
    // 200 characters of U+3042 are 400 bytes in Shift-JIS, more than a one-byte length allows. The
    // cut keeps 127 characters (254 bytes), not 127½, and text 20 still reading "end" shows the
    // entries after the cut stay aligned.
    app->settings().setDefaultFontName(QString(200, QChar(0x3042))); // 400 bytes in Shift-JIS
    app->settings().strings[20] = QStringLiteral("end");
    app->saveSettingsFiles();
    app->initPalette();
    app->resetPreferences();
    app->readPreferences();
    EXPECT_EQ(app->settings().defaultFontName(), QString(127, QChar(0x3042)));
    EXPECT_EQ(app->settings().strings[20], QString("end"));
    EXPECT_EQ(app->settings().defaultFontSize(), 12);
}

TEST_F(AppStartupTest, DamagedPreferencesFilesNeverWritePastTheTables)
{
    // A file whose header or counts no version wrote is damaged: nothing of it is used.
    struct Case {
        const char *name;
        // make builds the file, check inspects the settings afterwards, and damaged tells whether
        // one alert is expected and every default kept.
        std::function<PrefFile()> make;
        std::function<void()> check;
        bool damaged = true;
    };
    const Case cases[] = {
        {"integer count far beyond the data",
         [] {
             PrefFile f = fullPrefFile(100);
             f.intCount = 0x7fffffff;
             // The count claims 2^31 − 1 integers while only 51 follow and the texts are missing;
             // reading must stop at the data without growing a table to the claimed count.
             f.cutAfterInts = true;
             return f;
         },
         [] {
             EXPECT_EQ(App::instance()->settings().values[50], 0);
             EXPECT_EQ(App::instance()->settings().defaultFontName(), QString("osaka"));
         }},
        {"more entries than slots are read past",
         [] {
             PrefFile f = fullPrefFile(100);
             // 60 and 25 entries are more than the 51 and 21 slots. The whole file is dropped, so
             // slot 50 stays 0 instead of 150 and text 0 stays empty instead of "t0".
             f.intCount = 60;
             for (int i = 51; i < 60; ++i)
                 f.ints << "999";
             f.textCount = 25;
             for (int i = 21; i < 25; ++i)
                 f.texts << "extra";
             return f;
         },
         [] {
             EXPECT_EQ(App::instance()->settings().values[50], 0);
             EXPECT_TRUE(App::instance()->settings().strings[0].isEmpty());
             EXPECT_TRUE(App::instance()->settings().strings[20].isEmpty());
         }},
        {"negative counts read nothing",
         [] {
             PrefFile f = fullPrefFile(100);
             f.intCount = -5;
             f.ints.clear();
             f.textCount = -1;
             f.texts.clear();
             return f;
         },
         [] {
             EXPECT_EQ(App::instance()->settings().beep(), 1);
             EXPECT_EQ(App::instance()->settings().defaultHorizontalBorder(), 2);
             EXPECT_EQ(App::instance()->settings().exportCreator(), QString("ttxt"));
         }},
        {"a folder block with a huge length",
         [] {
             PrefFile f = fullPrefFile(100);
             // The texts end after 16, and the tail is a block length of 0x7fffffff with no bytes
             // behind it. Text 16 read before that point must still be dropped with the rest.
             f.texts = f.texts.mid(0, 17);
             f.textCount = 21;
             f.tail = QByteArray("\x7f\xff\xff\xff", 4);
             return f;
         },
         [] {
             EXPECT_TRUE(App::instance()->settings().strings[16].isEmpty());
         }},
        {"a folder block with a negative length",
         [] {
             PrefFile f = fullPrefFile(100);
             f.texts = f.texts.mid(0, 17);
             // Read as a signed 32-bit length this is −16.
             f.tail = QByteArray("\xff\xff\xff\xf0", 4);
             return f;
         },
         [] { EXPECT_TRUE(App::instance()->settings().strings[17].isEmpty()); }},
        {"cut in the middle of the integers",
         [] {
             PrefFile f = fullPrefFile(100);
             // Only 20 of the 51 announced integers are present, so slot 19 keeps its default 1
             // instead of 119.
             f.ints = f.ints.mid(0, 20);
             f.cutAfterInts = true;
             return f;
         },
         [] {
             EXPECT_EQ(App::instance()->settings().values[19], 1);
             EXPECT_EQ(App::instance()->settings().documentFolderOn(), 0);
             EXPECT_EQ(App::instance()->settings().defaultHorizontalBorder(), 2);
             EXPECT_EQ(App::instance()->settings().defaultFontSize(), 12);
         }},
        {"an empty file",
         [] {
             // Despite the name, this still carries the "pref" header and both counts (51 and 21),
             // only without any entries.
             PrefFile f;
             return f;
         },
         [] { EXPECT_EQ(App::instance()->settings().defaultHorizontalBorder(), 2); }},
        {"letters in an integer field read as 0",
         [] {
             PrefFile f = fullPrefFile(100);
             // Only leading digits count: "abc" becomes 0 and "12x" becomes 12. The file is not
             // treated as damaged, and the rest of it is used.
             f.ints[26] = "abc";
             f.ints[27] = "12x";
             return f;
         },
         [] {
             EXPECT_EQ(App::instance()->settings().startupAction(), 0);
             EXPECT_EQ(App::instance()->settings().printHeaderFooter(), 12);
         },
         false},
        {"another header text",
         [] {
             PrefFile f = fullPrefFile(100);
             f.header = "junk";
             return f;
         },
         [] {
             EXPECT_EQ(App::instance()->settings().values[50], 0);
             EXPECT_TRUE(App::instance()->settings().strings[20].isEmpty());
         }},
        {"bytes that are no preferences at all",
         [] {
             PrefFile f;
             // A 255-byte header of 0xff, a count of −1 and 5000 filler bytes.
             f.header = QByteArray(255, '\xff');
             f.intCount = -1;
             f.tail = QByteArray(5000, '\xef');
             return f;
         },
         [] { EXPECT_EQ(App::instance()->settings().defaultFontSize(), 12); }},
        {"a text count of 17 leaves 17 to 20 alone",
         [] {
             PrefFile f = fullPrefFile(100);
             // A count of 17 is accepted as a whole file: texts 0 to 16 are read, and 17 to 20
             // keep their defaults.
             f.textCount = 17;
             f.texts = f.texts.mid(0, 17);
             return f;
         },
         [] {
             EXPECT_EQ(App::instance()->settings().strings[16], QString("t16"));
             EXPECT_TRUE(App::instance()->settings().strings[20].isEmpty());
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a folder holding only its own file and from a cleared record of
        // questions, so counts cannot carry over between cases.
        QDir(App::prefFolder()).removeRecursively();
        writeFile(prefPath(), c.make().bytes());
        fw::testing::reset();
        fw::testing::setScripted(true);
        // The alert a damaged file raises needs a scripted answer to return.
        if (c.damaged)
            fw::testing::pushButton(1);
        app->resetRunState();
        app->initPalette();
        app->resetPreferences();
        app->readPreferences();
        c.check();
        // Said once, in one short message that names the file (a long path shortened, wherever
        // the temporary folder is).
        ASSERT_EQ(fw::testing::asked().size(), c.damaged ? 1 : 0);
        if (c.damaged) {
            EXPECT_EQ(fw::testing::asked()[0].kind, QString("alert"));
            EXPECT_EQ(fw::testing::asked()[0].message,
                      QString("初期設定ファイル「%1」が壊れているため、デフォルトの設定で起動します。")
                          .arg(fw::shortName(QDir::toNativeSeparators(prefPath()))));
        }
    }
}

TEST_F(AppStartupTest, DocumentDefaultsFromTheFileAreHeldToTheDialogsRanges)
{
    PrefFile f = fullPrefFile(100);
    // Out-of-range values are brought into range: 99 comes back as 5 and −4 as 1. The 7 becomes 1,
    // −1 gives 0xFFFFFF, the lowest int gives 1 and the highest int gives 36.
    f.ints[31] = "99";
    f.ints[32] = "-4";
    f.ints[33] = "7";
    f.ints[35] = "-1";
    f.ints[36] = "-2147483648";
    f.ints[37] = "2147483647";
    writeFile(prefPath(), f.bytes());
    app->resetRunState();
    app->initPalette();
    app->resetPreferences();
    app->readPreferences();
    EXPECT_EQ(app->settings().defaultHorizontalBorder(), 5);
    EXPECT_EQ(app->settings().defaultVerticalBorder(), 1);
    EXPECT_EQ(app->settings().defaultStripesOn(), 1);
    EXPECT_EQ(app->settings().defaultStripeColour(), 0xFFFFFF);
    EXPECT_EQ(app->settings().defaultHeaderLook(), 1);
    EXPECT_EQ(app->settings().defaultFontSize(), 36);
    // 140 is fill 100 + 40, so slot 40 is taken exactly as written.
    EXPECT_EQ(app->settings().debugMode(), 140); // not a document default: as read
}

TEST_F(AppStartupTest, AFolderNameOfJunkIsQuotedAtAReadableLength)
{
    PrefFile f = fullPrefFile(100);
    // 3000 bytes of 0xff as the document folder: no such folder exists, so it is asked for again.
    f.texts[19] = QByteArray(3000, '\xff');
    writeFile(prefPath(), f.bytes());
    // Three answers queued in the order the questions come: the notice, the cancelled folder
    // chooser, and the follow-up message.
    fw::testing::pushButton(1);        // the notice
    fw::testing::pushText(QString());  // the folder chooser, cancelled
    fw::testing::pushButton(1);        // "必要なファイル..."
    app->resetRunState();
    app->initPalette();
    app->resetPreferences();
    app->readPreferences();
    ASSERT_EQ(fw::testing::asked().size(), 3);
    const QString notice = fw::testing::asked()[0].message;
    EXPECT_TRUE(notice.endsWith(QString("」が見つかりません。再指定して下さい。")));
    // The notice quotes the folder name shortened, so the whole message stays within 90
    // characters.
    EXPECT_LE(notice.size(), 90);
    EXPECT_TRUE(app->settings().documentFolder().isEmpty());
}

TEST_F(AppStartupTest, FileWithoutDocumentDefaultsGetsThemBack)
{
    PrefFile f = fullPrefFile(100);
    // All of slots 31 to 37 at 0 count as a file holding no document defaults. They, and the
    // default font name in text 11, are put back to the built-in values.
    for (int i = 31; i <= 37; ++i)
        f.ints[i] = "0";
    // The neighbouring slots, 30 here and 40 (140) below, and text 12 are read as written, so the
    // restore touches only the document defaults.
    f.ints[30] = "5";
    f.texts[11] = "Courier";
    writeFile(prefPath(), f.bytes());
    app->start({});
    EXPECT_EQ(app->settings().defaultHorizontalBorder(), 2);
    EXPECT_EQ(app->settings().defaultVerticalBorder(), 2);
    EXPECT_EQ(app->settings().defaultStripeColour(), 0xEDF3FE);
    EXPECT_EQ(app->settings().defaultFontSize(), 12);
    EXPECT_EQ(app->settings().defaultFontName(), QString("osaka"));
    EXPECT_EQ(app->settings().printOptionsDialog(), 5);
    EXPECT_EQ(app->settings().debugMode(), 140);
    EXPECT_EQ(app->settings().strings[12], QString("t12"));
}

TEST_F(AppStartupTest, LostFolderIsAskedForAgain)
{
    QTemporaryDir other;
    for (bool chooses : {true, false}) {
        SCOPED_TRACE(chooses);
        PrefFile f = fullPrefFile(100);
        f.texts[19] = "/nowhere/書類";
        writeFile(prefPath(), f.bytes());
        fw::testing::pushButton(1);                              // the notice
        // An empty text is the chooser cancelled. Cancelling adds the follow-up message, which is
        // why the indices below count back by one more when chooses is false.
        fw::testing::pushText(chooses ? other.path() : QString()); // the folder chooser
        if (!chooses)
            fw::testing::pushButton(1); // "必要なファイル..."
        app->resetRunState();
        app->initPalette();
        app->resetPreferences();
        app->readPreferences();
        const auto &asked = fw::testing::asked();
        ASSERT_GE(asked.size(), 2);
        EXPECT_EQ(asked[asked.size() - (chooses ? 2 : 3)].message,
                  QString("「/nowhere/書類」が見つかりません。再指定して下さい。"));
        EXPECT_EQ(asked[asked.size() - (chooses ? 1 : 2)].kind, QString("folder"));
        if (chooses) {
            EXPECT_EQ(app->settings().documentFolder(), other.path());
        } else {
            EXPECT_EQ(asked.last().message, QString("必要なファイルの所在が不明なので、処理を続行できません。"));
            EXPECT_TRUE(app->settings().documentFolder().isEmpty());
        }
    }
}

TEST_F(AppStartupTest, KeyAssignmentFileReadsOnlyTheRowsThatNameCommands)
{
    // Builds a key file: the "scut" tag, the count as written, each code as four big-endian bytes,
    // then extraBytes filler bytes of 0x01.
    auto file = [](int32_t count, QList<int32_t> codes, int extraBytes = 0) {
        fw::BinaryStream s;
        s.WritePString(QByteArray("scut"));
        s.WriteInt32(count);
        for (int32_t c : codes)
            s.WriteInt32(c);
        return s.data() + QByteArray(extraBytes, '\x01');
    };
    const QList<int32_t> defaults{1139, 3187, 3191, 1143, 4132, 36, 4144, 48};
    struct Case {
        const char *name;
        QByteArray bytes;
        QList<int32_t> expected;
    };
    const Case cases[] = {
        {"eight codes", file(8, {1, 2, 3, 4, 5, 6, 7, 8}), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"three codes", file(3, {1, 2, 3}), {1, 2, 3, 1143, 4132, 36, 4144, 48}},
        {"count 0", file(0, {}), defaults},
        {"negative count", file(-3, {1, 2}), defaults},
        {"count beyond the table", file(1000000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"short file", file(8, {9, 10}, 2), {9, 10, 3191, 1143, 4132, 36, 4144, 48}},
        {"tag only", QByteArray("\x04scut", 5), defaults},
    };
    QDir().mkpath(App::prefFolder());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(keyPath(), c.bytes);
        app->resetKeyAssignments();
        // Rows 8 and 10 are zeroed before the read so the checks below show the read never writes
        // past row 7.
        app->settings().keyCodes[8] = 0;
        app->settings().keyCodes[10] = 0;
        app->readKeyAssignments();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(app->settings().keyCodes[i], c.expected[i]) << "row " << i;
        EXPECT_EQ(app->settings().keyCodes[8], 0);
        EXPECT_EQ(app->settings().keyCodes[10], 0);
    }
    // With no key file, the defaults stay: row 3 is 1143.
    QFile::remove(keyPath());
    app->resetKeyAssignments();
    app->readKeyAssignments();
    EXPECT_EQ(app->settings().keyCodes[3], 1143);
}

TEST_F(AppStartupTest, PreferencesAndKeyFilesAboveOneMegabyteAreNotRead)
{
    constexpr qsizetype kLimit = 1024 * 1024;
    const auto padded = [](QByteArray bytes, qsizetype size) {
        // The good content comes first and zero padding follows, so a file of exactly the limit is
        // still read, which shows bytes after the data are ignored.
        bytes.append(QByteArray(size - bytes.size(), '\0'));
        return bytes;
    };
    fw::BinaryStream keys;
    keys.WritePString(QByteArray("scut"));
    keys.WriteInt32(8);
    for (int i = 1; i <= 8; ++i)
        keys.WriteInt32(i);
    // That a file far above the limit costs neither its time nor its memory is measured by
    // bench_preflimit (100 MB files).
    for (const qsizetype size : {kLimit, kLimit + 1}) {
        SCOPED_TRACE(size);
        const bool read = size <= kLimit;
        QDir(App::prefFolder()).removeRecursively();
        writeFile(prefPath(), padded(fullPrefFile(100).bytes(), size));
        writeFile(keyPath(), padded(keys.data(), size));
        fw::testing::reset();
        fw::testing::setScripted(true);
        // Questions with nothing queued are declined rather than left waiting.
        fw::testing::setDeclineWhenEmpty(true);
        app->resetRunState();
        app->initPalette();
        app->resetPreferences();
        app->readPreferences();
        app->resetKeyAssignments();
        app->readKeyAssignments();
        EXPECT_EQ(app->settings().values[50] == 150, read);
        EXPECT_EQ(app->settings().keyCodes[0] == 1, read);
        EXPECT_EQ(app->settings().keyCodes[0] == 1139, !read);
        int refusals = 0;
        for (const auto &r : fw::testing::asked())
            refusals += r.message.contains(QString("が大きすぎる（1 MBを超えている）ため"));
        // One refusal for each file, preferences and keys, when both are one byte over the limit.
        EXPECT_EQ(refusals, read ? 0 : 2);
    }
    fw::testing::reset();
    fw::testing::setScripted(true);
}

TEST_F(AppStartupTest, APipeAFolderOrAnOversizedFileInPlaceOfASettingsFileIsNamedAndTheDefaultsStay)
{
    enum Make { Pipe, Folder, Big };
    struct Case {
        const char *name;
        bool keyFile;
        Make make;
        const char *why;
    };
    const Case cases[] = {
        {"preferences: a pipe", false, Pipe, "が通常のファイルではない"},
        {"preferences: a folder", false, Folder, "が通常のファイルではない"},
        {"preferences: above 1 MB", false, Big, "が大きすぎる（1 MBを超えている）"},
        {"keys: a pipe", true, Pipe, "が通常のファイルではない"},
        {"keys: a folder", true, Folder, "が通常のファイルではない"},
        {"keys: above 1 MB", true, Big, "が大きすぎる（1 MBを超えている）"},
    };
    fw::BinaryStream keys;
    keys.WritePString(QByteArray("scut"));
    keys.WriteInt32(8);
    for (int i = 1; i <= 8; ++i)
        keys.WriteInt32(i);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the App by hand, as SetUp does, so every case starts from a fresh App
        // and an empty folder.
        app.reset();
        AppMenuBar::release();
        QDir(App::prefFolder()).removeRecursively();
        app = std::make_unique<App>();
        app->setEdition(Edition::MultiLine);
        app->setQuitHandler([this] { ++quits; });
        // The other file is a good one, read as ever.
        const QString path = c.keyFile ? keyPath() : prefPath();
        const QByteArray good = c.keyFile ? fullPrefFile(100).bytes() : keys.data();
        writeFile(c.keyFile ? prefPath() : keyPath(), good);
        const QByteArray bytes = c.keyFile ? keys.data() : fullPrefFile(100).bytes();
        if (c.make == Pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (c.make == Folder)
            ASSERT_TRUE(QDir().mkpath(path));
        else
            writeFile(path, bytes + QByteArray(preffile::kMaxFileBytes + 1 - bytes.size(), '\0'));
        fw::testing::reset();
        fw::testing::setScripted(true);
        fw::testing::setDeclineWhenEmpty(true);
        {
            // The rescuer only matters for a pipe: if start-up opens it and blocks, the rescuer
            // unblocks it after 20 seconds and records that it had to.
            const PipeRescue rescue(path);
            app->start({});
            EXPECT_FALSE(rescue.rescued()) << "the start-up waited on the pipe";
        }
        // The start-up went on to its end: the small window is there, every default is in place
        // of the file not read, and the other file was read.
        ASSERT_NE(app->defaultWindow(), nullptr);
        EXPECT_TRUE(app->defaultWindow()->isVisible());
        // 150 and a border of 3 come from fullPrefFile(100), and 1 and 8 are the key file's codes.
        // The defaults are 0, 2, 1139 and 48.
        EXPECT_EQ(app->settings().values[50], c.keyFile ? 150 : 0);
        EXPECT_EQ(app->settings().defaultHorizontalBorder(), c.keyFile ? 3 : 2);
        EXPECT_EQ(app->settings().keyCodes[0], c.keyFile ? 1139 : 1);
        EXPECT_EQ(app->settings().keyCodes[7], c.keyFile ? 48 : 8);
        // Said once, naming the file.
        const QString expected = c.keyFile
                                     ? QString("キーアサイン設定ファイル「%1」%2ため、デフォルトのキーアサインで起動します。")
                                     : QString("初期設定ファイル「%1」%2ため、デフォルトの設定で起動します。");
        ASSERT_EQ(fw::testing::asked().size(), 1);
        EXPECT_EQ(fw::testing::asked()[0].kind, QString("alert"));
        EXPECT_EQ(fw::testing::asked()[0].message,
                  expected.arg(fw::shortName(QDir::toNativeSeparators(path)), QString::fromUtf8(c.why)));
        // Quitting writes the settings in place of a pipe or an oversized file, and nothing waits
        // on the pipe there either; a folder in the file's place is left alone.
        {
            const PipeRescue rescue(path);
            EXPECT_TRUE(bar()->choose("FileQuit"));
            EXPECT_FALSE(rescue.rescued()) << "the quit waited on the pipe";
        }
        // (A folder is told by what it is: its size depends on the file system, and is under
        // 1 KB on a tmpfs.)
        EXPECT_EQ(QFileInfo(path).isFile(), c.make != Folder);
        EXPECT_EQ(QFileInfo(path).isDir(), c.make == Folder);
        if (c.make != Folder) {
            // A file written by the quit is far smaller than the 1 MB filler, so a small size
            // shows the quit replaced it.
            EXPECT_LT(QFileInfo(path).size(), 1024) << "the settings were not written in place of the file";
        }
    }
    fw::testing::reset();
    fw::testing::setScripted(true);
}

// A plain file or a pipe carries the settings folder's name: the program starts with its
// defaults and says, naming the folder, that nothing of the settings is kept; nothing waits on
// the pipe, and whatever carries the name is left as it was.
TEST_F(AppStartupTest, AFileOrAPipeInPlaceOfTheSettingsFolderIsNamedAndNothingWaitsOnIt)
{
    enum Make { PlainFile, Pipe };
    const struct {
        const char *name;
        Make make;
    } cases[] = {{"a plain file", PlainFile}, {"a pipe", Pipe}};
    const QByteArray fileBytes = fullPrefFile(100).bytes();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        app.reset();
        AppMenuBar::release();
        const QString folder = App::prefFolder();
        // Whichever of a file or a folder is at the path is removed, then the parent is created,
        // so the case can put its own file or pipe there.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(folder).absolutePath()));
        if (c.make == Pipe)
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder).constData(), 0600), 0);
        else
            writeFile(folder, fileBytes);
        app = std::make_unique<App>();
        app->setEdition(Edition::MultiLine);
        app->setQuitHandler([this] { ++quits; });
        fw::testing::reset();
        fw::testing::setScripted(true);
        fw::testing::setDeclineWhenEmpty(true);
        {
            const PipeRescue rescue(folder);
            app->start({});
            EXPECT_FALSE(rescue.rescued()) << "the start-up waited on the pipe";
        }
        ASSERT_NE(app->defaultWindow(), nullptr);
        EXPECT_TRUE(app->defaultWindow()->isVisible());
        EXPECT_EQ(app->settings().defaultHorizontalBorder(), 2);
        EXPECT_EQ(app->settings().keyCodes[0], 1139);
        ASSERT_EQ(fw::testing::asked().size(), 1);
        EXPECT_EQ(fw::testing::asked()[0].kind, QString("alert"));
        EXPECT_EQ(fw::testing::asked()[0].message,
                  QString("初期設定フォルダ「%1」がフォルダではないため、デフォルトの設定で起動します。"
                          "設定の変更は保存されません。")
                      .arg(fw::shortName(QDir::toNativeSeparators(folder))));
        {
            const PipeRescue rescue(folder);
            EXPECT_TRUE(bar()->choose("FileQuit"));
            EXPECT_FALSE(rescue.rescued()) << "the quit waited on the pipe";
        }
        // Still only one question: the quit writes nothing into the folder's place and says
        // nothing more.
        EXPECT_EQ(fw::testing::asked().size(), 1) << qPrintable(fw::testing::asked().last().message);
        struct stat st {};
        // lstat looks at the path itself, so a FIFO is reported as a FIFO and is never opened.
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        if (c.make == Pipe) {
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        } else {
            EXPECT_TRUE(S_ISREG(st.st_mode));
            QFile f(folder);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The plain file keeps exactly the bytes it had, so nothing was written into it.
            EXPECT_EQ(f.readAll(), fileBytes);
        }
        QFile::remove(folder);
    }
    fw::testing::reset();
    fw::testing::setScripted(true);
}

TEST_F(AppStartupTest, KeyCodesDecodeToTheirDisplayText)
{
    struct Case {
        int32_t code;
        QString text;
    };
    // Bits from 512 up are modifiers: 512 Command, 1024 Control, 2048 Option, 4096 Shift; the rest
    // is the key. For example, 3187 = 2048 + 1024 + 0x73 reads "Control + Option + " and then the
    // key name. −1 sets every modifier, and its text ends after the last " + ".
    const Case cases[] = {
        {1139, "Control + " + CheckKeyDown::gGetKeyName(0x73)},
        {3187, "Control + Option + " + CheckKeyDown::gGetKeyName(0x73)},
        {4132, "Shift + " + CheckKeyDown::gGetKeyName(0x24)},
        {48, CheckKeyDown::gGetKeyName(0x30)},
        {512 + 0x00, "Command + " + CheckKeyDown::gGetKeyName(0)},
        {-1, "Command + Control + Option + Shift + "},
    };
    for (const Case &c : cases) {
        app->settings().keyCodes[2] = c.code;
        EXPECT_EQ(app->shortcutKeyText(2), c.text) << c.code;
    }
    EXPECT_FALSE(CheckKeyDown::gGetKeyName(0x73).isEmpty());
    // Rows outside the shown table, 11 and −1, give empty text.
    EXPECT_TRUE(app->shortcutKeyText(11).isEmpty());
    EXPECT_TRUE(app->shortcutKeyText(-1).isEmpty());
}

TEST_F(AppStartupTest, NoFolderAtQuitWritesNothingAndStillQuits)
{
    app->start({});
    // The folder is removed after start-up. The quit must not create it again, yet must still call
    // the quit handler.
    QDir(App::prefFolder()).removeRecursively();
    EXPECT_TRUE(bar()->choose("FileQuit"));
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(QFileInfo::exists(App::prefFolder()));
}

TEST_F(AppStartupTest, ClosingTheMenuWindowIsTheQuitCommand)
{
    app->start({});
    // Closing the window that holds the menus goes through the quit command, so both files are
    // written.
    app->defaultWindow()->close();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(QFileInfo::exists(prefPath()));
    EXPECT_TRUE(QFileInfo::exists(keyPath()));
}

namespace {

class AppIconTest : public AppFixture, public ::testing::WithParamInterface<Edition> {};

} // namespace

// Every window of the program shows its edition's own icon, drawn for every size a desktop asks.
TEST_P(AppIconTest, EveryWindowShowsTheEditionsIcon)
{
    const Edition edition = GetParam();
    // The application icon is cleared first, so the check sees the icon start() sets and not one
    // left by an earlier test.
    QApplication::setWindowIcon(QIcon());
    app->setEdition(edition);
    app->start({});
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    ASSERT_NE(app->defaultWindow(), nullptr);
    // The icons are compared as rendered 48-pixel images: the window's icon must match this
    // edition's and differ from the other edition's.
    const QImage shown = app->defaultWindow()->windowIcon().pixmap(QSize(48, 48)).toImage();
    EXPECT_EQ(shown, App::programIcon(edition).pixmap(QSize(48, 48)).toImage());
    const Edition other = edition == Edition::SingleLine ? Edition::MultiLine : Edition::SingleLine;
    EXPECT_NE(shown, App::programIcon(other).pixmap(QSize(48, 48)).toImage()) << "the editions look alike";
}

// The icon test runs once for each edition.
INSTANTIATE_TEST_SUITE_P(Editions, AppIconTest, ::testing::Values(Edition::MultiLine, Edition::SingleLine));
