#include "window/DecimalPlacesFit.h"

#include "commands/ColumnCommands.h"
#include "model/DecimalFit.h"
#include "model/TableModel.h"
#include "window/WindowAsker.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>

DecimalPlacesFit::DecimalPlacesFit(const WindowAsker &asker, model::TableModel &table) : asker_(asker), table_(table)
{
}

DecimalPlacesFit::~DecimalPlacesFit() = default;

void DecimalPlacesFit::fit(int32_t column)
{
    model::TableModel &table = table_;
    const model::ColumnLooks &looks = table.looks();
    if (column < 0 || column >= table.columns() || looks.alignOf(column) != model::CellAlign::DecimalPoint ||
        column >= looks.decimals.size())
        return;
    if (!decimalFit_)
        decimalFit_ = std::make_unique<model::DecimalFit>(table);
    const int longest = decimalFit_->widest(column);
    if (longest > 63) {
        asker_.caution(QStringLiteral("小数点以下が63桁を超えたので、左揃えに変更します。"));
        commands::leftAlignColumn(table, column);
    } else if (looks.autoDecimals.value(column, false)) {
        commands::fitColumnDecimals(table, column, longest);
    }
}

void DecimalPlacesFit::noteEditStored(int32_t column)
{
    if (std::find(editedColumns_.begin(), editedColumns_.end(), column) == editedColumns_.end())
        editedColumns_.push_back(column);
    // The ways an editor leaves its cell fit the columns at once (a press elsewhere, a key, a
    // command, a save); any other gets its fit as soon as the grid is done.
    if (!fitQueued_) {
        fitQueued_ = true;
        QTimer::singleShot(0, &asker_.window(), [this] { fitNoted(); });
    }
}

void DecimalPlacesFit::fitNoted()
{
    fitQueued_ = false;
    // A caution shown by one fit lets events run, which may note more.
    while (!editedColumns_.empty()) {
        const int32_t column = editedColumns_.front();
        editedColumns_.erase(editedColumns_.begin());
        fit(column);
    }
}
