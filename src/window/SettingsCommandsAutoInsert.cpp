// The automatic insertion: its dialog road, the overwrite question and the five kinds of fill,
// which the table document runs (commands::autoInsert).
#include "window/SettingsCommands.h"

#include "commands/AutoInsertCommand.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "document/settings/AutoInsertDialog.h"
#include "document/settings/SettingsText.h"
#include "fw/Val.h"
#include "grid/ColumnLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

using settingsText::toInt32;
using fw::Val;

namespace {

// The rows of a range that exist in the grid, and whether the column does.
struct Span {
    int32_t first = 0;
    int32_t last = -1;
};

Span within(const ColumnLayout *g, int32_t column, int32_t firstRow, int32_t lastRow)
{
    Span s;
    if (!g || column < 0 || column >= g->tableModel().columns())
        return s;
    s.first = std::max(0, firstRow);
    s.last = std::min(lastRow, int32_t(g->tableModel().rows()) - 1);
    return s;
}

} // namespace

std::optional<SettingsCommands::Insertion> SettingsCommands::ShowRowInsDlg(int32_t firstRow, int32_t lastRow)
{
    ColumnLayout *g = grid();
    // Without a selected column there is nothing to fill (the menu item is off then; the header's
    // context menu may still get here).
    if (!g || !g->hasColumns() || g->selectedColumn() < 0 || g->selectedColumn() >= g->tableModel().columns())
        return std::nullopt;
    AutoInsertDialog *d = AutoInsertDialog::Instance();
    const int32_t column = g->selectedColumn();
    d->ColNo->setText(QString::number(int64_t(column) + 1));
    d->EditField1->setText(QString::number(int64_t(firstRow) + 1));
    d->EditField2->setText(QString::number(int64_t(lastRow) + 1));
    d->pRowCount = g->tableModel().rows();
    d->EditField21->setText(QString::number(Globals::gYY));
    d->EditField23->setText(QString::number(Globals::gMM));
    d->EditField25->setText(QString::number(Globals::gDD));
    d->ShowModal();
    std::optional<Insertion> filled;
    if (d->pReturn) {
        const int32_t col = g->selectedColumn();
        // Typed rows outside the grid are brought back to its rows; what remains may be empty.
        const Span rows = within(g, col, toInt32(Val(d->EditField1->text()) - 1),
                                 toInt32(Val(d->EditField2->text()) - 1));
        const bool columnExists = col >= 0 && col < g->tableModel().columns() && g->hasColumns();
        if (columnExists && ShowRowInsDlg2(col, rows.first, rows.last)) {
            const int32_t kind = d->selectedKind();
            switch (kind) {
            case 2:
                ShowRowIns2(col, rows.first, rows.last, d->EditField21->text(), d->EditField23->text(),
                            d->EditField24->text(), d->EditField25->text(), d->CheckBox2->isChecked());
                break;
            case 3:
                ShowRowIns3(col, rows.first, rows.last, d->EditField21->text(), d->EditField22->text(),
                            d->EditField23->text(), d->EditField24->text(), d->EditField25->text(),
                            d->CheckBox2->isChecked());
                break;
            case 4:
                ShowRowIns4(col, rows.first, rows.last, d->PopupMenu1->currentIndex(),
                            d->CheckBox1->isChecked());
                break;
            case 5:
                ShowRowIns5(col, rows.first, rows.last, d->EditField31->text(), d->CheckBox3->isChecked());
                break;
            default:
                ShowRowIns1(col, rows.first, rows.last, toInt32(Val(d->EditField11->text())),
                            toInt32(Val(d->EditField12->text())));
                break;
            }
            filled = Insertion{col, rows.first, rows.last, kind >= 2 && kind <= 5 ? kind : 1};
        }
    }
    d->Close();
    return filled;
}

bool SettingsCommands::ShowRowInsDlg2(int32_t column, int32_t firstRow, int32_t lastRow)
{
    const ColumnLayout *g = grid();
    const Span rows = within(g, column, firstRow, lastRow);
    bool filled = false;
    for (int32_t row = rows.first; row <= rows.last && !filled; ++row)
        filled = !g->grid().shownCellText(row, column).isEmpty();
    if (!filled)
        return true;
    bool show = false;
    QWidget *owner = messageOwner(show);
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
    if (!g)
        return;
    a.column = column;
    a.firstRow = firstRow;
    a.lastRow = lastRow;
    commands::autoInsert(g->tableModel(), a);
}

} // namespace

void SettingsCommands::ShowRowIns1(int32_t column, int32_t firstRow, int32_t lastRow, int32_t start,
                                   int32_t step)
{
    commands::AutoInsertion a;
    a.kind = commands::AutoInsertion::Kind::Numbers;
    a.start = start;
    a.step = step;
    runAutoInsertion(grid(), a, column, firstRow, lastRow);
}

void SettingsCommands::ShowRowIns2(int32_t column, int32_t firstRow, int32_t lastRow,
                                   const QString &year, const QString &month, const QString &separator,
                                   const QString &day, bool leadingZeros)
{
    commands::AutoInsertion a;
    a.kind = commands::AutoInsertion::Kind::MonthDay;
    a.year = toInt32(Val(year));
    a.month = toInt32(Val(month));
    a.day = toInt32(Val(day));
    a.separator2 = separator;
    a.leadingZeros = leadingZeros;
    runAutoInsertion(grid(), a, column, firstRow, lastRow);
}

void SettingsCommands::ShowRowIns3(int32_t column, int32_t firstRow, int32_t lastRow,
                                   const QString &year, const QString &separator1, const QString &month,
                                   const QString &separator2, const QString &day, bool leadingZeros)
{
    commands::AutoInsertion a;
    a.kind = commands::AutoInsertion::Kind::YearMonthDay;
    a.year = toInt32(Val(year));
    a.month = toInt32(Val(month));
    a.day = toInt32(Val(day));
    a.separator1 = separator1;
    a.separator2 = separator2;
    a.leadingZeros = leadingZeros;
    runAutoInsertion(grid(), a, column, firstRow, lastRow);
}

void SettingsCommands::ShowRowIns4(int32_t column, int32_t firstRow, int32_t lastRow,
                                   int32_t firstWeekday, bool suffix)
{
    commands::AutoInsertion a;
    a.kind = commands::AutoInsertion::Kind::Weekdays;
    a.firstWeekday = firstWeekday;
    a.weekdaySuffix = suffix;
    runAutoInsertion(grid(), a, column, firstRow, lastRow);
}

void SettingsCommands::ShowRowIns5(int32_t column, int32_t firstRow, int32_t lastRow,
                                   const QString &text, bool onlyEmpty)
{
    commands::AutoInsertion a;
    a.kind = commands::AutoInsertion::Kind::Text;
    a.text = text;
    a.onlyEmpty = onlyEmpty;
    runAutoInsertion(grid(), a, column, firstRow, lastRow);
}

void SettingsCommands::ShowRowIns32(int32_t &year, int32_t &month, int32_t &day)
{
    commands::nextInsertionDay(year, month, day);
}
