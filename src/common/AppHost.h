#pragma once
// What the parts below the application need of it: the edition it runs as and the Window menu's
// entries for the documents. The application object implements it and registers itself while it
// lives; without one (a window made on its own, in a tool or a test) every menu call is simply not
// made and the edition is whatever was set last (none at first).

#include <QString>
#include <cstdint>

class AppHost {
public:
    // The application, or null before it is made and after it is gone.
    static AppHost *instance();

    // The edition the program runs as ("Zudirevivav" or "Quelmo"): the kind of window new
    // documents get, the messages' owners and the About panel follow it. Empty until the
    // application (or a test standing in for it) sets it.
    static const QString &edition();
    static void useEdition(const QString &edition);
    static bool isEdition(const char *name) { return edition() == QLatin1String(name); }

    // The Window menu: a new document's entry, one taken away, the mark on the document in front,
    // and a document's new title. Rows are counted as the menu's document entries are.
    virtual void MenuAddDoc(const QString &title, int32_t kind) = 0;
    virtual void MenuDelDoc(int32_t row) = 0;
    virtual void MenuCheckDoc(int32_t row) = 0;
    virtual void MenuRenameDoc(int32_t row, const QString &title) = 0;

protected:
    AppHost();
    virtual ~AppHost();
    AppHost(const AppHost &) = delete;
    AppHost &operator=(const AppHost &) = delete;
};
