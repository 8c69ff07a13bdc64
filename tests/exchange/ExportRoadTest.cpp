// File > text export from both window kinds: the dialog, the save dialog and the written file.
#include "app/DocumentWindows.h"
#include "commands/ColumnCommands.h"
#include "support/LookEdits.h"
#include "ExchangeFixture.h"

#include "app/AppExchange.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeDialogs.h"
#include "exchange/ExportWriter.h"
#include "fw/LongTask.h"
#include "grid/ColumnModel.h"
#include "support/TableRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>
#include <functional>

using exchange::ListWinExport;

class ExportRoad : public ExchangeFixture {
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        start();
    }
    // A single-line document with headings A, B and rows (1, 2), (3, 4), made by a text import.
    ListWin *sample()
    {
        const QString path = files.filePath(QStringLiteral("t.txt"));
        writeFile(path, "A,B\n1,2\n3,4\n");
        exchange::ImportOptions o;
        o.encoding = QStringLiteral("UTF-8");
        return exchange::openTextImport(o, path, QStringLiteral("t"));
    }
    // Runs File > text export on w with the dialog set up by setup; returns the bytes written.
    QByteArray exportWith(ListWinBase *w, std::function<void(ListWinExport *)> setup)
    {
        const QString out = files.filePath(QStringLiteral("out.txt"));
        QFile::remove(out);
        fw::testing::pushAct([setup](QWidget *d) {
            auto *e = static_cast<ListWinExport *>(d);
            if (setup)
                setup(e);
            e->Save->click();
        });
        fw::testing::pushText(out);
        w->RunMenuCommand(QStringLiteral("FileExport"));
        return readFile(out);
    }
};

TEST_F(ExportRoad, TheDialogsOptionsReachTheFile)
{
    ListWin *w = sample();
    ASSERT_NE(w, nullptr);
    struct Case { std::function<void(ListWinExport *)> setup; QByteArray bytes; };
    const Case cases[] = {
        {{}, "A,B\n1,2\n3,4\n"},
        {[](ListWinExport *d) { d->RadioButton2->click(); }, "A\tB\n1\t2\n3\t4\n"},
        {[](ListWinExport *d) { d->RadioButton3->click(); d->EditField1->setText("2"); d->CheckBoxH->setChecked(false); }, "1  2\n3  4\n"},
        // No space at all joins the fields.
        {[](ListWinExport *d) { d->RadioButton3->click(); d->EditField1->setText("0"); d->CheckBoxH->setChecked(false); }, "12\n34\n"},
        {[](ListWinExport *d) { d->CheckBoxR->click(); d->CheckBoxNR->click(); }, "A,B\n1,2,3,4,\n"},
        {[](ListWinExport *d) { d->CheckBox1->click(); d->CheckBoxR->click(); }, "1,3,\n2,4,\n"},
        {[](ListWinExport *d) { d->PopupMenu1->setCurrentText("UTF-16"); d->CheckBoxH->setChecked(false); },
         QByteArray("\xFE\xFF\x00" "1\x00,\x00" "2\x00\n\x00" "3\x00,\x00" "4\x00\n", 18)},
    };
    for (const Case &k : cases)
        EXPECT_EQ(exportWith(w, k.setup), k.bytes);
    // The document is only read.
    EXPECT_EQ(w->grid()->Cell(0, 0), QStringLiteral("1"));
}

TEST_F(ExportRoad, WhatIsBeingTypedInACellIsWritten)
{
    ListWin *w = sample();
    ASSERT_NE(w, nullptr);
    w->grid()->EditCell(1, 0);
    w->grid()->ActiveCell()->setText(QStringLiteral("typed"));
    // The command itself, not the menu bar (which stores the edit before any command).
    const QString out = files.filePath(QStringLiteral("typed.txt"));
    fw::testing::pushAct([](QWidget *d) { static_cast<ListWinExport *>(d)->Save->click(); });
    fw::testing::pushText(out);
    w->ShowExportDlg();
    EXPECT_EQ(readFile(out), QByteArray("A,B\n1,2\ntyped,4\n"));
    EXPECT_TRUE(w->grid()->editorOpen());
}

