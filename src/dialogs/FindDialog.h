#pragma once
// The find window: an ordinary window beside the documents that searches the cells of the
// frontmost document for a text, one match at a time, and opens each match in the cell editor.

#include "fw/Menu.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
namespace model {
class TableModel;
}

// What the find window knows of a document: the top-level window it shows in, the table it
// searches, and two requests to it. A document makes one for its window and keeps it while the
// window lives; the find window reaches documents only through these, so it knows nothing of the
// document windows above it.
class FindTarget {
public:
    struct Requests {
        // The table as it is now (a load may have given the document another).
        std::function<const model::TableModel &()> table;
        // The cell being typed into goes into the table, so that it is searched as it shows.
        std::function<void()> storeEditor;
        // A match of `length` characters at `from` in the cell's text: the cell is brought into
        // view and opened in the cell editor.
        std::function<void(int32_t row, int32_t column, qsizetype from, qsizetype length)> showCell;
    };
    FindTarget(QWidget *window, Requests requests);
    ~FindTarget();
    FindTarget(const FindTarget &) = delete;
    FindTarget &operator=(const FindTarget &) = delete;

    // The document shown in a top-level window, or null.
    static FindTarget *of(const QWidget *window);

    QWidget *window() const { return window_; }
    const model::TableModel &table() const { return requests_.table(); }
    void storeEditor() const { requests_.storeEditor(); }
    void showCell(int32_t row, int32_t column, qsizetype from, qsizetype length) const
    {
        requests_.showCell(row, column, from, length);
    }

private:
    QWidget *window_;
    Requests requests_;
};

class FindDialog : public QWidget, public fw::MenuTarget {
public:
    // The open find window, or a new one (shown at once, empty, resuming at the first cell).
    static FindDialog *Instance();
    // The open find window, or null.
    static FindDialog *Existing();

    // Tells the window which document was in front last: a document's own commands pass
    // themselves, since the find window may be in front when a step starts.
    static void NoteDocumentInFront(FindTarget *win);

    ~FindDialog() override;

    // "次を検索": the next match after the last one, in the document in front.
    void DoFindNext();

    void Event_EnableMenuItems() override;

    // The window of the target the last search step found (null when none, or when it has gone
    // since).
    QWidget *target() const { return target_; }

#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // Whether a cell's text contains the search text. Letters match whatever their case; an
    // empty search text matches nothing.
    static bool Contains(const QString &cellText, const QString &searchText);
#endif

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    FindDialog();
    void CreateControls();
    void AddMenuHandlers();
    void letEventsThrough();
    // "検索" is offered once there is a text to find; a new text has no next match yet.
    void followFindText();
    bool closeByCommand();
    bool findNextByCommand();
    // "検索": the first match from the first cell.
    void DoFind();
    void FindContentCurrent();
    // Tells the run's find state whether the step found a match (the documents offer "次を検索"
    // only then).
    static void noteStepFoundMatch(bool found);
    bool ChkWinPresent();

    int32_t pCnt = 0;   // matches found by the current step (0 or 1)
    int32_t pWin = 0;   // place of the target among the document windows (0 = frontmost)
    int32_t pStCol = 0; // resume column in the resume row
    int32_t pStRow = 0; // resume row

    QLineEdit *findField_ = nullptr;
    QLabel *findLabel_ = nullptr;
    QPushButton *findButton_ = nullptr;     // "検索"
    QPushButton *findNextButton_ = nullptr; // "次を検索"

    QPointer<QWidget> target_;
    QElapsedTimer sincePause_;
    bool stopped_ = false; // the current step was given up in its progress window
    static QPointer<FindDialog> s_instance;
};
