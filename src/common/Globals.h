#pragma once
// Application-wide state that outlives any window, the palette, and the small helpers that every
// part of the program shares. The variables are read and written directly by name, on the GUI
// thread only.

#include "common/AppSettings.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

class QWidget;

namespace Globals {

// Result of gCautionDlg.
enum CautionResult : int32_t {
    CautionAlternate = 0, // the alternate button
    CautionCancel = 1,    // the cancel button, Escape, the window's close button
    CautionAction = 2,    // the action (default) button
};

// ---- arrays -------------------------------------------------------------------------------
inline constexpr int kPrefCount = AppSettings::kPrefCount;   // preference slots 0..50
inline constexpr int kPrefSCount = AppSettings::kPrefSCount; // string preference slots 0..20
inline constexpr int kClrCount = AppSettings::kClrCount;     // palette 0..20
inline constexpr int kKeyCount = AppSettings::kKeyCount;     // key table 0..10

// The application's settings: preferences, palette and key table. The application object
// installs the settings it owns; while none is installed, a settings object of this module
// answers. gUseSettings(nullptr) goes back to that one.
AppSettings &gSettings();
void gUseSettings(AppSettings *settings);

// ---- single values ------------------------------------------------------------------------
extern QString gTarget;    // the edition name, "Zudirevivav" in this build
extern QString gListCre;   // "Wvk5"
extern QString gPrefName;  // "Quelmo初期設定"
extern QString gCR;        // one carriage return
extern QString gSp;        // ":"
extern int32_t gYY, gMM, gDD; // the date at start-up
extern int64_t gTic;       // ticks of start-up, then of the last click tested by gDblClick
extern int64_t gTicDbg;    // ticks at the start of application start-up

// Puts every variable back to its first value (the settings in use included). Used at start and
// by tests.
void ResetAll();
// The data steps of the application's value initialisation: creator, folder name, CR, path
// separator, the date of the day, the start ticks and the text converters.
// The menu texts and the application's own counters are the application object's business.
void InitValues();
// The palette entries the program uses (1, 10, 13) in the settings in use.
void InitColor();

// ---- helpers ------------------------------------------------------------------------------
int32_t gConvBI(bool value, bool direct);
bool gConvIB(int32_t value, bool direct);
QString gConvBS(bool value, bool direct);

int32_t gClrCtoI(const QColor &c);
// Only the low 24 bits count: a stored colour number that is negative or too large still gives
// a valid colour.
QColor gClrItoC(int32_t value);
QString gClrCtoH(const QColor &c);

int32_t gBitR(int32_t value, int32_t position, int32_t length);
int32_t gBitW(int32_t value, int32_t position, int32_t length, int32_t field);

int32_t gDayCount(int32_t year, int32_t month);
int32_t gUruu(int32_t year); // 1 in a (Gregorian) leap year, else 0

bool gDblClick(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Whether the file is one of ours. Files here carry no creator and type: a document is known by
// its ".qlm" extension (any case) or by the header bytes it starts with. creator/type name what
// the caller expects, as the stored codes do (gListCre and the document type).
bool gFileMatch(const QString &path, const QString &creator, const QString &type);

// The path text stored in a folder reference, or the input unchanged when it holds none.
QByteArray gAbsPath_ex(const QByteArray &alias);

void gGerFontDescent(const QString &font, int32_t size, int32_t &rowHeight, int32_t &offset);

QString gExtractBody(const QString &name);
void gExtractBodyAndExtn(const QString &name, QString &body, QString &extension);

void gDebugTime(const QString &label);

// ---- confirmation dialogs -----------------------------------------------------------------
// owner: the window the question belongs to (window-modal on it), or null (application-modal).
// dismissed: what Escape and the window's close button answer. The cancel result, except for a
// question whose cancel button performs the action (its action button reads "キャンセル"): its
// caller passes CautionAction, so that dismissing the question declines like "キャンセル".
int32_t gCautionDlg(QWidget *owner, int32_t buttons, const QString &action, const QString &cancel,
                    const QString &alternate, const QString &message, const QString &explanation,
                    int32_t dismissed = CautionCancel);
void gCautionDlg1(QWidget *owner, const QString &message, const QString &explanation);

} // namespace Globals
