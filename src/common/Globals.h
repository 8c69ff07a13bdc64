#pragma once
// Application-wide values that outlive any window, and the date and clock helpers. The variables
// are read and written directly by name, on the GUI thread only. The settings in use, the
// confirmation questions, the value codes, file names and font rows have headers of their own
// (SettingsInUse.h, CautionDialog.h, model/ValueCodes.h, FileNames.h, FontDescent.h): most files need
// one of them only, and each is far cheaper to parse than all of them together.

#include <QString>
#include <cstdint>

namespace Globals {

// ---- single values ------------------------------------------------------------------------
extern QString gListCre;   // "Wvk5"
extern QString gPrefName;  // "Quelmo初期設定"
extern QString gCR;        // one carriage return
extern QString gSp;        // ":"
extern int32_t gYY, gMM, gDD; // the date at start-up
extern int64_t gTic;       // ticks of start-up, then of the last click tested by gDblClick
extern int64_t gTicDbg;    // ticks at the start of application start-up

// Puts every variable back to its first value (the settings in use and the edition included).
// Used at start and by tests.
void ResetAll();
// The data steps of the application's value initialisation: creator, folder name, CR, path
// separator, the date of the day, the start ticks and the text converters.
// The menu texts and the application's own counters are the application object's business.
void InitValues();
// The palette entries the program uses (1, 10, 13) in the settings in use.
void InitColor();

// ---- helpers ------------------------------------------------------------------------------
int32_t gDayCount(int32_t year, int32_t month);
int32_t gUruu(int32_t year); // 1 in a (Gregorian) leap year, else 0

bool gDblClick(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

void gDebugTime(const QString &label);

} // namespace Globals
