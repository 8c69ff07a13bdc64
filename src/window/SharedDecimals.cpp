// The decimal places of an automatic decimal-point column, the same in both window kinds.
#include "window/GridWindow.h"

#include "commands/ColumnCommands.h"
#include "common/CautionDialog.h"
#include "grid/ColumnLayout.h"
#include "grid/MultiLineGrid.h"
#include "grid/MultiLineHeader.h"
#include "grid/SingleLineGrid.h"
#include "grid/SingleLineHeader.h"
#include "model/TableModel.h"

template <class Grid, class Header>
void GridWindow<Grid, Header>::fitDecimalPlaces(int32_t column)
{
    model::TableModel &table = grid()->columnLayout().tableModel();
    const model::ColumnLooks &looks = table.looks();
    if (column < 0 || column >= table.columns() || looks.align.value(column, 0) != 3 ||
        column >= looks.decimals.size())
        return;
    if (!decimalFit_)
        decimalFit_ = std::make_unique<model::DecimalFit>(table);
    const int longest = decimalFit_->widest(column);
    if (longest > 63) {
        Globals::gShowCaution(this, QStringLiteral("小数点以下が63桁を超えたので、左揃えに変更します。"), QString());
        commands::leftAlignColumn(table, column);
    } else if (looks.autoDecimals.value(column, false)) {
        commands::fitColumnDecimals(table, column, longest);
    }
}

template void GridWindow<SingleLineGrid, SingleLineHeader>::fitDecimalPlaces(int32_t);
template void GridWindow<MultiLineGrid, MultiLineHeader>::fitDecimalPlaces(int32_t);
