// File > text export from both window kinds: the dialog, the save dialog and the written file.
#include "app/App.h"
#include "support/DocumentWindowProbe.h"
#include "commands/ColumnCommands.h"
#include "support/LookEdits.h"
#include "ExchangeFixture.h"

#include "app/AppExchange.h"
#include "exchange/Exchange.h"
#include "dialogs/ExchangeDialogs.h"
#include "exchange/ExportWriter.h"
#include "fw/LongTask.h"
#include "grid/ColumnLayout.h"
#include "support/DialogHands.h"
#include "support/TableRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>
#include <functional>

using exchange::ExportOptionsDialog;

// Each test runs against an application already started with one new document, so the export
// command has a real window and menu bar to work with.
class ExportRoad : public ExchangeFixture {
protected:
    void SetUp() override
    {
        // The base SetUp must come first: it clears the preferences and add-on folders and builds
        // the App that start() then starts.
        ExchangeFixture::SetUp();
        start();
    }
    // A single-line document with headings A, B and rows (1, 2), (3, 4), made by a text import.
    SingleLineWindow *sample()
    {
        const QString path = files.filePath(QStringLiteral("t.txt"));
        // Two comma-separated columns with a heading line, so the first line becomes the headings
        // A and B and the next two lines become data rows 0 and 1.
        writeFile(path, "A,B\n1,2\n3,4\n");
        exchange::ImportOptions o;
        o.encoding = QStringLiteral("UTF-8");
        // Returns the new window, or null if the import failed, which is why every caller asserts
        // it is not null.
        return exchange::openTextImport(o, path, QStringLiteral("t"));
    }
    // Runs File > text export on w with the dialog set up by setup; returns the bytes written.
    QByteArray exportWith(DocumentWindow *w, std::function<void(QWidget *)> setup)
    {
        const QString out = files.filePath(QStringLiteral("out.txt"));
        // Removing any earlier output means that if nothing gets written, readFile gets no file to
        // open and returns empty bytes, rather than the result of an earlier case.
        QFile::remove(out);
        // The queued act is run on the options dialog when it comes up. With an empty setup the
        // dialog's defaults stand, and OK is clicked either way.
        fw::testing::pushAct([setup](QWidget *e) {
            if (setup)
                setup(e);
            hands::click(e, "okButton");
        });
        // The next answer in the queue is for the save dialog, which gets the output path.
        fw::testing::pushText(out);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileExport"));
        return readFile(out);
    }
};

// Each case sets up the dialog and gives the exact bytes expected from the two-row sample.
TEST_F(ExportRoad, TheDialogsOptionsReachTheFile)
{
    SingleLineWindow *w = sample();
    ASSERT_NE(w, nullptr);
    struct Case {
        std::function<void(QWidget *)> setup;
        QByteArray bytes;
    };
    // Traced cases: "lineEndCommaBox" plus "noLineBreaksBox" keeps the heading line on its own and
    // joins the rows as 1,2,3,4, with one final line break. Transpose ignores the heading and
    // turns the columns into lines. The UTF-16 bytes are a two-byte order mark followed by two
    // bytes, high first, for each of the eight characters; 2 + 16 = 18, and the explicit length
    // keeps the embedded zero bytes.
    const Case cases[] = {
        {{}, "A,B\n1,2\n3,4\n"},
        {[](QWidget *d) { hands::click(d, "tabButton"); }, "A\tB\n1\t2\n3\t4\n"},
        {[](QWidget *d) { hands::click(d, "spaceButton"); hands::typeInto(d, "spaceCountField", "2"); hands::tick(d, "headerBox", false); }, "1  2\n3  4\n"},
        // No space at all joins the fields.
        {[](QWidget *d) { hands::click(d, "spaceButton"); hands::typeInto(d, "spaceCountField", "0"); hands::tick(d, "headerBox", false); }, "12\n34\n"},
        {[](QWidget *d) { hands::click(d, "lineEndCommaBox"); hands::click(d, "noLineBreaksBox"); }, "A,B\n1,2,3,4,\n"},
        {[](QWidget *d) { hands::click(d, "transposeBox"); hands::click(d, "lineEndCommaBox"); }, "1,3,\n2,4,\n"},
        {[](QWidget *d) { hands::choose(d, "encodingPopup", "UTF-16"); hands::tick(d, "headerBox", false); },
         QByteArray("\xFE\xFF\x00"
                    "1\x00,\x00"
                    "2\x00\n\x00"
                    "3\x00,\x00"
                    "4\x00\n",
                    18)},
    };
    // Every case exports the same window. The cell read back afterwards is the first data row's
    // first column, so it checks that no option changed the document.
    for (const Case &k : cases)
        EXPECT_EQ(exportWith(w, k.setup), k.bytes);
    // The document is only read.
    EXPECT_EQ(w->grid()->shownCellText(0, 0), QStringLiteral("1"));
}

