// The document settings dialog and command.
#include "common/AppHost.h"
#include "fw/Fonts.h"
#include "SettingsTestSupport.h"

#include "common/ColourSwatch.h"
#include "common/FontDescent.h"
#include "document/settings/DocumentSettingsDialog.h"
#include "grid/ColumnHeader.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

using namespace settingstest;

namespace {

class DocumentSettingsDlg : public Windows {
protected:
    void preset()
    {
        auto &p = win->document().settings();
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
        win->document().settings().setFontName(QStringLiteral("osaka"));
    }
    bool on(QWidget *d, const char *n) { return ctl<QAbstractButton>(d, n)->isChecked(); }
};

TEST_P(DocumentSettingsDlg, DialogShowsTheDocumentSettings)
{
    preset();
    fw::testing::pushAct([&](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("文書設定"));
        EXPECT_EQ(ctl<QTabWidget>(d, "TabPanel1")->currentIndex(), 0);
        EXPECT_EQ(ctl<QComboBox>(d, "FontName")->currentText(), QStringLiteral("osaka"));
        EXPECT_EQ(ctl<QComboBox>(d, "FontSize")->currentText(), QStringLiteral("14"));
        EXPECT_EQ(ctl<QComboBox>(d, "FontSize")->count(), 7);
        EXPECT_FALSE(on(d, "RadioButton3"));
        EXPECT_TRUE(on(d, "RadioButton4"));
        EXPECT_EQ(ctl<QComboBox>(d, "PopupMenu1")->currentText(), QStringLiteral("実線"));
        EXPECT_EQ(ctl<QComboBox>(d, "PopupMenu2")->currentText(), QStringLiteral("破線"));
        EXPECT_TRUE(on(d, "CheckBox1"));
        EXPECT_TRUE(on(d, "RadioButton2"));
        EXPECT_EQ(ctl<ColourSwatch>(d, "Canvas1")->colour(), 0x102030);
        EXPECT_TRUE(on(d, "RadioButton6"));
        EXPECT_TRUE(ctl<QWidget>(d, "RadioButton6")->isEnabled());
        EXPECT_TRUE(on(d, "CheckBox2"));
        EXPECT_EQ(ctl<ColourSwatch>(d, "Canvas2")->colour(), 0xFF0000);
        click(d, "Cancel");
    });
    win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    EXPECT_FALSE(win->document().isModified());
}

TEST_P(DocumentSettingsDlg, CancelLeavesEverythingAsItWas)
{
    preset();
    const auto before = win->document().settings();
    const QString font = g()->documentFont();
    fw::testing::pushAct([&](QWidget *d) {
        ctl<QComboBox>(d, "FontSize")->setCurrentIndex(0);
        click(d, "RadioButton3");
        ctl<QComboBox>(d, "PopupMenu1")->setCurrentIndex(4);
        click(d, "CheckBox1");
        click(d, "RadioButton5");
        click(d, "CheckBox2");
        click(d, "PushButton1");
        click(d, "Cancel");
    });
    win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    EXPECT_EQ(win->document().settings(), before);
    EXPECT_EQ(win->document().settings().fontName(), QStringLiteral("osaka"));
    EXPECT_EQ(g()->documentFont(), font);
    EXPECT_FALSE(win->document().isModified());
    EXPECT_FALSE(win->isWindowModified());
}

