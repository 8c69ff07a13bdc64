// The preferences dialog and the application's driver of it: presetting and reading back every
// preference, the Option-only box, the path popups and choosers, the enabling rules, the checks
// of "保存", and the editor of the defaults of new documents.
#include "app/App.h"
#include "common/ColourSwatch.h"
#include "common/Globals.h"
#include "common/AppMenuBar.h"
#include "dialogs/PreferencesDialog.h"
#include "document/settings/DocumentSettingsDialog.h"
#include "fw/Fonts.h"
#include "fw/KeyMap.h"
#include "fw/Testing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>
#include <sys/xattr.h>

namespace {

const QString kNoFile = QStringLiteral("ファイルが指定されていません。");
const QString kBadCreator = QStringLiteral("テキストファイルのクリエータが正しくありません。");

class Pref : public testing::Test {
protected:
    void SetUp() override
    {
        Globals::ResetAll();
        AppMenuBar::release();
        app = std::make_unique<App>();
        app->InitColor();
        app->InitPref();
        fw::KeyState::instance().clear();
    }
    void TearDown() override
    {
        fw::KeyState::instance().clear();
        app.reset();
        AppMenuBar::release();
        Globals::ResetAll();
    }
    // Runs the application's driver; act plays the user.
    void run(std::function<void(PreferencesDialog *)> act)
    {
        fw::testing::pushAct([act](QWidget *w) { act(static_cast<PreferencesDialog *>(w)); });
        app->ShowPreferencesDialog();
    }
    static QStringList rows(QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    static QStringList messages()
    {
        QStringList out;
        for (const auto &r : fw::testing::asked())
            if (r.kind == "message")
                out << r.message;
        return out;
    }
    std::unique_ptr<App> app;
};

} // namespace

TEST_F(Pref, LayoutState)
{
    PreferencesDialog d;
    EXPECT_EQ(d.windowTitle(), "環境設定");
    EXPECT_EQ(d.size(), QSize(450, 300));
    ASSERT_EQ(d.TabPanel1->count(), 5);
    const QStringList tabs = {"起動時", "書類フォルダ", "書類", "印刷", "その他"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d.TabPanel1->tabText(i), tabs[i]);
    EXPECT_EQ(d.TabPanel1->currentIndex(), 0);
    EXPECT_EQ(d.EditCre->text(), "ttxt");
    EXPECT_FALSE(d.PopupMenu2->isEnabled());
    EXPECT_FALSE(d.SetDoc->isEnabled());
    EXPECT_FALSE(d.SetDocClr->isEnabled());
    EXPECT_TRUE(d.RadioButton2->isEnabled());
    EXPECT_TRUE(d.CheckBox1->isHidden());
    EXPECT_FALSE(d.CheckBox1->isEnabled());
    EXPECT_TRUE(d.Save->isDefault());
    EXPECT_EQ(d.Save->geometry(), QRect(356, 260, 70, 20));
    EXPECT_EQ(d.Cancel->geometry(), QRect(262, 260, 82, 20));
    EXPECT_FALSE(d.pDone);
    EXPECT_FALSE(d.pReturn);
    for (QRadioButton *r : {d.RadioButton1, d.RadioButton2, d.RadioButton3, d.RadioButton4})
        EXPECT_FALSE(r->isChecked());
}

TEST_F(Pref, PresetAndReadBack)
{
    struct Case {
        const char *name;
        int slot;
        int32_t stored;
        std::function<void(PreferencesDialog *)> check;  // what the dialog shows
        std::function<void(PreferencesDialog *)> change; // what the user does
        int32_t expected;
    };
    const Case cases[] = {
        {"header 101", 27, 101,
         [](PreferencesDialog *d) {
             EXPECT_TRUE(d->CheckPname->isChecked());
             EXPECT_FALSE(d->CheckPdate->isChecked());
             EXPECT_TRUE(d->CheckPpage->isChecked());
         },
         nullptr, 101},
        {"header digit 2", 27, 2, [](PreferencesDialog *d) { EXPECT_TRUE(d->CheckPname->isChecked()); }, nullptr, 1},
        {"header date only", 27, 111, nullptr,
         [](PreferencesDialog *d) {
             d->CheckPname->setChecked(false);
             d->CheckPpage->setChecked(false);
         },
         10},
        {"start-up 7", 26, 7,
         [](PreferencesDialog *d) {
             for (QRadioButton *r : {d->RadioButton1, d->RadioButton2, d->RadioButton3, d->RadioButton4})
                 EXPECT_FALSE(r->isChecked());
         },
         nullptr, 0},
        {"start-up 3", 26, 3, [](PreferencesDialog *d) { EXPECT_TRUE(d->RadioButton3->isChecked()); }, nullptr, 3},
        {"start-up 1 to nothing", 26, 1, nullptr, [](PreferencesDialog *d) { d->RadioButton4->click(); }, 0},
        {"window carry-over", 22, 0, [](PreferencesDialog *d) { EXPECT_TRUE(d->CheckWinPos->isChecked()); },
         [](PreferencesDialog *d) { d->CheckWinPos->click(); }, 1},
        {"print mode 5", 29, 5, [](PreferencesDialog *d) { EXPECT_TRUE(d->RadioButton8->isChecked()); }, nullptr, 1},
        {"print mode to layout", 29, 1, nullptr, [](PreferencesDialog *d) { d->RadioButton7->click(); }, 0},
        {"scroll where it was", 21, 3, [](PreferencesDialog *d) { EXPECT_TRUE(d->RadioButton6->isChecked()); }, nullptr, 1},
        {"frames", 28, 4, [](PreferencesDialog *d) { EXPECT_TRUE(d->CheckPline->isChecked()); }, nullptr, 1},
        {"print dialog off", 30, 1, nullptr, [](PreferencesDialog *d) { d->CheckPdlg->click(); }, 0},
        {"beep", 10, 1, [](PreferencesDialog *d) { EXPECT_TRUE(d->CheckBeep->isChecked()); },
         [](PreferencesDialog *d) { d->CheckBeep->click(); }, 0},
    };
    for (const Case &c : cases) {
        app->InitPref();
        app->settings().values[size_t(c.slot)] = c.stored;
        run([&c](PreferencesDialog *d) {
            if (c.check)
                c.check(d);
            if (c.change)
                c.change(d);
            QTest::mouseClick(d->Save, Qt::LeftButton);
            EXPECT_FALSE(d->isVisible()) << c.name;
        });
        EXPECT_EQ(app->settings().values[size_t(c.slot)], c.expected) << c.name;
    }
}

TEST_F(Pref, SmallerMinimumHeightOnlyWithOption)
{
    app->settings().setSmallWindows(1);
    run([](PreferencesDialog *d) {
        EXPECT_TRUE(d->CheckBox1->isHidden());
        d->Save_Action();
    });
    EXPECT_EQ(app->settings().smallWindows(), 1) << "not offered, so not touched";

    fw::KeyState::instance().press(fw::mackey::Option);
    run([](PreferencesDialog *d) {
        EXPECT_FALSE(d->CheckBox1->isHidden());
        EXPECT_TRUE(d->CheckBox1->isEnabled());
        EXPECT_TRUE(d->CheckBox1->isChecked());
        d->CheckBox1->click();
        d->Save_Action();
    });
    EXPECT_EQ(app->settings().smallWindows(), 0);
}

TEST_F(Pref, CancelChangesNothingEvenAfterTheDocumentDefaults)
{
    const auto pref = app->settings().values;
    const auto prefS = app->settings().strings;
    run([](PreferencesDialog *d) {
        d->RadioButton1->click();
        d->CheckBeep->click();
        d->EditCre->setText("abcd");
        d->TabPanel1->setCurrentIndex(3);
        fw::testing::pushAct([](QWidget *w) {
            auto *l = static_cast<DocumentSettingsDialog *>(w);
            l->PopupMenu1->setCurrentIndex(4);
            l->okAction();
        });
        d->PushButton1_Action();
        EXPECT_TRUE(d->pDone);
        d->Cancel_Action();
    });
    EXPECT_EQ(app->settings().values, pref);
    EXPECT_EQ(app->settings().strings, prefS);
}

TEST_F(Pref, SaveChecks)
{
    struct Case {
        const char *name;
        std::function<void(PreferencesDialog *)> setup;
        QString message; // "" = accepted
    };
    const Case cases[] = {
        {"defaults pass", [](PreferencesDialog *) {}, ""},
        {"given document without one", [](PreferencesDialog *d) { d->RadioButton2->click(); }, kNoFile},
        {"folder box without folder", [](PreferencesDialog *d) { d->ChkDocFolder->click(); }, kNoFile},
        {"folder box with folder", [](PreferencesDialog *d) {
             d->ChkDocFolder->click();
             d->SetDocPopUp1("/tmp/");
         },
         ""},
        {"three letters", [](PreferencesDialog *d) { d->EditCre->setText("ttx"); }, kBadCreator},
        {"empty creator", [](PreferencesDialog *d) { d->EditCre->setText(""); }, kBadCreator},
        {"spaces count", [](PreferencesDialog *d) { d->EditCre->setText("ttx "); }, ""},
        {"four letters of two bytes", [](PreferencesDialog *d) { d->EditCre->setText("ｔｔ"); }, kBadCreator},
        {"a kana is one letter, not three", [](PreferencesDialog *d) { d->EditCre->setText("aあ"); }, kBadCreator},
        {"two accented letters", [](PreferencesDialog *d) { d->EditCre->setText("éé"); }, kBadCreator},
        {"printable ASCII", [](PreferencesDialog *d) { d->EditCre->setText("R*~!"); }, ""},
        {"paths checked first", [](PreferencesDialog *d) {
             d->RadioButton2->click();
             d->EditCre->setText("x");
         },
         kNoFile},
    };
    for (const Case &c : cases) {
        fw::testing::reset();
        PreferencesDialog d;
        c.setup(&d);
        if (!c.message.isEmpty())
            fw::testing::pushButton(1);
        d.show();
        d.Save_Action();
        EXPECT_EQ(d.pReturn, c.message.isEmpty()) << c.name;
        EXPECT_EQ(d.isVisible(), !c.message.isEmpty()) << c.name;
        EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.name;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(fw::testing::asked().last().explanation, "再設定して下さい。");
        }
    }
}

