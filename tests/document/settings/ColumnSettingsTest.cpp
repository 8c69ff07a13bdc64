// The column settings dialog and command, and the column-width reset.
#include "SettingsTestSupport.h"
#include "support/DialogHands.h"
#include "support/LookEdits.h"

#include "common/ColourSwatch.h"
#include "document/settings/ColumnSettingsDialog.h"
#include "document/settings/ColumnWidthDialog.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

using namespace settingstest;

namespace {

// The fixture adds a three-column setup and helpers that script the column settings dialog opened
// by OpSetCol.
class ColumnSettings : public Windows {
protected:
    // Three columns 100, 80 and 120 wide, two rows; the second column selected.
    void threeColumns()
    {
        table(3, 2);
        // The widths 100, 80 and 120 sum to 300; sumColumnWidths recomputes that total from the
        // looks, and the grid is handed the new width text so both agree.
        editLooks(*g(), [&](model::ColumnLooks &edit) { edit.width = {100, 80, 120}; });
        g()->sumColumnWidths();
        g()->grid().showColumnWidths(g()->widthText());
        g()->setSelectedColumn(1);
        win->document().setSavePoint(); // the columns as set up are the document as saved
    }
    QString gridWidths() const
    {
        // A multi-line window keeps its widths in its cells and a single-line one in its geometry;
        // either way the result is a comma list such as "100,80,120".
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data()))
            return m->grid()->cells().columnWidths();
        return static_cast<SingleLineWindow *>(win.data())->grid()->geometry().columnWidths();
    }
    bool on(QWidget *d, const char *n) { return ctl<QAbstractButton>(d, n)->isChecked(); }
    // Types over a field's text; what keys cannot type (full-width digits) comes from the input
    // method, as a Japanese user types it.
    static void type(QWidget *d, const char *name, const QString &typed)
    {
        // Any character at or above 0x80 sends the whole text through the input method; ASCII or
        // empty text is typed key by key.
        const bool keys = std::all_of(typed.begin(), typed.end(), [](QChar ch) { return ch.unicode() < 0x80; });
        if (keys)
            hands::typeInto(d, name, typed);
        else
            hands::commitInto(d, name, typed);
    }
    // Clicks the colour swatch and picks the colour ("#RRGGBB") in the colour picker.
    static void pickColour(QWidget *d, const char *colour)
    {
        // The colour is queued before the click because the click opens the picker that takes it;
        // the point (5, 5) lies inside the swatch.
        fw::testing::pushText(QString::fromLatin1(colour));
        QTest::mouseClick(ctl<QWidget>(d, "colourSwatch"), Qt::LeftButton, {}, QPoint(5, 5));
    }
    void runSetCol(std::function<void(QWidget *)> act)
    {
        // The act is queued first so that it is waiting when OpSetCol opens the dialog.
        fw::testing::pushAct(std::move(act));
        win->runMenuHandler(QStringLiteral("OpSetCol"), 0);
    }
};

