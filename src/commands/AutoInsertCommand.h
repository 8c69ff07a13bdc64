#pragma once
// The automatic insertion without a window: one column's rows filled with counted numbers, dates,
// weekday names or one text. It runs in one model::Transaction: the views hear it once, and a fill
// stopped by the person (goOn answering false) or by memory running out leaves every cell and the
// table's stamp as they were. Memory running out is passed on (std::bad_alloc) for the window to
// report.

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <functional>

namespace model {
class TableModel;
}

namespace commands {

// What to fill, as the automatic insertion dialog answers it.
struct AutoInsertion {
    enum class Kind { Numbers = 1,  // start, start + step, ... (32-bit, wrapping)
                      MonthDay,     // month separator2 day, counting days from year/month/day
                      YearMonthDay, // year separator1 month separator2 day
                      Weekdays,     // 日, 月, ... from firstWeekday (0 = 日), with 曜日 when asked
                      Text };       // one text, in every row or only the empty ones
    Kind kind = Kind::Numbers;
    int column = 0;
    // Rows outside the table are left out; an empty range fills nothing.
    int firstRow = 0;
    int lastRow = -1;
    int32_t start = 0;
    int32_t step = 1;
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    QString separator1;
    QString separator2;
    bool leadingZeros = false; // a month or day up to 9 written with a 0 in front
    int32_t firstWeekday = 0;  // outside 0..6: no name until the count wraps to 0
    bool weekdaySuffix = false;
    QString text;
    bool onlyEmpty = false;
};

// The cells of the insertion written. goOn is asked now and then (rows done of the range); false
// stops it with every cell as before. False: stopped, or the column is not in the table.
bool autoInsert(model::TableModel &t, const AutoInsertion &a,
                const std::function<bool(qint64 done, qint64 total)> &goOn = {});

// The day after year/month/day (a month of 0 or above 12 has no days: the count goes on from 1 of
// the next month), in 32-bit arithmetic that wraps.
void nextInsertionDay(int32_t &year, int32_t &month, int32_t &day);

} // namespace commands
