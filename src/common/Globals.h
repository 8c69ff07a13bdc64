#pragma once
// The date and clock helpers. The confirmation questions, the value codes, file names and font
// rows have headers of their own (CautionDialog.h, model/ValueCodes.h, FileNames.h,
// FontDescent.h): most files need one of them only, and each is far cheaper to parse than all of
// them together.

#include <QString>
#include <cstdint>

namespace Globals {

int32_t gDayCount(int32_t year, int32_t month);
int32_t gUruu(int32_t year); // 1 in a (Gregorian) leap year, else 0

// In debug mode 2, traces the label with the milliseconds since startTicks.
void gDebugTime(int32_t debugMode, int64_t startTicks, const QString &label);

} // namespace Globals