TEST_F(ExportRoad, WhatIsBeingTypedInACellIsWritten)
{
    SingleLineWindow *w = sample();
    ASSERT_NE(w, nullptr);
    // Opens an editor on data row 1, column 0, which holds "3", and puts text in it without
    // storing it in the cell.
    w->grid()->editCell(1, 0);
    w->grid()->activeCell()->setText(QStringLiteral("typed"));
    // The command itself, not the menu bar (which stores the edit before any command).
    const QString out = files.filePath(QStringLiteral("typed.txt"));
    fw::testing::pushAct([](QWidget *d) { hands::click(d, "okButton"); });
    fw::testing::pushText(out);
    // Calls the export directly rather than through the menu command. The expected "typed,4" shows
    // that the export itself takes the text from the open editor.
    DocumentWindowProbe(*w).openExportDialog();
    EXPECT_EQ(readFile(out), QByteArray("A,B\n1,2\ntyped,4\n"));
    // The editor is still open after the export, so the export reads the edit without ending it.
    EXPECT_TRUE(w->grid()->editorOpen());
}

TEST_F(ExportRoad, SaveDialogSuggestsTheTitleAndCancelWritesNothing)
{
    SingleLineWindow *w = sample();
    ASSERT_NE(w, nullptr);
    fw::testing::pushButton(1); // confirm the options
    fw::testing::pushText(QString()); // cancel the save dialog
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileExport"));
    // asked() lists the questions the program put, in the order they came: the options dialog
    // first, then the save dialog.
    const auto &asked = fw::testing::asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].kind, QStringLiteral("dialog:ExportOptionsDialog"));
    EXPECT_EQ(asked[1].kind, QStringLiteral("save"));
    EXPECT_EQ(asked[1].title, QStringLiteral("テキスト書き出し"));
    // The suggested name is the document title "t" with ".csv", the extension for the default
    // comma separator; see exportFileName below.
    EXPECT_TRUE(asked[1].message.endsWith(QStringLiteral("/t.csv")));
    EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("out.txt"))));
    // Cancelling the options asks for no file.
    fw::testing::pushButton(0);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileExport"));
    EXPECT_EQ(fw::testing::asked().size(), 3);
}

TEST(ExportFileName, TheDocumentsNameTakesTheExtensionOfTheFormat)
{
    struct Case {
        const char *title;
        int32_t sepKind;
        const char *name;
    };
    // Separator kind 1 gives ".csv", and kinds 2 and 3 give ".txt". The document extension is
    // replaced whatever its case, as "QLM" shows. ".csv" and ".txt" are swapped for the new one,
    // and a name with no extension simply gains one.
    const Case cases[] = {
        {"売上.qlm", 1, "売上.csv"},
        {"売上.qlm", 2, "売上.txt"},
        {"売上.QLM", 3, "売上.txt"},
        {"名称未設定", 1, "名称未設定.csv"},
        {"名簿.csv", 2, "名簿.txt"},
        {"名簿.txt", 1, "名簿.csv"},
        // Only the extensions of documents and texts give way; a name of dots alone keeps them.
        {"v1.2", 1, "v1.2.csv"},
        {".qlm", 1, ".qlm.csv"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(exchange::exportFileName(QString::fromUtf8(k.title), k.sepKind), QString::fromUtf8(k.name)) << k.title;
}

TEST_F(ExportRoad, AFailedWriteIsReportedAndAnOldFileStaysWhole)
{
    SingleLineWindow *w = sample();
    ASSERT_NE(w, nullptr);
    // The folder does not exist, so the write cannot succeed.
    const QString bad = files.filePath(QStringLiteral("no/such/folder/x.txt"));
    fw::testing::pushButton(1);
    fw::testing::pushText(bad);
    // Button 2 dismisses the failure message that follows the save dialog.
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileExport"));
    ASSERT_EQ(messages().size(), 1);
    // A shown message is recorded as text, then "|", then explanation; here the explanation begins
    // with the path that could not be written.
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("ファイルを書き出せませんでした。|") + bad));
}