TEST_F(Pref, PathRows)
{
    EXPECT_EQ(PreferencesDialog::FolderRows("/home/u/Docs/"), QStringList({"Docs", "u", "home", "/"}));
    EXPECT_EQ(PreferencesDialog::FolderRows(""), QStringList{});
    EXPECT_EQ(PreferencesDialog::DocumentRows("Sub:List1"), QStringList({"List1", "Sub"}));
    EXPECT_EQ(PreferencesDialog::DocumentRows("List1"), QStringList({"List1"}));
    EXPECT_EQ(PreferencesDialog::RelativeNames("/d/Users/Docs/", "/d/Users/Docs/Sub/List1.qlm"), "Sub:List1.qlm");
    EXPECT_EQ(PreferencesDialog::RelativeNames("/d/Users/Docs/", "/d/Users/Docs/List1"), "List1");
    // A name of its own holding ":" keeps it, written "/" among the names and shown as it is.
    EXPECT_EQ(PreferencesDialog::RelativeNames("/d/Docs/", "/d/Docs/a:b/10:30.qlm"), "a/b:10/30.qlm");
    EXPECT_EQ(PreferencesDialog::DocumentRows("a/b:10/30.qlm"), QStringList({"10:30.qlm", "a:b"}));
    EXPECT_EQ(PreferencesDialog::RelativeNames("/d/Users/Docs/", "/d/A/B/C/List1"), "") << "outside the folder";
    EXPECT_EQ(PreferencesDialog::RelativeNames("/d/Users/Docs/", "/d/List1"), "");

    PreferencesDialog d;
    d.SetDocPopUp1("/home/u/Docs/");
    EXPECT_EQ(d.pRpath, "/home/u/Docs/");
    EXPECT_EQ(rows(d.PopupMenu1), QStringList({"Docs", "u", "home", "/"}));
    d.SetDocPopUp2("Sub:List1");
    EXPECT_EQ(d.pDpath, "Sub:List1");
    EXPECT_EQ(rows(d.PopupMenu2), QStringList({"List1", "Sub"}));
    for (QComboBox *c : {d.PopupMenu1, d.PopupMenu2}) {
        c->setCurrentIndex(1);
        emit c->activated(1);
        EXPECT_EQ(c->currentIndex(), 0);
    }
    d.SetDocClr_Action();
    EXPECT_EQ(d.pDpath, "");
    EXPECT_EQ(d.PopupMenu2->count(), 0);
}

