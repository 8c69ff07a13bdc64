/*
 * Tracks whether the document differs from its one save point, which is the table's stamp plus the
 * saved settings. The document listens to its own table, so every table change bumps revision_ and
 * runs tellObserver. The observer is called only when isModified actually flips. replaceTable
 * moves the new content into the existing table object, so views and this listener stay attached.
 */
#include "model/TableDocument.h"
#include "model/TableModel.h"
#include "model/ColumnTable.h"
#include "model/DecimalFit.h"

#include <utility>

namespace model {

TableDocument::TableDocument(std::unique_ptr<TableModel> table)
    : table_(std::move(table)), savedStamp_(table_->stamp())
{
    table_->addListener(this);
}

TableDocument::~TableDocument()
{
    // Unregisters before the members are destroyed, so the table never calls into a half-destroyed
    // document.
    table_->removeListener(this);
}

void TableDocument::replaceTable(std::unique_ptr<TableModel> content)
{
    table_->takeContent(std::move(*content));
}

void TableDocument::tellViewsOfSettings() { table_->notifyLooksChanged(); }

void TableDocument::fitDerived()
{
    // Rows are refitted only for a ColumnTable, and only once a window has measured a line height.
    if (auto *byColumn = dynamic_cast<ColumnTable *>(table_.get()); byColumn && lineHeightMeasured_)
        byColumn->fitRowHeights(rowFit());
    const ColumnLooks &looks = table_->looks();
    if (!looks.hasColumns())
        return;
    std::unique_ptr<DecimalFit> fractions;
    // The loop stops at whichever is smallest: the column count, looks.covered(), or width.size().
    for (int c = 0; c < table_->columns() && c < looks.covered() && c < looks.width.size(); ++c) {
        if (looks.alignOf(c) != CellAlign::DecimalPoint || !looks.autoDecimals.value(c))
            continue;
        if (!fractions)
            fractions = std::make_unique<DecimalFit>(*table_);
        // A fraction past what a column shows is left to the first edit of the column, which
        // tells its person that the column goes left-aligned.
        const int widest = fractions->widest(c);
        ColumnLook look = looks.at(c);
        if (widest > 63 || look.decimals == widest)
            continue;
        look.decimals = widest;
        table_->setColumnLook(c, look);
    }
}

bool TableDocument::hasColumns() const { return table_->looks().hasColumns(); }

bool TableDocument::isModified() const { return !hasSavePoint_ || settingsDiffer_ || table_->stamp() != savedStamp_; }

void TableDocument::replaceTable(std::unique_ptr<TableModel> content, const DocumentSettings &settings)
{
    settings_ = settings;
    // This must run before replaceTable, because the reset it triggers reaches tellObserver, which
    // reads settingsDiffer_.
    settingsDiffer_ = settings_ != savedSettings_;
    replaceTable(std::move(content));
}

void TableDocument::setSettings(const DocumentSettings &settings)
{
    if (settings == settings_)
        return;
    // Only font and border changes redraw; any other settings change only reaches the observer.
    const bool drawnAnew = settings.fontName() != settings_.fontName() || settings.fontSize() != settings_.fontSize() ||
                           settings.horizontalBorder() != settings_.horizontalBorder() ||
                           settings.verticalBorder() != settings_.verticalBorder();
    settings_ = settings;
    settingsDiffer_ = settings_ != savedSettings_;
    ++revision_;
    // The views hear of the font and the border codes; the observer hears either way (through
    // the views' looksChanged, or here).
    if (drawnAnew)
        table_->notifyLooksChanged();
    tellObserver();
}

void TableDocument::tableChanged()
{
    ++revision_;
    tellObserver();
}

void TableDocument::setSavePoint()
{
    hasSavePoint_ = true;
    savedStamp_ = table_->stamp();
    savedSettings_ = settings_;
    settingsDiffer_ = false;
    tellObserver();
}

void TableDocument::dropSavePoint()
{
    hasSavePoint_ = false;
    // The revision moves although nothing was edited, so views comparing revisions still see a
    // change.
    ++revision_;
    tellObserver();
}

void TableDocument::tellObserver()
{
    const bool modified = isModified();
    // Transitions only: ten edits after a save give one modifiedChanged(true).
    if (modified == toldModified_)
        return;
    toldModified_ = modified;
    if (observer_)
        observer_->modifiedChanged(modified);
}

} // namespace model
