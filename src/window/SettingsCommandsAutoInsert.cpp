// The automatic insertion: its dialog road, the overwrite question and the five kinds of fill,
// which the table document runs (commands::autoInsert).
#include "window/SettingsCommands.h"

#include "commands/AutoInsertCommand.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "document/settings/AutoInsertDialog.h"
#include "document/settings/SettingsText.h"
#include "fw/core/Val.h"
#include "grid/ColumnLayout.h"
#include "model/TableModel.h"

#include <algorithm>

using fw::Val;
using settingsText::toInt32;

namespace {

// The rows of a range that exist in the grid, and whether the column does.
struct Span {
    // The defaults make an empty span: a loop running from first while row <= last does nothing.
    int32_t first = 0;
    int32_t last = -1;
};

// Without a grid, or with a column outside the table's columns, the span stays empty. Otherwise
// the rows are clamped to the table. With 10 rows, -3..50 becomes 0..9. A range that lies wholly
// past the end, such as 12..15 in 10 rows, becomes 12..9 and stays empty.
Span within(const ColumnLayout *g, int32_t column, int32_t firstRow, int32_t lastRow)
{
    Span s;
    if (!g || column < 0 || column >= g->tableModel().columns())
        return s;
    // Only the ends are clamped; a first row above the last row is kept as it is and yields no
    // rows.
    s.first = std::max(0, firstRow);
    s.last = std::min(lastRow, int32_t(g->tableModel().rows()) - 1);
    return s;
}

} // namespace

std::optional<SettingsCommands::Insertion> SettingsCommands::openAutoInsertDialog(int32_t firstRow,
                                                                                  int32_t lastRow)
{
    ColumnLayout *g = grid();
    // Without a selected column there is nothing to fill (the menu item is off then; the header's
    // context menu may still get here).
    if (!g || !g->hasColumns() || g->selectedColumn() < 0 || g->selectedColumn() >= g->tableModel().columns())
        return std::nullopt;
    // The preset carries the rows as the caller gave them, unclamped, with the row count and the
    // start date split into year, month and day.
    AutoInsertDialog::Preset preset;
    preset.column = g->selectedColumn();
    preset.firstRow = firstRow;
    preset.lastRow = lastRow;
    preset.rowCount = g->tableModel().rows();
    preset.year = view_.startDate.year();
    preset.month = view_.startDate.month();
    preset.day = view_.startDate.day();
    const std::optional<AutoInsertDialog::Answer> a = AutoInsertDialog::Ask(preset, ownerWindow());
    if (!a)
        return std::nullopt;
    // The column is read from the grid again after the modal dialog, and it is checked again
    // before anything is filled.
    const int32_t col = g->selectedColumn();
    // Typed rows outside the grid are brought back to its rows; what remains may be empty.
    const Span rows = within(g, col, a->firstRow, a->lastRow);
    const bool columnExists = col >= 0 && col < g->tableModel().columns() && g->hasColumns();
    // A refused overwrite ends the command just like a cancel, and nothing is filled.
    if (!columnExists || !confirmOverwrite(col, rows.first, rows.last))
        return std::nullopt;
    // Kinds 2 to 5 choose their own fill; any other kind the dialog returns fills numbers.
    switch (a->kind) {
    case 2:
        insertMonthDays(col, rows.first, rows.last, a->year, a->month, a->monthDaySeparator, a->day,
                        a->leadingZeros);
        break;
    case 3:
        insertDates(col, rows.first, rows.last, a->year, a->yearMonthSeparator, a->month,
                    a->monthDaySeparator, a->day, a->leadingZeros);
        break;
    case 4:
        insertWeekdays(col, rows.first, rows.last, a->firstWeekday, a->weekdaySuffix);
        break;
    case 5:
        insertText(col, rows.first, rows.last, a->text, a->onlyEmpty);
        break;
    default:
        insertNumbers(col, rows.first, rows.last, a->start, a->step);
        break;
    }
    // The reported kind follows the switch above: a kind outside 2..5, such as 7, is reported as 1
    // (numbers).
    return Insertion{col, rows.first, rows.last, a->kind >= 2 && a->kind <= 5 ? a->kind : 1};
}

