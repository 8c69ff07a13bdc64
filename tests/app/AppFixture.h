#pragma once
// A fresh application object per test: a new menu bar, an empty preferences folder (redirected by
// the test harness), and a quit that only counts.
#include "app/App.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "common/AppMenuBar.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/core/BinaryStream.h"
#include "fw/Testing.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <gtest/gtest.h>
#include <memory>

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppMenuBar::release();
        QDir(App::prefFolder()).removeRecursively();
        app = std::make_unique<App>();
        // The tests describe the multi-line edition whichever edition the build makes.
        app->setEdition(Edition::MultiLine);
        app->setQuitHandler([this] { ++quits; });
    }

    void TearDown() override
    {
        if (app) {
            for (auto &w : app->documentWindows().singleLine)
                delete w.data();
            for (auto &w : app->documentWindows().multiLine)
                delete w.data();
        }
        app.reset();
        AppMenuBar::release();
        QDir(App::prefFolder()).removeRecursively();
    }

    static AppMenuBar *bar() { return AppMenuBar::instance(); }
    static QAction *item(const char *name, int index = 0) { return bar()->item(QString::fromUtf8(name), index); }

    static QString prefPath() { return QDir(App::prefFolder()).filePath("pref"); }
    static QString keyPath() { return QDir(App::prefFolder()).filePath("shortcut"); }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Start-up with the preferences folder present and no file in it would show a notice; the
    // tests that do not care about it start with a file of the defaults.
    void startWithDefaultsFile()
    {
        QDir().mkpath(App::prefFolder());
        app->initPalette();
        app->resetPreferences();
        app->savePreferences();
        app->start({});
    }

    // The registered windows of a kind that are still there.
    static int liveWindows()
    {
        int n = 0;
        for (auto &w : App::instance()->documentWindows().singleLine)
            n += w ? 1 : 0;
        for (auto &w : App::instance()->documentWindows().multiLine)
            n += w ? 1 : 0;
        return n;
    }

    std::unique_ptr<App> app;
    int quits = 0;
};

// A document file with the header, the settings and nothing else (a document without columns).
inline QByteArray documentBytes(const QByteArray &header = "quelm:1", int rowHeightMode = 2, int columns = 0)
{
    fw::BinaryStream s;
    s.WritePString(header);
    s.WriteInt32(51);
    for (int i = 0; i < 51; ++i)
        s.WritePString(QByteArray::number(i == 3 ? rowHeightMode : i == 1 ? columns : i == 50 ? 12 : 0));
    s.WriteInt32(21);
    for (int i = 0; i < 21; ++i)
        s.WritePString(i == 0 ? QByteArray("osaka") : QByteArray());
    return s.data();
}
