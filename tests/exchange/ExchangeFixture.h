#pragma once
// A started application with an empty preferences folder (a defaults file in it) and an add-on
// folder the test fills with small shell-script add-ons before start-up.
#include "app/App.h"
#include "common/DebugConsole.h"
#include "common/DebugConsoleModule.h"
#include "common/Globals.h"
#include "common/AppMenuBar.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "exchange/Addons.h"
#include "fw/Testing.h"
#include "support/ShownMessages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// One control of a dialog's layout: its caption (a group box's title, else its text) and its
// place in window coordinates.
struct ControlRow {
    const char *name;
    const char *caption;
    int left, top, width, height;
};
inline void expectLayout(QWidget *dialog, std::initializer_list<ControlRow> rows)
{
    for (const ControlRow &r : rows) {
        auto *w = dialog->findChild<QWidget *>(QString::fromLatin1(r.name));
        ASSERT_NE(w, nullptr) << r.name;
        const QVariant title = w->property("title");
        const QString caption = title.isValid() ? title.toString() : w->property("text").toString();
        EXPECT_EQ(caption, QString::fromUtf8(r.caption)) << r.name;
        const QPoint at = w->mapTo(dialog, QPoint(0, 0));
        EXPECT_EQ(QRect(at, w->size()), QRect(r.left, r.top, r.width, r.height)) << r.name;
    }
}

class ExchangeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppMenuBar::release();
        QDir(App::prefFolder()).removeRecursively();
        QDir(exchange::addonFolder()).removeRecursively();
        app = std::make_unique<App>();
        app->setEdition(Edition::MultiLine);
        app->setQuitHandler([] {});
        // The add-ons' description runs are timed only where a test says so: under the sanitizers
        // on a busy machine a shell script can take longer than the program's limit just to start.
        describeTimeout = exchange::describeTimeoutMs();
        exchange::describeTimeoutMs() = 120000;
    }

    void TearDown() override
    {
        exchange::endAllAddonRuns();
        exchange::waitForDescriptions();
        for (auto &w : app->documentWindows().singleLine)
            delete w.data();
        for (auto &w : app->documentWindows().multiLine)
            delete w.data();
        app.reset();
        AppMenuBar::release();
        DebugConsoleModule::Release();
        QDir(App::prefFolder()).removeRecursively();
        QDir(exchange::addonFolder()).removeRecursively();
        exchange::describeTimeoutMs() = describeTimeout;
    }

    // Start-up as the program makes it, with a preferences file of the defaults (so no notice)
    // and, from the start-up request, one new document.
    void start()
    {
        QDir().mkpath(App::prefFolder());
        app->initPalette();
        app->resetPreferences();
        app->savePreferences();
        app->start({});
        // The add-ons describe themselves while the first window paints.
        exchange::waitForDescriptions();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // An add-on: a shell script that describes itself when run without arguments, and otherwise
    // records its arguments (one a line) and its standard input in the log folder, prints
    // output and ends with status. relPath is its place in the add-on folder.
    QString writeAddon(const QString &relPath, const QByteArray &description,
                       const QByteArray &output = {}, int status = 0, int describeStatus = 0)
    {
        const QString path = QDir(exchange::addonFolder()).filePath(relPath);
        QByteArray s = "#!/bin/sh\n";
        s += "if [ $# -eq 0 ]; then printf '%s' '" + description + "'; exit " +
             QByteArray::number(describeStatus) + "; fi\n";
        s += "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log.path().toUtf8() + "/args'\n";
        s += "cat > '" + log.path().toUtf8() + "/stdin'\n";
        s += "printf '" + output + "'\n"; // escapes such as \\n in output are printf's
        s += "exit " + QByteArray::number(status) + "\n";
        writeFile(path, s);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    QStringList addonArgs() const
    {
        QString t = QString::fromUtf8(readFile(log.filePath(QStringLiteral("args"))));
        if (t.endsWith(u'\n'))
            t.chop(1);
        return t.split(u'\n');
    }
    QByteArray addonStdin() const { return readFile(log.filePath(QStringLiteral("stdin"))); }

    static QAction *addonItem(int i) { return AppMenuBar::instance()->item(QStringLiteral("AddonName"), i); }

    // The messages shown so far (kind "message"), as "message|explanation".
    static QStringList messages() { return testsupport::shownMessages(); }

    static SingleLineWindow *lastImport() { return App::instance()->documentWindows().singleLine.isEmpty() ? nullptr : App::instance()->documentWindows().singleLine.last().data(); }

    std::unique_ptr<App> app;
    int describeTimeout = 0;
    QTemporaryDir files; // the user's files
    QTemporaryDir log;   // what add-ons record
};