TEST_P(ColumnSettings, DialogShowsTheColumn)
{
    threeColumns();
    g()->tableModel().setHeading(1, QStringLiteral("価格"));
    // Each look is set on column 1 only; the save point after them makes them part of the
    // document, so a cancel must leave it unmodified.
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::Link; });
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.align[1] = model::CellAlign::DecimalPoint; });
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.decimals[1] = 2; });
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.autoDecimals[1] = true; });
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.italic[1] = true; });
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.colors[1] = QColor(1, 2, 3); });
    win->document().setSavePoint(); // the column as a document opened with it
    runSetCol([&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("列の設定"));
        // The dialog names the column one-based, so index 1 shows as "2".
        EXPECT_EQ(ctl<QLabel>(d, "columnNumberLabel")->text(), QStringLiteral("2"));
        EXPECT_EQ(text(d, "headingField"), QStringLiteral("価格"));
        EXPECT_EQ(text(d, "widthField"), QStringLiteral("80"));
        EXPECT_TRUE(on(d, "kindLinkButton"));
        EXPECT_TRUE(on(d, "alignDecimalButton"));
        EXPECT_TRUE(ctl<QWidget>(d, "placesField")->isEnabled());
        EXPECT_EQ(text(d, "placesField"), QStringLiteral("2"));
        EXPECT_TRUE(on(d, "autoPlacesCheck"));
        EXPECT_FALSE(on(d, "boldCheck"));
        EXPECT_TRUE(on(d, "italicCheck"));
        EXPECT_FALSE(on(d, "underlineCheck"));
        // QColor(1, 2, 3) reads back as 0x010203, one byte per channel.
        EXPECT_EQ(ctl<ColourSwatch>(d, "colourSwatch")->colour(), 0x010203);
        EXPECT_TRUE(ctl<QWidget>(d, "decorationGroup")->isEnabled());
        // Leaving decimal-point alignment disables both the places field and its automatic check.
        hands::click(d, "alignLeftButton");
        EXPECT_FALSE(ctl<QWidget>(d, "placesField")->isEnabled());
        EXPECT_FALSE(ctl<QWidget>(d, "autoPlacesCheck")->isEnabled());
        hands::click(d, "cancelButton");
    });
    // Cancel keeps the alignment that was set, whatever the dialog showed.
    EXPECT_EQ(g()->looks().align[1], model::CellAlign::DecimalPoint);
    EXPECT_FALSE(win->document().isModified());
}

TEST_P(ColumnSettings, OkWritesTheColumnBack)
{
    threeColumns();
    runSetCol([&](QWidget *d) {
        type(d, "headingField", QStringLiteral("名前"));
        type(d, "widthField", QStringLiteral("150"));
        hands::click(d, "alignDecimalButton");
        // The "1.9" typed into places is stored as 1.
        type(d, "placesField", QStringLiteral("1.9"));
        hands::click(d, "alignRightButton"); // the places typed stay, whatever the alignment
        hands::tick(d, "boldCheck", true);
        hands::tick(d, "underlineCheck", true);
        pickColour(d, "#FF0000");
        hands::click(d, "okButton");
    });
    EXPECT_EQ(g()->tableModel().heading(1), QStringLiteral("名前"));
    EXPECT_EQ(g()->looks().width[1], 150);
    // The new total is 100 + 150 + 120 = 370.
    EXPECT_EQ(g()->totalWidth(), 370);
    EXPECT_EQ(gridWidths(), QStringLiteral("100,150,120"));
    // The horizontal scroll range follows the total: 370 less the grid's visible width plus its
    // scroll allowance, never below 0.
    EXPECT_EQ(win->control<QScrollBar>(QStringLiteral("hscrollbar"))->maximum(), std::max(0, 370 - g()->grid().gridWidth() + g()->grid().scrollAllowance()));
    EXPECT_EQ(g()->looks().align[1], model::CellAlign::Right);
    EXPECT_EQ(g()->looks().decimals[1], 1);
    EXPECT_TRUE(g()->looks().bold[1]);
    // Italic was never ticked, so it stays off, and the kind stays text because no kind button was
    // clicked.
    EXPECT_FALSE(g()->looks().italic[1]);
    EXPECT_TRUE(g()->looks().underline[1]);
    EXPECT_EQ(g()->looks().colors[1], QColor(255, 0, 0));
    EXPECT_EQ(g()->looks().kind[1], model::ColumnKind::Text);
    EXPECT_TRUE(win->document().isModified());
    EXPECT_TRUE(win->document().isModified());
    // Other columns keep their settings.
    EXPECT_EQ(g()->looks().width[0], 100);
    EXPECT_FALSE(g()->looks().bold[0]);
}