TEST_F(Pref, ChoosingFolderAndStartupDocument)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Docs";
    QDir().mkpath(folder + "/Sub");
    PreferencesDialog d;
    d.show();

    // No folder yet: refused without a file dialog.
    fw::testing::pushButton(1);
    d.SetDoc_Action();
    EXPECT_EQ(messages(), QStringList{"書類フォルダが指定されていなので、設定できません。"});

    fw::testing::reset();
    fw::testing::pushText(folder);
    d.SetFolder_Action();
    EXPECT_EQ(d.pRpath, folder + "/");
    EXPECT_EQ(d.PopupMenu1->itemText(0), "Docs");

    fw::testing::pushText(folder + "/Sub/List1.qlm");
    d.SetDoc_Action();
    EXPECT_EQ(d.pDpath, "Sub:List1.qlm");
    EXPECT_EQ(fw::testing::asked().last().kind, "open");

    // A document outside the folder would never be found at start-up: refused.
    fw::testing::pushText(dir.path() + "/Other.qlm");
    fw::testing::pushButton(1);
    d.SetDoc_Action();
    EXPECT_EQ(d.pDpath, "Sub:List1.qlm");
    EXPECT_EQ(fw::testing::asked().last().kind, "message");

    // Cancelled choosers change nothing.
    fw::testing::pushText("");
    d.SetDoc_Action();
    fw::testing::pushText("");
    d.SetFolder_Action();
    fw::testing::pushText("");
    d.FindEditor_Action();
    EXPECT_EQ(d.pDpath, "Sub:List1.qlm");
    EXPECT_EQ(d.pRpath, folder + "/");
    EXPECT_EQ(d.EditCre->text(), "ttxt");

    // A file without Finder information leaves the creator as it is.
    QFile plain(dir.path() + "/plain.txt");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    fw::testing::pushText(plain.fileName());
    d.FindEditor_Action();
    EXPECT_EQ(d.EditCre->text(), "ttxt");
}