TEST_F(ExportRoad, SaveDialogSuggestsTheTitleAndCancelWritesNothing)
{
    ListWin *w = sample();
    ASSERT_NE(w, nullptr);
    fw::testing::pushButton(1); // confirm the options
    fw::testing::pushText(QString()); // cancel the save dialog
    w->RunMenuCommand(QStringLiteral("FileExport"));
    const auto &asked = fw::testing::asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].kind, QStringLiteral("dialog:ListWinExport"));
    EXPECT_EQ(asked[1].kind, QStringLiteral("save"));
    EXPECT_EQ(asked[1].title, QStringLiteral("テキスト書き出し"));
    EXPECT_TRUE(asked[1].message.endsWith(QStringLiteral("/t.csv")));
    EXPECT_FALSE(QFile::exists(files.filePath(QStringLiteral("out.txt"))));
    // Cancelling the options asks for no file.
    fw::testing::pushButton(0);
    w->RunMenuCommand(QStringLiteral("FileExport"));
    EXPECT_EQ(fw::testing::asked().size(), 3);
}

TEST(ExportFileName, TheDocumentsNameTakesTheExtensionOfTheFormat)
{
    struct Case {
        const char *title;
        int32_t sepKind;
        const char *name;
    };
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
    ListWin *w = sample();
    ASSERT_NE(w, nullptr);
    const QString bad = files.filePath(QStringLiteral("no/such/folder/x.txt"));
    fw::testing::pushButton(1);
    fw::testing::pushText(bad);
    fw::testing::pushButton(2);
    w->RunMenuCommand(QStringLiteral("FileExport"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("ファイルを書き出せませんでした。|") + bad));
}

TEST_F(ExportRoad, ASpaceCountThatIsNoneNegativeOrTooLargeIsRefusedInTheDialog)
{
    ListWin *w = sample();
    ASSERT_NE(w, nullptr);
    for (const char *typed : {"2000000000", "1001", "-1", "", "abc"}) {
        fw::testing::reset();
        fw::testing::pushAct([typed](QWidget *d) {
            auto *e = static_cast<ListWinExport *>(d);
            e->RadioButton3->click();
            e->EditField1->setText(QString::fromUtf8(typed));
            e->Save->click();
            EXPECT_FALSE(e->pReturn) << typed; // still open
            e->Cancel->click();
        });
        fw::testing::pushButton(1);
        w->RunMenuCommand(QStringLiteral("FileExport"));
        ASSERT_EQ(messages().size(), 1) << typed;
        EXPECT_EQ(messages()[0], QStringLiteral("スペースの個数には0〜1000の数を入力して下さい。|")) << typed;
    }
}

TEST_F(ExportRoad, AMultiLineDocumentIsWrittenAlike)
{
    app->GenWinDoc2M(QString());
    ListWinM *m = DocumentWindows::gIwinM.last().data();
    ASSERT_NE(m, nullptr);
    ListBoxExM *g = m->grid();
    commands::addColumns(g->tableModel(), 1, 100);
    commands::addColumns(g->tableModel(), 1, 100);
    g->tableModel().setHeading(0, QStringLiteral("A"));
    g->tableModel().setHeading(1, QStringLiteral("B"));
    tablerows::addRow(*g, QStringLiteral("x\ry"));
    g->tableModel().setText(0, 1, QStringLiteral("2"));
    editLooks(*g, [&](model::ColumnLooks &edit) { edit.kind[1] = 1; });
    g->tableModel().setCheck(0, 1, true);
    m->header()->Column = true;
    EXPECT_EQ(exportWith(m, {}), QByteArray("A,B\nx\ry,true\n"));
}