TEST_P(ColumnSettings, OutOfRangeCodesOpenWithNothingSelected)
{
    threeColumns();
    // Codes 9 and 7 match no alignment or kind button, so the dialog opens with none of them
    // checked.
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.align[1] = model::CellAlign(9); });
    editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind(7); });
    runSetCol([&](QWidget *d) {
        for (const char *n : {"alignLeftButton", "alignCentreButton", "alignRightButton", "alignDecimalButton",
                              "kindTextButton", "kindCheckButton", "kindLinkButton"})
            EXPECT_FALSE(on(d, n)) << n;
        hands::click(d, "okButton");
    });
    // What the dialog gives back is a kind of the set: an unknown code is text, as it was drawn.
    EXPECT_EQ(g()->looks().align[1], model::CellAlign::Left);
    EXPECT_EQ(g()->looks().kind[1], model::ColumnKind::Text);
}

TEST_P(ColumnSettings, PlacesAndWidthsOutsideWhatTheColumnCanHold)
{
    const QString most = QStringLiteral("指定できる小数点以下位数は63までです。再設定して下さい。");
    const QString places = QStringLiteral("小数点以下位数には0〜63の数を入力して下さい。");
    const QString width = QStringLiteral("列幅には1〜32767の数を入力して下さい。");
    struct Case {
        const char *places, *width;
        QString message; // empty: taken
        int storedPlaces, storedWidth;
    };
    // The full-width "６３" and "８０" are read as 63 and 80, and "12.7" is stored as 12. A value of
    // 64 or an eleven-digit number brings the message about the limit of 63, and other bad places
    // bring the 0 to 63 message. Widths must lie in 1 to 32767.
    const Case cases[] = {
        {"63", "80", {}, 63, 80},    {"６３", "８０", {}, 63, 80}, {"2", "32767", {}, 2, 32767},
        {"0", "12.7", {}, 0, 12},    {"64", "80", most, 0, 0},     {"-1", "80", places, 0, 0},
        {"ab", "80", places, 0, 0},  {"", "80", places, 0, 0},    {"99999999999", "80", most, 0, 0},  {"0", "0", width, 0, 0},      {"0", "-50", width, 0, 0},
        {"0", "", width, 0, 0},      {"0", "99999", width, 0, 0},  {"0", "abc", width, 0, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        threeColumns();
        // An empty expected message means the values are taken.
        const bool refused = !c.message.isEmpty();
        runSetCol([&](QWidget *d) {
            d->show(); // so that whether it stays open shows
            // The places are typed with the decimal point alignment on, then left alignment
            // taken again: they are read whatever the alignment.
            hands::click(d, "alignDecimalButton");
            type(d, "placesField", QString::fromUtf8(c.places));
            hands::click(d, "alignLeftButton");
            type(d, "widthField", QString::fromUtf8(c.width));
            // On refusal the message is answered with CautionAction; the dialog must still be
            // showing afterwards, and it is then cancelled.
            if (refused)
                fw::testing::pushButton(Globals::CautionAction); // the message
            hands::click(d, "okButton");
            EXPECT_EQ(d->isVisible(), refused) << c.places << " " << c.width;
            if (refused)
                hands::click(d, "cancelButton");
        });
        if (refused) {
            // asked()[0] is the settings dialog itself and [1] is the refusal message.
            EXPECT_EQ(fw::testing::asked()[1].message, c.message) << c.places << " " << c.width;
            // Once the refused dialog is cancelled, nothing has been written.
            EXPECT_FALSE(win->document().isModified());
        } else {
            EXPECT_EQ(g()->looks().decimals[1], c.storedPlaces);
            EXPECT_EQ(g()->looks().width[1], c.storedWidth);
        }
        TearDown();
    }
    SetUp();
}

// One kind change: the starting kind (the table pairs 0 with the text button, 1 with the check box
// button and 2 with the link button), whether the column holds texts or marks, the button clicked,
// the queued answer, and what must be cleared.
struct KindChangeCase {
    const char *name;
    int fromKind;
    bool texts, marks;
    const char *clickKind;
    int answer;           // -1: no question expected
    const char *message;  // the question
    const char *explanation;
    int wantKind;
    bool textsCleared, marksCleared;
};

TEST_P(ColumnSettings, KindChangesAskBeforeContentIsLost)
{
    static const char kUrlExplanation[] = "url列にすると、テキストは全てクリアされます。\n"
                                          "クリアしたくない場合は、クリアしないボタンを押します。";
    // Answering CautionCancel runs the change and clears the content, and CautionAction keeps the
    // old kind. CautionAlternate, offered only from text to link, changes the kind but keeps the
    // texts. Link to text, an empty text column and a check column without marks all change with
    // no question.
    const KindChangeCase cases[] = {
        {"text to check, run", 0, true, false, "kindCheckButton", Globals::CautionCancel,
         "既にテキストがセットされています。それでもチェックボックス列にしますか？",
         "チェックボックス列にすると、テキストは全てクリアされます。", 1, true, false},
        {"text to check, cancel", 0, true, false, "kindCheckButton", Globals::CautionAction,
         "既にテキストがセットされています。それでもチェックボックス列にしますか？",
         "チェックボックス列にすると、テキストは全てクリアされます。", 0, false, false},
        {"text to url, keep", 0, true, false, "kindLinkButton", Globals::CautionAlternate,
         "既にテキストがセットされています。それでもurl列にしますか？", kUrlExplanation, 2, false, false},
        {"text to url, run", 0, true, false, "kindLinkButton", Globals::CautionCancel,
         "既にテキストがセットされています。それでもurl列にしますか？", kUrlExplanation, 2, true, false},
        {"check to text, run", 1, false, true, "kindTextButton", Globals::CautionCancel,
         "既にチェックがセットされています。それでもテキスト列にしますか？",
         "テキスト列にすると、チェックは全てクリアされます。", 0, false, true},
        {"check to url, run", 1, false, true, "kindLinkButton", Globals::CautionCancel,
         "既にチェックがセットされています。それでもurl列にしますか？",
         "url列にすると、チェックは全てクリアされます。", 2, false, true},
        {"url to check, run", 2, true, false, "kindCheckButton", Globals::CautionCancel,
         "既にurlがセットされています。それでもチェックボックス列にしますか？",
         "チェックボックス列にすると、urlは全てクリアされます。", 1, true, false},
        {"url to text", 2, true, false, "kindTextButton", -1, "", "", 0, false, false},
        {"empty text to check", 0, false, false, "kindCheckButton", -1, "", "", 1, false, false},
        {"unmarked check to text", 1, true, false, "kindTextButton", -1, "", "", 0, false, false},
    };
    for (const KindChangeCase &c : cases) {
        SetUp();
        threeColumns();
        editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind(c.fromKind); });
        // Row 0 gets "a", so the column holds text.
        if (c.texts)
            fill(1, {"a", ""});
        if (c.marks)
            g()->tableModel().setCheck(1, 1, true);
        runSetCol([&](QWidget *d) {
            // The answer is queued before the kind button because clicking the button is what asks
            // the question.
            if (c.answer >= 0)
                fw::testing::pushButton(c.answer);
            hands::click(d, c.clickKind);
            hands::click(d, "okButton");
        });
        const auto &asked = fw::testing::asked();
        // The settings dialog is always the first record, and a question adds a second.
        ASSERT_EQ(asked.size(), c.answer >= 0 ? 2 : 1) << c.name;
        if (c.answer >= 0) {
            EXPECT_EQ(asked[1].message, QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(asked[1].explanation, QString::fromUtf8(c.explanation)) << c.name;
            // Only text to link offers to keep the texts.
            QStringList buttons{QStringLiteral("キャンセル"), QStringLiteral("実行")};
            if (QString::fromUtf8(c.explanation) == QString::fromUtf8(kUrlExplanation))
                buttons << QStringLiteral("クリアしない");
            EXPECT_EQ(asked[1].buttons, buttons) << c.name;
        }
        EXPECT_EQ(g()->looks().kind[1], model::ColumnKind(c.wantKind)) << c.name;
        // Row 0's text is gone exactly when the change cleared it or there was none to begin with.
        EXPECT_EQ(g()->grid().shownCellText(0, 1).isEmpty(), c.textsCleared || !c.texts) << c.name;
        EXPECT_EQ(g()->tableModel().check(1, 1), c.marks && !c.marksCleared) << c.name;
        TearDown();
    }
    SetUp();
}