TEST_F(Pref, EnablingRules)
{
    PreferencesDialog d;
    d.show();
    d.RadioButton2->click();
    EXPECT_TRUE(d.PopupMenu2->isEnabled());
    EXPECT_TRUE(d.SetDoc->isEnabled());
    EXPECT_TRUE(d.SetDocClr->isEnabled());
    d.RadioButton3->click();
    EXPECT_FALSE(d.PopupMenu2->isEnabled());
    EXPECT_FALSE(d.SetDoc->isEnabled());
    d.RadioButton2->click();

    d.ChkDocFolder->click(); // on
    EXPECT_TRUE(d.PopupMenu1->isEnabled());
    EXPECT_TRUE(d.SetFolder->isEnabled());
    d.SetDocPopUp1("/x/Docs/");
    d.SetDocPopUp2("List1");
    d.ChkDocFolder->click(); // off
    EXPECT_TRUE(d.RadioButton4->isChecked());
    EXPECT_FALSE(d.RadioButton2->isEnabled());
    EXPECT_FALSE(d.SetDoc->isEnabled());
    EXPECT_FALSE(d.SetDocClr->isEnabled());
    EXPECT_FALSE(d.PopupMenu1->isEnabled());
    EXPECT_FALSE(d.SetFolder->isEnabled());
    EXPECT_EQ(d.pRpath, "/x/Docs/") << "paths stay";
    EXPECT_EQ(d.pDpath, "List1");
    d.ChkDocFolder->click();
    EXPECT_TRUE(d.RadioButton2->isEnabled());
}