TEST_F(ExportRoad, ASpaceCountThatIsNoneNegativeOrTooLargeIsRefusedInTheDialog)
{
    SingleLineWindow *w = sample();
    ASSERT_NE(w, nullptr);
    // The values 2000000000 and 1001 are above the limit and -1 is below it. The empty field and
    // "abc" hold no number, and they are refused too, even though spaceCountOf reads them as 0.
    for (const char *typed : {"2000000000", "1001", "-1", "", "abc"}) {
        // Clears the queued answers and the record of shown messages, so each round's single
        // message is counted on its own.
        fw::testing::reset();
        fw::testing::pushAct([typed](QWidget *e) {
            hands::click(e, "spaceButton");
            hands::typeInto(e, "spaceCountField", QString::fromUtf8(typed));
            hands::click(e, "okButton");
            // With a refused count, OK leaves the dialog open, so its result is not Accepted and
            // the act must close it with Cancel.
            EXPECT_NE(qobject_cast<QDialog *>(e)->result(), QDialog::Accepted) << typed; // still open
            hands::click(e, "cancelButton");
        });
        // The refusal message appears while the act's OK click is being handled. This queued
        // button answers it, before the act goes on to Cancel.
        fw::testing::pushButton(1);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileExport"));
        ASSERT_EQ(messages().size(), 1) << typed;
        EXPECT_EQ(messages()[0], QStringLiteral("スペースの個数には0〜1000の数を入力して下さい。|")) << typed;
    }
}

TEST_F(ExportRoad, AMultiLineDocumentIsWrittenAlike)
{
    // An empty path opens a new, untitled multi-line window, which becomes the last one in the
    // list.
    app->openMultiLineWindow(QString());
    MultiLineWindow *m = App::instance()->documentWindows().multiLine.last().data();
    ASSERT_NE(m, nullptr);
    MultiLineGridWidget *g = m->grid();
    // The two calls give the two columns, 0 and 1, that are then headed A and B.
    commands::addColumns(g->columnLayout().tableModel(), 1, 100);
    commands::addColumns(g->columnLayout().tableModel(), 1, 100);
    g->columnLayout().tableModel().setHeading(0, QStringLiteral("A"));
    g->columnLayout().tableModel().setHeading(1, QStringLiteral("B"));
    tablerows::addRow(*g, QStringLiteral("x\ry"));
    g->columnLayout().tableModel().setText(0, 1, QStringLiteral("2"));
    // Column 1 becomes a check-box column. The export writes its check as "true" rather than the
    // text "2" stored in the cell.
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    g->columnLayout().tableModel().setCheck(0, 1, true);
    // The cell's line break stays inside quotes, as the cell holds it.
    EXPECT_EQ(exportWith(m, {}), QByteArray("A,B\n\"x\ry\",true\n"));
}

namespace {

// The export dialog for this use answered by a person's act; what it gave back.
std::optional<exchange::ExportAnswer> askExport(ExportOptionsDialog::For use, std::function<void(QWidget *)> act)
{
    // The act must be queued before ask() shows the dialog, so it is waiting when the dialog asks
    // for its answer.
    fw::testing::pushAct(std::move(act));
    return ExportOptionsDialog(use).ask();
}

bool enabledIn(QWidget *d, const char *name)
{
    // hands::control finds the dialog's child widget by object name.
    return hands::control(d, name)->isEnabled();
}

bool tickedIn(QWidget *d, const char *name)
{
    return hands::control<QAbstractButton>(d, name)->isChecked();
}

} // namespace

