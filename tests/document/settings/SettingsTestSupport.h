/*
 * Fixtures for tests of the settings commands, run once for each kind of document window through
 * the `KindCase` parameter. `SetUp` applies fixed default settings, resets the scripted dialog
 * framework and starts a window. Tests then build a small table with `table` and `fill`, which set
 * a save point so the document starts unmodified. `TearDown` checks that every scripted question
 * was answered and every queued answer was used, then closes and deletes the window.
 */
#pragma once
// Document windows of both kinds with a small table, for the settings commands.
#include "common/AppHost.h"
#include "support/DocumentWindowProbe.h"
#include "commands/ColumnCommands.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "window/SettingsCommands.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/Testing.h"
#include "support/OwnSettings.h"
#include "grid/ColumnLayout.h"
#include "grid/SingleLineGridWidget.h"
#include "grid/MultiLineGridWidget.h"
#include "support/TableRows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace settingstest {

// `name` becomes the suffix of each instantiated test's name; `make` returns a new window that is
// not yet started, which the fixture later deletes.
struct KindCase {
    const char *name;
    std::function<DocumentWindow *()> make;
};

inline const KindCase kKinds[] = {
    {"single", [] { return static_cast<DocumentWindow *>(new SingleLineWindow); }},
    {"multi", [] { return static_cast<DocumentWindow *>(new MultiLineWindow); }},
};

inline void setDefaults(AppSettings &settings)
{
    settings.initPalette();
    settings.setDefaultHorizontalBorder(2);
    settings.setDefaultVerticalBorder(2);
    // The stripe colour is packed as 0xRRGGBB, here red 237, green 243 and blue 254.
    settings.setDefaultStripeColour((237 << 16) | (243 << 8) | 254);
    settings.setDefaultFontSize(12);
    settings.setDefaultFontName(QStringLiteral("osaka"));
}

// Finds a dialog's control by name.
template <typename T>
T *ctl(QWidget *dialog, const char *name)
{
    T *c = dialog->findChild<T *>(QString::fromLatin1(name));
    // A missing control is recorded as a non-fatal failure carrying its name, and null is returned
    // to the caller.
    EXPECT_NE(c, nullptr) << name;
    return c;
}
inline QString text(QWidget *d, const char *name) { return ctl<QLineEdit>(d, name)->text(); }
inline void click(QWidget *d, const char *name) { ctl<QAbstractButton>(d, name)->click(); }

class Windows : public testing::TestWithParam<KindCase> {
protected:
    testsupport::OwnSettings settings;
    void SetUp() override
    {
        setDefaults(settings);
        fw::testing::reset();
        fw::testing::setScripted(true);
        win = startWindow();
    }
    // A window of the parameter's kind, started with the test's settings on a fixed day, in the
    // multi-line edition.
    DocumentWindow *startWindow()
    {
        DocumentWindow *w = GetParam().make();
        w->useAppSettings(settings);
        w->setStartDate(QDate(2024, 2, 28));
        w->setEdition(Edition::MultiLine);
        w->start();
        return w;
    }
    void TearDown() override
    {
        // Both counts must be zero: a question with no scripted answer, or an answer never taken,
        // fails the test.
        EXPECT_EQ(fw::testing::unanswered(), 0);
        EXPECT_EQ(fw::testing::pending(), 0);
        fw::testing::reset();
        // `win` is a `QPointer`, so it is null once the window is gone; the save point marks the
        // document unchanged before it is closed.
        if (win) {
            win->document().setSavePoint();
            win->close();
            delete win;
        }
    }
    bool multi() const { return win->kind() == DocumentWindow::KindMulti; }
    // The selected row, as a click on it leaves it (without the editor the click opens).
    void chooseRow(int row)
    {
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data())) {
            static_cast<GridView *>(m->grid())->chooseRow(row);
            return;
        }
        SingleLineGridWidget *grid = static_cast<SingleLineWindow *>(win.data())->grid();
        // Blocking the grid's signals keeps the handlers that a real click would trigger from
        // running while the index moves.
        const QSignalBlocker quiet(grid);
        grid->setListIndex(row);
    }
    ColumnLayout *g() const { return win->columns(); }
    SettingsCommands *lw() const { return DocumentWindowProbe(*win).commands(); }
    void addRow()
    {
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data()))
            tablerows::addRow(*m->grid(), QString());
        else
            tablerows::addRow(*static_cast<SingleLineWindow *>(win.data())->grid());
    }
    // cols columns of width 100 and rows empty rows; column 0 selected.
    void table(int cols, int rows)
    {
        // The first call always adds a column, so even `cols` of 0 gives one; `table(3, 4)` gives
        // three columns of width 100.
        commands::addColumns(g()->tableModel(), 1, 100);
        for (int c = 1; c < cols; ++c)
            commands::addColumns(g()->tableModel(), 1, 100);
        for (int r = 0; r < rows; ++r)
            addRow();
        g()->setSelectedColumn(0);
        win->document().setSavePoint(); // as a document just opened
    }
    void fill(int column, const QStringList &texts)
    {
        for (int r = 0; r < texts.size(); ++r)
            g()->tableModel().setText(r, column, texts[r]);
        // Resetting the save point keeps the filled texts from counting as a change to the
        // document.
        win->document().setSavePoint();
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < g()->tableModel().rows(); ++r)
            out << g()->grid().shownCellText(r, c);
        return out;
    }
    QPointer<DocumentWindow> win;
};

} // namespace settingstest
