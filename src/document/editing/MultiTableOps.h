#pragma once
// Small steps the multi-line window's table commands share.

#include "document/storage/DocumentFile.h"

#include <QString>
#include <cstdint>

class ListWinM;
class QWidget;

namespace MultiTableOps {

// The most columns a table holds, as the document file has it.
using docfile::kMaxColumns;

// A one-button message on the window.
void message(QWidget *owner, const QString &text);
// A typed count: the leading number of the text, truncated; absurd values stay out of range.
int32_t countOf(const QString &text);
// One more column: the first real one replaces the placeholder of a table without columns.
void addOneColumn(ListWinM &w);

} // namespace MultiTableOps