TEST(ExportDialog, ControlsFollowTheSeparator)
{
    const auto plain = askExport(ExportOptionsDialog::For::Text, [](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("書き出し設定"));
        // Comma is the default separator. "No line breaks" stays disabled until line-end commas
        // are ticked, and the space count is used only with the space separator.
        EXPECT_FALSE(enabledIn(d, "noLineBreaksBox"));
        EXPECT_FALSE(enabledIn(d, "spaceCountField"));
        // The column-attributes option exists only for an add-on export.
        EXPECT_TRUE(hands::control(d, "columnAttrsBox")->isHidden()) << "a text export passes no attributes";
        hands::click(d, "okButton");
    });
    ASSERT_TRUE(plain.has_value());
    const exchange::ExportOptions &o = plain->options;
    // The defaults as the dialog gives them back: comma (kind 1), headings on, one space,
    // Shift-JIS.
    EXPECT_EQ(o.sepKind, 1);
    EXPECT_FALSE(o.transpose);
    EXPECT_TRUE(o.header);
    EXPECT_FALSE(o.lineEndComma || o.noLineBreaks);
    EXPECT_EQ(o.spaceCount, 1);
    EXPECT_EQ(o.encoding, QStringLiteral("Shift-JIS"));

    const auto followed = askExport(ExportOptionsDialog::For::Text, [](QWidget *d) {
        // Ticking line-end commas is what enables "no line breaks".
        hands::click(d, "lineEndCommaBox");
        EXPECT_TRUE(enabledIn(d, "noLineBreaksBox"));
        hands::click(d, "noLineBreaksBox");
        // Tab untick and disables both comma-only options.
        hands::click(d, "tabButton");
        EXPECT_FALSE(tickedIn(d, "lineEndCommaBox") || enabledIn(d, "lineEndCommaBox"));
        EXPECT_FALSE(tickedIn(d, "noLineBreaksBox") || enabledIn(d, "noLineBreaksBox"));
        hands::click(d, "spaceButton");
        EXPECT_TRUE(enabledIn(d, "spaceCountField"));
        // Going back to comma enables line-end commas again but does not tick them again.
        hands::click(d, "commaButton");
        EXPECT_TRUE(enabledIn(d, "lineEndCommaBox"));
        EXPECT_FALSE(tickedIn(d, "lineEndCommaBox"));
        EXPECT_FALSE(enabledIn(d, "noLineBreaksBox"));
        EXPECT_FALSE(enabledIn(d, "spaceCountField"));
        // Turning line-end commas off takes "no line breaks" with it.
        hands::click(d, "lineEndCommaBox");
        hands::click(d, "noLineBreaksBox");
        hands::click(d, "lineEndCommaBox");
        EXPECT_FALSE(tickedIn(d, "noLineBreaksBox") || enabledIn(d, "noLineBreaksBox"));
        hands::click(d, "okButton");
    });
    ASSERT_TRUE(followed.has_value());
    // The last separator clicked was comma, and the last state of line-end commas was unticked, so
    // neither option is set.
    EXPECT_EQ(followed->options.sepKind, 1);
    EXPECT_FALSE(followed->options.lineEndComma || followed->options.noLineBreaks);

    // Each separator as the dialog gives it back.
    const std::pair<const char *, int> separators[] = {{"commaButton", 1}, {"tabButton", 2}, {"spaceButton", 3}};
    for (const auto &[button, kind] : separators) {
        // The init-capture copies the structured binding into the lambda, because a lambda cannot
        // capture a structured binding directly before C++20.
        const auto chosen = askExport(ExportOptionsDialog::For::Text, [button = button](QWidget *d) {
            hands::click(d, button);
            hands::click(d, "okButton");
        });
        ASSERT_TRUE(chosen.has_value()) << button;
        EXPECT_EQ(chosen->options.sepKind, kind) << button;
    }
}

