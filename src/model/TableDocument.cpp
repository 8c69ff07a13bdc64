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

void TableDocument::settingsChanged() { table_->notifyLooksChanged(); }

bool TableDocument::isModified() const { return outside_ != savedOutside_ || table_->stamp() != savedStamp_; }

void TableDocument::markChanged()
{
    ++revision_;
    ++outside_;
    tellObserver();
}

void TableDocument::tableChanged()
{
    ++revision_;
    tellObserver();
}

void TableDocument::setSavePoint()
{
    savedOutside_ = outside_;
    savedStamp_ = table_->stamp();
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
