// Add-ons: discovery at start-up, import and export through an add-on, the menu command and
// the information window. The add-ons are shell scripts the tests write.
#include "app/App.h"
#include "support/DocumentWindowProbe.h"
#include "support/LookEdits.h"
#include "ExchangeFixture.h"

#include "app/AppExchange.h"
#include "exchange/Exchange.h"
#include "dialogs/ExchangeDialogs.h"
#include "fw/core/TextEncoding.h"
#include "support/DialogHands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTableWidget>
#include <QTimer>

using exchange::AddonInfoLine;

// firstLine cuts at the first "\n", dropping a "\r" just before it; a lone "\r" ends the line only
// when no "\n" follows, so "a\rb\nc" gives "a\rb". An empty first line gives "".
TEST(AddonDescription, FirstLineAndFields)
{
    const std::pair<const char *, const char *> lines[] = {
        {"Conv,1.2,import,UTF-8\r\nmore\n", "Conv,1.2,import,UTF-8"},
        {"Conv,1.2,import,UTF-8\nmore", "Conv,1.2,import,UTF-8"},
        {"Conv,1.2,import,UTF-8\rmore", "Conv,1.2,import,UTF-8"},
        {"a\rb\nc", "a\rb"},
        {"one line", "one line"},
        {"\nlater", ""},
        {"", ""},
    };
    for (const auto &[out, line] : lines)
        EXPECT_EQ(exchange::firstLine(QString::fromUtf8(out)), QString::fromUtf8(line)) << out;
    // parse keeps exactly four fields: a fifth is dropped, and missing ones become empty strings.
    EXPECT_EQ(AddonInfoLine::parse("a,b,c,d,e").fields(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(AddonInfoLine::parse("a,b").fields(), (QStringList{"a", "b", "", ""}));
    // fallback takes the whole text as the name, comma included, with "unknown", "import" and
    // "Shift-JIS" for the other three fields.
    EXPECT_EQ(AddonInfoLine::fallback("x,y").fields(), (QStringList{"x,y", "unknown", "import", "Shift-JIS"}));
    // "importexport" counts as import, while the kind is matched case by case: "Import" and
    // "Export" count as neither.
    EXPECT_TRUE(AddonInfoLine::parse("n,v,importexport,e").isImport());
    EXPECT_FALSE(AddonInfoLine::parse("n,v,Import,e").isImport());
    EXPECT_FALSE(AddonInfoLine::parse("n,v,Export,e").isExport());
}

class Addons : public ExchangeFixture {};

// Without an add-on folder the count is 0 and the first menu entry shows the placeholder text.
TEST_F(Addons, NoFolderLeavesThePlaceholder)
{
    start();
    EXPECT_EQ(app->addonCount(), 0);
    EXPECT_EQ(addonItem(0)->text(), AppMenuBar::noneText());
}

TEST_F(Addons, StartUpListsEveryVisibleAddonInNameOrder)
{
    writeAddon("a-conv", "Conv,1.2,import,UTF-8\r\nsecond line\n");
    writeAddon("b-html", "HTML,2,export,Shift-JIS");
    writeAddon("c-bad,name", "ignored", {}, 0, 1);       // fails: listed by the fallback
    writeAddon("d-pack/d-pack", "Pack,1,export,UTF-8");  // a folder add-on
    QDir().mkpath(QDir(exchange::addonFolder()).filePath("e-empty"));  // a folder without program
    writeAddon("f-silent", "\nnothing on the first line");
    writeAddon(".hidden", "Hidden,1,import,UTF-8");
    start();
    // Five of the seven: the dot-named one is skipped, and so is f-silent, whose description
    // begins with an empty line; the folder without a program is still listed, under the fallback
    // fields.
    ASSERT_EQ(app->addonCount(), 5);
    const QStringList names{"a-conv", "b-html", "c-bad,name", "d-pack", "e-empty"};
    const QList<QStringList> infos{{"Conv", "1.2", "import", "UTF-8"},
                                   {"HTML", "2", "export", "Shift-JIS"},
                                   {"c-bad,name", "unknown", "import", "Shift-JIS"},
                                   {"Pack", "1", "export", "UTF-8"},
                                   {"e-empty", "unknown", "import", "Shift-JIS"}};
    // Entries follow name order, and the menu text is the file or folder name, not the
    // description's name field.
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(addonItem(i), nullptr);
        EXPECT_EQ(addonItem(i)->text(), names[i]);
        EXPECT_EQ(exchange::addonInfo(i).fields(), infos[i]);
    }
    // Even the folder without a program gets an enabled menu entry.
    app->Event_EnableMenuItems();
    EXPECT_TRUE(addonItem(4)->isEnabled());

    // The information window lists the same four fields.
    fw::testing::pushAct([&](QWidget *d) {
        auto *list = hands::control<QTableWidget>(d, "addonList");
        ASSERT_EQ(list->rowCount(), 5);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(list->item(r, c)->text(), infos[r][c]);
        EXPECT_EQ(list->horizontalHeaderItem(3)->text(), QStringLiteral("エンコーディング"));
    });
    app->showAddonInfo();
}

// An add-on named like the placeholder still counts, but the information window shows no row for
// it.
TEST_F(Addons, AnAddonCalledLikeThePlaceholderIsNeitherEnabledNorListed)
{
    writeAddon(AppMenuBar::noneText(), "N,1,import,UTF-8");
    start();
    ASSERT_EQ(app->addonCount(), 1);
    fw::testing::pushAct([](QWidget *d) { EXPECT_EQ(hands::control<QTableWidget>(d, "addonList")->rowCount(), 0); });
    app->showAddonInfo();
}

TEST_F(Addons, ImportRunsTheAddonOnTheChosenFileAndOpensItsOutput)
{
    writeAddon("conv", "Conv,1,import,UTF-8", "名前,数\\n梨,2\\n");
    start();
    // A file of the temporary file's old name in the preferences folder is the user's: kept.
    const QString keep = QDir(App::prefFolder()).filePath("sales.txt");
    writeFile(keep, "mine");
    // The folder listing taken before the run lets the end of the test see that the import neither
    // left a temporary file behind nor removed the user's own.
    const QStringList prefsBefore = QDir(App::prefFolder()).entryList(QDir::Files);
    // An input name the shell would have run as a command stays a plain argument.
    const QString input = files.filePath(QStringLiteral("sales $(touch pwned) \"q\".xls"));
    writeFile(input, "binary");
    fw::testing::pushAct([](QWidget *d) {
        // For an add-on import the options dialog offers none of the separator choices.
        for (const char *separator : {"commaButton", "tabButton", "mixedButton"})
            EXPECT_FALSE(hands::control(d, separator)->isEnabled()) << separator;
        hands::choose(d, "encodingPopup", QStringLiteral("EUC"));
        hands::click(d, "okButton");
    });
    // Answers the file chooser with the input path.
    fw::testing::pushText(input);
    const int windows = int(App::instance()->documentWindows().singleLine.size());
    app->runAddon(0);
    ASSERT_EQ(App::instance()->documentWindows().singleLine.size(), windows + 1);
    SingleLineWindow *w = lastImport();
    // The title is the file name without its last extension, shell characters and quotes kept as
    // they are.
    EXPECT_EQ(w->documentTitle(), QStringLiteral("sales $(touch pwned) \"q\""));
    EXPECT_EQ(w->grid()->cells().heading(0), QStringLiteral("名前"));
    EXPECT_EQ(w->grid()->shownCellText(0, 0), QStringLiteral("梨"));
    // The add-on gets exactly two arguments: the path as a single argument and the encoding chosen
    // in the dialog.
    EXPECT_EQ(addonArgs(), (QStringList{input, QStringLiteral("EUC")}));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned")));
    EXPECT_EQ(readFile(keep), QByteArray("mine"));
    EXPECT_EQ(QDir(App::prefFolder()).entryList(QDir::Files), prefsBefore);
}

TEST_F(Addons, AnAmpersandInItsNameShowsAsItIsAndTheAddonStillRuns)
{
    writeAddon("A&B.sh", "AB,1,import,UTF-8", "x\\n1\\n");
    start();
    ASSERT_EQ(app->addonCount(), 1);
    // Doubled, the "&" is shown rather than taken as the mark of an underlined key.
    EXPECT_EQ(addonItem(0)->text(), QStringLiteral("A&&B.sh"));
    EXPECT_EQ(fw::MenuBar::shownText(addonItem(0)), QStringLiteral("A&B.sh"));
    const QString input = files.filePath(QStringLiteral("in.xls"));
    writeFile(input, "binary");
    fw::testing::pushButton(1); // the import options: 実行
    fw::testing::pushText(input);
    app->runAddon(0);
    // Accepted untouched, the options pass "Shift-JIS" as the encoding, not the description's
    // "UTF-8".
    EXPECT_EQ(addonArgs(), (QStringList{input, QStringLiteral("Shift-JIS")}));
}

TEST_F(Addons, ImportFailuresAreReported)
{
    writeAddon("fails", "F,1,import,UTF-8", "a,b", 2);
    writeAddon("empty", "E,1,import,UTF-8", "");
    writeAddon("gone", "G,1,import,UTF-8");
    QDir().mkpath(QDir(exchange::addonFolder()).filePath("hollow"));
    start();
    // Removed after start-up, so "gone" is listed but its program is missing when it runs.
    QFile::remove(QDir(exchange::addonFolder()).filePath("gone"));
    const QString input = files.filePath(QStringLiteral("in.dat"));
    writeFile(input, "x");
    // empty and fails run and then fail on their result, so the file chooser is answered for them;
    // gone and hollow fail before any file is asked for.
    struct Case { int index; bool asksFile; const char *message; };
    // Sorted: empty, fails, gone, hollow.
    const Case cases[] = {
        {0, true, "列のないデータは開けません。|"},
        {1, true, "アドオン・ソフトウェア内でエラーが発生しました。|code = 2"},
        {2, false, "アドオン・プログラムを取得できませんでした。|gone"},
        {3, false, "アドオン・ソフトウェアを取得できませんでした。|hollow"},
    };
    const int windows = int(App::instance()->documentWindows().singleLine.size());
    for (const Case &k : cases) {
        fw::testing::pushButton(1);
        if (k.asksFile)
            fw::testing::pushText(input);
        fw::testing::pushButton(2);
        app->runAddon(k.index);
        EXPECT_EQ(messages().last(), QString::fromUtf8(k.message));
    }
    // No failure opens a window or leaves a .txt file in the preferences folder.
    EXPECT_EQ(App::instance()->documentWindows().singleLine.size(), windows);
    EXPECT_EQ(QDir(App::prefFolder()).entryList({"*.txt"}, QDir::Files), QStringList());
}

TEST_F(Addons, ExportFeedsTheTableAndPassesArguments)
{
    writeAddon("html", "HTML,1,export,UTF-8");
    writeAddon("z-fails", "Z,1,export,Shift-JIS", "", 3);
    start();
    const QString path = files.filePath(QStringLiteral("t.txt"));
    writeFile(path, "Name,Qty\napple,3\npear,10\n");
    exchange::ImportOptions o;
    o.encoding = QStringLiteral("UTF-8");
    SingleLineWindow *w = exchange::openTextImport(o, path, QStringLiteral("t"));
    ASSERT_NE(w, nullptr);
    // Column 1 gets decimal-point alignment and bold; in the attribute argument below they show as
    // "right" and "b", while column 0 keeps "left" and no bold.
    editLooks(*w->grid(), [&](model::ColumnLooks &edit) { edit.align[1] = model::CellAlign::DecimalPoint; });
    editLooks(*w->grid(), [&](model::ColumnLooks &edit) { edit.bold[1] = true; });
    // An export works on the document checked in the Window menu, so the imported window's row is
    // checked first.
    app->checkDocumentInWindowMenu(DocumentWindowProbe(*w).windowMenuRow());
    ASSERT_EQ(app->checkedWindowMenuRow(), DocumentWindowProbe(*w).windowMenuRow());

    // A "$HOME" in the output path reaches the add-on literally, not expanded by a shell.
    const QString out = files.filePath(QStringLiteral("list $HOME.html"));
    fw::testing::pushAct([](QWidget *d) {
        // For an export the comma separator and line-end comma choices are disabled, and the
        // column attributes choice is shown.
        EXPECT_FALSE(hands::control(d, "commaButton")->isEnabled() || hands::control(d, "lineEndCommaBox")->isEnabled());
        EXPECT_FALSE(hands::control(d, "columnAttrsBox")->isHidden());
        hands::choose(d, "encodingPopup", QStringLiteral("JIS"));
        hands::click(d, "okButton");
    });
    fw::testing::pushText(out);
    app->runAddon(0);
    // Arguments: path, encoding, "head" when headings are written, then one
    // "width;align;colour;bold;;" entry per column, joined by commas.
    EXPECT_EQ(addonArgs(), (QStringList{out, "JIS", "head", "100;left;#000000;;;,100;right;#000000;b;;"}));
    // Standard input is the table as comma-separated lines followed by one 0x04 byte.
    EXPECT_EQ(addonStdin(), QByteArray("Name,Qty\napple,3\npear,10\n\x04"));
    EXPECT_TRUE(messages().isEmpty());

    // Transposed, without headings and attributes; the add-on's failure is reported with its code.
    fw::testing::pushAct([](QWidget *d) {
        hands::tick(d, "headerBox", false);
        hands::click(d, "transposeBox");
        hands::click(d, "okButton");
    });
    fw::testing::pushText(out);
    // The extra button answers the failure message this run ends with.
    fw::testing::pushButton(2);
    app->runAddon(1);
    // Without headings the third argument is "none", and no attribute argument follows.
    EXPECT_EQ(addonArgs(), (QStringList{out, "Shift-JIS", "none"}));
    // Transposed and without headings, each column becomes one line, its heading left out.
    EXPECT_EQ(addonStdin(), QByteArray("apple,pear\n3,10\n\x04"));
    EXPECT_EQ(messages(), QStringList{"アドオン・ソフトウェア内でエラーが発生しました。|code = 3"});
}

TEST_F(Addons, ExportOnANewDocumentSendsNoAttributesForItsPlaceholderColumn)
{
    writeAddon("html", "HTML,1,export,UTF-8");
    start();
    app->openMultiLineWindow(QString());
    MultiLineWindow *m = App::instance()->documentWindows().multiLine.last().data();
    ASSERT_NE(m, nullptr);
    app->checkDocumentInWindowMenu(DocumentWindowProbe(*m).windowMenuRow());
    fw::testing::pushButton(1);
    fw::testing::pushText(files.filePath(QStringLiteral("o.html")));
    app->runAddon(0);
    const QStringList args = addonArgs();
    // A new multi-line document still sends four arguments, the last one empty.
    ASSERT_EQ(args.size(), 4);
    EXPECT_EQ(args[3], QString());
    EXPECT_TRUE(addonStdin().endsWith('\x04'));
}

TEST_F(Addons, ExportWithoutACurrentDocumentIsRefused)
{
    writeAddon("html", "HTML,1,export,UTF-8");
    start();
    // Unchecking every Window menu entry leaves no current document, so checkedWindowMenuRow turns
    // negative.
    for (int r = 0; r < app->windowMenuRows(); ++r)
        if (QAction *a = AppMenuBar::instance()->item(QStringLiteral("WinDoc"), r))
            a->setChecked(false);
    ASSERT_LT(app->checkedWindowMenuRow(), 0);
    fw::testing::pushButton(2);
    app->runAddon(0);
    EXPECT_EQ(messages(), QStringList{"書類が開かれていない状態では利用できません。|まず、書類を開いてください。"});
}

// A kind of "Import" is neither road, so the run asks nothing at all, not even the options.
TEST_F(Addons, AKindNamingNeitherRoadDoesNothing)
{
    writeAddon("odd", "Odd,1,Import,UTF-8");
    start();
    app->runAddon(0);
    EXPECT_TRUE(fw::testing::asked().isEmpty());
}

TEST_F(Addons, ADescriptionRunThatHangsOrReadsItsInputDoesNotHoldTheStartUp)
{
    const QString folder = exchange::addonFolder();
    writeFile(folder + "/hangs", "#!/bin/sh\nsleep 30\n");
    // "reads" gets its description only because its cat ends, so the description run gives the
    // add-on an input that ends rather than one left open.
    writeFile(folder + "/reads", "#!/bin/sh\ncat\nprintf 'R,1,export,UTF-8\\n'\n");
    for (const char *name : {"hangs", "reads"})
        QFile::setPermissions(folder + "/" + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const int saved = exchange::describeTimeoutMs();
    // Long enough for the quick one on a loaded machine, far below the hanging one's 30 s.
    exchange::describeTimeoutMs() = 3000;
    start();
    // Restored right after start-up, so later tests use the usual time.
    exchange::describeTimeoutMs() = saved;
    ASSERT_EQ(app->addonCount(), 2);
    // The hanging add-on is listed under the fallback fields once its time is up, while the other
    // keeps its own description.
    EXPECT_EQ(exchange::addonInfo(0).fields(), (QStringList{"hangs", "unknown", "import", "Shift-JIS"}));
    EXPECT_EQ(exchange::addonInfo(1).fields(), (QStringList{"R", "1", "export", "UTF-8"}));
}

TEST_F(Addons, ALongRunShowsProgressAndItsCancelStopsTheAddon)
{
    const QString program = QDir(exchange::addonFolder()).filePath("slow");
    writeFile(program, "#!/bin/sh\nsleep 30\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    bool sawProgress = false;
    // 1.2 s into the run the timer looks for a visible progress window and clicks its キャンセル
    // button.
    QTimer::singleShot(1200, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<QProgressDialog *>(w); p && p->isVisible()) {
                sawProgress = true;
                for (QPushButton *b : p->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("キャンセル"))
                        b->click();
            }
    });
    QElapsedTimer t;
    t.start();
    // With scripted answers off during the run, a real progress window is shown for the timer to
    // find; they are turned back on at once.
    fw::testing::setScripted(false);
    const exchange::AddonRun run =
        exchange::runAddon(program, {}, nullptr, -1, nullptr, -1, exchange::addonProgressOver(nullptr));
    fw::testing::setScripted(true);
    EXPECT_TRUE(sawProgress);
    EXPECT_TRUE(run.cancelled);
    EXPECT_FALSE(run.ran);
    // Under 10 s against a 30 s sleep: the run ended because the add-on was stopped, not because
    // it finished.
    EXPECT_LT(t.elapsed(), 10000);
}

TEST_F(Addons, ChoosingAMenuItemRunsItsAddon)
{
    writeAddon("a", "A,1,import,UTF-8");
    writeAddon("b", "B,1,import,UTF-8");
    start();
    ASSERT_EQ(app->addonCount(), 2);
    app->Event_EnableMenuItems();
    // Button 0 cancels the options, so the trigger asks exactly one question and no file chooser
    // follows.
    fw::testing::pushButton(0); // the import options: キャンセル
    addonItem(1)->trigger();
    ASSERT_EQ(fw::testing::asked().size(), 1);
    EXPECT_EQ(fw::testing::asked()[0].kind, QStringLiteral("dialog:ImportOptionsDialog"));
}

TEST_F(Addons, WhatAnAddonWritesToStandardErrorGoesToTheLogNotIntoTheTable)
{
    const QString program = QDir(exchange::addonFolder()).filePath("noisy");
    // The script writes to standard error both when describing itself and when run.
    writeFile(program, "#!/bin/sh\necho 'warning: noisy' >&2\n"
                       "if [ $# -eq 0 ]; then echo 'N,1,import,UTF-8'; exit 0; fi\n"
                       "echo 'a,b'\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    start();
    // Standard error does not get into the description line.
    EXPECT_EQ(exchange::addonInfo(0).fields(), (QStringList{"N", "1", "import", "UTF-8"}));
    const QString input = files.filePath(QStringLiteral("in.dat"));
    writeFile(input, "x");
    fw::testing::pushAct([](QWidget *d) {
        hands::tick(d, "headerBox", false);
        hands::click(d, "okButton");
    });
    fw::testing::pushText(input);
    app->runAddon(0);
    SingleLineWindow *w = lastImport();
    ASSERT_NE(w, nullptr);
    // With headings off, the one output line "a,b" is the table's only row, and the warning is not
    // a row.
    EXPECT_EQ(w->grid()->cells().rowCount(), 1);
    EXPECT_EQ(w->grid()->shownCellText(0, 0), QStringLiteral("a"));
    ASSERT_TRUE(DebugConsoleModule::gDebugConsole);
    EXPECT_TRUE(DebugConsoleModule::gDebugConsole->logView()->lines().contains(QStringLiteral("warning: noisy")));
}

TEST_F(Addons, DescriptionsAndStreamsCarryJapaneseBytes)
{
    const fw::TextEncoding sjis(fw::TextEncoding::ShiftJIS);
    // Descriptions: UTF-8 when they are, else Shift-JIS.
    writeAddon("a-sjis", sjis.encode(QStringLiteral("変換表,1,export,Shift-JIS")));
    writeAddon("b-utf8", QStringLiteral("変換表,2,import,Shift-JIS").toUtf8(),
               "\\225\\134,\\202\\240\\n\\201\\140,\\134\\n"); // 表,あ / ～,¥ in Shift-JIS
    start();
    ASSERT_EQ(app->addonCount(), 2);
    // Both descriptions decode to the same name, whichever encoding their bytes were in.
    EXPECT_EQ(exchange::addonInfo(0).fields(), (QStringList{"変換表", "1", "export", "Shift-JIS"}));
    EXPECT_EQ(exchange::addonInfo(1).fields(), (QStringList{"変換表", "2", "import", "Shift-JIS"}));

    // Export: what Linux input gives (〜, ¥) reaches the add-on as the Shift-JIS bytes it reads.
    const QString path = files.filePath(QStringLiteral("t.txt"));
    writeFile(path, QStringLiteral("時刻,値\n10時〜12時,¥100\n").toUtf8());
    exchange::ImportOptions o;
    o.encoding = QStringLiteral("UTF-8");
    SingleLineWindow *w = exchange::openTextImport(o, path, QStringLiteral("t"));
    ASSERT_NE(w, nullptr);
    app->checkDocumentInWindowMenu(DocumentWindowProbe(*w).windowMenuRow());
    fw::testing::pushAct([](QWidget *d) {
        hands::tick(d, "columnAttrsBox", false);
        hands::click(d, "okButton");
    });
    fw::testing::pushText(files.filePath(QStringLiteral("out.html")));
    app->runAddon(0);
    // The table's 〜 and ¥ go out as the Shift-JIS bytes of ～ and \, then the 0x04 end byte.
    EXPECT_EQ(addonStdin(), sjis.encode(QStringLiteral("時刻,値\n10時～12時,\\100\n")) + "\x04");
    EXPECT_TRUE(messages().isEmpty());

    // Import: the add-on's Shift-JIS output, a 5C trail byte and a yen byte included.
    const QString input = files.filePath(QStringLiteral("in.dat"));
    writeFile(input, "x");
    fw::testing::pushAct([](QWidget *d) {
        hands::tick(d, "headerBox", false);
        hands::choose(d, "encodingPopup", QStringLiteral("Shift-JIS"));
        hands::click(d, "okButton");
    });
    fw::testing::pushText(input);
    app->runAddon(1);
    SingleLineWindow *in = lastImport();
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(in->grid()->cells().rowCount(), 2);
    // A Shift-JIS character whose trail byte is 0x5C still decodes whole, and the lone yen byte
    // comes back as a backslash.
    EXPECT_EQ(in->grid()->shownCellText(0, 0), QStringLiteral("表"));
    EXPECT_EQ(in->grid()->shownCellText(0, 1), QStringLiteral("あ"));
    EXPECT_EQ(in->grid()->shownCellText(1, 0), QStringLiteral("～"));
    EXPECT_EQ(in->grid()->shownCellText(1, 1), QStringLiteral("\\"));
}

// errorExcerpt keeps at most ten non-blank lines, trimmed, and reads at most 4096 bytes; anything
// cut ends with "\n…". Undecodable bytes become U+FFFD, escape characters are dropped and tabs
// become spaces.
TEST(AddonErrorText, TheStartOfWhatAnAddonSaysIsShownReadably)
{
    QByteArray fifteen;
    QStringList ten;
    // Fifteen lines go in, and only the first ten are expected, followed by the ellipsis line.
    for (int i = 1; i <= 15; ++i) {
        fifteen += "line " + QByteArray::number(i) + "\n";
        if (i <= 10)
            ten << QStringLiteral("line %1").arg(i);
    }
    // 4095 'a' and a three-byte character: the 4096-byte cut falls inside the character, so only
    // the 4095 letters are shown, followed by the ellipsis line.
    const QByteArray cutInsideACharacter = QByteArray(4095, 'a') + "\xe3\x81\x82more";
    // "変換できません" as older add-ons print it, in Shift-JIS; and cut after the lead byte of "変".
    const QByteArray shiftJis("\x95\xcf\x8a\xb7\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1: in.dat\n");
    const QByteArray shiftJisCut = QByteArray(4095, 'a') + shiftJis;
    const struct {
        const char *name;
        QByteArray err;
        QString shown;
    } cases[] = {
        {"nothing", "", ""},
        {"one line", "変換できません: in.dat\n", "変換できません: in.dat"},
        {"blank lines and blanks around", "\n\n  warning  \r\n\nerror: x\n", "warning\nerror: x"},
        {"ten lines of fifteen", fifteen, ten.join(u'\n') + "\n…"},
        {"bytes that are no UTF-8", "\xff\xfe bad\n", "\uFFFD\uFFFD bad"},
        {"control characters", "\x1b[31mred\x1b[0m\tend", "[31mred [0m end"},
        {"a character the cut goes through", cutInsideACharacter, QString(4095, u'a') + "\n…"},
        {"Shift-JIS, as the description line may be", shiftJis, "変換できません: in.dat"},
        {"a Shift-JIS character the cut goes through", shiftJisCut, QString(4095, u'a') + "\n…"},
        {"one endless line", QByteArray(1 << 20, 'x'), QString(4096, u'x') + "\n…"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exchange::errorExcerpt(c.err), c.shown) << c.name;
}

// A failed add-on's standard error is added to its error message, under its own heading and after
// the exit code.
TEST_F(Addons, WhatAFailedAddonSaysOnStandardErrorIsInItsErrorMessage)
{
    const auto write = [](const QString &name, const QByteArray &script) {
        const QString path = QDir(exchange::addonFolder()).filePath(name);
        writeFile(path, script);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    write("a-in", "#!/bin/sh\nif [ $# -eq 0 ]; then echo 'I,1,import,UTF-8'; exit 0; fi\n"
                  "printf '入力を読めません: %s\\n' \"$1\" >&2\nexit 4\n");
    write("b-out", "#!/bin/sh\nif [ $# -eq 0 ]; then echo 'X,1,export,UTF-8'; exit 0; fi\n"
                   "cat > /dev/null\necho 'disk full' >&2\necho 'gave up' >&2\nexit 5\n");
    start();
    ASSERT_EQ(app->addonCount(), 2);
    const QString input = files.filePath(QStringLiteral("in.dat"));
    writeFile(input, "Name,Qty\napple,3\n");
    fw::testing::pushButton(1);
    fw::testing::pushText(input);
    fw::testing::pushButton(2);
    app->runAddon(0);
    ASSERT_EQ(messages().size(), 1);
    // The exit code comes first, then the heading line, then what the add-on wrote, its argument
    // path included.
    EXPECT_EQ(messages().last(), QStringLiteral("アドオン・ソフトウェア内でエラーが発生しました。|code = 4\n"
                                                "アドオン・ソフトウェアのメッセージ：\n入力を読めません: ") + input);

    exchange::ImportOptions o;
    o.encoding = QStringLiteral("UTF-8");
    // A document is opened and checked in the Window menu so the export add-on has a current
    // document.
    SingleLineWindow *w = exchange::openTextImport(o, input, QStringLiteral("in"));
    ASSERT_NE(w, nullptr);
    app->checkDocumentInWindowMenu(DocumentWindowProbe(*w).windowMenuRow());
    fw::testing::pushButton(1);
    fw::testing::pushText(files.filePath(QStringLiteral("out.html")));
    fw::testing::pushButton(2);
    app->runAddon(1);
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().last(), QStringLiteral("アドオン・ソフトウェア内でエラーが発生しました。|code = 5\n"
                                                "アドオン・ソフトウェアのメッセージ：\ndisk full\ngave up"));
}
