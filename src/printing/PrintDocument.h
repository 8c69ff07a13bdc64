#pragma once
// The print command: the options dialog when the preferences ask for it, the run's page setup,
// the print dialog, then the sheets to the printer with a progress window that can stop them.

#include "printing/PrintSource.h"

#include <QString>
#include <functional>

class QWidget;

namespace printing {

// Prints a document titled title (the name on the sheets and of a file printed to). owner is the
// window the dialogs and messages belong to; the print stops when it goes. table gives the table
// as it stands once the options are settled, just before the print dialog.
void printDocument(QWidget *owner, const QString &title, const std::function<PrintSource()> &table);

} // namespace printing
