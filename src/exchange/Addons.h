#pragma once
// Add-ons: external programs in the add-on folder that convert other formats to text for import,
// or a table to other formats on export. Every add-on is run as a program with an argument list,
// never through a shell, so no file name can change what is run.

#include <QByteArray>
#include <QList>
#include <QtGlobal>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QFileInfo;
class QIODevice;

namespace exchange {

// The four fields an add-on describes itself with, kept apart so that a comma in a name shifts
// nothing.
struct AddonInfoLine {
    QString name, version, kind, encoding;
    // Fields 1 to 4 of a description line cut at every comma (missing fields empty).
    static AddonInfoLine parse(const QString &line);
    // What an add-on whose description run failed is listed as.
    static AddonInfoLine fallback(const QString &itemName);
    QStringList fields() const { return {name, version, kind, encoding}; }
    bool isImport() const { return kind.contains(QStringLiteral("import")); }
    bool isExport() const { return kind.contains(QStringLiteral("export")); }
};

// ~/.local/share/Quelmo/Add-On (the generic data location).
QString addonFolder();
// How long a description run may take before it counts as failed (10 s; tests shorten it).
int &describeTimeoutMs();
// What of a description run's output is kept: its first line is all that counts.
inline constexpr qint64 kDescriptionKeep = 4 * 1024;
// What a description run may print in all (a line of help after the description is fine); one
// that prints more is flooding, and is ended.
inline constexpr qint64 kDescriptionReadLimit = 64 * 1024;
// The most an import add-on may print: what an import reads at most (fw::fileReadLimit(), tests
// lower that), but no more than 256 MB, since what it prints is held whole. One that prints more is
// ended, so that nothing it printed is refused later.
inline constexpr qint64 kAddonOutputMost = qint64(256) << 20;
qint64 addonOutputLimit();
// A byte count as the user reads it: "512 MB", "64 KB", "100 バイト".
QString sizeText(qint64 bytes);

// The first line of an output: before the first CR LF, else the first LF, else the first CR.
QString firstLine(const QString &out);
// The description a description run printed: false (not listed) when its first line is empty.
bool parseDescription(const QByteArray &out, AddonInfoLine &info);
// The program of an add-on folder item: the item itself, or for a folder the program of the same
// name inside it ("" when it holds none).
QString programOf(const QFileInfo &item);
// Runs the description of every item at once, each in the time describeTimeoutMs() allows, and
// returns at once: the window paints while they run. When all have ended, done gets one entry
// per item in the items' order (nothing for an item that is not listed).
void describeAddons(const QList<QFileInfo> &items,
                    std::function<void(const QList<std::optional<AddonInfoLine>> &)> done);
// True while description runs are going.
bool describingAddons();
#ifndef QUELMO_WITHOUT_TEST_HOOKS
// Waits (the event loop running) until no description run is left.
void waitForDescriptions();
#endif
// Ends every add-on run still going, with every process it started (the application quits).
void endAllAddonRuns();

// What the person learns of an add-on that could not be found or run: a message and its
// explanation, for the window (or the application) to show.
struct AddonTrouble {
    QString message;
    QString explanation;
};

// The program of the add-on listed under itemName: the item itself, or the program of the same
// name inside a folder item. On failure "", with what the person should learn in *trouble.
QString locateProgram(const QString &itemName, AddonTrouble *trouble);

// The Add-on menu item of index i, and the description it carries.
QAction *addonItem(int index);
AddonInfoLine addonInfo(int index);

// Why a run gave no exit status of its own.
enum class AddonFailure {
    None,          // it ended by itself (exitCode holds its status)
    NotFound,      // no program at the path
    NotExecutable, // a file without permission to run, or a folder
    NotStarted,    // the system could not start it (a missing interpreter, no memory)
    TimedOut,      // ended by us after the time allowed
    Crashed,       // ended by a signal
    Cancelled,     // the user stopped it
    TooMuchOutput, // ended by us: it printed more than its output limit
    OutputNotKept, // ended by us: what it printed could not be written where it goes
};

// A finished run of an add-on.
struct AddonRun {
    bool ran = false;      // started and ended by itself with an exit status
    bool cancelled = false; // the user stopped it
    int exitCode = -1;     // its status; -1 when it could not start or crashed
    AddonFailure failure = AddonFailure::None;
    QString program;
    int timeoutMs = -1;
    qint64 outputBytes = 0;  // how much of its standard output was taken
    qint64 outputLimit = -1; // the limit it ran under (-1: none)
    QString outputError;     // why its output could not be written (OutputNotKept)
    QString errorText;       // the start of what it wrote to its standard error (errorExcerpt)
};
// What of an add-on's standard error its error message shows: the first kErrorLinesShown lines
// that hold anything, from its first kErrorBytesShown bytes, as UTF-8 when they are (else as
// Shift-JIS, as the description line is read), control characters as blanks; "…" ends it when
// more was left out.
inline constexpr int kErrorLinesShown = 10;
inline constexpr qint64 kErrorBytesShown = 4 * 1024;
QString errorExcerpt(const QByteArray &err);
// The reason a run failed, in the user's words: "code = n" for an exit status, else what
// happened to the program.
QString failureText(const AddonRun &run);

// "アドオン・ソフトウェア内でエラーが発生しました。" with "code = n".
AddonTrouble addonError(int code);
// The same message, its explanation naming the run's real reason, then what the add-on itself
// said on its standard error (its errorText), when it said anything.
AddonTrouble addonError(const AddonRun &run);
// What stands over an add-on's run while it lasts (a progress window), made by whoever starts the
// run: the window, or the application.
class AddonRunShown {
public:
    virtual ~AddonRunShown() = default;
    // Whether the person can stop the run now: the run's wait then takes their input.
    virtual bool stoppable() const = 0;
};
// Makes what stands over a run; offerStop for a run without a time limit, whose stop is then
// called when the person stops it.
using AddonRunWindow =
    std::function<std::unique_ptr<AddonRunShown>(bool offerStop, std::function<void()> stop)>;

// Runs program with arguments; stdin from input (nothing: /dev/null); standard output is written
// to output as it arrives (nothing: dropped), never gathered in memory, and a run that prints
// more than outputLimit bytes (-1: no limit) is ended (TooMuchOutput); standard error goes to the
// debug console, and its start into the run's errorText. timeoutMs >= 0 ends a run that takes
// longer (a failed run). timeoutMs < 0 waits as long as the add-on takes, with what window makes
// standing over it (a progress window whose "キャンセル", or its closing, stops it). The add-on
// runs in a process group of its own: whenever it is stopped, and when it has ended by itself,
// everything it started is ended with it (TERM, then KILL after a short grace) and reaped, in its
// group or not (a daemon, a program started with setsid), so that nothing a script starts
// outlives its run.
AddonRun runAddon(const QString &program, const QStringList &arguments,
                  const QByteArray *input = nullptr, int timeoutMs = -1, QIODevice *output = nullptr,
                  qint64 outputLimit = -1, const AddonRunWindow &window = {});

} // namespace exchange
