#include "common/Globals.h"

#include "common/TextEnco.h"
#include "fw/KeyMap.h"
#include "fw/Ticks.h"

#include <QDate>

namespace Globals {

std::array<int32_t, kPrefCount> gPref{};
std::array<QString, kPrefSCount> gPrefS;
std::array<QColor, kClrCount> gClr;
QList<std::array<int32_t, 2>> gMenuStat;
std::array<QString, kKeyCount> gKeyItem;
std::array<int32_t, kKeyCount> gKeyCode{};

QString gTarget;
QString gListCre;
QString gPrefName;
QString gCR;
QString gSp;
int32_t gYY = 0, gMM = 0, gDD = 0;
int64_t gTic = 0;
int64_t gTicDbg = 0;
QString gPgSet;
bool gFindNext = false;

void ResetAll()
{
    gPref.fill(0);
    gPrefS.fill(QString());
    gClr.fill(QColor(0, 0, 0));
    gMenuStat = QList<std::array<int32_t, 2>>(kMenuStatRows, std::array<int32_t, 2>{0, 0});
    gKeyItem.fill(QString());
    gKeyCode.fill(0);
    gTarget.clear();
    gListCre.clear();
    gPrefName.clear();
    gCR.clear();
    gSp.clear();
    gYY = gMM = gDD = 0;
    gTic = 0;
    gTicDbg = 0;
    gPgSet.clear();
    gFindNext = false;
}

namespace {
// The arrays exist, in their first state, before anything else runs.
const bool g_initialised = (ResetAll(), true);
} // namespace

void InitValues()
{
    gListCre = QStringLiteral("Wvk5");
    gPrefName = QStringLiteral("Quelmo初期設定");
    gCR = QString(QChar(13));
    gSp = QStringLiteral(":");
    const QDate today = QDate::currentDate();
    gYY = today.year();
    gMM = today.month();
    gDD = today.day();
    gTic = fw::Ticks();
    TextEnco::gEncInit();
    fw::KeyState::install(); // key state is tracked from the first key event on
}

void InitColor()
{
    gClr[1] = QColor(0x00, 0x00, 0x00);
    gClr[10] = QColor(0x7F, 0x7F, 0x7F);
    gClr[13] = QColor(0xED, 0xF3, 0xFE);
}

} // namespace Globals