TEST_P(ColumnSettings, ReturningToTheOpeningKindForgetsTheClearing)
{
    threeColumns();
    fill(1, {"keep", "me"});
    runSetCol([&](QWidget *d) {
        fw::testing::pushButton(Globals::CautionCancel); // "実行" on text to link
        // Choosing link turns underline on and sets the colour to 0x0000FF.
        hands::click(d, "kindLinkButton");
        EXPECT_TRUE(on(d, "underlineCheck"));
        EXPECT_EQ(ctl<ColourSwatch>(d, "colourSwatch")->colour(), 0x0000FF);
        // Going back to the opening text kind turns underline off, sets the colour to 0 and drops
        // the clearing agreed to for link, so OK keeps both texts.
        hands::click(d, "kindTextButton");
        EXPECT_FALSE(on(d, "underlineCheck"));
        EXPECT_EQ(ctl<ColourSwatch>(d, "colourSwatch")->colour(), 0);
        hands::click(d, "okButton");
    });
    EXPECT_EQ(column(1), QStringList({"keep", "me"}));
    EXPECT_EQ(g()->looks().kind[1], model::ColumnKind::Text);
}

TEST_P(ColumnSettings, DismissedKindQuestionDeclines)
{
    threeColumns();
    fill(1, {"x", ""});
    runSetCol([&](QWidget *d) {
        // The queued entry closes the question instead of pressing a button; that reads as
        // declining, so the kind falls back to text and decoration stays enabled.
        fw::testing::push({-1, QString(), [](QWidget *box) { static_cast<QDialog *>(box)->close(); }, {}});
        hands::click(d, "kindCheckButton");
        EXPECT_TRUE(on(d, "kindTextButton"));
        EXPECT_TRUE(ctl<QWidget>(d, "decorationGroup")->isEnabled());
        hands::click(d, "okButton");
    });
    EXPECT_EQ(column(1), QStringList({"x", ""}));
    EXPECT_EQ(g()->looks().kind[1], model::ColumnKind::Text);
}

