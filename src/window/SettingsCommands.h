#pragma once
// The document window's command object for its settings dialogs: runs the column settings,
// document settings, automatic insertion, column width and column sum against the grid and header
// it is given, with the window that shows them as the owner of its dialogs. Every dialog command
// answers with what it did: the settings, column or width the user confirmed, or nothing when the
// dialog was cancelled (or there was nothing to act on). The document settings dialog changes
// nothing itself; the window applies what comes back.

#include "common/AppHost.h"
#include "model/DocumentSettings.h"

#include <QDate>
#include <cstdint>
#include <optional>
#include <QString>

class ColumnHeader;
class ColumnLayout;
class QWidget;

class SettingsCommands {
public:
    // What the commands act on, none of it owned: the grid (either kind), its header and the
    // window showing them, which owns the dialogs and messages.
    struct View {
        ColumnLayout *grid = nullptr;
        ColumnHeader *header = nullptr;
        QWidget *owner = nullptr;
        bool singleLine = false;
        QDate startDate; // the date automatic insertion proposes
        // The edition the program runs as: messages stand by the window of its kind, and the
        // document settings of the single-line edition keep their row mode.
        std::optional<Edition> edition;
    };

    // A column's settings as its dialog shows them.
    struct ColumnChoice {
        int32_t column = -1;
        QString heading;
        int32_t width = 0;
        int32_t kind = 0;  // 0 text, 1 check box, 2 link
        int32_t align = 0; // 0 left, 1 centre, 2 right, 3 decimal point
        int32_t decimals = 0;
        bool autoDecimals = false;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int32_t colour = 0; // 0x00RRGGBB
    };

    // What an automatic insertion filled: the column, its rows and the kind of text (1 numbers,
    // 2 month/day, 3 year/month/day, 4 weekdays, 5 one text).
    struct Insertion {
        int32_t column = -1;
        int32_t firstRow = 0;
        int32_t lastRow = -1;
        int32_t kind = 1;
    };

    SettingsCommands() = default;
    explicit SettingsCommands(const View &view) : view_(view) {}
    virtual ~SettingsCommands() = default;
    SettingsCommands(const SettingsCommands &) = delete;
    SettingsCommands &operator=(const SettingsCommands &) = delete;

    const View &view() const { return view_; }
    void setEdition(std::optional<Edition> edition) { view_.edition = edition; }
    // The window that owns this object's dialogs.
    QWidget *ownerWindow() const { return view_.owner; }

    // What goes from a column with its new kind: nothing, its texts or its check marks.
    enum class ColumnClearing { Nothing,
                                Texts,
                                Marks };

    // The column settings dialog on the selected column: the settings confirmed and applied, or
    // nothing (cancelled, or no column selected).
    virtual std::optional<ColumnChoice> showColumnSettingsDialog();
    // A column's settings as the grid holds them, and giving them to it; the grid puts the
    // looks on the column's cells and draws them.
    ColumnChoice columnChoice(int32_t column) const;
    void applyColumn(const ColumnChoice &choice);
    // The same with the column's content cleared as the new kind needs, in one change of the
    // table.
    void applyColumn(const ColumnChoice &choice, ColumnClearing clearing);
    // The document settings dialog, opened on current: current with the entries the user
    // confirmed, or nothing when the dialog was cancelled. It changes nothing itself; the window
    // applies what comes back.
    virtual std::optional<DocumentSettings> openDocumentSettingsDialog(DocumentSettings current);
    // The automatic insertion dialog for the selected column, preset with the rows given: what
    // was filled, or nothing (cancelled, declined, or no column selected).
    virtual std::optional<Insertion> openAutoInsertDialog(int32_t firstRow, int32_t lastRow);
    // The five fills of the automatic insertion, each over the column's rows first..last (rows
    // outside the grid left out) in one change of the table: numbers from start by step; month
    // and day, or year, month and day, counted on from the date given (its parts as typed);
    // weekday names from firstWeekday (0 日), with 曜日 when suffix; one text, in every row or
    // only the empty ones.
    virtual void insertNumbers(int32_t column, int32_t firstRow, int32_t lastRow, int32_t start,
                               int32_t step);
    virtual void insertMonthDays(int32_t column, int32_t firstRow, int32_t lastRow,
                                 const QString &year, const QString &month,
                                 const QString &separator, const QString &day, bool leadingZeros);
    virtual void insertDates(int32_t column, int32_t firstRow, int32_t lastRow, const QString &year,
                             const QString &separator1, const QString &month,
                             const QString &separator2, const QString &day, bool leadingZeros);
    virtual void insertWeekdays(int32_t column, int32_t firstRow, int32_t lastRow,
                                int32_t firstWeekday, bool suffix);
    virtual void insertText(int32_t column, int32_t firstRow, int32_t lastRow, const QString &text,
                            bool onlyEmpty);
    // The column sum of the selected column: its rows, or with range the block's rows (the column
    // must lie in the block's columns), told to the user and put on the clipboard.
    virtual void showColumnSum(bool range, int32_t firstRow, int32_t lastRow, int32_t firstCol,
                               int32_t lastCol);
    // Gives the column the width typed in the open column settings dialog.
    virtual void applyColumnSettingsDialogWidth(int32_t column);
    // Whether the automatic insertion may go over the column's rows first..last: yes when they
    // are all empty, else as the person answers the overwrite question (no when the edition
    // shows no messages).
    virtual bool confirmOverwrite(int32_t column, int32_t firstRow, int32_t lastRow);

    // The column-width reset: asks for one width for every column (preset with the selected
    // column's width, or 100) and applies it: the width applied, or nothing when cancelled. The
    // window then runs its own completion step.
    virtual std::optional<int32_t> resetColumnWidths();
    // Gives every column the width the text begins with, held within what the grid can draw
    // into and the column word can store (1 to 32767); the header is redrawn. True when applied.
    virtual bool setAllColumnWidths(const QString &widthText);

    // The grid and header of this object's kind.
    ColumnLayout *grid() const { return view_.grid; }
    ColumnHeader *header() const { return view_.header; }
    // The grid's selected column when the grid has it with all its per-column settings, else -1.
    int32_t selectedColumn() const;
    // The window that messages belong to, by the edition; show is false when the edition is
    // neither of the two, and no message is shown at all.
    QWidget *messageOwner(bool &show) const;

    // The column sum's text for the rows first..last of a column (rows outside the grid left out).
    QString sumText(int32_t column, int32_t firstRow, int32_t lastRow) const;

private:
    // Gives a column a width the grid lays out and scrolls by at once.
    void setColumnWidth(int32_t column, int32_t width);

    View view_;
};
