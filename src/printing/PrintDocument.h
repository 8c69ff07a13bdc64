#pragma once
// The print command: the options when the preferences ask for them, the run's page setup, the
// printer, then the sheets to the printer with their progress, which can stop them. A print to a
// PDF file replaces the chosen file only when it was written whole, and says why not: the window
// that asked tells the person what stopped the print. The print opens no window of its own: it
// asks the window for the options and the printer, and reports its sheets to it.

#include "printing/PrintJob.h"
#include "printing/PrintSource.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

class QPrinter;
struct AppSettings;

namespace printing {

// The progress of the sheets going to the printer, shown while it lives.
class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    // A print of this many rows comes next: a long table's progress stands from now on, before
    // its pages are laid out and its first sheet drawn. False once the person has cancelled.
    virtual bool passAhead(qint64 rows) = 0;
    // The sheet being printed (from 1) and how many this print puts on paper.
    virtual void sheet(int number, int total) = 0;
    // Done so far out of total: pending work runs now and then. False once the person has
    // cancelled.
    virtual bool report(qint64 done, qint64 total) = 0;
};

// What a print asks the person, in this order, and what it shows them meanwhile: the window the
// print belongs to answers.
class PrintAsking {
public:
    virtual ~PrintAsking() = default;
    // The options, preset from the preferences: the choices, or nothing when the person cancelled.
    virtual std::optional<PrintOptions> chooseOptions(const PrintOptions &preset) = 0;
    // The printer and its paper, starting from the run's page setup: false when cancelled.
    virtual bool choosePrinter(QPrinter &printer, const QString &pageSetup) = 0;
    // Whether the window still stands: the document's keeper. The print stops when it goes, and
    // the document is not read after that.
    virtual bool windowStands() const = 0;
    // The progress of the sheets, from their start to their end.
    virtual std::unique_ptr<PrintProgress> progress() = 0;
};

// Prints a document titled title (the name on the sheets and of a file printed to), with the
// measures of the grid that shows it; asking answers its questions. The preferences in settings
// choose the options and whether they are asked first. What stopped a print that the person
// should learn of (none: printed, or cancelled): a message and its explanation.
struct PrintTrouble {
    QString message;
    QString explanation;
};
std::optional<PrintTrouble> printDocument(PrintAsking &asking, const QString &title,
                                          const model::TableDocument &document, const PrintMetrics &metrics,
                                          const AppSettings &settings);

} // namespace printing