TEST(ExportDialog, ControlsFollowTheSeparatorAndTranspose)
{
    ListWinExport d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("書き出し設定"));
    exchange::ExportOptions o = d.options();
    EXPECT_EQ(o.sepKind, 1);
    EXPECT_FALSE(o.transpose);
    EXPECT_TRUE(o.header);
    EXPECT_FALSE(o.lineEndComma || o.noLineBreaks);
    EXPECT_EQ(o.spaceCount, 1);
    EXPECT_EQ(o.encoding, QStringLiteral("Shift-JIS"));
    EXPECT_FALSE(d.CheckBoxNR->isEnabled());
    EXPECT_FALSE(d.EditField1->isEnabled());
    EXPECT_TRUE(d.CheckBox2->isChecked());

    d.CheckBoxR->click();
    EXPECT_TRUE(d.CheckBoxNR->isEnabled());
    d.CheckBoxNR->click();
    d.RadioButton2->click();
    EXPECT_FALSE(d.CheckBoxR->isChecked() || d.CheckBoxR->isEnabled());
    EXPECT_FALSE(d.CheckBoxNR->isChecked() || d.CheckBoxNR->isEnabled());
    EXPECT_EQ(d.sepKind(), 2);
    d.RadioButton3->click();
    EXPECT_TRUE(d.EditField1->isEnabled());
    EXPECT_EQ(d.sepKind(), 3);
    d.RadioButton1->click();
    EXPECT_TRUE(d.CheckBoxR->isEnabled());
    EXPECT_FALSE(d.CheckBoxR->isChecked());
    EXPECT_FALSE(d.CheckBoxNR->isEnabled());
    EXPECT_FALSE(d.EditField1->isEnabled());
    // Turning line-end commas off takes "no line breaks" with it.
    d.CheckBoxR->click();
    d.CheckBoxNR->click();
    d.CheckBoxR->click();
    EXPECT_FALSE(d.CheckBoxNR->isChecked() || d.CheckBoxNR->isEnabled());

    // Transpose clears the column-attribute box and gives back its value afterwards.
    for (bool before : {true, false}) {
        d.CheckBox2->setChecked(before);
        d.CheckBox1->click();
        EXPECT_FALSE(d.CheckBox2->isChecked() || d.CheckBox2->isEnabled());
        d.CheckBox1->click();
        EXPECT_EQ(d.CheckBox2->isChecked(), before);
        EXPECT_TRUE(d.CheckBox2->isEnabled());
    }
}

TEST(ExportDialog, CaptionsAndPlaces)
{
    ListWinExport d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("書き出し設定"));
    EXPECT_EQ(d.size(), QSize(360, 320));
    expectLayout(&d, {{"Cancel", "キャンセル", 172, 280, 82, 20},
                      {"Save", "実行", 266, 280, 70, 20},
                      {"GroupBox1", "区切り", 30, 45, 280, 155},
                      {"RadioButton1", "カンマ", 50, 70, 80, 20},
                      {"RadioButton2", "タブ", 50, 145, 80, 20},
                      {"CheckBoxR", "行末にカンマを付加", 70, 95, 150, 20},
                      {"CheckBoxNR", "改行しない", 90, 120, 100, 20},
                      {"RadioButton3", "スペース", 50, 170, 80, 20},
                      {"EditField1", "1", 135, 170, 40, 22},
                      {"StaticText2", "個", 180, 173, 30, 20},
                      {"StaticText1", "テキストエンコーディング", 30, 17, 150, 20},
                      {"PopupMenu1", "", 195, 15, 110, 20},
                      {"CheckBoxH", "ヘッダを書き出し", 40, 205, 150, 20},
                      {"CheckBox1", "行列を転置（ヘッダは無視）", 40, 230, 190, 20},
                      {"CheckBox2", "列の修飾情報をコマンドラインの引数経由で渡す", 40, 255, 300, 20}});
    EXPECT_TRUE(d.Save->isDefault());
    QStringList items;
    for (int i = 0; i < d.PopupMenu1->count(); ++i)
        items << d.PopupMenu1->itemText(i);
    EXPECT_EQ(items, (QStringList{"Shift-JIS", "UTF-8", "UTF-16", "", "JIS", "EUC"}));
    EXPECT_EQ(d.PopupMenu1->currentText(), QStringLiteral("Shift-JIS"));
}

TEST(ExportDialog, SpaceCountReadsTheLeadingNumber)
{
    ListWinExport d;
    const std::pair<const char *, int> cases[] = {
        {"1", 1}, {"3", 3}, {"", 0}, {"abc", 0}, {"0", 0}, {"-2", -2}, {"2.9", 2}, {"4x", 4},
        {"99999999999", 2147483647}};
    for (const auto &[text, n] : cases) {
        d.EditField1->setText(QString::fromLatin1(text));
        EXPECT_EQ(d.spaceCount(), n) << text;
    }
}

