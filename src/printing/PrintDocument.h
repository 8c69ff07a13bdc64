#pragma once
// The print command: the options dialog when the preferences ask for it, the run's page setup,
// the print dialog, then the sheets to the printer with a progress window that can stop them. A
// print to a PDF file replaces the chosen file only when it was written whole, and says why not:
// the window that asked tells the person what stopped the print.

#include "printing/PrintSource.h"

#include <QString>
#include <optional>

class QWidget;
struct AppSettings;

namespace printing {

// Prints a document titled title (the name on the sheets and of a file printed to), with the
// measures of the grid that shows it. owner is the window the dialogs and messages belong to,
// and the document's keeper: the print stops when it goes, and the document is not read after
// that. The preferences in settings choose the options and whether their dialog shows first.
// What stopped a print that the person should learn of (none: printed, or cancelled): a message
// and its explanation.
struct PrintTrouble {
    QString message;
    QString explanation;
};
std::optional<PrintTrouble> printDocument(QWidget *owner, const QString &title, const model::TableDocument &document,
                                          const PrintMetrics &metrics, const AppSettings &settings);

} // namespace printing