TEST_P(ColumnSettings, CheckBoxKindDisablesTheDecoration)
{
    threeColumns();
    runSetCol([&](QWidget *d) {
        hands::click(d, "kindCheckButton");
        // The check box kind turns the decoration group off, and cancelling leaves the kind at
        // text.
        EXPECT_FALSE(ctl<QGroupBox>(d, "decorationGroup")->isEnabled());
        hands::click(d, "cancelButton");
    });
    EXPECT_EQ(g()->looks().kind[1], model::ColumnKind::Text);
}

TEST_P(ColumnSettings, TheCommandAnswersWithTheSettingsItApplied)
{
    threeColumns();
    fw::testing::pushAct([&](QWidget *d) {
        type(d, "headingField", QStringLiteral("単価"));
        type(d, "widthField", QStringLiteral("90"));
        hands::click(d, "alignDecimalButton");
        type(d, "placesField", QStringLiteral("2"));
        hands::tick(d, "italicCheck", true);
        pickColour(d, "#00FF00");
        hands::click(d, "okButton");
    });
    // showColumnSettingsDialog answers with the column and the settings that OK applied;
    // decimal-point alignment comes back as 3 and the picked colour as 0x00FF00.
    const std::optional<SettingsCommands::ColumnChoice> chosen = lw()->showColumnSettingsDialog();
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->column, 1);
    EXPECT_EQ(chosen->heading, QStringLiteral("単価"));
    EXPECT_EQ(chosen->width, 90);
    EXPECT_EQ(chosen->align, 3);
    EXPECT_EQ(chosen->decimals, 2);
    EXPECT_TRUE(chosen->italic);
    EXPECT_EQ(chosen->colour, 0x00FF00);
    // What it answers is what the grid holds now.
    const SettingsCommands::ColumnChoice held = lw()->columnChoice(1);
    EXPECT_EQ(held.heading, chosen->heading);
    EXPECT_EQ(held.width, chosen->width);
    EXPECT_EQ(held.align, chosen->align);
    EXPECT_EQ(held.decimals, chosen->decimals);
    EXPECT_EQ(held.italic, chosen->italic);
    EXPECT_EQ(held.colour, chosen->colour);

    fw::testing::pushAct([&](QWidget *d) { hands::click(d, "cancelButton"); });
    // A cancelled dialog answers with no value.
    EXPECT_FALSE(lw()->showColumnSettingsDialog().has_value());
}

