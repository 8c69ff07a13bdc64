#pragma once
// A single-line document window for the editing tests: fresh defaults, a table of given size,
// scripted dialogs checked by the test runner.
#include "common/CautionDialog.h"
#include "support/DocumentWindowProbe.h"
#include "common/Globals.h"
#include "window/SingleLineWindow.h"
#include "fw/Testing.h"
#include "support/OwnSettings.h"
#include "support/WindowScenes.h"

#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace singletest {

inline void setDocumentDefaults(AppSettings &settings)
{
    settings.setDefaultHorizontalBorder(2);
    settings.setDefaultVerticalBorder(2);
    settings.setDefaultFontSize(12);
    settings.setDefaultFontName(QStringLiteral("osaka"));
}

class SingleWindow : public testing::Test {
protected:
    testsupport::OwnSettings settings;
    void SetUp() override
    {
        setDocumentDefaults(settings);
        win = new SingleLineWindow;
        win->useAppSettings(settings);
        win->start();
    }
    void TearDown() override
    {
        if (win) {
            // What an open editor holds is a change too; it goes with the others.
            win->grid()->editCell(-1, -1);
            win->document().setSavePoint();
            win->close();
            delete win;
        }
    }
    SingleLineGridWidget *g() const { return win->grid(); }
    // The window on screen, for the tests that click its cells.
    void showWindow()
    {
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    }
    // cols columns headed "c0", "c1", ... and rows rows of cells "r<row>c<col>"; not changed.
    void table(int cols, int rows)
    {
        for (int c = 0; c < cols; ++c)
            DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableAddCol"));
        for (int r = 0; r < rows; ++r)
            DocumentWindowProbe(*win).runMenuCommand(QStringLiteral("TableAddRow"));
        for (int c = 0; c < cols; ++c)
            g()->cells().setHeading(c, QStringLiteral("c%1").arg(c));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                g()->cells().setCell(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        win->document().setSavePoint();
    }
    // A row the list box holds selected, as it would before the window's selection handler
    // drops it: the row commands and the grid's keys act on such a row.
    void holdRow(int row)
    {
        const QSignalBlocker quiet(g());
        g()->setListIndex(row);
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < g()->cells().rowCount(); ++r)
            out << g()->shownCellText(r, c);
        return out;
    }
    QStringList headings() const
    {
        QStringList out;
        for (int c = 0; c < g()->geometry().columnCount(); ++c)
            out << g()->cells().heading(c);
        return out;
    }
    QString lastMessage() const
    {
        const auto &a = fw::testing::asked();
        return a.isEmpty() ? QString() : a.last().message;
    }
    QPointer<SingleLineWindow> win;
};

} // namespace singletest