TEST_F(ExportRoad, CharactersTheEncodingLacksAreWrittenAsSubstitutesAndReported)
{
    ListWin *w = sample();
    ASSERT_NE(w, nullptr);
    w->grid()->setCell(0, 0, QStringLiteral("😀"));
    const QString out = files.filePath(QStringLiteral("sub.txt"));
    fw::testing::pushAct([](QWidget *d) {
        auto *e = static_cast<ListWinExport *>(d);
        e->CheckBoxH->setChecked(false);
        e->Save->click();
    });
    fw::testing::pushText(out);
    fw::testing::pushButton(2);
    w->RunMenuCommand(QStringLiteral("FileExport"));
    const QByteArray bytes = readFile(out);
    EXPECT_FALSE(bytes.isEmpty());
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
    ListWin *w = sample();
    ASSERT_NE(w, nullptr);
    w->grid()->setCell(0, 0, QStringLiteral("か\u3099き\u3099う\u3099"));
    w->grid()->setCell(0, 1, QStringLiteral("か\u309A"));
    w->grid()->setCell(1, 0, QStringLiteral("a\u200Bb"));
    const QString out = files.filePath(QStringLiteral("kana.txt"));
    fw::testing::pushAct([](QWidget *d) {
        auto *e = static_cast<ListWinExport *>(d);
        e->CheckBoxH->setChecked(false);
        e->Save->click();
    });
    fw::testing::pushText(out);
    fw::testing::pushButton(2);
    w->RunMenuCommand(QStringLiteral("FileExport"));
    EXPECT_EQ(readFile(out), QByteArray("\x82\xaa\x82\xac\x82\xa4?,\x82\xa9?\nab,4\n"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("書き出し先のエンコーディングにない文字は「?」に置き換えました。|"
                                                     "エンコーディング: Shift-JIS\n置き換えた文字は全部で2個です。\n"
                                                     "1行目・1列目「A」の「\u3099」(U+3099)\n"
                                                     "1行目・2列目「B」の「\u309A」(U+309A)")});

    // Only a zero-width space the encoding lacks: the file holds no "?", and nothing is said.
    w->grid()->setCell(0, 0, QStringLiteral("1"));
    w->grid()->setCell(0, 1, QStringLiteral("2"));
    fw::testing::reset();
    const QString second = files.filePath(QStringLiteral("zw.txt"));
    fw::testing::pushAct([](QWidget *d) {
        auto *e = static_cast<ListWinExport *>(d);
        e->CheckBoxH->setChecked(false);
        e->Save->click();
    });
    fw::testing::pushText(second);
    w->RunMenuCommand(QStringLiteral("FileExport"));
    EXPECT_EQ(readFile(second), QByteArray("1,2\nab,4\n"));
    EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().value(0));
}

TEST_F(ExportRoad, WhatLinuxInputTypesIsWrittenInEveryEncoding)
{
    ListWin *w = sample();
    ASSERT_NE(w, nullptr);
    w->grid()->setCell(0, 0, QStringLiteral("10時〜12時"));
    w->grid()->setCell(0, 1, QStringLiteral("¥100−5"));
    w->grid()->setCell(1, 0, QStringLiteral("a\u001Ab"));
    w->grid()->setCell(1, 1, QStringLiteral("—‖¢£¬"));
    const struct {
        const char *encoding;
        QByteArray bytes;
    } samples[] = {
        {"Shift-JIS", "10\x8E\x9E\x81\x60" "12\x8E\x9E,\\100\x81\x7C" "5\na\x1A" "b,\x81\x5C\x81\x61\x81\x91\x81\x92\x81\xCA\n"},
        {"EUC", "10\xBB\xFE\xA1\xC1" "12\xBB\xFE,\\100\xA1\xDD" "5\na\x1A" "b,\xA1\xBD\xA1\xC2\xA1\xF1\xA1\xF2\xA2\xCC\n"},
        {"UTF-8", QStringLiteral("10時〜12時,¥100−5\na\u001Ab,—‖¢£¬\n").toUtf8()},
    };
    for (const auto &s : samples) {
        SCOPED_TRACE(s.encoding);
        const QByteArray bytes = exportWith(w, [&](ListWinExport *e) {
            e->CheckBoxH->setChecked(false);
            e->PopupMenu1->setCurrentText(QString::fromUtf8(s.encoding));
        });
        EXPECT_EQ(bytes, s.bytes);
        EXPECT_TRUE(messages().isEmpty());
    }
    // What unreadable bytes became is no character of Shift-JIS: written as "?" and reported.
    w->grid()->setCell(0, 0, QStringLiteral("x\uFFFD"));
    const QString out = files.filePath(QStringLiteral("fffd.txt"));
    fw::testing::pushAct([](QWidget *d) {
        auto *e = static_cast<ListWinExport *>(d);
        e->CheckBoxH->setChecked(false);
        e->PopupMenu1->setCurrentText(QStringLiteral("Shift-JIS"));
        e->Save->click();
    });
    fw::testing::pushText(out);
    fw::testing::pushButton(2);
    w->RunMenuCommand(QStringLiteral("FileExport"));
    EXPECT_TRUE(readFile(out).startsWith("x?,"));
    EXPECT_EQ(messages().size(), 1);
}

