#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <utility>

namespace model {

TableDocument::TableDocument(std::unique_ptr<TableModel> table)
    : table_(std::move(table)), savedStamp_(table_->stamp())
{
    table_->addListener(this);
}

TableDocument::~TableDocument()
{
    table_->removeListener(this);
}

void TableDocument::replaceTable(std::unique_ptr<TableModel> content)
{
    table_->takeContent(std::move(*content));
}

void TableDocument::tellViewsOfSettings() { table_->notifyLooksChanged(); }

bool TableDocument::hasColumns() const { return table_->looks().hasColumns(); }

bool TableDocument::isModified() const { return !hasSavePoint_ || settingsDiffer_ || table_->stamp() != savedStamp_; }

void TableDocument::replaceTable(std::unique_ptr<TableModel> content, const DocumentSettings &settings)
{
    settings_ = settings;
    settingsDiffer_ = settings_ != savedSettings_;
    replaceTable(std::move(content));
}

void TableDocument::setSettings(const DocumentSettings &settings)
{
    if (settings == settings_)
        return;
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
    ++revision_;
    tellObserver();
}

void TableDocument::tellObserver()
{
    const bool modified = isModified();
    if (modified == toldModified_)
        return;
    toldModified_ = modified;
    if (observer_)
        observer_->modifiedChanged(modified);
}

} // namespace model