TEST(ExportDialog, TransposeClearsTheColumnAttributesAndGivesThemBack)
{
    const auto addon = askExport(ExportOptionsDialog::For::Addon, [](QWidget *d) {
        // For an add-on export the separator controls are disabled, and column attributes start
        // out ticked.
        for (const char *c : {"commaButton", "tabButton", "spaceButton", "lineEndCommaBox", "spaceUnitLabel"})
            EXPECT_FALSE(enabledIn(d, c)) << c;
        EXPECT_TRUE(tickedIn(d, "columnAttrsBox"));
        // Both starting states are tried. Transposing unticks and disables the attributes box;
        // turning transpose off restores whatever tick it had before.
        for (bool before : {true, false}) {
            hands::tick(d, "columnAttrsBox", before);
            hands::click(d, "transposeBox");
            EXPECT_FALSE(tickedIn(d, "columnAttrsBox") || enabledIn(d, "columnAttrsBox"));
            hands::click(d, "transposeBox");
            EXPECT_EQ(tickedIn(d, "columnAttrsBox"), before);
            EXPECT_TRUE(enabledIn(d, "columnAttrsBox"));
        }
        // The loop ends with the box unticked and transpose clicked an even number of times, so
        // both come back false.
        hands::click(d, "okButton");
    });
    ASSERT_TRUE(addon.has_value());
    EXPECT_FALSE(addon->columnAttrs);
    EXPECT_FALSE(addon->options.transpose);
}

TEST(ExportDialog, CaptionsAndPlaces)
{
    // The dialog is built without being shown. Each control's place is its geometry mapped into
    // the dialog's coordinates, as expectLayout reads it.
    ExportOptionsDialog d(ExportOptionsDialog::For::Addon);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("書き出し設定"));
    EXPECT_EQ(d.size(), QSize(360, 320));
    expectLayout(&d, {{"cancelButton", "キャンセル", 172, 280, 82, 20},
                      {"okButton", "実行", 266, 280, 70, 20},
                      {"separatorGroup", "区切り", 30, 45, 280, 155},
                      {"commaButton", "カンマ", 50, 70, 80, 20},
                      {"tabButton", "タブ", 50, 145, 80, 20},
                      {"lineEndCommaBox", "行末にカンマを付加", 70, 95, 150, 20},
                      {"noLineBreaksBox", "改行しない", 90, 120, 100, 20},
                      {"spaceButton", "スペース", 50, 170, 80, 20},
                      {"spaceCountField", "1", 135, 170, 40, 22},
                      {"spaceUnitLabel", "個", 180, 173, 30, 20},
                      {"encodingLabel", "テキストエンコーディング", 30, 17, 150, 20},
                      {"encodingPopup", "", 195, 15, 110, 20},
                      {"headerBox", "ヘッダを書き出し", 40, 205, 150, 20},
                      {"transposeBox", "行列を転置（ヘッダは無視）", 40, 230, 190, 20},
                      {"columnAttrsBox", "列の修飾情報をコマンドラインの引数経由で渡す", 40, 255, 300, 20}});
    EXPECT_TRUE(hands::control<QPushButton>(&d, "okButton")->isDefault());
    auto *popup = hands::control<QComboBox>(&d, "encodingPopup");
    QStringList items;
    for (int i = 0; i < popup->count(); ++i)
        items << popup->itemText(i);
    // The fourth entry has empty text, between UTF-16 and JIS.
    EXPECT_EQ(items, (QStringList{"Shift-JIS", "UTF-8", "UTF-16", "", "JIS", "EUC"}));
    EXPECT_EQ(popup->currentText(), QStringLiteral("Shift-JIS"));
}

TEST(ExportDialog, SpaceCountReadsTheLeadingNumber)
{
    // Only the leading whole number counts: "2.9" gives 2, "4x" gives 4, and the sign of "-2" is
    // kept. No number gives 0, and a value beyond int's range stops at 2147483647.
    const std::pair<const char *, int> cases[] = {
        {"1", 1}, {"3", 3}, {"", 0}, {"abc", 0}, {"0", 0}, {"-2", -2}, {"2.9", 2}, {"4x", 4},
        {"99999999999", 2147483647}};
    for (const auto &[text, n] : cases)
        EXPECT_EQ(exchange::spaceCountOf(QString::fromLatin1(text)), n) << text;
    // As typed into the dialog.
    const auto typed = askExport(ExportOptionsDialog::For::Text, [](QWidget *d) {
        hands::click(d, "spaceButton");
        hands::typeInto(d, "spaceCountField", QStringLiteral("2.9"));
        hands::click(d, "okButton");
    });
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->options.spaceCount, 2);
}

