#pragma once
// The menus as tables: every row of the menu bar in its order (the menus, their items, the
// separators and the one submenu), and for each command when it is offered and what it runs. The
// menu bar is built from them, the document window and the application bind and enable their
// commands from them, and the tests read their lists and counts from them.
//
// The bar's table belongs to the document window (window/CommandTable.cpp), which runs most of
// the commands; the application's own commands are a table of the application (app/AppCommands),
// and the bar's table only says where each of them stands. The start-up hands both to the menu bar
// before the bar is made (App::handMenuTables).

#include <cstdint>
#include <span>

class App;
class CommandContext;

namespace menus {

// When a command is offered. The application's items (and those nothing serves) are left to the
// application.
enum class When : uint8_t {
    Application,    // the place of an application item, or the bar's own item: no window binds it
    Always,         // whenever a document window is in front (the application's items: at any time)
    Listed,         // each row of one of the application's run-time lists that holds an entry
    HasColumns,     // the table has a real column
    Savable,        // there is a column, or a change worth saving
    EditOrBlock,    // a cell is open in the editor, or a block of cells is highlighted
    ColumnSelected, // a column of the table is selected
    FoundMatch,     // the find window found a match to go on from
    ByBar,          // the menu bar enables it itself, whatever window is in front
};

// A row of the bar, or a command only a context menu offers (it has no place in the bar).
enum class Row : uint8_t { Menu, Item, Separator, Submenu, ContextOnly };

// What became of a command.
enum class Result : uint8_t {
    Done,       // it ran (also when the person stopped its progress part way)
    Refused,    // it did nothing: what it needs was missing, or the person declined its question
    NotHandled, // it left the item to the bar's own action, which follows (the quit item's)
};

// What a command needs before it runs; the host that runs it provides it, or refuses the command.
// A document window's command changes the table unless its entry says it keeps the editor open,
// so by default it runs with the edit left (NeedsEditKept).
enum Needs : uint8_t {
    NeedsNothing = 0,
    // The edit ends for good when the command changed the table (it writes cells the editor may
    // stand on, or empties them): the editor's text is stored and the editor closed before it,
    // and afterwards the keys go to the window and the status line names no cell. A command that
    // changed nothing (declined, cancelled) leaves the edit as it was.
    NeedsEditorClosed = 1,
    // A column of the table selected: without one the command is refused, silently.
    NeedsSelectedColumn = 2,
    // The edit kept on its cell across the command: the editor's text stored and the editor
    // closed before it, and opened again after it (whatever became of the command) on that cell
    // at its new place, the caret and selection where they were, so that what is typed next
    // goes on into the cell the person was on. When the command took the cell's row away, the
    // keys go to the window; when it took its column, the edit goes on in the cell that came
    // into its place (the new last one after the last), the caret at the end.
    NeedsEditKept = 4,
    // The highlighted block dropped before the command: it moves the cells the block stood on.
    NeedsBlockDropped = 8,
};

// What a command runs: a function of the window's document, its cursor and its progress window
// (the context), given what its entry says it needs.
using Run = Result (*)(CommandContext &);
// What one of the application's commands runs: a function of the application, given the chosen
// row of a run-time list (0 for any other item).
using AppRun = Result (*)(App &, int index);

struct Entry {
    Row row = Row::Item;
    const char *parent = ""; // the menu or submenu the row is in; empty for a menu of the bar
    const char *item = "";   // the item's name, by which code finds it
    const char *text = "";   // what the menu shows
    const char *shortcut = "";
    When when = When::Application;
    Run run = nullptr;
    // The command reads the grid kind of its window (how its rows are stored): its context says.
    bool gridKind = false;
    // The menu bar enables the item itself, whatever window is in front.
    bool autoEnable = false;
    // The application's command (its entry is in the application's table).
    AppRun appRun = nullptr;
    // What the host provides before the command runs (Needs, or'ed).
    uint8_t needs = NeedsNothing;
    // The question the host asks first (empty: none): only "キャンセル" (or dismissing it)
    // refuses the command, before anything of what it needs is done.
    const char *question = "";

    bool isCommand() const { return run != nullptr; }
    // A command of the bar (not one only a context menu offers).
    bool inBar() const { return row != Row::ContextOnly; }
    constexpr Entry needing(uint8_t what) const
    {
        Entry e = *this;
        e.needs = uint8_t(e.needs | what);
        return e;
    }
    // The command works on the open editor, or changes no cell: the editor stays open through it.
    constexpr Entry keepingEditor() const
    {
        Entry e = *this;
        e.needs = uint8_t(e.needs & ~(NeedsEditKept | NeedsEditorClosed));
        return e;
    }
    constexpr Entry asking(const char *what) const
    {
        Entry e = *this;
        e.question = what;
        return e;
    }
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    bool isApplicationCommand() const { return appRun != nullptr; }
#endif
    // Where one of the application's items stands in the bar: its entry is the application's.
    bool standsForApplication() const { return row == Row::Item && when == When::Application && !*text; }
};

constexpr Entry menu(const char *item, const char *text)
{
    return {Row::Menu, "", item, text};
}
constexpr Entry separator(const char *parent, const char *item, bool autoEnable = false)
{
    return {Row::Separator, parent, item, "-", "", When::Application, nullptr, false, autoEnable};
}
constexpr Entry submenu(const char *parent, const char *item, const char *text)
{
    return {Row::Submenu, parent, item, text, "", When::Application, nullptr, false, true};
}
// An item that nothing serves (the bar's own).
constexpr Entry barItem(const char *parent, const char *item, const char *text, const char *shortcut = "")
{
    return {Row::Item, parent, item, text, shortcut};
}
// Where one of the application's items stands in the bar; the application's table describes it.
constexpr Entry applicationItem(const char *parent, const char *item)
{
    return {Row::Item, parent, item, ""};
}
// One of the application's commands. Its place in the bar is the bar's table's.
constexpr Entry appCommand(const char *item, const char *text, const char *shortcut, When when, AppRun run)
{
    return {Row::Item, "", item, text, shortcut, when, nullptr, false, when == When::ByBar, run};
}
// A document window's command: it runs with the edit left, unless its entry keeps the editor.
constexpr Entry command(const char *parent, const char *item, const char *text, const char *shortcut, When when,
                        Run run, bool gridKind = false)
{
    return {Row::Item, parent, item, text, shortcut, when, run, gridKind, when == When::ByBar, nullptr, NeedsEditKept};
}
// A document window's command that only its context menus offer.
constexpr Entry contextCommand(const char *item, const char *text, When when, Run run)
{
    return {Row::ContextOnly, "", item, text, "", when, run, false, false, nullptr, NeedsEditKept};
}

} // namespace menus