TEST_P(DocumentSettingsDlg, OkWritesBackAndApplies)
{
    preset();
    table(2, 2);
    fw::testing::pushAct([&](QWidget *d) {
        ctl<QComboBox>(d, "FontSize")->setCurrentText(QStringLiteral("18"));
        click(d, "RadioButton3");
        ctl<QComboBox>(d, "PopupMenu1")->setCurrentIndex(1);
        ctl<QComboBox>(d, "PopupMenu2")->setCurrentIndex(4);
        // The odd/even choice first: turning the stripes off disables it.
        click(d, "RadioButton1");
        click(d, "CheckBox1");
        EXPECT_FALSE(ctl<QWidget>(d, "RadioButton2")->isEnabled());
        ctl<ColourSwatch>(d, "Canvas1")->setColour(0x010203);
        click(d, "RadioButton7");
        click(d, "CheckBox2");
        ctl<ColourSwatch>(d, "Canvas2")->setColour(0x00FF00);
        click(d, "Save");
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
    EXPECT_EQ(win->header()->BgImage, 0);
    int32_t rowHeight = 0, offset = 0;
    Globals::gGerFontDescent(QStringLiteral("osaka"), 18, rowHeight, offset);
    EXPECT_EQ(g()->vMargin, offset);
    if (auto *m = qobject_cast<MultiLineWindow *>(win.data())) {
        EXPECT_EQ(m->grid()->DefaultRowHeight(), rowHeight);
        EXPECT_EQ(m->grid()->MultiLine, 2);
    } else {
        EXPECT_EQ(static_cast<SingleLineWindow *>(win.data())->grid()->DefaultRowHeight(), rowHeight);
    }
    EXPECT_TRUE(win->document().isModified());
    EXPECT_TRUE(win->isWindowModified());
}

TEST_P(DocumentSettingsDlg, OkWithoutChangesKeepsValuesTheListsLackAndMarksChanged)
{
    struct Case {
        const char *font;
        int size, border, mode;
        int wantBorder, wantMode;
    };
    const Case cases[] = {
        {"NoSuchFontAnywhere", 11, 0, 7, 0, 0},
        {"osaka", 36, 5, 0, 5, 0},
    };
    for (const Case &c : cases) {
        SetUp();
        win->document().settings().setFontName(QString::fromLatin1(c.font));
        win->document().settings().setFontSize(c.size);
        win->document().settings().setHorizontalBorder(c.border);
        win->document().settings().setRowHeightMode(c.mode);
        fw::testing::pushAct([&](QWidget *d) {
            EXPECT_EQ(ctl<QComboBox>(d, "FontName")->currentText(), QString::fromLatin1(c.font));
            EXPECT_EQ(ctl<QComboBox>(d, "FontSize")->currentText(), QString::number(c.size));
            EXPECT_EQ(ctl<QComboBox>(d, "PopupMenu1")->currentIndex(), c.border - 1);
            click(d, "Save");
        });
        win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
        EXPECT_EQ(win->document().settings().fontName(), QString::fromLatin1(c.font));
        EXPECT_EQ(win->document().settings().fontSize(), c.size);
        EXPECT_EQ(win->document().settings().horizontalBorder(), c.wantBorder);
        EXPECT_EQ(win->document().settings().rowHeightMode(), c.wantMode);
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
    const QString other = installed.toUpper() != installed ? installed.toUpper() : installed.toLower();
    if (other == installed)
        GTEST_SKIP() << "the first installed font has no letters";
    win->document().settings().setFontName(other);
    fw::testing::pushAct([&](QWidget *d) {
        EXPECT_EQ(ctl<QComboBox>(d, "FontName")->currentText(), installed);
        EXPECT_EQ(ctl<QComboBox>(d, "FontName")->count(), families.size());
        click(d, "Save");
    });
    win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    EXPECT_EQ(win->document().settings().fontName(), installed);
}

TEST_P(DocumentSettingsDlg, StripeControlsFollowTheStripeBoxWhenOpened)
{
    // The same rule as for the defaults of new documents: off greys the colour, its reset and
    // the odd/even choice.
    for (const int32_t stripes : {0, 1}) {
        win->document().settings().setStripesOn(stripes);
        fw::testing::pushAct([&](QWidget *d) {
            for (const char *n : {"StaticText5", "Canvas1", "PushButton1", "RadioButton1", "RadioButton2"})
                EXPECT_EQ(ctl<QWidget>(d, n)->isEnabled(), stripes == 1) << n << " stripes " << stripes;
            click(d, "Cancel");
        });
        win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    }
}

TEST_P(DocumentSettingsDlg, SingleLineEditionKeepsTheRowModeFixed)
{
    AppHost::useEdition(Edition::SingleLine);
    win->document().settings().setRowHeightMode(2);
    fw::testing::pushAct([&](QWidget *d) {
        for (const char *n : {"RadioButton5", "RadioButton6", "RadioButton7"})
            EXPECT_FALSE(ctl<QWidget>(d, n)->isEnabled()) << n;
        EXPECT_TRUE(on(d, "RadioButton7"));
        click(d, "Save");
    });
    win->runMenuHandler(QStringLiteral("OpSetDoc"), 0);
    EXPECT_EQ(win->document().settings().rowHeightMode(), 2);
}

TEST_P(DocumentSettingsDlg, DialogButtonsAndReuse)
{
    // The dialog on its own, as the preferences' editor of the defaults uses it.
    DocumentSettingsDialog *d = DocumentSettingsDialog::Instance();
    d->Canvas1->setColour(5);
    d->CheckBox1->setChecked(true);
    d->RadioButton2->setChecked(true);
    d->PushButton1->click();
    EXPECT_EQ(d->Canvas1->colour(), (237 << 16) | (243 << 8) | 254);
    EXPECT_TRUE(d->CheckBox1->isChecked());
    EXPECT_TRUE(d->RadioButton2->isChecked());
    d->CheckBox1->click();
    for (QWidget *w : std::initializer_list<QWidget *>{d->StaticText5, d->Canvas1, d->PushButton1,
                                                        d->RadioButton1, d->RadioButton2})
        EXPECT_FALSE(w->isEnabled());
    d->CheckBox1->click();
    EXPECT_TRUE(d->Canvas1->isEnabled());
    EXPECT_TRUE(d->Save->isDefault());
    // Escape or the close box cancel.
    d->pReturn = true;
    d->reject();
    EXPECT_FALSE(d->pReturn);
    d->Close();

    DocumentSettingsDialog *e = DocumentSettingsDialog::Instance();
    EXPECT_NE(e, d);
    EXPECT_EQ(e->FontName->count(), 0);
    EXPECT_EQ(e->FontSize->count(), 0);
    EXPECT_EQ(e->PopupMenu1->currentIndex(), 0);
    EXPECT_FALSE(e->CheckBox1->isChecked());
    EXPECT_TRUE(e->RadioButton1->isChecked());
    EXPECT_FALSE(e->RadioButton3->isChecked() || e->RadioButton4->isChecked());
    EXPECT_FALSE(e->pReturn);
    e->Close();
}

INSTANTIATE_TEST_SUITE_P(Both, DocumentSettingsDlg, testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
