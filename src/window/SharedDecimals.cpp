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

#include <QTimer>
#include <algorithm>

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

template <class Grid, class Header>
void GridWindow<Grid, Header>::noteEditStored(int32_t column)
{
    if (std::find(editedColumns_.begin(), editedColumns_.end(), column) == editedColumns_.end())
        editedColumns_.push_back(column);
    // The ways an editor leaves its cell fit the columns at once (a press elsewhere, a key, a
    // command, a save); any other gets its fit as soon as the grid is done.
    if (!fitQueued_) {
        fitQueued_ = true;
        QTimer::singleShot(0, this, [this] { fitEditedColumns(); });
    }
}

template <class Grid, class Header>
void GridWindow<Grid, Header>::fitEditedColumns()
{
    fitQueued_ = false;
    // A caution shown by one fit lets events run, which may note more.
    while (!editedColumns_.empty()) {
        const int32_t column = editedColumns_.front();
        editedColumns_.erase(editedColumns_.begin());
        fitDecimalPlaces(column);
    }
}

template void GridWindow<SingleLineGrid, SingleLineHeader>::fitDecimalPlaces(int32_t);
template void GridWindow<MultiLineGrid, MultiLineHeader>::fitDecimalPlaces(int32_t);
template void GridWindow<SingleLineGrid, SingleLineHeader>::noteEditStored(int32_t);
template void GridWindow<MultiLineGrid, MultiLineHeader>::noteEditStored(int32_t);
template void GridWindow<SingleLineGrid, SingleLineHeader>::fitEditedColumns();
template void GridWindow<MultiLineGrid, MultiLineHeader>::fitEditedColumns();