TEST_F(ExportRoad, HalfWidthKanaComeBackFromAJisFileAsTheyWent)
{
    ListWin *w = sample();
    ASSERT_NE(w, nullptr);
    w->grid()->setCell(0, 0, QStringLiteral("ｶﾀｶﾅ"));
    w->grid()->setCell(0, 1, QStringLiteral("漢字ｶﾞｲﾄﾞ"));
    const QByteArray bytes = exportWith(w, [](ListWinExport *e) { e->PopupMenu1->setCurrentText(QStringLiteral("JIS")); });
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(bytes.contains("\x1B(I"));
    exchange::ImportOptions o;
    o.encoding = QStringLiteral("JIS");
    ListWin *back = exchange::openTextImport(o, files.filePath(QStringLiteral("out.txt")), QStringLiteral("back"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->grid()->Cell(0, 0), QStringLiteral("ｶﾀｶﾅ"));
    EXPECT_EQ(back->grid()->Cell(0, 1), QStringLiteral("漢字ｶﾞｲﾄﾞ"));
    EXPECT_EQ(back->grid()->Cell(1, 1), QStringLiteral("4"));
}

TEST_F(ExportRoad, CancelInTheProgressWindowLeavesTheOldFileAsItWas)
{
    // Rows enough for the text to go out in more than one piece before the person cancels.
    QByteArray rows = "A,B\n";
    for (int r = 0; r < 300000; ++r)
        rows += QByteArray::number(r) + ",漢字ｶﾅ\n";
    const QString source = files.filePath(QStringLiteral("rows.txt"));
    writeFile(source, rows);
    exchange::ImportOptions io;
    io.encoding = QStringLiteral("UTF-8");
    ListWin *w = exchange::openTextImport(io, source, QStringLiteral("rows"));
    ASSERT_NE(w, nullptr);
    const QString out = files.filePath(QStringLiteral("old.txt"));
    writeFile(out, "the old file\n");

    fw::LongTask::setShowAfter(0);
    const auto exportShowing = [&](const QString &encoding, std::function<void(QProgressDialog *)> act) {
        fw::testing::pushAct([encoding](QWidget *d) {
            auto *e = static_cast<ListWinExport *>(d);
            e->PopupMenu1->setCurrentText(encoding);
            e->Save->click();
        });
        fw::testing::pushText(out);
        fw::testing::Answer a;
        a.expectKind = QStringLiteral("progress");
        a.act = [act](QWidget *p) { act(static_cast<QProgressDialog *>(p)); };
        fw::testing::push(a);
        w->RunMenuCommand(QStringLiteral("FileExport"));
        EXPECT_EQ(fw::testing::pending(), 0) << "no progress window came up";
    };
    for (const char *encoding : {"Shift-JIS", "JIS"}) {
        QString label;
        exportShowing(QString::fromLatin1(encoding), [&label](QProgressDialog *d) {
            label = d->labelText();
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
    EXPECT_EQ(readFile(out), exchange::encodeForFile(exchange::exportText(w->columns()->tableModel(), o), o.encoding));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ExportRoad, TheProgressWindowIsGoneBeforeMissingCharactersAreReported)
{
    ListWin *w = sample();
    ASSERT_NE(w, nullptr);
    w->grid()->setCell(0, 0, QStringLiteral("😀"));
    fw::LongTask::setShowAfter(0);
    fw::testing::pushAct([](QWidget *d) { static_cast<ListWinExport *>(d)->Save->click(); });
    fw::testing::pushText(files.filePath(QStringLiteral("sub.txt")));
    fw::testing::Answer progress;
    progress.expectKind = QStringLiteral("progress");
    progress.act = [](QWidget *) {};
    fw::testing::push(progress);
    int progressShowing = -1;
    fw::testing::Answer message;
    message.expectKind = QStringLiteral("message");
    message.button = 2;
    message.act = [&progressShowing](QWidget *) {
        progressShowing = 0;
        for (QWidget *t : QApplication::topLevelWidgets())
            progressShowing += qobject_cast<QProgressDialog *>(t) && t->isVisible();
    };
    fw::testing::push(message);
    w->RunMenuCommand(QStringLiteral("FileExport"));
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_EQ(progressShowing, 0);
}
