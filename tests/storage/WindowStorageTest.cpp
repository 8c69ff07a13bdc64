// Documents of both kinds saved from real windows with real grids and opened again, in the same
// kind and in the other one.
#include "common/CautionDialog.h"
#include "support/WindowKinds.h"
#include "support/DocumentWindowProbe.h"
#include "commands/ColumnCommands.h"
#include "support/LookEdits.h"
#include "common/Globals.h"
#include "docfile/DocumentFile.h"
#include "docfile/DocumentFileWPos.h"
#include "window/WindowStorage.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/Testing.h"
#include "grid/ColumnLayout.h"
#include "grid/SingleLineGridWidget.h"
#include "support/HeardChanges.h"
#include "support/OwnSettings.h"
#include "support/TableRows.h"
#include "model/CellView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

namespace {

struct StorageKind {
    const char *name;
    bool multi;
};

DocumentWindow *newWindow(bool multi, const AppSettings &settings)
{
    DocumentWindow *w = testsupport::newDocumentWindow(multi);
    w->useAppSettings(settings);
    w->start();
    return w;
}

// Cell access through the column layer, the same on both grids.
QString text(DocumentWindow *w, int r, int c) { return w->columns()->grid().shownCellText(r, c); }

void addRow(DocumentWindow *w, const QString &first)
{
    if (auto *s = qobject_cast<SingleLineWindow *>(w))
        tablerows::addRow(*s->grid(), first);
    else
        tablerows::addRow(*qobject_cast<MultiLineWindow *>(w)->grid(), first);
}

class WindowStorageTest : public testing::TestWithParam<StorageKind> {
protected:
    testsupport::OwnSettings settings;
    void SetUp() override
    {
        settings.setPositionOnlyOnSave(1);
        settings.setDefaultFontSize(12);
        settings.setDefaultFontName(QStringLiteral("osaka"));
        settings.setDocumentFolder(dir.path());
    }
    void TearDown() override
    {
        for (DocumentWindow *w : windows) {
            w->document().setSavePoint();
            delete w;
        }
    }
    DocumentWindow *make(bool multi)
    {
        windows.append(newWindow(multi, settings));
        return windows.last();
    }
    // Two columns (text and check box) and three rows, one of them with two lines.
    DocumentWindow *filled()
    {
        DocumentWindow *w = make(GetParam().multi);
        ColumnLayout *cm = w->columns();
        commands::addColumns(cm->tableModel(), 1, 90);
        commands::addColumns(cm->tableModel(), 1, 60);
        cm->tableModel().setHeading(0, QStringLiteral("名前"));
        cm->tableModel().setHeading(1, QStringLiteral("済"));
        editLooks(*cm, [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
        editLooks(*cm, [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign::Right; });
        editLooks(*cm, [&](model::ColumnLooks &edit) { edit.bold[0] = true; });
        editLooks(*cm, [&](model::ColumnLooks &edit) { edit.colors[0] = QColor(255, 0, 0); });
        for (int r = 0; r < 3; ++r)
            addRow(w, QStringLiteral("行%1").arg(r));
        cm->tableModel().setText(1, 0, QStringLiteral("一行目\r二行目"));
        cm->tableModel().setCheck(0, 1, true);
        cm->tableModel().setCheck(2, 1, true);
        if (auto *m = qobject_cast<MultiLineWindow *>(w))
            m->grid()->table().setRowHeight(1, 40);
        w->document().dropSavePoint();
        return w;
    }

    // A document of the kind under test, columns wide and rows long, each column 100 pixels and
    // each row 18 high; adjust may change it before it is written to name.
    QString writeDocument(const char *name, int32_t columns, int32_t rows,
                          const std::function<void(docfile::Document &)> &adjust = {})
    {
        docfile::Document d;
        d.pref[3] = GetParam().multi ? 2 : 0;
        d.pref[50] = 12;
        d.prefS[0] = "osaka";
        d.resize(columns, rows);
        for (int c = 0; c < columns; ++c)
            d.rinfo[c] = docfile::ColumnInfo{0, false, false, false, 0, 0, false, 100}.pack();
        for (int r = 0; r < rows; ++r)
            d.rowHeights[r] = 18;
        if (adjust)
            adjust(d);
        const QString file = dir.filePath(QString::fromUtf8(name));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(docfile::write(d));
        return file;
    }

    QTemporaryDir dir;
    QList<DocumentWindow *> windows;
};

} // namespace

TEST_P(WindowStorageTest, SavedDocumentOpensInBothKinds)
{
    DocumentWindow *w = filled();
    const QString file = dir.filePath("doc.qlm");
    fw::testing::pushText(file);
    DocumentWindowProbe(*w).storage().saveCommand(false);
    ASSERT_FALSE(w->document().isModified());
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(w->documentTitle(), QStringLiteral("doc.qlm"));

    for (bool multi : {false, true}) {
        DocumentWindow *o = make(multi);
        o->setSourceFile(file);
        // The document's own table takes what was read: a second listener hears it once.
        testsupport::HeardChanges heard;
        o->document().table().addListener(&heard);
        ASSERT_TRUE(DocumentWindowProbe(*o).storage().loadFile());
        o->document().table().removeListener(&heard);
        EXPECT_EQ(heard.take(), QStringList{"reset"});
        DocumentWindowProbe(*o).storage().restorePlace();
        ColumnLayout *cm = o->columns();
        EXPECT_TRUE(o->header()->showsColumns());
        EXPECT_EQ(cm->tableModel().columns(), 2);
        EXPECT_EQ(cm->tableModel().rows(), 3);
        EXPECT_EQ(cm->tableModel().heading(0), QStringLiteral("名前"));
        EXPECT_EQ(cm->tableModel().heading(1), QStringLiteral("済"));
        EXPECT_EQ(text(o, 0, 0), QStringLiteral("行0"));
        EXPECT_EQ(text(o, 1, 0), QStringLiteral("一行目\r二行目"));
        EXPECT_TRUE(cm->tableModel().check(0, 1));
        EXPECT_FALSE(cm->tableModel().check(1, 1));
        EXPECT_TRUE(cm->tableModel().check(2, 1));
        EXPECT_EQ(cm->looks().width, QList<int32_t>({90, 60}));
        EXPECT_EQ(cm->totalWidth(), 150);
        EXPECT_EQ(cm->looks().alignOf(0), model::CellAlign::Right);
        EXPECT_TRUE(cm->looks().bold.value(0));
        EXPECT_EQ(cm->looks().kindOf(1), model::ColumnKind::CheckBox);
        EXPECT_EQ(cm->looks().colors.value(0), QColor(255, 0, 0));
        EXPECT_EQ(cm->selectedColumn(), -1);
        EXPECT_EQ(DocumentWindowProbe(*o).statusText(), QStringLiteral("[0,0] 2列 x 3行"));
        EXPECT_FALSE(o->document().isModified());
        if (multi) {
            // Heights come back as stored; rows the single-line window never measured get the
            // default height rather than none.
            auto *g = qobject_cast<MultiLineWindow *>(o)->grid();
            for (int r = 0; r < 3; ++r)
                EXPECT_GT(int(g->table().heights().at(r)), 0) << r;
            if (GetParam().multi) {
                EXPECT_EQ(int(g->table().heights().at(1)), 40);
                EXPECT_EQ(g->geometry().totalHeight(), int64_t(g->table().heights().at(0)) + 40 + g->table().heights().at(2));
            }
        }
    }
}

TEST_P(WindowStorageTest, AnOpenedDocumentSavesItsWholeTableAndTheSameBytesOnceMore)
{
    // The table goes into the window's model on opening and comes out of it on saving: every
    // cell, check mark, heading, colour, column word and row height of the file is written
    // back, and the saved file opened and saved once more is written byte for byte the same.
    const QString file = writeDocument("whole.qlm", 4, 5, [](docfile::Document &d) {
        d.rinfo[0] = docfile::ColumnInfo{3, true, false, false, docfile::KindText, 2, false, 80}.pack();
        d.rinfo[1] = docfile::ColumnInfo{0, false, false, false, docfile::KindCheck, 0, false, 30}.pack();
        d.rinfo[2] = docfile::ColumnInfo{1, false, true, true, docfile::KindLink, 0, true, 120}.pack();
        d.checked.assign(size_t(5) * 4, 0);
        for (int c = 0; c < 4; ++c) {
            d.headings[c] = QStringLiteral("見出し%1").arg(c);
            d.colours[c] = 0x102030 * (c + 1);
        }
        for (int r = 0; r < 5; ++r) {
            d.cells[r * 4 + 0] = QString::number(r * 1.25);
            d.cells[r * 4 + 2] = r == 3 ? QStringLiteral("一行目\r二行目") : QStringLiteral("名%1").arg(r);
            d.checked[size_t(r * 4 + 1)] = r % 2;
            d.rowHeights[r] = 18 + r;
        }
    });
    const auto openAndSave = [&](const QString &path) {
        DocumentWindow *w = make(GetParam().multi);
        w->setSourceFile(path);
        EXPECT_TRUE(DocumentWindowProbe(*w).storage().loadFile());
        w->document().dropSavePoint();
        EXPECT_TRUE(DocumentWindowProbe(*w).storage().save(w->documentTitle(), false));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const auto read = [](const QByteArray &bytes) {
        docfile::Document d;
        EXPECT_TRUE(bool(docfile::read(bytes, d)));
        return d;
    };
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const docfile::Document was = read(f.readAll());
    f.close();
    const QByteArray once = openAndSave(file);
    const docfile::Document now = read(once);
    EXPECT_EQ(now.rinfo, was.rinfo);
    EXPECT_EQ(now.headings, was.headings);
    EXPECT_EQ(now.colours, was.colours);
    EXPECT_EQ(now.cells, was.cells);
    EXPECT_EQ(now.rowHeights, was.rowHeights);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(now.isChecked(r, c), was.isChecked(r, c)) << r << "," << c;
    EXPECT_EQ(openAndSave(file), once);
}

TEST_P(WindowStorageTest, EmptyAndRemovedColumnDocuments)
{
    // A new window whose table never had columns, saved from the close prompt.
    DocumentWindow *w = make(GetParam().multi);
    w->document().dropSavePoint();
    const QString file = dir.filePath("empty.qlm");
    fw::testing::pushButton(Globals::CautionAction);
    fw::testing::pushText(file);
    EXPECT_FALSE(DocumentWindowProbe(*w).storage().refusesToClose());
    ASSERT_TRUE(QFileInfo::exists(file));
    docfile::Document d;
    ASSERT_TRUE(docfile::read([&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }(), d));
    EXPECT_EQ(d.pref[1], 0);

    // It opens as a new document, in either kind: the placeholder column alone, shown as none.
    for (bool multi : {false, true}) {
        DocumentWindow *o = make(multi);
        o->setSourceFile(file);
        ASSERT_TRUE(DocumentWindowProbe(*o).storage().loadFile());
        EXPECT_FALSE(o->document().hasColumns());
        EXPECT_FALSE(o->header()->showsColumns());
        EXPECT_EQ(o->document().table().columns(), 1);
        EXPECT_EQ(o->document().table().rows(), 0);
        EXPECT_EQ(DocumentWindowProbe(*o).statusText(), QStringLiteral("[0,0] 0列 x 0行"));
    }
}

TEST_P(WindowStorageTest, TableWhoseColumnsWereAllRemoved)
{
    DocumentWindow *w = filled();
    commands::removeColumn(w->columns()->tableModel(), 1);
    commands::removeColumn(w->columns()->tableModel(), 0);
    const int32_t rows = w->columns()->tableModel().rows();
    const QString file = dir.filePath("removed.qlm");
    fw::testing::pushText(file);
    DocumentWindowProbe(*w).storage().saveCommand(false);
    ASSERT_TRUE(QFileInfo::exists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    docfile::Document d;
    ASSERT_TRUE(docfile::read(f.readAll(), d));
    EXPECT_EQ(d.pref[1], 0);
    EXPECT_EQ(d.pref[2], rows);
    EXPECT_EQ(d.columns(), 0);

    DocumentWindow *o = make(!GetParam().multi);
    o->setSourceFile(file);
    ASSERT_TRUE(DocumentWindowProbe(*o).storage().loadDocument());
    EXPECT_FALSE(o->header()->showsColumns());
    EXPECT_FALSE(o->columns()->hasColumns());
    EXPECT_EQ(DocumentWindowProbe(*o).statusText(), QStringLiteral("[0,0] 0列 x 0行"));
}

TEST_P(WindowStorageTest, RefusedFileLeavesTheWindowEmpty)
{
    const QString file = dir.filePath("bad.qlm");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x07quelm:1\x00\x00", 10);
    f.close();
    DocumentWindow *o = make(GetParam().multi);
    o->setSourceFile(file);
    fw::testing::pushButton(0);
    EXPECT_FALSE(DocumentWindowProbe(*o).storage().loadDocument());
    EXPECT_TRUE(o->document().path().isEmpty());
    EXPECT_FALSE(o->header()->showsColumns());
    // A window started on the file says so, and stands for no file.
    DocumentWindow *started = testsupport::newDocumentWindow(GetParam().multi);
    windows.append(started);
    started->useAppSettings(settings);
    started->setSourceFile(file);
    fw::testing::pushButton(0);
    EXPECT_FALSE(started->start());
    EXPECT_TRUE(started->sourceFile().isEmpty());
}

TEST_P(WindowStorageTest, CancelledSaveOnCloseKeepsTheWindow)
{
    DocumentWindow *w = filled();
    fw::testing::pushButton(Globals::CautionAction);
    fw::testing::pushText(QString());
    EXPECT_TRUE(DocumentWindowProbe(*w).storage().refusesToClose());
    EXPECT_TRUE(w->document().isModified());
    EXPECT_EQ(text(w, 0, 0), QStringLiteral("行0"));
}

// A long table's texts are read from the table itself, a row at a time: the file is the same as
// read a cell at a time, and a save given up part way writes nothing. No grid is asked: the save
// of a bare document writes the bytes the window's save writes.
TEST_P(WindowStorageTest, ALongTableSavesTheSameBytesReadByRowOrByCell)
{
    constexpr int32_t kRows = 6000;
    const auto wide = [](int32_t r) { return QStringLiteral("名前%1 ").arg(r) + QString(r % 40, QChar(u'あ' + r % 80)); };
    const QString file = writeDocument("long.qlm", 3, kRows, [&](docfile::Document &d) {
        d.rinfo[1] = docfile::ColumnInfo{0, false, false, false, docfile::KindCheck, 0, false, 30}.pack();
        d.checked.assign(size_t(kRows) * 3, 0);
        for (int32_t r = 0; r < kRows; ++r) {
            d.cells[r * 3] = QString::number(r * 31);
            d.checked[size_t(r * 3 + 1)] = r % 3 == 0;
            d.cells[r * 3 + 2] = wide(r);
        }
    });
    DocumentWindow *w = make(GetParam().multi);
    w->setSourceFile(file);
    ASSERT_TRUE(DocumentWindowProbe(*w).storage().loadFile());
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString byWindow = dir.filePath("window.qlm");
    fw::testing::pushText(byWindow);
    ASSERT_TRUE(DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileSaveAs")));
    const QByteArray rowByRow = bytesOf(byWindow);

    // The same document on its own, without a window.
    StorageView view;
    view.defaultRowHeight = w->document().lineHeight();
    const auto saved = [&](const char *name, int stopAt = -1) {
        DocumentStorage::SaveOptions o;
        o.newFile = true;
        int told = 0;
        o.goOn = [&](qint64, qint64) { return ++told != stopAt; };
        const QString path = dir.filePath(QString::fromUtf8(name));
        const DocumentStorage::SaveStatus status = DocumentStorage(w->document(), view).saveTo(path, o).status;
        EXPECT_EQ(status, stopAt < 0 ? DocumentStorage::SaveStatus::Saved : DocumentStorage::SaveStatus::Cancelled);
        EXPECT_GT(told, 2);
        return bytesOf(path);
    };
    EXPECT_TRUE(saved("alone.qlm") == rowByRow);
    docfile::Document byCell = DocumentStorage(w->document(), view).snapshot();
    byCell.rowText = nullptr;
    EXPECT_TRUE(docfile::write(byCell) == rowByRow);
    docfile::Document back;
    ASSERT_TRUE(bool(docfile::read(rowByRow, back)));
    ASSERT_EQ(back.rows(), kRows);
    for (const int32_t r : {0, 1, 2999, kRows - 1}) {
        EXPECT_EQ(back.cells[r * 3], QString::number(r * 31));
        EXPECT_EQ(back.isChecked(r, 1), r % 3 == 0);
        EXPECT_EQ(back.cells[r * 3 + 2], wide(r));
    }
    // Told to stop on its third report: nothing is written.
    EXPECT_TRUE(saved("stopped.qlm", 3).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("stopped.qlm")));
}

TEST_P(WindowStorageTest, OpenEditSaveAndCloseThroughTheWindow)
{
    // Made by one window, opened by the start-up of another, changed, saved from the File menu,
    // changed again and closed with "保存する": the file holds the last change.
    DocumentWindow *w = filled();
    const QString file = dir.filePath("road.qlm");
    fw::testing::pushText(file);
    ASSERT_TRUE(DocumentWindowProbe(*w).runMenuCommand(QStringLiteral("FileSave")));
    ASSERT_FALSE(w->document().isModified());

    auto *o = testsupport::newDocumentWindow(GetParam().multi);
    o->setSourceFile(file);
    o->useAppSettings(settings);
    o->start();
    EXPECT_EQ(o->document().path(), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(o->columns()->tableModel().rows(), 3);
    o->columns()->tableModel().setText(2, 0, QStringLiteral("変更"));
    o->document().dropSavePoint();
    DocumentWindowProbe(*o).runMenuCommand(QStringLiteral("FileSave")); // in place: no dialog
    EXPECT_FALSE(o->document().isModified());
    o->columns()->tableModel().setText(0, 0, QStringLiteral("最後"));
    o->document().dropSavePoint();
    fw::testing::pushButton(Globals::CautionAction);
    o->show();
    EXPECT_TRUE(o->close());

    DocumentWindow *back = make(!GetParam().multi);
    back->setSourceFile(file);
    ASSERT_TRUE(DocumentWindowProbe(*back).storage().loadDocument());
    EXPECT_EQ(text(back, 0, 0), QStringLiteral("最後"));
    EXPECT_EQ(text(back, 2, 0), QStringLiteral("変更"));
}

TEST_P(WindowStorageTest, ReopenedWindowKeepsItsRestoredScrollUntilResized)
{
    // A wide, long table whose file remembers a window size other than the one windows are made
    // with, and scroll offsets inside the table.
    docfile::Document d;
    d.pref[3] = GetParam().multi ? 2 : 0;
    d.pref[15] = 3;
    d.pref[16] = 3;
    d.pref[50] = 12;
    d.prefS[0] = "osaka";
    d.resize(30, 200);
    for (int c = 0; c < 30; ++c)
        d.rinfo[c] = docfile::ColumnInfo{0, false, false, false, 0, 0, false, 100}.pack();
    for (int r = 0; r < 200; ++r) {
        d.cells[qsizetype(r) * 30] = QString::number(r);
        d.rowHeights[r] = 18;
    }
    const QString file = dir.filePath("scrolled.qlm");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docfile::write(d));
    }
    ASSERT_TRUE(docfile::writeWPos(file, docfile::kWPosBounds, "60\t80\t720\t510"));
    ASSERT_TRUE(docfile::writeWPos(file, docfile::kWPosScroll, "50\t20"));
    settings.setScrollWithPosition(1); // scroll offsets restored
    settings.setPositionOnlyOnSave(0); // position written on close

    for (bool resize : {false, true}) {
        auto *o = testsupport::newDocumentWindow(GetParam().multi);
        o->setSourceFile(file);
        o->useAppSettings(settings);
        o->start();
        ASSERT_EQ(DocumentWindowProbe(*o).gridScrollOffsets(), QPoint(50, 20));
        // Every one of the 200 stored heights came in, also past row 100 of a single-line grid.
        if (auto *s = qobject_cast<SingleLineWindow *>(o))
            EXPECT_EQ(s->grid()->cells().table().heights().at(199), 18);
        else
            EXPECT_EQ(int(qobject_cast<MultiLineWindow *>(o)->grid()->table().heights().at(199)), 18);
        // Showing the window puts its restored size on screen; that is no resize by the user.
        o->show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(DocumentWindowProbe(*o).placeChangedSinceStored()) << resize;
        if (resize) {
            o->resize(o->width() - 40, o->height() - 30);
            QCoreApplication::processEvents();
            EXPECT_TRUE(DocumentWindowProbe(*o).placeChangedSinceStored());
        }
        // Scrolled but not saved: closing writes the offsets it was opened with, unless the
        // window was resized, which takes the current ones.
        if (auto *s = qobject_cast<SingleLineWindow *>(o)) {
            s->grid()->setScrollPositionX(0);
            s->grid()->verticalScrollBar()->setValue(0);
        } else {
            static_cast<GridView *>(qobject_cast<MultiLineWindow *>(o)->grid())->setScrollPositionX(0);
            qobject_cast<MultiLineWindow *>(o)->grid()->setScrollPosition(0);
        }
        EXPECT_TRUE(o->close());
        EXPECT_EQ(docfile::readWPos(file, docfile::kWPosScroll).value_or(""),
                  resize ? QByteArray("0\t0") : QByteArray("50\t20"));
        ASSERT_TRUE(docfile::writeWPos(file, docfile::kWPosScroll, "50\t20"));
    }
}

TEST_P(WindowStorageTest, StoredSizesAndScrollOffsetsAreBoundedByScreenAndDocument)
{
    const QString file = writeDocument("huge.qlm", 3, 10);
    settings.setScrollWithPosition(1); // scroll offsets restored
    settings.setPositionOnlyOnSave(1); // nothing written on close
    ASSERT_TRUE(QGuiApplication::primaryScreen());
    const QSize avail = QGuiApplication::primaryScreen()->availableGeometry().size();
    const char *bounds[] = {"10\t10\t16000\t16000", "10\t10\t40000\t40000",
                            "2147483647\t2147483647\t2147483647\t2147483647", "-2147483648\t0\t300\t200"};
    for (const char *b : bounds) {
        ASSERT_TRUE(docfile::writeWPos(file, docfile::kWPosBounds, b));
        ASSERT_TRUE(docfile::writeWPos(file, docfile::kWPosScroll, "99999999\t99999999"));
        auto *o = testsupport::newDocumentWindow(GetParam().multi);
        o->setSourceFile(file);
        o->useAppSettings(settings);
        o->start();
        EXPECT_LE(o->width(), avail.width()) << b;
        EXPECT_LE(o->height(), avail.height()) << b;
        // No offset past the table: at most its width, and its rows (or their pixels).
        const QPoint scrolled = DocumentWindowProbe(*o).gridScrollOffsets();
        EXPECT_LE(scrolled.x(), 300) << b;
        EXPECT_LE(scrolled.y(), GetParam().multi ? 10 * 18 : 9) << b;
        EXPECT_GE(scrolled.x(), 0) << b;
        EXPECT_GE(scrolled.y(), 0) << b;
        delete o;
    }
}

TEST_P(WindowStorageTest, WindowsStoredLargerThanTheScreenFitOnItWhole)
{
    const QString file = writeDocument("big.qlm", 1, 1);
    ASSERT_TRUE(QGuiApplication::primaryScreen());
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    const QString wide = QStringLiteral("20\t20\t%1\t300").arg(avail.width() + 500);
    const QString tall = QStringLiteral("40\t30\t300\t%1").arg(avail.height() + 1);
    for (const QString &b : {QStringLiteral("20\t20\t16000\t16000"), wide, tall,
                             QStringLiteral("90000\t90000\t16000\t16000")}) {
        ASSERT_TRUE(docfile::writeWPos(file, docfile::kWPosBounds, b.toLatin1()));
        DocumentWindow *o = make(GetParam().multi);
        o->setSourceFile(file);
        ASSERT_TRUE(DocumentWindowProbe(*o).storage().loadFile());
        DocumentWindowProbe(*o).storage().restorePlace();
        EXPECT_TRUE(avail.contains(o->frameGeometry())) << b.toStdString();
    }
}

TEST_P(WindowStorageTest, ExtremeFontSizesOpenAsTheLargestAndSmallestOffered)
{
    struct Case {
        int32_t stored, opened;
    };
    for (const Case c : {Case{2147483647, 36}, Case{-2147483647 - 1, 9}, Case{0, 9}, Case{100, 36}}) {
        const QString file = writeDocument("font.qlm", 1, 1, [&](docfile::Document &d) {
            d.pref[15] = 3;
            d.pref[16] = 3;
            d.pref[50] = c.stored;
            d.rinfo[0] = docfile::ColumnInfo{0, false, false, false, 0, 0, false, 200}.pack();
            d.cells[0] = QStringLiteral("■■■");
            d.rowHeights[0] = 40;
        });
        DocumentWindow *o = make(GetParam().multi);
        o->setSourceFile(file);
        ASSERT_TRUE(DocumentWindowProbe(*o).storage().loadFile()) << c.stored;
        EXPECT_EQ(o->document().settings().fontSize(), c.opened) << c.stored;
        // The cell's text is drawn: dark pixels inside the first cell.
        o->resize(500, 300);
        QWidget *grid = o->findChild<QWidget *>(QStringLiteral("gridView"));
        ASSERT_TRUE(grid);
        const QImage shot = grid->grab().toImage();
        int dark = 0;
        for (int y = 0; y < std::min(shot.height(), 40); ++y)
            for (int x = 0; x < std::min(shot.width(), 200); ++x)
                dark += qGray(shot.pixel(x, y)) < 100;
        EXPECT_GT(dark, 20) << c.stored;
    }
}

TEST(WindowStorageSingle, CellsOpenWithTheLooksTheirColumnsGiveThem)
{
    testsupport::OwnSettings settings;
    settings.setDefaultFontSize(12);
    settings.setDefaultFontName(QStringLiteral("osaka"));
    // One column of each look: centred bold, decimal point with places, check box, underlined
    // italic link, and an alignment the grid does not know.
    docfile::Document d;
    d.pref[15] = 3;
    d.pref[16] = 2;
    d.pref[50] = 12;
    d.prefS[0] = "osaka";
    d.resize(5, 4);
    d.rinfo[0] = docfile::ColumnInfo{1, true, false, false, 0, 0, false, 80}.pack();
    d.rinfo[1] = docfile::ColumnInfo{3, false, false, false, 0, 2, true, 90}.pack();
    d.rinfo[2] = docfile::ColumnInfo{0, false, false, false, docfile::KindCheck, 0, false, 30}.pack();
    d.rinfo[3] = docfile::ColumnInfo{2, false, true, true, docfile::KindLink, 0, false, 0}.pack();
    d.rinfo[4] = docfile::ColumnInfo{7, false, false, false, 0, 0, false, 50}.pack();
    d.checked.assign(20, 0);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c)
            d.cells[r * 5 + c] = QStringLiteral("%1-%2").arg(r).arg(c);
        d.checked[size_t(r * 5 + 2)] = r % 2;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath("looks.qlm");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docfile::write(d));
    }
    SingleLineWindow w;
    w.useAppSettings(settings);
    w.start();
    w.setSourceFile(file);
    ASSERT_TRUE(DocumentWindowProbe(w).storage().loadFile());
    SingleLineGridWidget *g = w.grid();
    const auto looks = [g] {
        QStringList all;
        for (int r = 0; r < g->cells().rowCount(); ++r)
            for (int c = 0; c < g->geometry().columnCount(); ++c)
                all << QStringLiteral("%1 %2 %3 %4%5%6 %7 %8 %9 %10")
                           .arg(g->cells().cellType(r, c))
                           .arg(g->cells().cellAlignment(r, c))
                           .arg(g->cells().cellAlignmentOffset(r, c))
                           .arg(g->cells().cellBold(r, c))
                           .arg(g->cells().cellItalic(r, c))
                           .arg(g->cells().cellUnderline(r, c))
                           .arg(g->cells().cellBorderRight(r, c))
                           .arg(g->cells().cellBorderBottom(r, c))
                           .arg(g->cells().cellCheck(r, c))
                           .arg(g->shownCellText(r, c));
        return all;
    };
    const QStringList opened = looks();
    EXPECT_EQ(opened.size(), 20);
    EXPECT_EQ(g->painter().textFont(), QStringLiteral("osaka"));
    EXPECT_EQ(g->painter().textSize(), 12);
    EXPECT_EQ(g->cells().cellAlignment(0, 0), 2);
    EXPECT_EQ(g->cells().cellAlignment(0, 4), 1);
    EXPECT_EQ(g->cells().cellType(1, 2), int(SingleLineGridWidget::TypeCheckbox));
    EXPECT_TRUE(g->cells().cellCheck(1, 2));
    EXPECT_EQ(g->cells().cellBorderBottom(3, 4), 3);
    EXPECT_EQ(g->cells().cellBorderRight(3, 4), 2);
    // Exactly what the grid gives its cells from the columns.
    g->columnLayout().applyLooksAndRedraw();
    EXPECT_EQ(looks(), opened);
}

