#include "model/TableDocument.h"

#include <utility>

namespace model {

TableDocument::TableDocument(std::unique_ptr<TableModel> table) : table_(std::move(table))
{
    table_->addListener(this);
}

TableDocument::~TableDocument()
{
    table_->removeListener(this);
}

void TableDocument::markChanged()
{
    const bool was = isModified();
    ++revision_;
    tellObserver(was);
}

void TableDocument::setSavePoint()
{
    const bool was = isModified();
    savePoint_ = revision_;
    tellObserver(was);
}

void TableDocument::tellObserver(bool wasModified)
{
    if (observer_ && wasModified != isModified())
        observer_->modifiedChanged(isModified());
}

} // namespace model