TEST_F(Pref, EnablingRulesHoldAsTheDialogOpens)
{
    const struct {
        const char *name;
        int32_t folder, action;
        bool folderControls, documentChoice, documentControls;
        const char *checked;
    } cases[] = {
        {"no folder, a given document", 0, 2, false, false, false, "RadioButton4"},
        {"no folder, new document", 0, 1, false, false, false, "RadioButton1"},
        {"folder, a given document", 1, 2, true, true, true, "RadioButton2"},
        {"folder, open dialog", 1, 3, true, true, false, "RadioButton3"},
    };
    for (const auto &c : cases) {
        app->settings().setDocumentFolderOn(c.folder);
        app->settings().setStartupAction(c.action);
        app->settings().setDocumentFolder("/home/u/Docs/");
        app->settings().setStartupDocument("List1");
        run([&](PreferencesDialog *d) {
            EXPECT_EQ(d->PopupMenu1->isEnabled(), c.folderControls) << c.name;
            EXPECT_EQ(d->SetFolder->isEnabled(), c.folderControls) << c.name;
            EXPECT_EQ(d->RadioButton2->isEnabled(), c.documentChoice) << c.name;
            EXPECT_EQ(d->PopupMenu2->isEnabled(), c.documentControls) << c.name;
            EXPECT_EQ(d->SetDoc->isEnabled(), c.documentControls) << c.name;
            EXPECT_EQ(d->SetDocClr->isEnabled(), c.documentControls) << c.name;
            EXPECT_TRUE(d->findChild<QRadioButton *>(c.checked)->isChecked()) << c.name;
            d->Cancel_Action();
        });
    }
}

TEST_F(Pref, DocumentDefaultsOfferOnlyWhatNewDocumentsTake)
{
    EXPECT_TRUE(DocumentSettingsDialog::Instance()->TabPanel1->isTabEnabled(3)) << "a document's own settings have it";
    DocumentSettingsDialog::Instance()->Close();
    run([](PreferencesDialog *d) {
        fw::testing::pushAct([](QWidget *w) {
            auto *l = static_cast<DocumentSettingsDialog *>(w);
            EXPECT_EQ(l->TabPanel1->tabText(3), "拡張機能");
            EXPECT_FALSE(l->TabPanel1->isTabEnabled(3)) << "row height and highlight are not defaults";
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(l->TabPanel1->isTabEnabled(i)) << i;
            l->okAction();
        });
        d->PushButton1_Action();
        d->Cancel_Action();
    });
}

TEST_F(Pref, PathsAndFolderFlagRoundTrip)
{
    app->settings().setDocumentFolderOn(1);
    app->settings().setStartupAction(2);
    app->settings().setDocumentFolder("/home/u/Docs/");
    app->settings().setStartupDocument("Sub:List1");
    app->settings().setExportCreator("abcd");
    run([](PreferencesDialog *d) {
        EXPECT_TRUE(d->ChkDocFolder->isChecked());
        EXPECT_TRUE(d->RadioButton2->isChecked());
        EXPECT_EQ(rows(d->PopupMenu1), QStringList({"Docs", "u", "home", "/"}));
        EXPECT_EQ(rows(d->PopupMenu2), QStringList({"List1", "Sub"}));
        EXPECT_EQ(d->EditCre->text(), "abcd");
        d->ChkDocFolder->click(); // off: "何もしない", the paths stay
        d->Save_Action();
    });
    EXPECT_EQ(app->settings().documentFolderOn(), 0);
    EXPECT_EQ(app->settings().startupAction(), 0);
    EXPECT_EQ(app->settings().documentFolder(), "/home/u/Docs/");
    EXPECT_EQ(app->settings().startupDocument(), "Sub:List1");
    EXPECT_EQ(app->settings().exportCreator(), "abcd");
}

