// What the four settings dialogs share: Return confirms, Escape and the close box cancel, and
// every use starts from the layout.
#include "document/settings/AutoInsertDialog.h"
#include "document/settings/ColumnSettingsDialog.h"
#include "document/settings/ColumnWidthDialog.h"
#include "document/settings/DocumentSettingsDialog.h"
#include "fw/Testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>
#include <gtest/gtest.h>

namespace {

// name serves three purposes: the dialog's expected objectName, the suffix of its asked kind and
// the test name. make returns the dialog's current instance as the shared base.
struct DialogCase {
    const char *name;
    std::function<SettingsDialog *()> make;
};

// One entry per settings dialog. Each Instance call is cast to SettingsDialog so the tests treat
// them alike.
const DialogCase kDialogs[] = {
    {"DocumentSettingsDialog", [] { return static_cast<SettingsDialog *>(DocumentSettingsDialog::Instance()); }},
    {"ColumnSettingsDialog", [] { return static_cast<SettingsDialog *>(ColumnSettingsDialog::Instance()); }},
    {"AutoInsertDialog", [] { return static_cast<SettingsDialog *>(AutoInsertDialog::Instance()); }},
    {"ColumnWidthDialog", [] { return static_cast<SettingsDialog *>(ColumnWidthDialog::Instance()); }},
};

class Dialogs : public testing::TestWithParam<DialogCase> {};

TEST_P(Dialogs, ReturnConfirmsEscapeAndCloseCancel)
{
    // The three ways to end a dialog, each with the confirmed state it must leave.
    const struct {
        const char *how;
        std::function<void(SettingsDialog *)> act;
        bool confirmed;
    } ways[] = {
        {"return", [](SettingsDialog *d) { QTest::keyClick(d, Qt::Key_Return); }, true},
        {"escape", [](SettingsDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
        {"close", [](SettingsDialog *d) { d->close(); }, false},
    };
    for (const auto &w : ways) {
        // Instance is fetched anew each time. After Close the next call gives a different object
        // (checked below), so each way starts from a new dialog.
        SettingsDialog *d = GetParam().make();
        EXPECT_EQ(d->objectName(), QString::fromLatin1(GetParam().name));
        // Their commands fill the number fields, which OK reads.
        for (QLineEdit *f : d->findChildren<QLineEdit *>())
            if (f->text().isEmpty())
                QTest::keyClicks(f, QStringLiteral("1"));
        if (!w.confirmed) {
            // A confirmed run first, so that the cancel is seen to undo it.
            fw::testing::pushAct([&](QWidget *) {
                d->show();
                QApplication::processEvents();
                QTest::keyClick(d, Qt::Key_Return);
            });
            d->ShowModal();
            // ASSERT stops the case here, because a cancel cannot be seen to undo a run that never
            // confirmed.
            ASSERT_TRUE(d->confirmed()) << w.how;
        }
        fw::testing::pushAct([&](QWidget *) {
            d->show();
            QApplication::processEvents();
            w.act(d);
        });
        d->ShowModal();
        EXPECT_EQ(d->confirmed(), w.confirmed) << w.how;
        EXPECT_FALSE(d->isVisible()) << w.how;
        // Each modal run is recorded under the kind "dialog:" followed by the dialog's name.
        EXPECT_EQ(fw::testing::asked().last().kind, QStringLiteral("dialog:") + GetParam().name);
        d->Close();
        // After Close, Instance must give a new object whose confirmed flag starts false, so an
        // earlier confirm never leaks into the next use.
        SettingsDialog *next = GetParam().make();
        EXPECT_NE(next, d);
        EXPECT_FALSE(next->confirmed());
        next->Close();
        // Lets the events raised by Close run before the next way starts.
        QApplication::processEvents();
    }
}

// Each control's place in window coordinates (a tab page's controls are placed from the page's
// recorded origin) and its caption or preset text.
struct Control {
    const char *name;
    // Expected geometry in window coordinates, compared with what windowPos and the widget size
    // give.
    int left, top, width, height;
    const char *text;
};

// Adds each parent's position while walking up to the dialog. At the first parent with an "origin"
// property it adds that origin and stops. For example, a control at (10, 5) on a page with origin
// (15, 40) gives (25, 45), however the tab widget itself is placed.
QPoint windowPos(const QWidget *w, const QWidget *dialog)
{
    QPoint p = w->pos();
    for (const QWidget *parent = w->parentWidget(); parent && parent != dialog;
         parent = parent->parentWidget()) {
        const QVariant origin = parent->property("origin");
        if (origin.isValid())
            return p + origin.toPoint();
        p += parent->pos();
    }
    return p;
}

// Labels and buttons give their text, line edits their contents and group boxes their title. Any
// other widget gives an empty string, so the "" entries in the tables match popups, swatches and
// separators.
QString captionOf(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (auto *g = qobject_cast<const QGroupBox *>(w))
        return g->title();
    return QString();
}

// Controls of different tabs share places such as (60, 60), because each page's origin puts them
// in the same window area.
const QList<Control> kPref = {
    {"okButton", 326, 260, 70, 20, "保存"},
    {"cancelButton", 232, 260, 82, 20, "キャンセル"},
    {"tabs", 15, 15, 390, 230, ""},
    {"fontNameLabel", 45, 72, 70, 20, "フォント名"},
    {"fontNamePopup", 120, 70, 250, 20, ""},
    {"fontSizeLabel", 45, 107, 100, 20, "フォントサイズ"},
    {"fontSizePopup", 170, 105, 80, 20, ""},
    {"headerLookGroup", 60, 60, 250, 90, "ヘッダの塗り"},
    {"plainHeaderButton", 80, 85, 180, 20, "白＆グレー（従来方式）"},
    {"aquaHeaderButton", 80, 110, 80, 20, "Aqua風"},
    {"horizontalBorderLabel", 60, 62, 120, 20, "セル枠の種別（横）"},
    {"horizontalBorderPopup", 180, 60, 120, 20, ""},
    {"verticalBorderLabel", 60, 97, 120, 20, "セル枠の種別（縦）"},
    {"verticalBorderPopup", 180, 95, 120, 20, ""},
    {"stripesCheck", 60, 140, 200, 20, "行の背景色を有効にする"},
    {"stripesGroup", 80, 162, 300, 76, ""},
    {"stripeColourLabel", 100, 174, 50, 20, "背景色"},
    {"stripeColourSwatch", 160, 172, 25, 20, ""},
    {"stripeResetButton", 210, 172, 100, 20, "初期値に戻す"},
    {"oddRowsButton", 100, 208, 70, 20, "奇数行"},
    {"evenRowsButton", 180, 208, 80, 20, "偶数行"},
    {"rowHeightGroup", 60, 60, 270, 110, "セル内の行数"},
    {"singleLineButton", 80, 85, 150, 20, "シングル"},
    {"autoHeightButton", 80, 110, 230, 20, "マルチ（行数に応じて高さ自動調節）"},
    {"manualHeightButton", 80, 135, 180, 20, "マルチ（手動でリサイズ）"},
    {"highlightCheck", 60, 190, 190, 20, "ハイライトカラーを変更する"},
    {"highlightSwatch", 250, 190, 25, 20, ""},
};

// The column settings layout. columnNumberLabel's "1" is the text the dialog shows when opened.
const QList<Control> kColInfo = {
    {"okButton", 326, 370, 70, 20, "保存"},
    {"cancelButton", 232, 370, 82, 20, "キャンセル"},
    {"columnCaption", 15, 15, 50, 20, "列番号"},
    {"columnNumberLabel", 80, 15, 100, 20, "1"},
    {"headingCaption", 15, 46, 50, 20, "タイトル"},
    {"headingField", 75, 43, 240, 22, ""},
    {"widthField", 75, 77, 80, 22, ""},
    {"widthCaption", 15, 80, 50, 20, "列幅"},
    {"kindGroup", 15, 110, 385, 250, "種別"},
    {"kindTextButton", 30, 135, 80, 20, "文字列"},
    {"kindCheckButton", 30, 325, 180, 20, "チェックボックス"},
    {"kindSeparator", 75, 263, 300, 4, ""},
    {"kindLinkButton", 180, 135, 190, 20, "URL ( http, ftp, mailto )"},
    {"decorationGroup", 68, 160, 315, 150, "揃えと文字修飾"},
    {"alignLeftButton", 78, 182, 50, 20, "左"},
    {"alignCentreButton", 133, 182, 50, 20, "中央"},
    {"alignRightButton", 198, 182, 50, 20, "右"},
    {"alignDecimalButton", 78, 210, 177, 20, "小数点（小数点以下の位数："},
    {"placesCloseLabel", 293, 212, 15, 20, "）"},
    {"placesField", 257, 209, 32, 22, ""},
    {"autoPlacesCheck", 96, 235, 170, 20, "小数点位置を自動調整する"},
    {"boldCheck", 78, 275, 60, 20, "太字"},
    {"italicCheck", 153, 275, 60, 20, "斜体"},
    {"underlineCheck", 228, 275, 60, 20, "下線"},
    {"colourCaption", 309, 276, 26, 20, "色："},
    {"colourSwatch", 335, 276, 25, 20, ""},
};

// The auto-insert layout. The "1" and "/" entries are the texts the date fields hold when the
// dialog opens.
const QList<Control> kColIns = {
    {"columnCaption", 20, 15, 50, 20, "列番号"},
    {"columnLabel", 80, 15, 70, 20, "1"},
    {"firstRowField", 165, 15, 35, 22, ""},
    {"firstRowLabel", 205, 15, 60, 20, "行目から"},
    {"lastRowField", 265, 15, 35, 22, ""},
    {"lastRowLabel", 305, 15, 60, 20, "行目まで"},
    {"kindGroup", 20, 42, 360, 206, "種別"},
    {"textButton", 30, 64, 90, 20, "固定文字列"},
    {"textField", 145, 62, 110, 22, ""},
    {"onlyEmptyCheck", 262, 64, 108, 20, "空白行のみ挿入"},
    {"textSeparator", 28, 90, 340, 4, ""},
    {"numbersButton", 30, 102, 60, 20, "数値"},
    {"startLabel", 102, 104, 42, 20, "初期値"},
    {"startField", 145, 102, 50, 22, ""},
    {"stepLabel", 202, 104, 40, 20, "ピッチ"},
    {"stepField", 242, 102, 50, 22, ""},
    {"numbersSeparator", 28, 130, 340, 4, ""},
    {"monthDayButton", 30, 140, 70, 20, "月日"},
    {"yearField", 145, 140, 55, 22, "1"},
    {"yearMonthSeparatorField", 205, 140, 25, 22, "/"},
    {"monthField", 235, 140, 25, 22, "1"},
    {"monthDaySeparatorField", 265, 140, 25, 22, "/"},
    {"dayField", 295, 140, 25, 22, "1"},
    {"yearMonthDayButton", 30, 165, 70, 20, "年月日"},
    {"leadingZerosCheck", 150, 164, 170, 20, "1桁の月日に0を付加する"},
    {"leapYearNote", 146, 184, 180, 20, "うるう年計算のため、年を指定して下さい"},
    {"datesSeparator", 28, 204, 340, 4, ""},
    {"weekdaysButton", 30, 216, 70, 20, "曜日"},
    {"weekdayPopup", 145, 216, 60, 20, ""},
    {"weekdaySuffixCheck", 215, 216, 140, 20, "「曜日」を付加する"},
    {"cancelButton", 212, 258, 82, 20, "キャンセル"},
    {"okButton", 306, 258, 70, 20, "実行"},
};

// The column width layout, whose field opens holding 100.
const QList<Control> kColW = {
    {"explanationLabel", 20, 15, 260, 20, "全ての列の幅を指定値に揃えます。"},
    {"widthField", 90, 43, 60, 22, "100"},
    {"pixelsLabel", 152, 45, 100, 20, "ピクセル"},
    {"cancelButton", 112, 85, 82, 20, "キャンセル"},
    {"okButton", 206, 85, 70, 20, "変更"},
};

TEST_P(Dialogs, ControlsSitWhereTheLayoutPutsThem)
{
    // Maps each dialog's name to its window size and its control table.
    const std::map<std::string, std::pair<QSize, const QList<Control> *>> layouts = {
        {"DocumentSettingsDialog", {{420, 300}, &kPref}},
        {"ColumnSettingsDialog", {{420, 410}, &kColInfo}},
        {"AutoInsertDialog", {{400, 298}, &kColIns}},
        {"ColumnWidthDialog", {{300, 125}, &kColW}},
    };
    SettingsDialog *d = GetParam().make();
    // map::at throws for a name missing from the map, so every kDialogs entry needs a layout here.
    const auto &[size, controls] = layouts.at(GetParam().name);
    EXPECT_EQ(d->size(), size);
    // Each control is found by object name. ASSERT stops at the first one missing, since the
    // checks after it would dereference null.
    for (const Control &c : *controls) {
        const QWidget *w = d->findChild<QWidget *>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(QRect(windowPos(w, d), w->size()), QRect(c.left, c.top, c.width, c.height)) << c.name;
        EXPECT_EQ(captionOf(w), QString::fromUtf8(c.text)) << c.name;
    }
    d->Close();
    QApplication::processEvents();
}

// Runs each Dialogs test once per entry of kDialogs, named after the dialog.
INSTANTIATE_TEST_SUITE_P(All, Dialogs, testing::ValuesIn(kDialogs),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
