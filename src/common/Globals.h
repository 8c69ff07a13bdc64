#pragma once
// The date and clock helpers. The confirmation questions, the value codes, file names and font
// rows have headers of their own (CautionDialog.h, model/ValueCodes.h, FileNames.h,
// FontDescent.h): most files need one of them only, and each is far cheaper to parse than all of
// them together.

#include <QString>
#include <cstdint>

namespace Globals {

// The days of a month (1..12) by the Gregorian rule; 0 for a month out of range.
int32_t daysInMonth(int32_t year, int32_t month);
bool isLeapYear(int32_t year); // by the Gregorian rule

// In debug mode 2, traces the label with the milliseconds since startTicks.
void gDebugTime(int32_t debugMode, int64_t startTicks, const QString &label);

} // namespace Globals
