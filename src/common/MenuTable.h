#pragma once
// The menus as one table: every row of the menu bar in its order (the menus, their items, the
// separators and the one submenu), and for each command of a document window when it is offered
// and what it runs. The menu bar is built from it, the document window binds and enables its
// commands from it, and the tests read their lists and counts from it.
//
// The table itself belongs to the document window (window/CommandTable.cpp), which runs the
// commands; it hands it to the menu bar before the bar is made.

#include <cstdint>
#include <span>

class CommandContext;

namespace menus {

// When a document window offers a command. The application's items (and those nothing serves)
// are left to the application.
enum class When : uint8_t {
    Application,    // the application's item (or the bar's own): no window binds it
    Always,         // whenever a document window is in front
    HasColumns,     // the table has a real column
    Savable,        // there is a column, or a change worth saving
    EditOrBlock,    // a cell is open in the editor, or a block of cells is highlighted
    ColumnSelected, // a column of the table is selected
    FoundMatch,     // the find window found a match to go on from
    ByBar,          // the menu bar enables it itself, whatever window is in front
};

enum class Row : uint8_t { Menu, Item, Separator, Submenu };

// What a command runs: a function of the window's document, its cursor and its progress window
// (the context). True where the command takes the menu's key from the bar's own fallback (the
// Edit menu's clipboard commands).
using Run = bool (*)(CommandContext &);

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

    bool isCommand() const { return run != nullptr; }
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
// An item of the application (run: nullptr), or one the bar always enables.
constexpr Entry appItem(const char *parent, const char *item, const char *text, const char *shortcut = "",
                        bool autoEnable = false)
{
    return {Row::Item, parent, item, text, shortcut, When::Application, nullptr, false, autoEnable};
}
// A document window's command.
constexpr Entry command(const char *parent, const char *item, const char *text, const char *shortcut, When when,
                        Run run, bool gridKind = false)
{
    return {Row::Item, parent, item, text, shortcut, when, run, gridKind, when == When::ByBar};
}

} // namespace menus
