/*
 * Holds the program-wide values: the settings in use (an injected object or a file-local default),
 * a few strings, the start date and the start ticks. ResetAll puts them all in their first state
 * and also runs during static initialisation. InitValues fills them at start-up, and InitColor
 * sets the palette of whichever settings object is in use.
 */
#include "common/Globals.h"
#include "common/AppHost.h"
#include "common/SettingsInUse.h"

#include "common/JapaneseEncodings.h"
#include "fw/FileDialog.h"
#include "fw/KeyMap.h"
#include "fw/Ticks.h"

#include <QDate>

namespace Globals {

namespace {
AppSettings g_ownSettings;
AppSettings *g_settings = nullptr;
} // namespace

AppSettings &gSettings()
{
    // Until gUseSettings hands over another object, and again after it is given null, the
    // file-local settings are used.
    return g_settings ? *g_settings : g_ownSettings;
}

void gUseSettings(AppSettings *settings)
{
    g_settings = settings;
}

QString gListCre;
QString gPrefName;
QString gCR;
QString gSp;
int32_t gYY = 0, gMM = 0, gDD = 0;
int64_t gTic = 0;
int64_t gTicDbg = 0;

void ResetAll()
{
    // Assigning a fresh AppSettings resets whichever settings object is in use, including an
    // injected one.
    gSettings() = AppSettings{};
    AppHost::useEdition(std::nullopt);
    gListCre.clear();
    gPrefName.clear();
    gCR.clear();
    gSp.clear();
    gYY = gMM = gDD = 0;
    gTic = 0;
    gTicDbg = 0;
    fw::forgetChosenFolder();
}

namespace {
// The arrays exist, in their first state, before anything else runs.
const bool g_initialised = (ResetAll(), true);
} // namespace

void InitValues()
{
    gListCre = QStringLiteral("Wvk5");
    gPrefName = QStringLiteral("Quelmo初期設定");
    // gCR holds a single carriage-return character (code 13).
    gCR = QString(QChar(13));
    gSp = QStringLiteral(":");
    const QDate today = QDate::currentDate();
    gYY = today.year();
    gMM = today.month();
    gDD = today.day();
    gTic = fw::Ticks();
    JapaneseEncodings::gEncInit();
    fw::KeyState::install(); // key state is tracked from the first key event on
}

void InitColor()
{
    gSettings().initPalette();
}

} // namespace Globals
