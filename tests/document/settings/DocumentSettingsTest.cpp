// The document settings dialog and command.
#include "common/AppHost.h"
#include "fw/Fonts.h"
#include "SettingsTestSupport.h"

#include "common/ColourSwatch.h"
#include "common/FontDescent.h"
#include "document/settings/DocumentSettingsDialog.h"
#include "grid/ColumnHeader.h"
#include "support/DialogHands.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace settingstest;

namespace {

// Picks a colour as a person does: a click on the swatch, the colour chosen in the picker.
void pickColour(QWidget *d, const char *swatch, const QString &colour)
{
    // The colour is queued before the click, because the picker opens during the click and takes
    // the queued answer.
    fw::testing::pushText(colour);
    auto *w = ctl<QWidget>(d, swatch);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    // This confirms the click reached a colour picker and not some other control.
    EXPECT_EQ(fw::testing::asked().last().kind, QStringLiteral("color")) << swatch;
}

// Fixture for the document settings command. The dialog is driven through actions queued before
// each runMenuHandler call.
class DocumentSettingsDlg : public Windows {
protected:
    // Writes a full set of values that differ from a fresh document. The save point then makes
    // each test start unmodified, so later isModified checks see only what the dialog changed.
    void preset()
    {
        win->document().editSettings([](DocumentSettings &p) {
            p.setRowHeightMode(1);
            p.setHorizontalBorder(3);
            p.setVerticalBorder(2);
            p.setStripesOn(1);
            p.setStripedRows(1);
            p.setStripeColour(0x102030);
            p.setHeaderLook(1);
            p.setOwnHighlight(1);
            p.setHighlightColour(0xFF0000);
            p.setFontSize(14);
            p.setFontName(QStringLiteral("osaka"));
        });
        win->document().setSavePoint(); // the settings as the document was saved with them
    }
    // Reads whether the named button or check box is checked.
    bool on(QWidget *d, const char *n) { return ctl<QAbstractButton>(d, n)->isChecked(); }
};

TEST_P(DocumentSettingsDlg, DialogShowsTheDocumentSettings)
{
    preset();
    // The action is queued first. runMenuHandler opens the dialog and hands it to this action,
    // which checks it and then closes it.
    fw::testing::pushAct([&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("文書設定"));
        EXPECT_EQ(ctl<QTabWidget>(d, "tabs")->currentIndex(), 0);
        EXPECT_EQ(ctl<QComboBox>(d, "fontNamePopup")->currentText(), QStringLiteral("osaka"));
        EXPECT_EQ(ctl<QComboBox>(d, "fontSizePopup")->currentText(), QStringLiteral("14"));
        EXPECT_EQ(ctl<QComboBox>(d, "fontSizePopup")->count(), 7);
        EXPECT_FALSE(on(d, "plainHeaderButton"));
        EXPECT_TRUE(on(d, "aquaHeaderButton"));
        // A border code n shows as popup row n - 1, as the next test's checks confirm. Preset code
        // 3 is therefore row 2, and code 2 is row 1.
        EXPECT_EQ(ctl<QComboBox>(d, "horizontalBorderPopup")->currentText(), QStringLiteral("実線"));
        EXPECT_EQ(ctl<QComboBox>(d, "verticalBorderPopup")->currentText(), QStringLiteral("破線"));
        EXPECT_TRUE(on(d, "stripesCheck"));
        EXPECT_TRUE(on(d, "evenRowsButton"));
        EXPECT_EQ(ctl<ColourSwatch>(d, "stripeColourSwatch")->colour(), 0x102030);
        EXPECT_TRUE(on(d, "autoHeightButton"));
        EXPECT_TRUE(ctl<QWidget>(d, "autoHeightButton")->isEnabled());
        EXPECT_TRUE(on(d, "highlightCheck"));
        EXPECT_EQ(ctl<ColourSwatch>(d, "highlightSwatch")->colour(), 0xFF0000);
        hands::click(d, "cancelButton");
    });
    win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    // Cancelling the shown values changes nothing, so the save point still holds.
    EXPECT_FALSE(win->document().isModified());
}