TEST_F(Pref, DocumentDefaultsPresetAndCommit)
{
    const QStringList families = fw::installedFamilies();
    ASSERT_FALSE(families.isEmpty());
    const QString installed = families.first();
    struct Case {
        const char *name;
        std::function<void()> store;
        std::function<void(DocumentSettingsDialog *)> check;
    };
    const Case cases[] = {
        {"installed font, other case",
         [&] { app->settings().setDefaultFontName(installed.toUpper()); },
         [&](DocumentSettingsDialog *l) { EXPECT_EQ(l->FontName->currentText(), installed); }},
        {"unknown font kept as an extra entry",
         [this] { app->settings().setDefaultFontName("nosuchfont-xyz"); },
         [](DocumentSettingsDialog *l) { EXPECT_EQ(l->FontName->currentText(), "nosuchfont-xyz"); }},
        {"size not listed kept", [this] { app->settings().setDefaultFontSize(11); },
         [](DocumentSettingsDialog *l) { EXPECT_EQ(l->FontSize->currentText(), "11"); }},
        {"damaged border codes", [this] {
             app->settings().setDefaultHorizontalBorder(0);
             app->settings().setDefaultVerticalBorder(9); },
         [](DocumentSettingsDialog *l) {
             EXPECT_EQ(l->PopupMenu1->currentIndex(), 1);
             EXPECT_EQ(l->PopupMenu2->currentIndex(), 1);
         }},
        {"any other value is the second choice", [this] {
             app->settings().setDefaultHeaderLook(2);
             app->settings().setDefaultStripedRows(2);
             app->settings().setDefaultStripesOn(5); },
         [](DocumentSettingsDialog *l) {
             EXPECT_TRUE(l->RadioButton4->isChecked());
             EXPECT_TRUE(l->RadioButton2->isChecked());
             EXPECT_TRUE(l->CheckBox1->isChecked());
         }},
    };
    for (const Case &c : cases) {
        app->InitPref();
        app->settings().setDefaultStripeColour(0x123456);
        c.store();
        const QString storedFont = app->settings().defaultFontName();
        run([&](PreferencesDialog *d) {
            fw::testing::pushAct([&](QWidget *w) {
                auto *l = static_cast<DocumentSettingsDialog *>(w);
                EXPECT_EQ(l->Canvas1->colour(), 0x123456) << c.name;
                c.check(l);
                l->okAction();
            });
            d->PushButton1_Action();
            EXPECT_TRUE(d->pDone) << c.name;
            d->Save_Action();
        });
        EXPECT_EQ(app->settings().defaultStripeColour(), 0x123456) << c.name;
        EXPECT_GE(app->settings().defaultHorizontalBorder(), 1) << c.name;
        EXPECT_LE(app->settings().defaultHorizontalBorder(), 5) << c.name;
        EXPECT_FALSE(app->settings().defaultFontName().isEmpty()) << c.name;
    }
    // The last case's normalisation: 2 and 5 come back as 1.
    EXPECT_EQ(app->settings().defaultHeaderLook(), 1);
    EXPECT_EQ(app->settings().defaultStripedRows(), 1);
    EXPECT_EQ(app->settings().defaultStripesOn(), 1);
}

TEST_F(Pref, DocumentDefaultsChangedThenCancelledKeepsEarlierConfirmation)
{
    run([](PreferencesDialog *d) {
        fw::testing::pushAct([](QWidget *w) {
            auto *l = static_cast<DocumentSettingsDialog *>(w);
            l->PopupMenu1->setCurrentIndex(3);
            l->FontSize->setCurrentIndex(l->FontSize->findText("18"));
            l->RadioButton4->setChecked(true);
            l->okAction();
        });
        d->PushButton1_Action();
        fw::testing::pushAct([](QWidget *w) {
            auto *l = static_cast<DocumentSettingsDialog *>(w);
            // Preset from the stored values again, not from the confirmation above.
            EXPECT_EQ(l->PopupMenu1->currentIndex(), 1);
            EXPECT_EQ(l->FontSize->currentText(), "12");
            l->PopupMenu1->setCurrentIndex(0);
            l->cancelAction();
        });
        d->PushButton1_Action();
        EXPECT_EQ(d->pPref.horizontalBorder, 4);
        EXPECT_EQ(d->pPref.fontSize, 18);
        EXPECT_EQ(d->pPref.headerLook, 1);
        d->Save_Action();
    });
    EXPECT_EQ(app->settings().defaultHorizontalBorder(), 4);
    EXPECT_EQ(app->settings().defaultFontSize(), 18);
    EXPECT_EQ(app->settings().defaultHeaderLook(), 1);
}

