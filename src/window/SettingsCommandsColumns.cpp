// The column settings command and the column-width reset.
#include "window/SettingsCommands.h"

#include "commands/ColumnCommands.h"
#include "common/ColourSwatch.h"
#include "model/ValueCodes.h"
#include "document/settings/ColumnSettingsDialog.h"
#include "document/settings/ColumnWidthDialog.h"
#include "document/settings/SettingsText.h"
#include "fw/Val.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>

using settingsText::toInt32;
using fw::Val;

namespace {

// The dialogs refuse widths outside the range; a caller that passes text itself still gets a
// width the grid can draw.
int32_t widthOf(const QString &text)
{
    return std::clamp(toInt32(Val(text)), settingsText::kMinColumnWidth, settingsText::kMaxColumnWidth);
}

const char *kindWord(int32_t kind)
{
    switch (kind) {
    case 0: return "text";
    case 1: return "check";
    case 2: return "url";
    default: return "";
    }
}

} // namespace

SettingsCommands::ColumnChoice SettingsCommands::columnChoice(int32_t c) const
{
    const ColumnLayout *g = grid();
    ColumnChoice k;
    k.column = c;
    k.heading = g->tableModel().heading(c);
    k.width = g->looks().width[c];
    k.kind = g->looks().kind[c];
    k.align = g->looks().align[c];
    k.decimals = g->looks().decimals[c];
    k.autoDecimals = g->looks().autoDecimals[c];
    k.bold = g->looks().bold[c];
    k.italic = g->looks().italic[c];
    k.underline = g->looks().underline[c];
    k.colour = Globals::gClrCtoI(g->looks().colors[c]);
    return k;
}

void SettingsCommands::applyColumn(const ColumnChoice &k)
{
    applyColumn(k, 0);
}

void SettingsCommands::applyColumn(const ColumnChoice &k, int32_t clearing)
{
    ColumnLayout *g = grid();
    const int32_t c = k.column;
    if (!g || c < 0 || c >= g->describedColumns())
        return;
    commands::ColumnSettings s;
    s.heading = k.heading;
    s.look = {Globals::gClrItoC(k.colour), k.align, k.bold, k.underline, k.italic, k.width, k.decimals,
              k.autoDecimals, k.kind};
    s.clear = clearing == 1   ? commands::ColumnSettings::Clear::Texts
              : clearing == 2 ? commands::ColumnSettings::Clear::Marks
                              : commands::ColumnSettings::Clear::Nothing;
    // The grid, a view of the table, puts the new looks on the column's cells and draws them.
    commands::applyColumnSettings(g->tableModel(), c, s);
}

std::optional<SettingsCommands::ColumnChoice> SettingsCommands::ShowRowInfoDlg()
{
    // The header's double click can come with no column selected: nothing to set then.
    const int32_t c = selectedColumn();
    if (c < 0)
        return std::nullopt;
    ColumnChoice k = columnChoice(c);
    ColumnSettingsDialog *d = ColumnSettingsDialog::Instance();
    // Both grids keep the same column settings, so the width and the kind are offered for a
    // multi-line column as well, and the kind questions look into its cells.
    d->columnHolds = [g = grid(), c](bool marks) {
        if (!g || c >= g->tableModel().columns())
            return false;
        const int rows = g->tableModel().rows();
        for (int row = 0; row < rows; ++row)
            if (marks ? g->tableModel().check(row, c) : !g->grid().shownCellText(row, c).isEmpty())
                return true;
        return false;
    };
    d->ColNo->setText(QString::number(c + 1));
    d->EditField1->setText(k.heading);
    d->EditField3->setText(QString::number(k.width));
    const QString word = QString::fromLatin1(kindWord(k.kind));
    d->selectKind(word);
    if (!word.isEmpty())
        d->pTmpChk = word;
    d->pOpenKind = d->pTmpChk;
    switch (k.align) {
    case 0: d->RadioButton1->setChecked(true); break;
    case 1: d->RadioButton2->setChecked(true); break;
    case 2: d->RadioButton3->setChecked(true); break;
    case 3: d->RadioButton4->setChecked(true); break;
    default: break;
    }
    d->EditField2->setText(QString::number(k.decimals));
    d->CheckBox4->setChecked(k.autoDecimals);
    d->CheckBox1->setChecked(k.bold);
    d->CheckBox2->setChecked(k.italic);
    d->CheckBox3->setChecked(k.underline);
    d->TxtClr->setColour(k.colour);

    d->ShowModal();

    std::optional<ColumnChoice> chosen;
    if (d->confirmed()) {
        k.heading = d->EditField1->text();
        k.width = widthOf(d->EditField3->text());
        if (d->RadioButton5->isChecked())
            k.kind = 0;
        else if (d->RadioButton6->isChecked())
            k.kind = 1;
        else if (d->RadioButton7->isChecked())
            k.kind = 2;
        k.align = d->RadioButton2->isChecked()   ? 1
                  : d->RadioButton3->isChecked() ? 2
                  : d->RadioButton4->isChecked() ? 3
                                                 : 0;
        k.decimals = toInt32(Val(d->EditField2->text()));
        k.autoDecimals = d->CheckBox4->isChecked();
        k.bold = d->CheckBox1->isChecked();
        k.italic = d->CheckBox2->isChecked();
        k.underline = d->CheckBox3->isChecked();
        k.colour = d->TxtClr->colour();
        chosen = k;
    }
    const int32_t clearing = d->confirmed() ? d->pCheck : 0;
    d->Close();
    if (chosen) {
        // The content the new kind cannot show goes with the column's new settings, in one
        // change of the table: memory running out while it goes leaves the column as it was.
        applyColumn(*chosen, clearing);
    }
    return chosen;
}

void SettingsCommands::ShowRowInfoDlg2(int32_t column)
{
    ColumnSettingsDialog *d = ColumnSettingsDialog::Live();
    ColumnLayout *g = grid();
    if (!d || !g || column < 0 || column >= g->describedColumns())
        return;
    setColumnWidth(column, widthOf(d->EditField3->text()));
}

void SettingsCommands::setColumnWidth(int32_t column, int32_t width)
{
    commands::setColumnWidth(grid()->tableModel(), column, width);
}

std::optional<int32_t> SettingsCommands::ResetColWidth()
{
    ColumnLayout *g = grid();
    if (!g)
        return std::nullopt;
    ColumnWidthDialog *d = ColumnWidthDialog::Instance();
    const int32_t c = g->selectedColumn();
    d->EditField1->setText(c < 0 || c >= g->looks().width.size() ? QStringLiteral("100")
                                                                 : QString::number(g->looks().width[c]));
    d->EditField1->selectAll();
    d->ShowModal();
    std::optional<int32_t> applied;
    if (d->confirmed() && ResetColWidth2(d->EditField1->text()))
        applied = widthOf(d->EditField1->text());
    d->Close();
    return applied;
}

bool SettingsCommands::ResetColWidth2(const QString &widthText)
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
