#pragma once
// The key-assignment dialog: the eight cell-movement commands with their key combinations. The
// user selects a command, presses "キー取得" and holds the keys; two seconds later the keys held
// then go into the selected row, after a question when a menu item's shortcut already uses them.
// "保存" refuses a table in which two commands share a key.

#include "dialogs/SaveCancelDialog.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>

class QPushButton;
class QTableWidget;
class QTimer;

class ShortcutDialog : public SaveCancelDialog {
public:
    // One row of the list: a command, its key combination as shown, and the combination's code.
    struct Assignment {
        QString command;
        QString keys;
        int32_t code = 0;
    };

    // Shows the list (widths as "50%,50%": each entry a percentage of the list's width or a
    // number of pixels; columns without an entry get no width and are not seen) and lets the user
    // capture new combinations. The rows as the list shows them when "保存" ended it, else
    // nothing. A window of its own, centred over the owner's window, when there is an owner.
    // In scripted mode the test's answer acts on the dialog (request kind "dialog:ShortcutDialog").
    static std::optional<QList<Assignment>> ask(const QList<Assignment> &rows, QWidget *owner = nullptr,
                                                const QString &columnWidths = QStringLiteral("50%,50%"));

    // A key combination's code as the list shows it ("Control + Shift + A").
    static QString keysText(int32_t code);

    // How long a capture waits before it reads the keys held, in milliseconds. Changed while a
    // capture waits, the new time counts from the start of that wait (a time already past ends
    // the wait at once).
    static constexpr int kHoldTime = 2000;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    static void setHoldTime(int milliseconds);
#endif

private:
    ShortcutDialog();
    // The one live instance, created with an empty list when none is open; discard ends it.
    static ShortcutDialog *instance();
    void createControls();
    void setColumnWidths(const QString &widths);
    void addRow(const QString &label);
    int rowCount() const;
    QString cellText(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    int selectedRow() const; // -1 when none
    void discard();

    void save() override;
    void cancel() override;
    // Escape and the close box mean "キャンセル", but not while a capture waits: the keys held
    // then belong to the capture.
    bool mayReject() const override { return !capturing_; }
    // Orders two rows by the code column's numbers; false for the other columns (text order).
    bool compareRows(int row1, int row2, int column, int32_t &result) const;
    // "キー取得" is offered while a row is selected.
    void followSelection();
    void startCapture();
    // The keys held when the wait is over go into the selected row.
    void takeHeldKeys();
    // A combination that a menu item's shortcut already uses: says which item and asks whether
    // to assign it all the same. True to assign.
    bool keepDespiteMenu(int32_t code);
    bool hasDuplicateKeys() const;
    void sortByColumn(int column);
    void endCapture();

    bool accepted_ = false;
    bool capturing_ = false;
    QElapsedTimer captureClock_;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    static QPointer<ShortcutDialog> s_instance;
    static inline int s_holdTime = kHoldTime;

    QTableWidget *keyList_ = nullptr;
    QPushButton *captureButton_ = nullptr; // "キー取得"
    QPushButton *cancelButton_ = nullptr;  // "キャンセル"
    QPushButton *saveButton_ = nullptr;    // "保存"
    QTimer *captureTimer_ = nullptr;       // one firing per capture
};