TEST_P(ColumnSettings, NoSelectedColumnShowsNothing)
{
    threeColumns();
    // Both -1 and 3, one past the last of three columns, count as no column, so nothing opens and
    // nothing is asked.
    for (int c : {-1, 3}) {
        g()->setSelectedColumn(c);
        EXPECT_FALSE(lw()->showColumnSettingsDialog());
    }
    EXPECT_TRUE(fw::testing::asked().isEmpty());
}

TEST_P(ColumnSettings, ResetGivesEveryColumnOneWidth)
{
    threeColumns();
    QString shown;
    bool all = false;
    fw::testing::pushAct([&](QWidget *d) {
        auto *f = ctl<QLineEdit>(d, "widthField");
        shown = f->text();
        // The width field opens with its whole text selected, so typing replaces it.
        all = f->selectedText() == f->text();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("列幅をリセット"));
        hands::click(d, "cancelButton");
    });
    // Cancel answers nullopt and leaves the widths as they were.
    EXPECT_EQ(lw()->resetColumnWidths(), std::nullopt);
    EXPECT_EQ(shown, QStringLiteral("80"));
    EXPECT_TRUE(all);
    EXPECT_EQ(gridWidths(), QStringLiteral("100,80,120"));

    // With no column selected the field starts at 100, the first column's width.
    g()->setSelectedColumn(-1);
    fw::testing::pushAct([&](QWidget *d) {
        shown = text(d, "widthField");
        type(d, "widthField", QStringLiteral("120"));
        hands::click(d, "okButton");
    });
    // OK answers with the width given to every column; three columns of 120 total 360.
    EXPECT_EQ(lw()->resetColumnWidths(), 120);
    EXPECT_EQ(shown, QStringLiteral("100"));
    EXPECT_EQ(g()->looks().width, QList<int32_t>({120, 120, 120}));
    EXPECT_EQ(gridWidths(), QStringLiteral("120,120,120"));
    EXPECT_EQ(g()->totalWidth(), 360);

    const struct {
        const char *typed;
        int width;
    } cases[] = {{"50%", 50}, {"abc", 1}, {"-5", 1}, {"40000", 32767}};
    for (const auto &c : cases) {
        EXPECT_TRUE(lw()->setAllColumnWidths(QString::fromLatin1(c.typed)));
        EXPECT_EQ(g()->looks().width, QList<int32_t>({c.width, c.width, c.width})) << c.typed;
        EXPECT_EQ(gridWidths(), QStringLiteral("%1,%1,%1").arg(c.width)) << c.typed;
        EXPECT_EQ(g()->totalWidth(), 3 * c.width);
    }
}

// Every test above runs once for each entry of kKinds, and each run is named by its entry's name.
INSTANTIATE_TEST_SUITE_P(Both, ColumnSettings, testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