// The check looks only at rows that exist. A missing grid or an out-of-range column gives an empty
// span, so the answer is yes without asking.
bool SettingsCommands::confirmOverwrite(int32_t column, int32_t firstRow, int32_t lastRow)
{
    const ColumnLayout *g = grid();
    const Span rows = within(g, column, firstRow, lastRow);
    bool filled = false;
    // The loop stops at the first cell whose shown text is not empty.
    for (int32_t row = rows.first; row <= rows.last && !filled; ++row)
        filled = !g->grid().shownCellText(row, column).isEmpty();
    if (!filled)
        return true;
    bool show = false;
    QWidget *owner = messageOwner(show);
    // When the edition shows no messages, filled rows are never overwritten, because the question
    // cannot be asked.
    if (!show)
        return false;
    // "キャンセル" is the default and declines; so do Escape and the close box.
    const int32_t r = Globals::gAskCaution(
        owner, 2, QStringLiteral("キャンセル"), QStringLiteral("実行"), QString(),
        QStringLiteral("既に文字列がセットされています。それでも実行しますか？"),
        QStringLiteral("実行すると既存の文字列はクリアされ、挿入文字列に置き換わります。"),
        Globals::CautionAction);
    return r == Globals::CautionCancel;
}

namespace {

// The column's rows first..last filled as the insertion says; the grid follows from the table's
// notification, once.
void runAutoInsertion(ColumnLayout *g, commands::AutoInsertion a, int32_t column, int32_t firstRow,
                      int32_t lastRow)
{
    // The AutoInsertion is taken by value, so the column and rows set below override whatever the
    // caller left in its copy.
    if (!g)
        return;
    a.column = column;
    a.firstRow = firstRow;
    a.lastRow = lastRow;
    commands::autoInsert(g->tableModel(), a);
}

} // namespace

// Start and step go through unchanged; any clamping of the rows happens in commands::autoInsert,
// not here.
void SettingsCommands::insertNumbers(int32_t column, int32_t firstRow, int32_t lastRow, int32_t start,
                                     int32_t step)
{
    commands::AutoInsertion a;
    a.kind = commands::AutoInsertion::Kind::Numbers;
    a.start = start;
    a.step = step;
    runAutoInsertion(grid(), a, column, firstRow, lastRow);
}

void SettingsCommands::insertMonthDays(int32_t column, int32_t firstRow, int32_t lastRow,
                                       const QString &year, const QString &month, const QString &separator,
                                       const QString &day, bool leadingZeros)
{
    commands::AutoInsertion a;
    a.kind = commands::AutoInsertion::Kind::MonthDay;
    // Each date part is typed text: fw::Val reads it as a number, and toInt32 turns that number
    // into the field.
    a.year = toInt32(Val(year));
    a.month = toInt32(Val(month));
    a.day = toInt32(Val(day));
    // Month and day use only separator2; separator1 keeps its default for this kind.
    a.separator2 = separator;
    a.leadingZeros = leadingZeros;
    runAutoInsertion(grid(), a, column, firstRow, lastRow);
}

void SettingsCommands::insertDates(int32_t column, int32_t firstRow, int32_t lastRow,
                                   const QString &year, const QString &separator1, const QString &month,
                                   const QString &separator2, const QString &day, bool leadingZeros)
{
    commands::AutoInsertion a;
    a.kind = commands::AutoInsertion::Kind::YearMonthDay;
    a.year = toInt32(Val(year));
    a.month = toInt32(Val(month));
    a.day = toInt32(Val(day));
    // separator1 goes between year and month, and separator2 between month and day.
    a.separator1 = separator1;
    a.separator2 = separator2;
    a.leadingZeros = leadingZeros;
    runAutoInsertion(grid(), a, column, firstRow, lastRow);
}

void SettingsCommands::insertWeekdays(int32_t column, int32_t firstRow, int32_t lastRow,
                                      int32_t firstWeekday, bool suffix)
{
    commands::AutoInsertion a;
    a.kind = commands::AutoInsertion::Kind::Weekdays;
    // The weekday index goes through unchecked; with suffix set, the names carry 曜日.
    a.firstWeekday = firstWeekday;
    a.weekdaySuffix = suffix;
    runAutoInsertion(grid(), a, column, firstRow, lastRow);
}

void SettingsCommands::insertText(int32_t column, int32_t firstRow, int32_t lastRow,
                                  const QString &text, bool onlyEmpty)
{
    commands::AutoInsertion a;
    a.kind = commands::AutoInsertion::Kind::Text;
    a.text = text;
    // With onlyEmpty, the text fills only the rows that are empty; otherwise it fills every row in
    // the range.
    a.onlyEmpty = onlyEmpty;
    runAutoInsertion(grid(), a, column, firstRow, lastRow);
}
