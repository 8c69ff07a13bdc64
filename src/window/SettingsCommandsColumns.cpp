// The column settings command and the column-width reset.
#include "window/SettingsCommands.h"

#include "commands/ColumnCommands.h"
#include "common/ColourSwatch.h"
#include "model/ValueCodes.h"
#include "document/settings/ColumnSettingsDialog.h"
#include "document/settings/ColumnWidthDialog.h"
#include "document/settings/SettingsText.h"
#include "fw/core/Val.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"
#include "model/TableModel.h"

#include <algorithm>

using fw::Val;
using settingsText::toInt32;

namespace {

// The dialogs refuse widths outside the range; a caller that passes text itself still gets a
// width the grid can draw.
int32_t widthOf(const QString &text)
{
    return std::clamp(toInt32(Val(text)), settingsText::kMinColumnWidth, settingsText::kMaxColumnWidth);
}

} // namespace

SettingsCommands::ColumnChoice SettingsCommands::columnChoice(int32_t c) const
{
    const ColumnLayout *g = grid();
    ColumnChoice k;
    k.column = c;
    k.heading = g->tableModel().heading(c);
    k.width = g->looks().width[c];
    k.kind = int32_t(g->looks().kind[c]);
    k.align = int32_t(g->looks().align[c]);
    k.decimals = g->looks().decimals[c];
    k.autoDecimals = g->looks().autoDecimals[c];
    k.bold = g->looks().bold[c];
    k.italic = g->looks().italic[c];
    k.underline = g->looks().underline[c];
    k.colour = Globals::colourToCode(g->looks().colors[c]);
    return k;
}

void SettingsCommands::applyColumn(const ColumnChoice &k)
{
    applyColumn(k, ColumnClearing::Nothing);
}

void SettingsCommands::applyColumn(const ColumnChoice &k, ColumnClearing clearing)
{
    ColumnLayout *g = grid();
    const int32_t c = k.column;
    if (!g || c < 0 || c >= g->describedColumns())
        return;
    commands::ColumnSettings s;
    s.heading = k.heading;
    s.look = {Globals::colourFromCode(k.colour), model::cellAlignFromCode(k.align), k.bold, k.underline, k.italic, k.width, k.decimals,
              k.autoDecimals, model::columnKindFromCode(k.kind)};
    s.clear = clearing == ColumnClearing::Texts   ? commands::ColumnSettings::Clear::Texts
              : clearing == ColumnClearing::Marks ? commands::ColumnSettings::Clear::Marks
                                                  : commands::ColumnSettings::Clear::Nothing;
    // The grid, a view of the table, puts the new looks on the column's cells and draws them.
    commands::applyColumnSettings(g->tableModel(), c, s);
}

namespace {

ColumnSettingsDialog::Settings dialogSettingsOf(const SettingsCommands::ColumnChoice &k)
{
    ColumnSettingsDialog::Settings s;
    s.column = k.column;
    s.heading = k.heading;
    s.width = k.width;
    s.kind = k.kind;
    s.align = k.align;
    s.decimals = k.decimals;
    s.autoDecimals = k.autoDecimals;
    s.bold = k.bold;
    s.italic = k.italic;
    s.underline = k.underline;
    s.colour = k.colour;
    return s;
}

SettingsCommands::ColumnChoice columnChoiceOf(const ColumnSettingsDialog::Settings &s)
{
    SettingsCommands::ColumnChoice k;
    k.column = s.column;
    k.heading = s.heading;
    k.width = s.width;
    k.kind = s.kind;
    k.align = s.align;
    k.decimals = s.decimals;
    k.autoDecimals = s.autoDecimals;
    k.bold = s.bold;
    k.italic = s.italic;
    k.underline = s.underline;
    k.colour = s.colour;
    return k;
}

SettingsCommands::ColumnClearing columnClearingOf(ColumnSettingsDialog::Clearing c)
{
    switch (c) {
    case ColumnSettingsDialog::Clearing::Texts: return SettingsCommands::ColumnClearing::Texts;
    case ColumnSettingsDialog::Clearing::Marks: return SettingsCommands::ColumnClearing::Marks;
    case ColumnSettingsDialog::Clearing::Nothing: break;
    }
    return SettingsCommands::ColumnClearing::Nothing;
}

} // namespace

std::optional<SettingsCommands::ColumnChoice> SettingsCommands::showColumnSettingsDialog()
{
    // The header's double click can come with no column selected: nothing to set then.
    const int32_t c = selectedColumn();
    if (c < 0)
        return std::nullopt;
    // Both grids keep the same column settings, so the width and the kind are offered for a
    // multi-line column as well, and the kind questions look into its cells.
    const auto columnHolds = [g = grid(), c](bool marks) {
        if (!g || c >= g->tableModel().columns())
            return false;
        const int rows = g->tableModel().rows();
        for (int row = 0; row < rows; ++row)
            if (marks ? g->tableModel().check(row, c) : !g->grid().shownCellText(row, c).isEmpty())
                return true;
        return false;
    };
    const std::optional<ColumnSettingsDialog::Answer> answer =
        ColumnSettingsDialog::ask(dialogSettingsOf(columnChoice(c)), columnHolds, ownerWindow());
    if (!answer)
        return std::nullopt;
    const ColumnChoice chosen = columnChoiceOf(answer->settings);
    // The content the new kind cannot show goes with the column's new settings, in one change of
    // the table: memory running out while it goes leaves the column as it was.
    applyColumn(chosen, columnClearingOf(answer->clearing));
    return chosen;
}

void SettingsCommands::applyColumnSettingsDialogWidth(int32_t column)
{
    ColumnSettingsDialog *d = ColumnSettingsDialog::Live();
    ColumnLayout *g = grid();
    if (!d || !g || column < 0 || column >= g->describedColumns())
        return;
    setColumnWidth(column, widthOf(d->typedWidth()));
}

void SettingsCommands::setColumnWidth(int32_t column, int32_t width)
{
    commands::setColumnWidth(grid()->tableModel(), column, width);
}

std::optional<int32_t> SettingsCommands::resetColumnWidths()
{
    ColumnLayout *g = grid();
    if (!g)
        return std::nullopt;
    const int32_t c = g->selectedColumn();
    const std::optional<QString> typed = ColumnWidthDialog::ask(
        c < 0 || c >= g->looks().width.size() ? QStringLiteral("100") : QString::number(g->looks().width[c]),
        ownerWindow());
    if (typed && setAllColumnWidths(*typed))
        return widthOf(*typed);
    return std::nullopt;
}

bool SettingsCommands::setAllColumnWidths(const QString &widthText)
{
    ColumnLayout *g = grid();
    if (!g)
        return false;
    // The list is built from the widths themselves, so that the grid draws what the header
    // shows ("50%" is 50 pixels in both), and the total and the scroll range follow.
    commands::setAllWidths(g->tableModel(), widthOf(widthText));
    if (ColumnHeader *h = header())
        h->drawHeadings();
    return true;
}
