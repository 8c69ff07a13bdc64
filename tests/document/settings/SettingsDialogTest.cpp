// What the four settings dialogs share: Return confirms, Escape and the close box cancel, and
// every use starts from the layout.
#include "document/settings/ListWinColIns.h"
#include "document/settings/ListWinColInfo.h"
#include "document/settings/ListWinColW.h"
#include "document/settings/ListWinPref.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct DialogCase {
    const char *name;
    std::function<SettingsDialog *()> make;
};

const DialogCase kDialogs[] = {
    {"ListWinPref", [] { return static_cast<SettingsDialog *>(ListWinPref::Instance()); }},
    {"ListWinColInfo", [] { return static_cast<SettingsDialog *>(ListWinColInfo::Instance()); }},
    {"ListWinColIns", [] { return static_cast<SettingsDialog *>(ListWinColIns::Instance()); }},
    {"ListWinColW", [] { return static_cast<SettingsDialog *>(ListWinColW::Instance()); }},
};

class Dialogs : public testing::TestWithParam<DialogCase> {};

TEST_P(Dialogs, ReturnConfirmsEscapeAndCloseCancel)
{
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
        SettingsDialog *d = GetParam().make();
        EXPECT_EQ(d->objectName(), QString::fromLatin1(GetParam().name));
        d->pReturn = !w.confirmed;
        fw::testing::pushAct([&](QWidget *) {
            d->show();
            QApplication::processEvents();
            w.act(d);
        });
        d->ShowModal();
        EXPECT_EQ(d->pReturn, w.confirmed) << w.how;
        EXPECT_FALSE(d->isVisible()) << w.how;
        EXPECT_EQ(fw::testing::asked().last().kind, QStringLiteral("dialog:") + GetParam().name);
        d->Close();
        SettingsDialog *next = GetParam().make();
        EXPECT_NE(next, d);
        EXPECT_FALSE(next->pReturn);
        next->Close();
        QApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(All, Dialogs, testing::ValuesIn(kDialogs),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
