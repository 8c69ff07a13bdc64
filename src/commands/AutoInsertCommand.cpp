/*
 * Fills one column's rows, clamped to the table, with counted numbers, dates, weekday names or one
 * text. Every write goes through a model::CellRollback inside a model::Transaction. A goOn answer
 * of false throws AutoInsertStopped out of the cells' scope, so the change is never committed.
 */
#include "commands/AutoInsertCommand.h"

#include "model/CellRollback.h"
#include "model/TableModel.h"
#include "model/Transaction.h"

#include <algorithm>

namespace commands {

namespace {

// Thrown inside the cells' roll-back when goOn says stop, so that it puts the cells back.
struct AutoInsertStopped {};

// Months outside 1..12 get 0 days. For February, 1900 gives 28 and 2000 gives 29.
int32_t autoInsertDaysIn(int32_t year, int32_t month)
{
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    case 2: return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default: return 0;
    }
}

QString autoInsertTwoDigits(int32_t v, bool leadingZeros)
{
    // Only numbers up to 9 take a "0" in front; 0 itself becomes "00".
    return (leadingZeros && v <= 9 ? QStringLiteral("0") : QString()) + QString::number(v);
}

// How often goOn is asked: a row's write is cheap, a call to the window is not.
constexpr int kAutoInsertRowsPerAsk = 4096;

} // namespace

// Worked example: 2024/2/29 steps to day 30, which is over February's 29 days, so it becomes
// 2024/3/1. A month of 0 has 0 days, so any day moves on to day 1 of month 1.
void nextInsertionDay(int32_t &year, int32_t &month, int32_t &day)
{
    // Adding through uint32_t wraps at the 32-bit end instead of overflowing a signed int.
    day = int32_t(uint32_t(day) + 1u);
    if (autoInsertDaysIn(year, month) < day) {
        day = 1;
        month = int32_t(uint32_t(month) + 1u);
        if (month > 12) {
            year = int32_t(uint32_t(year) + 1u);
            month = 1;
        }
    }
}

bool autoInsert(model::TableModel &t, const AutoInsertion &a, const std::function<bool(qint64, qint64)> &goOn)
{
    if (a.column < 0 || a.column >= t.columns())
        return false;
    // A firstRow above the clamped lastRow leaves the loop empty and total at 0.
    const int first = std::max(0, a.firstRow);
    const int last = std::min(a.lastRow, t.rows() - 1);
    static const QString names[7] = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                                     QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                                     QStringLiteral("土")};
    model::Transaction change(t);
    try {
        model::CellRollback cells(t);
        int32_t value = a.start;
        int32_t y = a.year, m = a.month, d = a.day;
        int32_t weekday = a.firstWeekday;
        QString text = a.kind == AutoInsertion::Kind::Text ? a.text : QString();
        // Counted in 64 bits, so a range across the whole int span cannot overflow.
        const qint64 total = qint64(last) - first + 1;
        for (int row = first; row <= last; ++row) {
            // Asked at rows 0, 4096, 8192, … of the range, with the rows done so far.
            if (goOn && (row - first) % kAutoInsertRowsPerAsk == 0 && !goOn(row - first, total))
                throw AutoInsertStopped();
            switch (a.kind) {
            case AutoInsertion::Kind::Numbers:
                cells.setText(row, a.column, QString::number(value));
                // Plain 32-bit stepping: a sequence that passes the end of the range wraps around.
                value = int32_t(uint32_t(value) + uint32_t(a.step));
                break;
            case AutoInsertion::Kind::MonthDay:
                cells.setText(row, a.column, autoInsertTwoDigits(m, a.leadingZeros) + a.separator2 + autoInsertTwoDigits(d, a.leadingZeros));
                nextInsertionDay(y, m, d);
                break;
            case AutoInsertion::Kind::YearMonthDay:
                cells.setText(row, a.column,
                              QString::number(y) + a.separator1 + autoInsertTwoDigits(m, a.leadingZeros) + a.separator2 + autoInsertTwoDigits(d, a.leadingZeros));
                nextInsertionDay(y, m, d);
                break;
            case AutoInsertion::Kind::Weekdays:
                // An out-of-range weekday keeps the previous text, empty at first. Starting at 9
                // leaves one row empty, then the count wraps to 0 (日). Starting at -2 leaves two
                // rows empty.
                if (weekday >= 0 && weekday <= 6) {
                    text = names[weekday];
                    if (a.weekdaySuffix)
                        text += QStringLiteral("曜日");
                }
                cells.setText(row, a.column, text);
                if (++weekday >= 7)
                    weekday = 0;
                break;
            case AutoInsertion::Kind::Text:
                // Reads the cell's current text, so a cell already filled keeps its value.
                if (!a.onlyEmpty || t.textView(row, a.column).isEmpty())
                    cells.setText(row, a.column, text);
                break;
            }
        }
        // A last ask with done equal to total, which can still stop the whole fill.
        if (goOn && total > 0 && !goOn(total, total))
            throw AutoInsertStopped();
    } catch (const AutoInsertStopped &) {
        return false;
    }
    // Reached only when no AutoInsertStopped was thrown.
    change.commit();
    return true;
}

} // namespace commands