TEST(WindowStorageMulti, RowsFittedToTheirLinesAsTheyOpenSaveTheSameBytesFromAnyWindow)
{
    // A document whose rows follow their lines, written with heights that do not (by another
    // font, or another program): the rows are fitted as the file is read, and the document opens
    // unchanged. Saved, and opened again in windows of other sizes, nothing more changes and
    // every window writes the same bytes.
    testsupport::OwnSettings settings;
    settings.setDefaultFontSize(12);
    settings.setDefaultFontName(QStringLiteral("osaka"));
    docfile::Document d;
    d.pref[docfile::SetRowHeightMode] = 1;
    d.pref[50] = 12;
    d.prefS[0] = "osaka";
    d.resize(2, 3);
    for (int c = 0; c < 2; ++c)
        d.rinfo[c] = docfile::ColumnInfo{0, false, false, false, 0, 0, false, 100}.pack();
    d.cells = {QStringLiteral("一"), QString(), QStringLiteral("一\r二\r三"), QStringLiteral("x"), QString(), QString()};
    for (int r = 0; r < 3; ++r)
        d.rowHeights[r] = 5;
    QTemporaryDir dir;
    const QString file = dir.filePath("lines.qlm");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docfile::write(d));
    }
    const auto bytes = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto open = [&](QSize size) {
        auto w = std::unique_ptr<DocumentWindow>(testsupport::newDocumentWindow(true));
        w->setSourceFile(file);
        w->useAppSettings(settings);
        w->resize(size);
        w->start();
        return w;
    };

    // The rows are fitted as the file is read: the document is what its file holds until it is
    // saved, which writes the rows as shown.
    auto first = open(QSize(500, 300));
    EXPECT_FALSE(first->document().isModified());
    ASSERT_TRUE(DocumentWindowProbe(*first).storage().save(first->documentTitle(), false));
    EXPECT_FALSE(first->document().isModified());
    const QByteArray saved = bytes();
    docfile::Document back;
    ASSERT_TRUE(bool(docfile::read(saved, back)));
    EXPECT_NE(back.rowHeights[0], 5);
    EXPECT_EQ(back.rowHeights[1], 3 * back.rowHeights[0]);
    EXPECT_EQ(back.rowHeights[2], back.rowHeights[0]);

    for (QSize size : {QSize(300, 120), QSize(1000, 700)}) {
        auto again = open(size);
        again->show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(again->document().isModified()) << size.width();
        ASSERT_TRUE(DocumentWindowProbe(*again).storage().save(again->documentTitle(), false));
        EXPECT_EQ(bytes(), saved) << size.width();
        again->document().setSavePoint();
    }
    first->document().setSavePoint();
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowStorageTest,
                         testing::Values(StorageKind{"single", false}, StorageKind{"multi", true}),
                         [](const auto &info) { return std::string(info.param.name); });