TEST_P(DocumentSettingsDlg, CancelLeavesEverythingAsItWas)
{
    preset();
    // The settings and the grid's font are taken before the dialog, so the changes made on every
    // tab can be seen to be thrown away.
    const auto before = win->document().settings();
    const QString font = g()->documentFont();
    fw::testing::pushAct([&](QWidget *d) {
        hands::chooseRow(d, "fontSizePopup", 0);
        hands::openTab(d, "tabs", 1);
        hands::click(d, "plainHeaderButton");
        hands::openTab(d, "tabs", 2);
        hands::chooseRow(d, "horizontalBorderPopup", 4);
        hands::click(d, "stripesCheck");
        hands::openTab(d, "tabs", 3);
        hands::click(d, "singleLineButton");
        hands::click(d, "highlightCheck");
        hands::openTab(d, "tabs", 2);
        // Stripes are switched off and on again before the colour reset. The reset therefore runs
        // on enabled controls, and its change must still be dropped by Cancel.
        hands::click(d, "stripesCheck");
        hands::click(d, "stripeResetButton");
        hands::click(d, "cancelButton");
    });
    win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    EXPECT_EQ(win->document().settings(), before);
    EXPECT_EQ(win->document().settings().fontName(), QStringLiteral("osaka"));
    EXPECT_EQ(g()->documentFont(), font);
    EXPECT_FALSE(win->document().isModified());
    // The window's own modified mark must stay clear as well as the document's.
    EXPECT_FALSE(win->isWindowModified());
}

TEST_P(DocumentSettingsDlg, OkWritesBackAndApplies)
{
    preset();
    // Gives the grid rows and columns for the applied border and font to reach.
    table(2, 2);
    fw::testing::pushAct([&](QWidget *d) {
        hands::choose(d, "fontSizePopup", QStringLiteral("18"));
        hands::openTab(d, "tabs", 1);
        hands::click(d, "plainHeaderButton");
        hands::openTab(d, "tabs", 2);
        // Row 1 becomes border code 2 and row 4 becomes code 5, by the row + 1 rule checked below.
        hands::chooseRow(d, "horizontalBorderPopup", 1);
        hands::chooseRow(d, "verticalBorderPopup", 4);
        // The odd/even choice and the colour first: turning the stripes off disables them.
        hands::click(d, "oddRowsButton");
        pickColour(d, "stripeColourSwatch", QStringLiteral("#010203"));
        // The preset had stripes on, so this click turns them off. The odd-rows choice and the
        // colour picked earlier are still written back (0 and 0x010203).
        hands::click(d, "stripesCheck");
        EXPECT_FALSE(ctl<QWidget>(d, "evenRowsButton")->isEnabled());
        hands::openTab(d, "tabs", 3);
        hands::click(d, "manualHeightButton");
        // The click turns highlighting off, yet the colour picked next is still kept as 0x00FF00.
        hands::click(d, "highlightCheck");
        pickColour(d, "highlightSwatch", QStringLiteral("#00FF00"));
        hands::click(d, "okButton");
    });
    win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    const auto &p = win->document().settings();
    EXPECT_EQ(p.fontSize(), 18);
    EXPECT_EQ(p.headerLook(), 0);
    EXPECT_EQ(p.horizontalBorder(), 2);
    EXPECT_EQ(p.verticalBorder(), 5);
    EXPECT_EQ(p.stripesOn(), 0);
    EXPECT_EQ(p.stripedRows(), 0);
    EXPECT_EQ(p.stripeColour(), 0x010203);
    EXPECT_EQ(p.rowHeightMode(), 2);
    EXPECT_EQ(p.ownHighlight(), 0);
    EXPECT_EQ(p.highlightColour(), 0x00FF00);
    EXPECT_EQ(win->document().settings().fontName(), QStringLiteral("osaka"));
    EXPECT_EQ(g()->documentFont(), QStringLiteral("osaka"));
    EXPECT_EQ(g()->documentFontSize(), 18);
    EXPECT_EQ(g()->borderCodeBottom(), 2);
    EXPECT_EQ(g()->borderCodeRight(), 5);
    EXPECT_EQ(win->header()->backgroundStyle(), 0);
    int32_t rowHeight = 0, offset = 0;
    // The expected metrics come from the same font and size. The offset must become the grid's
    // vertical margin and the row height its default row height.
    Globals::fontRowMetrics(QStringLiteral("osaka"), 18, rowHeight, offset);
    EXPECT_EQ(g()->verticalMargin(), offset);
    // Only the multi-line grid carries a row-height mode, so only that kind checks it.
    if (auto *m = qobject_cast<MultiLineWindow *>(win.data())) {
        EXPECT_EQ(static_cast<const GridView *>(m->grid())->defaultRowHeight(), rowHeight);
        EXPECT_EQ(m->grid()->rowHeightMode(), 2);
    } else {
        EXPECT_EQ(static_cast<SingleLineWindow *>(win.data())->grid()->defaultRowHeight(), rowHeight);
    }
    EXPECT_TRUE(win->document().isModified());
    EXPECT_TRUE(win->isWindowModified());
}