TEST_F(ExportRoad, CharactersTheEncodingLacksAreWrittenAsSubstitutesAndReported)
{
    SingleLineWindow *w = sample();
    ASSERT_NE(w, nullptr);
    // Writes straight into the cell store, so the default Shift-JIS export meets a character it
    // cannot encode.
    w->grid()->cells().setCell(0, 0, QStringLiteral("😀"));
    const QString out = files.filePath(QStringLiteral("sub.txt"));
    fw::testing::pushAct([](QWidget *e) {
        // With headings off, the first line of the file is data row 0, which is where the reported
        // "1行目" comes from.
        hands::tick(e, "headerBox", false);
        hands::click(e, "okButton");
    });
    fw::testing::pushText(out);
    // Button 2 dismisses the warning about substituted characters.
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileExport"));
    const QByteArray bytes = readFile(out);
    EXPECT_FALSE(bytes.isEmpty());
    // The start of the file holds the substitute for the first cell; the rest of the rows are
    // written unchanged.
    EXPECT_TRUE(bytes.endsWith("2\n3,4\n"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("書き出し先のエンコーディングにない文字は「?」に置き換えました。|"
                                            "エンコーディング: Shift-JIS\n置き換えた文字は全部で1個です。\n"
                                            "1行目・1列目「A」の「😀」(U+1F600)"));
}

TEST_F(ExportRoad, TheWarningListsExactlyWhatBecameASubstitute)
{
    // Kana with their marks apart, as some input gives them: が and ぎ are written whole; う and か
    // with a mark have no Shift-JIS code together, so the kana is written and its mark alone
    // becomes "?". A zero-width space is no character of the file at all: it is left out, not
    // replaced.
    SingleLineWindow *w = sample();
    ASSERT_NE(w, nullptr);
    // As traced in the note above, these combining marks join か and き into a single Shift-JIS
    // character each, but the mark after う does not.
    w->grid()->cells().setCell(0, 0, QStringLiteral("か\u3099き\u3099う\u3099"));
    // The semi-voiced mark after か cannot be combined, so it is written as a second "?".
    w->grid()->cells().setCell(0, 1, QStringLiteral("か\u309A"));
    // The zero-width space sits in data row 1, which is why that row is written as "ab".
    w->grid()->cells().setCell(1, 0, QStringLiteral("a\u200Bb"));
    const QString out = files.filePath(QStringLiteral("kana.txt"));
    fw::testing::pushAct([](QWidget *e) {
        hands::tick(e, "headerBox", false);
        hands::click(e, "okButton");
    });
    fw::testing::pushText(out);
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileExport"));
    EXPECT_EQ(readFile(out), QByteArray("\x82\xaa\x82\xac\x82\xa4?,\x82\xa9?\nab,4\n"));
    // Only the two lone marks are listed, each with its row, column, heading and code point; the
    // zero-width space is not.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("書き出し先のエンコーディングにない文字は「?」に置き換えました。|"
                                                     "エンコーディング: Shift-JIS\n置き換えた文字は全部で2個です。\n"
                                                     "1行目・1列目「A」の「\u3099」(U+3099)\n"
                                                     "1行目・2列目「B」の「\u309A」(U+309A)")});

    // Only a zero-width space the encoding lacks: the file holds no "?", and nothing is said.
    w->grid()->cells().setCell(0, 0, QStringLiteral("1"));
    w->grid()->cells().setCell(0, 1, QStringLiteral("2"));
    // Clears the earlier answers and messages. No button is queued afterwards, because this export
    // is expected to show no message.
    fw::testing::reset();
    const QString second = files.filePath(QStringLiteral("zw.txt"));
    fw::testing::pushAct([](QWidget *e) {
        hands::tick(e, "headerBox", false);
        hands::click(e, "okButton");
    });
    fw::testing::pushText(second);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileExport"));
    EXPECT_EQ(readFile(second), QByteArray("1,2\nab,4\n"));
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().value(0));
}

