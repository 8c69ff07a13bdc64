#pragma once
// The application as a person meets it: started the way main() starts it (an App running with the
// files named on its command line, real windows shown), driven only by real input (mouse and key
// events on the widgets a person points at, menu items chosen from a window's own menu bar, the
// dialog seam answering what a dialog asks) and checked only by what a person sees or gets: the
// title, the status line, the clipboard, the grid's pixels and the bytes of the files written.
//
// Where to click is read from the grid's geometry as it is drawn (column edges, row tops and the
// scroll offsets); nothing is ever set on a window or its grid from here.
#include "app/App.h"
#include "common/AppMenuBar.h"
#include "docfile/DocumentFile.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "grid/SingleLineGridWidget.h"
#include "fw/Testing.h"
#include "fw/Ticks.h"
#include "grid/MultiLineGridWidget.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace journey {

// The two window kinds, each in the edition that makes it, for journeys run in both.
struct Kind {
    Edition edition;
    bool multiLine;
};
inline constexpr Kind kBothKinds[] = {{Edition::MultiLine, true}, {Edition::SingleLine, false}};
inline std::string kindName(const ::testing::TestParamInfo<Kind> &info)
{
    return info.param.multiLine ? "MultiLine" : "SingleLine";
}
inline void PrintTo(const Kind &k, std::ostream *os) { *os << (k.multiLine ? "MultiLine" : "SingleLine"); }

// A document file as a person would have one: columns of text with the given cells.
struct DocShape {
    int columns = 3;
    int rows = 5;
    bool multiLine = true;                 // row-height mode: 2 by dragging (multi), 0 fixed
    int rowHeightMode = -1;                // -1: 2 for multi-line documents, 0 otherwise
    std::function<QString(int row, int column)> cell = [](int r, int c) {
        return QStringLiteral("r%1c%2").arg(r).arg(c);
    };
    int rowHeight = 0;                     // 0: the document's default row height
    int fontSize = 12;                     // the document font's size
    int columnWidth = 100;
    // The rest of a column's settings (alignment, places...), set over the width above.
    std::function<void(int column, docfile::ColumnInfo &info)> column;
};

QByteArray documentBytes(const DocShape &shape);
// The colour of most pixels inside area (a cell's background), and how many pixels have it.
struct Background {
    QRgb colour = 0;
    int count = 0;
};
Background backgroundOf(const QImage &pixels, const QRect &area);
// The cells of a document file (rows * columns, row-major); empty when it does not read.
docfile::Document readDocument(const QString &path);

class Journey : public ::testing::Test {
public:
    static QByteArray fileBytes(const QString &path);

protected:
    void SetUp() override;
    void TearDown() override;

    // ---- starting ----------------------------------------------------------------------------
    // A document file in the journey's folder.
    QString writeDocument(const QString &name, const DocShape &shape);
    // The program started with these files on its command line, in the given edition (the
    // single-line edition makes single-line windows, the multi-line one multi-line ones); returns
    // once the front document window is shown and active.
    void start(const QStringList &files, Edition edition = Edition::MultiLine);

    // ---- what a person sees --------------------------------------------------------------------
    // The document window in front.
    DocumentWindow *front() const;
    // The window whose menu bar a person uses: the front document window, else the small
    // window that carries the menu bar while no document is open.
    QMainWindow *menuWindow() const;
    // The title as the window shows it (the changed mark in place of its placeholder).
    QString title() const;
    QString statusLine() const;
    static QString clipboard() { return QApplication::clipboard()->text(); }
    // The grid as it shows on screen, and the place of a cell inside that picture (the cell's
    // interior, in the coordinates of the widget that takes the grid's mouse events).
    QWidget *gridSurface() const;
    QImage gridPixels() const;
    QRect cellRect(int row, int column) const;
    // Whether the cell shows anything drawn inside it (text, a check box), judged by its
    // pixels away from its edges, where a frame may run.
    bool cellShowsInk(const QImage &pixels, const QRect &cell) const;
    // The widget of the cell editor when one is open and shown, else null.
    QWidget *editor() const;

    // ---- what a person does ------------------------------------------------------------------
    void click(int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void clickAt(QWidget *w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton);
    void drag(QWidget *w, QPoint from, QPoint to);
    void moveTo(QWidget *w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Turns the mouse wheel over the widget by notches (positive: towards the user, down).
    void wheel(QWidget *w, QPoint p, int notches);
    // Types into whatever has the keyboard focus.
    void type(const QString &text);
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Chooses an item of the front window's menu bar by the texts a person reads ("ファイル",
    // "保存"); fails the test when it is missing or disabled.
    void choose(const QString &menu, const QString &item);
    // The same for an item of a submenu ("操作", "列の並べ替え", "降順にソート"), where the menu
    // holds items of the same name elsewhere.
    void choose(const QString &menu, const QString &submenu, const QString &item);
    // Looks for the text with the find window (操作 > 検索...), then closes it by its close box
    // and is back at the document window.
    void findWithTheFindWindow(const QString &text);
    // A person's pause between two actions (a second); clicks apart from each other are never
    // taken as one double click.
    void pause();
    // Lets queued work (timers at 0, posted events, paints) run, and what it queues in turn.
    static void settle();
    // The most a wait for a window or the X server may take: it ends as soon as what it waits
    // for holds, so only a failure or a very busy machine ever waits this long.
    static constexpr int kPatience = 30000;

    QTemporaryDir dir;
    std::unique_ptr<App> app;
    // The journey's clock runs with the real one, plus the pauses taken.
    int64_t pausedTicks_ = 0;
};

} // namespace journey