TEST_P(DocumentSettingsDlg, OkWithoutChangesKeepsValuesTheListsLackAndMarksChanged)
{
    // A stored state the dialog's lists cannot show exactly, and what must come back after OK
    // without any change.
    struct Case {
        const char *font;
        int size, border, mode;
        int wantBorder, wantMode;
    };
    // The first case has an uninstalled font and border 0, which selects no popup row (index -1)
    // and stays 0. Its row mode 7 comes back as 0. The second case has border 5 shown as row 4 and
    // kept, and mode 0 kept. Both font names and sizes appear as text and are written back
    // unchanged.
    const Case cases[] = {
        {"NoSuchFontAnywhere", 11, 0, 7, 0, 0},
        {"osaka", 36, 5, 0, 5, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        win->document().editSettings([&](DocumentSettings &ds) {
            ds.setFontName(QString::fromLatin1(c.font));
            ds.setFontSize(c.size);
            ds.setHorizontalBorder(c.border);
            ds.setRowHeightMode(c.mode);
        });
        fw::testing::pushAct([&](QWidget *d) {
            EXPECT_EQ(ctl<QComboBox>(d, "fontNamePopup")->currentText(), QString::fromLatin1(c.font));
            EXPECT_EQ(ctl<QComboBox>(d, "fontSizePopup")->currentText(), QString::number(c.size));
            EXPECT_EQ(ctl<QComboBox>(d, "horizontalBorderPopup")->currentIndex(), c.border - 1);
            hands::click(d, "okButton");
        });
        win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
        EXPECT_EQ(win->document().settings().fontName(), QString::fromLatin1(c.font));
        EXPECT_EQ(win->document().settings().fontSize(), c.size);
        EXPECT_EQ(win->document().settings().horizontalBorder(), c.wantBorder);
        EXPECT_EQ(win->document().settings().rowHeightMode(), c.wantMode);
        // OK marks the document changed even though no value was edited.
        EXPECT_TRUE(win->document().isModified());
        TearDown();
    }
    SetUp();
}

TEST_P(DocumentSettingsDlg, FontNameInOtherLetterCaseSelectsTheInstalledFont)
{
    const QStringList families = fw::installedFamilies();
    ASSERT_FALSE(families.isEmpty());
    const QString installed = families.first();
    // The letter case of the first installed family is flipped: to upper case unless it already
    // is, else to lower case. When neither changes the name, it has no letters and the test skips.
    const QString other = installed.toUpper() != installed ? installed.toUpper() : installed.toLower();
    if (other == installed)
        GTEST_SKIP() << "the first installed font has no letters";
    win->document().editSettings([&](DocumentSettings &ds) { ds.setFontName(other); });
    fw::testing::pushAct([&](QWidget *d) {
        EXPECT_EQ(ctl<QComboBox>(d, "fontNamePopup")->currentText(), installed);
        // The list is not grown by an entry for the stored spelling; it matches the installed
        // families one to one.
        EXPECT_EQ(ctl<QComboBox>(d, "fontNamePopup")->count(), families.size());
        hands::click(d, "okButton");
    });
    win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    // OK writes back the installed spelling, not the spelling that was stored.
    EXPECT_EQ(win->document().settings().fontName(), installed);
}

TEST_P(DocumentSettingsDlg, StripeControlsFollowTheStripeBoxWhenOpened)
{
    // The same rule as for the defaults of new documents: off greys the colour, its reset and
    // the odd/even choice.
    for (const int32_t stripes : {0, 1}) {
        // Each run stores the stripe flag and opens the dialog. Every stripe control must be
        // enabled exactly when the flag is 1.
        win->document().editSettings([&](DocumentSettings &ds) { ds.setStripesOn(stripes); });
        fw::testing::pushAct([&](QWidget *d) {
            for (const char *n : {"stripeColourLabel", "stripeColourSwatch", "stripeResetButton", "oddRowsButton", "evenRowsButton"})
                EXPECT_EQ(ctl<QWidget>(d, n)->isEnabled(), stripes == 1) << n << " stripes " << stripes;
            hands::click(d, "cancelButton");
        });
        win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    }
}

TEST_P(DocumentSettingsDlg, SingleLineEditionKeepsTheRowModeFixed)
{
    // In the single-line edition all three row-mode buttons are greyed. The stored mode 2 still
    // shows as manual and survives OK.
    win->setEdition(Edition::SingleLine);
    win->document().editSettings([&](DocumentSettings &ds) { ds.setRowHeightMode(2); });
    fw::testing::pushAct([&](QWidget *d) {
        for (const char *n : {"singleLineButton", "autoHeightButton", "manualHeightButton"})
            EXPECT_FALSE(ctl<QWidget>(d, n)->isEnabled()) << n;
        EXPECT_TRUE(on(d, "manualHeightButton"));
        hands::click(d, "okButton");
    });
    win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    EXPECT_EQ(win->document().settings().rowHeightMode(), 2);
}

TEST_P(DocumentSettingsDlg, DialogButtonsAndReuse)
{
    // The dialog on its own, as the preferences' editor of the defaults uses it too.
    using Looks = DocumentSettingsDialog::Looks;
    // Fields not set here keep whatever defaults Looks gives them.
    Looks shown;
    shown.fontName = QStringLiteral("nosuchfont-xyz");
    shown.fontSize = 11;
    shown.stripesOn = true;
    shown.evenRowsStriped = true;
    shown.stripeColour = 5;
    shown.rowHeightMode = 2;
    shown.ownHighlight = true;
    QPointer<QWidget> first;
    fw::testing::pushAct([&](QWidget *d) {
        first = d;
        EXPECT_EQ(ctl<ColourSwatch>(d, "stripeColourSwatch")->colour(), 5);
        hands::openTab(d, "tabs", 2);
        hands::click(d, "stripeResetButton");
        // The reset colour is packed as red << 16 | green << 8 | blue with 237, 243 and 254, which
        // is 0xEDF3FE.
        EXPECT_EQ(ctl<ColourSwatch>(d, "stripeColourSwatch")->colour(), (237 << 16) | (243 << 8) | 254);
        EXPECT_TRUE(on(d, "stripesCheck"));
        EXPECT_TRUE(on(d, "evenRowsButton"));
        hands::click(d, "stripesCheck");
        for (const char *n : {"stripeColourLabel", "stripeColourSwatch", "stripeResetButton", "oddRowsButton", "evenRowsButton"})
            EXPECT_FALSE(ctl<QWidget>(d, n)->isEnabled()) << n;
        hands::click(d, "stripesCheck");
        EXPECT_TRUE(ctl<QWidget>(d, "stripeColourSwatch")->isEnabled());
        // OK is the default button, which is why Return confirms.
        EXPECT_TRUE(ctl<QPushButton>(d, "okButton")->isDefault());
        // Escape or the close box cancel.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // Ask returns an empty optional when the dialog is cancelled.
    EXPECT_FALSE(DocumentSettingsDialog::Ask(shown, DocumentSettingsDialog::For::Document).has_value());

    // The next use starts from the layout: nothing of the first use is left, neither the extra
    // list entries nor the tab that was open nor the entries of the tab the defaults lack.
    const QStringList families = fw::installedFamilies();
    ASSERT_FALSE(families.isEmpty());
    shown.fontName = families.first();
    shown.fontSize = 12;
    shown.stripesOn = false;
    shown.evenRowsStriped = false;
    std::optional<Looks> chosen;
    fw::testing::pushAct([&](QWidget *d) {
        // Each Ask builds a new dialog, so the pointer from the first use differs.
        EXPECT_NE(first.data(), d);
        EXPECT_EQ(ctl<QTabWidget>(d, "tabs")->currentIndex(), 0);
        // For new-document defaults tab 3 is disabled. Its row-mode buttons and highlight box show
        // unchecked even though shown still carries mode 2 and a highlight.
        EXPECT_FALSE(ctl<QTabWidget>(d, "tabs")->isTabEnabled(3));
        EXPECT_EQ(ctl<QComboBox>(d, "fontNamePopup")->count(), families.size());
        EXPECT_EQ(ctl<QComboBox>(d, "fontSizePopup")->count(), 7);
        EXPECT_FALSE(on(d, "stripesCheck"));
        // With evenRowsStriped false, the odd-rows button is checked.
        EXPECT_TRUE(on(d, "oddRowsButton"));
        for (const char *n : {"singleLineButton", "autoHeightButton", "manualHeightButton", "highlightCheck"})
            EXPECT_FALSE(on(d, n)) << n;
        hands::click(d, "okButton");
    });
    chosen = DocumentSettingsDialog::Ask(shown, DocumentSettingsDialog::For::NewDocuments);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->fontName, families.first());
    EXPECT_EQ(chosen->fontSize, 12);
    // horizontalBorder was never set on shown, and 2 comes back.
    EXPECT_EQ(chosen->horizontalBorder, 2);
    // What the defaults lack comes back as it was given.
    EXPECT_EQ(chosen->rowHeightMode, 2);
    EXPECT_TRUE(chosen->ownHighlight);
}

INSTANTIATE_TEST_SUITE_P(Both, DocumentSettingsDlg, testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