TEST_F(Pref, SaveWithoutTheDefaultsButtonKeepsTheDefaults)
{
    app->settings().setDefaultHorizontalBorder(3);
    app->settings().setDefaultFontName("abc");
    run([](PreferencesDialog *d) { d->Save_Action(); });
    EXPECT_EQ(app->settings().defaultHorizontalBorder(), 3);
    EXPECT_EQ(app->settings().defaultFontName(), "abc");
}

TEST_F(Pref, CreatorFromFinderInformation)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/Editor";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QByteArray info(32, '\0');
    info.replace(0, 8, "APPLEDIT");
    if (setxattr(QFile::encodeName(file).constData(), "user.com.apple.FinderInfo", info.constData(),
                 size_t(info.size()), 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes";
    EXPECT_EQ(PreferencesDialog::CreatorOf(file), "EDIT");
    PreferencesDialog d;
    fw::testing::pushText(file);
    d.FindEditor_Action();
    EXPECT_EQ(d.EditCre->text(), "EDIT");
}

TEST_F(Pref, RealModalLoopEndsOnSaveAndEscape)
{
    fw::testing::setScripted(false);
    for (bool save : {true, false}) {
        auto *d = new PreferencesDialog();
        QTimer::singleShot(0, d, [d, save] {
            if (save)
                QTest::mouseClick(d->Save, Qt::LeftButton);
            else
                QTest::keyClick(d, Qt::Key_Escape);
        });
        d->ShowModal();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->pReturn, save);
        d->Close();
    }
    fw::testing::setScripted(true);
}

// "保存" without a change gives every slot back as it was: no value lands in another's slot.
TEST_F(Pref, SaveWithoutChangesKeepsEverySlot)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, int32_t>> stored;
        bool option;
    };
    const Case cases[] = {
        {"mostly on", {{10, 1}, {20, 1}, {21, 1}, {22, 1}, {26, 2}, {27, 110}, {28, 1}, {29, 1}, {30, 1}, {41, 1}}, false},
        {"mostly off", {{10, 0}, {20, 0}, {21, 0}, {22, 0}, {26, 3}, {27, 1}, {28, 0}, {29, 0}, {30, 0}, {41, 0}}, false},
        {"with Option", {{10, 1}, {20, 1}, {21, 0}, {22, 1}, {26, 0}, {27, 100}, {28, 0}, {29, 1}, {30, 0}, {41, 1}}, true},
    };
    for (const Case &c : cases) {
        app->InitPref();
        fw::KeyState::instance().clear();
        if (c.option)
            fw::KeyState::instance().press(fw::mackey::Option);
        for (const auto &[slot, value] : c.stored)
            app->settings().values[size_t(slot)] = value;
        app->settings().setExportCreator("abcd");
        app->settings().setStartupDocument("Sub:List1");
        app->settings().setDocumentFolder("/home/u/Docs/");
        const auto pref = app->settings().values;
        const auto prefS = app->settings().strings;
        run([&c](PreferencesDialog *d) {
            EXPECT_EQ(d->CheckBox1->isHidden(), !c.option) << c.name;
            d->Save_Action();
            EXPECT_TRUE(d->pReturn) << c.name;
        });
        EXPECT_EQ(app->settings().values, pref) << c.name;
        EXPECT_EQ(app->settings().strings, prefS) << c.name;
    }
}
