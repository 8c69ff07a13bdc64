#pragma once
// A document window's start on a table read for import.

#include <memory>

class DocumentWindow;
namespace model {
class RowTable;
}

namespace WindowImport {

// Shows the table in the window, during its start-up: the grid takes the table's rows and
// headings (the single-line grid takes them over whole, moved, not copied; the canvas grid has
// them laid out by column), the columns their default widths, the document its font and row
// height; the status line tells the size, and the document is marked changed. The table has at
// least one column and one row.
void showImported(DocumentWindow &window, std::unique_ptr<model::RowTable> table);

} // namespace WindowImport