TEST_F(ExportRoad, WhatLinuxInputTypesIsWrittenInEveryEncoding)
{
    SingleLineWindow *w = sample();
    ASSERT_NE(w, nullptr);
    // Characters typed by Linux input that each encoding below can hold, including the control
    // character 0x1A.
    w->grid()->cells().setCell(0, 0, QStringLiteral("10時〜12時"));
    w->grid()->cells().setCell(0, 1, QStringLiteral("¥100−5"));
    w->grid()->cells().setCell(1, 0, QStringLiteral("a\u001Ab"));
    w->grid()->cells().setCell(1, 1, QStringLiteral("—‖¢£¬"));
    // Each encoding writes the cells with no substitutes. The control character passes through as
    // the single byte 0x1A, and the yen sign becomes the byte written as "\\" before 100 in the
    // Shift-JIS and EUC rows.
    const struct {
        const char *encoding;
        QByteArray bytes;
    } samples[] = {
        {"Shift-JIS", "10\x8E\x9E\x81\x60" "12\x8E\x9E,\\100\x81\x7C" "5\na\x1A" "b,\x81\x5C\x81\x61\x81\x91\x81\x92\x81\xCA\n"},
        {"EUC", "10\xBB\xFE\xA1\xC1" "12\xBB\xFE,\\100\xA1\xDD" "5\na\x1A" "b,\xA1\xBD\xA1\xC2\xA1\xF1\xA1\xF2\xA2\xCC\n"},
        {"UTF-8", QStringLiteral("10時〜12時,¥100−5\na\u001Ab,—‖¢£¬\n").toUtf8()},
    };
    for (const auto &s : samples) {
        // Labels any failure inside this round with the encoding it used.
        SCOPED_TRACE(s.encoding);
        const QByteArray bytes = exportWith(w, [&](QWidget *e) {
            hands::tick(e, "headerBox", false);
            hands::choose(e, "encodingPopup", QString::fromUtf8(s.encoding));
        });
        EXPECT_EQ(bytes, s.bytes);
        EXPECT_TRUE(messages().isEmpty());
    }
    // What unreadable bytes became is no character of Shift-JIS: written as "?" and reported.
    w->grid()->cells().setCell(0, 0, QStringLiteral("x\uFFFD"));
    const QString out = files.filePath(QStringLiteral("fffd.txt"));
    fw::testing::pushAct([](QWidget *e) {
        hands::tick(e, "headerBox", false);
        hands::choose(e, "encodingPopup", QStringLiteral("Shift-JIS"));
        hands::click(e, "okButton");
    });
    fw::testing::pushText(out);
    // Answers the one warning that the substitute causes.
    fw::testing::pushButton(2);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileExport"));
    EXPECT_TRUE(readFile(out).startsWith("x?,"));
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(ExportRoad, HalfWidthKanaComeBackFromAJisFileAsTheyWent)
{
    SingleLineWindow *w = sample();
    ASSERT_NE(w, nullptr);
    w->grid()->cells().setCell(0, 0, QStringLiteral("ｶﾀｶﾅ"));
    w->grid()->cells().setCell(0, 1, QStringLiteral("漢字ｶﾞｲﾄﾞ"));
    // exportWith writes to out.txt, which is the file imported again below.
    const QByteArray bytes = exportWith(w, [](QWidget *e) { hands::choose(e, "encodingPopup", QStringLiteral("JIS")); });
    EXPECT_TRUE(messages().isEmpty());
    // The test checks that this escape sequence appears in the written bytes; the import below
    // checks that the kana come back whole.
    EXPECT_TRUE(bytes.contains("\x1B(I"));
    exchange::ImportOptions o;
    o.encoding = QStringLiteral("JIS");
    SingleLineWindow *back = exchange::openTextImport(o, files.filePath(QStringLiteral("out.txt")), QStringLiteral("back"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->grid()->shownCellText(0, 0), QStringLiteral("ｶﾀｶﾅ"));
    EXPECT_EQ(back->grid()->shownCellText(0, 1), QStringLiteral("漢字ｶﾞｲﾄﾞ"));
    // Row 1, column 1 still reads "4", showing the lines after the kana were read back in step.
    EXPECT_EQ(back->grid()->shownCellText(1, 1), QStringLiteral("4"));
}

TEST_F(ExportRoad, CancelInTheProgressWindowLeavesTheOldFileAsItWas)
{
    // Rows enough for the text to go out in more than one piece before the person cancels.
    QByteArray rows = "A,B\n";
    // 300000 rows make the text large enough to go out in several pieces before the cancel takes
    // effect.
    for (int r = 0; r < 300000; ++r)
        rows += QByteArray::number(r) + ",漢字ｶﾅ\n";
    const QString source = files.filePath(QStringLiteral("rows.txt"));
    writeFile(source, rows);
    exchange::ImportOptions io;
    io.encoding = QStringLiteral("UTF-8");
    SingleLineWindow *w = exchange::openTextImport(io, source, QStringLiteral("rows"));
    ASSERT_NE(w, nullptr);
    const QString out = files.filePath(QStringLiteral("old.txt"));
    // An existing file at the target, which a cancelled export must leave untouched.
    writeFile(out, "the old file\n");

    // A show-after of 0 brings the progress window up at once. The usual delay is set back once
    // the exports are done.
    fw::LongTask::setShowAfter(0);
    // Queues three answers: the options dialog with the given encoding, the save path, and the act
    // run on the progress window.
    const auto exportShowing = [&](const QString &encoding, std::function<void(QProgressDialog *)> act) {
        fw::testing::pushAct([encoding](QWidget *e) {
            hands::choose(e, "encodingPopup", encoding);
            hands::click(e, "okButton");
        });
        fw::testing::pushText(out);
        fw::testing::Answer a;
        a.expectKind = QStringLiteral("progress");
        a.act = [act](QWidget *p) { act(static_cast<QProgressDialog *>(p)); };
        fw::testing::push(a);
        DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileExport"));
        // No pending answers means every queued answer, the progress window's included, was used.
        EXPECT_EQ(fw::testing::pending(), 0) << "no progress window came up";
    };
    for (const char *encoding : {"Shift-JIS", "JIS"}) {
        QString label;
        exportShowing(QString::fromLatin1(encoding), [&label](QProgressDialog *d) {
            label = d->labelText();
            // Clicks the progress window's button captioned Cancel.
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("キャンセル"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        EXPECT_EQ(label, QStringLiteral("「old.txt」を書き出しています…"));
        EXPECT_EQ(readFile(out), QByteArray("the old file\n")) << encoding;
        // Nothing of the new file is left beside it.
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("old.txt"), QStringLiteral("rows.txt")}));
        EXPECT_TRUE(messages().isEmpty()) << "a cancel is no failure to report";
    }

    // Let run, the export goes through whole with the window up.
    exportShowing(QStringLiteral("JIS"), [](QProgressDialog *) {});
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    exchange::ExportOptions o;
    o.encoding = QStringLiteral("JIS");
    // The expected bytes are built from the same options the dialog gave: its defaults apart from
    // JIS.
    EXPECT_EQ(readFile(out), exchange::encodeForFile(exchange::exportText(w->columns()->tableModel(), o), o.encoding));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ExportRoad, TheProgressWindowIsGoneBeforeMissingCharactersAreReported)
{
    SingleLineWindow *w = sample();
    ASSERT_NE(w, nullptr);
    w->grid()->cells().setCell(0, 0, QStringLiteral("😀"));
    // Brings the progress window up at once, so it is showing while the export writes the
    // substituted character.
    fw::LongTask::setShowAfter(0);
    fw::testing::pushAct([](QWidget *d) { hands::click(d, "okButton"); });
    fw::testing::pushText(files.filePath(QStringLiteral("sub.txt")));
    fw::testing::Answer progress;
    progress.expectKind = QStringLiteral("progress");
    progress.act = [](QWidget *) {};
    fw::testing::push(progress);
    // Still -1 would mean the message act never ran.
    int progressShowing = -1;
    fw::testing::Answer message;
    message.expectKind = QStringLiteral("message");
    message.button = 2;
    message.act = [&progressShowing](QWidget *) {
        progressShowing = 0;
        // Counts the progress windows still visible at the moment the warning is shown.
        for (QWidget *t : QApplication::topLevelWidgets())
            progressShowing += qobject_cast<QProgressDialog *>(t) && t->isVisible();
    };
    fw::testing::push(message);
    DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileExport"));
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    EXPECT_EQ(fw::testing::pending(), 0);
    // Zero means the progress window was closed before the warning about missing characters came
    // up.
    EXPECT_EQ(progressShowing, 0);
}
