// Saving, closing and loading documents of both kinds with real files, through the storage
// roads of the windows. What the grids hold is set and compared through plain fields.
#include "common/CautionDialog.h"
#include "support/WindowKinds.h"
#include "support/DocumentWindowProbe.h"
#include "support/LookEdits.h"
#include "commands/ColumnCommands.h"
#include "common/DocumentList.h"
#include "common/Globals.h"
#include "model/ValueCodes.h"
#include "docfile/DocumentFileWPos.h"
#include "storage/DocumentStorage.h"
#include "window/WindowStorage.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "fw/LongTask.h"
#include "fw/core/FilePath.h"
#include "fw/Testing.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "support/HeardChanges.h"
#include "support/OwnSettings.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <QScopeGuard>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

using docfile::ColumnInfo;

namespace {

// What a window's grid holds, in plain fields a test can write and compare: put into a real
// window's grid before the storage runs, and read back from it afterwards.
struct MemoryGrid {
    bool multi = false;
    bool given = false;           // set up by the test: the window's grid is made to hold it
    bool hasColumns = false;      // false: the looks describe none (the placeholder's)
    DrawMode drawMode = DrawMode::Normal;
    QList<ColumnInfo> info;
    QStringList headings;
    QList<int32_t> colours;
    int32_t rows = 0;
    QList<QString> cells;          // row-major
    std::vector<uint8_t> checks;   // row-major
    QList<int32_t> heights;
    int32_t defHeight = 16;
    int32_t vMargin = 0;
    QString font = "osaka";
    int32_t fontSize = 12;
    int32_t borderB = 3, borderR = 3;
    QString widthText;
    int32_t totWidth = 0;
    QPoint scroll;
    int32_t headingIndex = 5;

    int32_t cols() const { return int32_t(headings.size()); }
    QString &cell(int32_t r, int32_t c) { return cells[qsizetype(r) * cols() + c]; }

    void setTable(int32_t c, int32_t r)
    {
        given = true;
        hasColumns = true;
        info = QList<ColumnInfo>(c);
        for (auto &i : info)
            i.width = 100;
        headings = QStringList(c);
        colours = QList<int32_t>(c, 0);
        rows = r;
        cells = QList<QString>(qsizetype(r) * c);
        checks.assign(size_t(r) * size_t(c), 0);
        heights = QList<int32_t>(r, multi ? 16 : 0);
    }

    // The window's grid takes a table of its kind holding the fields, as a loaded one.
    void putInto(DocumentWindow &w) const
    {
        std::unique_ptr<model::TableModel> t;
        if (w.kind() == DocumentWindow::KindMulti)
            t = std::make_unique<model::ColumnTable>();
        else
            t = std::make_unique<model::RowTable>();
        const int32_t C = cols();
        t->setColumnCount(C);
        editLooks(*t, [&](model::ColumnLooks &edit) { edit = model::ColumnLooks::defaults(C, 0); });
        for (int32_t c = 0; c < C; ++c) {
            const ColumnInfo i = info.value(c);
            editLooks(*t, [&](model::ColumnLooks &edit) { edit.width[c] = i.width; });
            editLooks(*t, [&](model::ColumnLooks &edit) { edit.align[c] = model::cellAlignFromCode(i.align); });
            editLooks(*t, [&](model::ColumnLooks &edit) { edit.bold[c] = i.bold; });
            editLooks(*t, [&](model::ColumnLooks &edit) { edit.italic[c] = i.italic; });
            editLooks(*t, [&](model::ColumnLooks &edit) { edit.underline[c] = i.underline; });
            editLooks(*t, [&](model::ColumnLooks &edit) { edit.kind[c] = model::columnKindFromCode(i.kind); });
            editLooks(*t, [&](model::ColumnLooks &edit) { edit.decimals[c] = i.decimals; });
            editLooks(*t, [&](model::ColumnLooks &edit) { edit.autoDecimals[c] = i.autoDecimals; });
            editLooks(*t, [&](model::ColumnLooks &edit) { edit.colors[c] = Globals::colourFromCode(colours.value(c)); });
            t->setHeading(c, headings[c]);
        }
        if (!hasColumns)
            t->setColumnLooks(model::ColumnLooks::defaults(0, 0));
        t->beginLoad(std::vector<int>(heights.begin(), heights.end()));
        for (int32_t r = 0; r < rows; ++r) {
            std::vector<QStringView> texts;
            for (int32_t c = 0; c < C; ++c)
                texts.push_back(cells[qsizetype(r) * C + c]);
            t->loadRow(r, texts.data(), C);
            for (int32_t c = 0; c < C; ++c)
                t->setCheck(r, c, checks[size_t(r) * size_t(C) + size_t(c)] != 0);
        }
        // The window holds this as if it had been there all along: its changed state stays.
        const bool changed = w.document().isModified();
        DocumentWindowProbe(w).showTable([&] { w.document().replaceTable(std::move(t)); }, defHeight, vMargin);
        DocumentWindowProbe(w).gridSetScrollOffsets(scroll.x(), scroll.y());
        if (!changed)
            w.document().setSavePoint();
    }

    // The fields from what the window's grid shows.
    void takeFrom(DocumentWindow &w)
    {
        const ColumnLayout &g = *w.columns();
        const model::TableModel &m = g.tableModel();
        hasColumns = w.document().hasColumns();
        defHeight = DocumentWindowProbe(w).gridDefaultRowHeight();
        vMargin = g.verticalMargin();
        headingIndex = g.selectedColumn();
        drawMode = w.kind() == DocumentWindow::KindMulti ? static_cast<const GridView *>(static_cast<MultiLineWindow &>(w).grid())->drawMode()
                                                         : static_cast<const GridView *>(static_cast<SingleLineWindow &>(w).grid())->drawMode();
        scroll = DocumentWindowProbe(w).gridScrollOffsets();
        totWidth = g.totalWidth();
        const int32_t C = hasColumns ? m.columns() : 0;
        info.clear();
        headings.clear();
        colours.clear();
        for (int32_t c = 0; c < C; ++c) {
            const model::ColumnLooks &l = m.looks();
            ColumnInfo i;
            i.align = int32_t(l.align[c]);
            i.bold = l.bold[c];
            i.italic = l.italic[c];
            i.underline = l.underline[c];
            i.kind = int32_t(l.kind[c]);
            i.decimals = l.decimals[c];
            i.autoDecimals = l.autoDecimals[c];
            i.width = l.width[c];
            info.append(i);
            headings.append(m.heading(c));
            colours.append(Globals::colourToCode(l.colors[c]));
        }
        widthText = C > 0 ? g.widthText() : QString();
        rows = m.rows();
        cells = QList<QString>(qsizetype(rows) * C);
        checks.assign(size_t(rows) * size_t(C), 0);
        heights.clear();
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < C; ++c) {
                cell(r, c) = m.text(r, c);
                checks[size_t(r) * size_t(C) + size_t(c)] = m.check(r, c);
            }
            heights.append(m.rowHeight(r));
        }
        // The font and the border codes the grid draws with are the document's settings.
        const DocumentSettings &s = w.document().settings();
        font = s.fontName();
        fontSize = s.fontSize();
        borderB = s.horizontalBorder();
        borderR = s.verticalBorder();
    }
};

// The storage road over a window whose grid holds what g describes (when the test gave it
// anything); g shows what the grid holds once the step is done.
class On {
public:
    On(DocumentWindow &w, MemoryGrid &g) : w_(w), g_(g), storage_(DocumentWindowProbe(w).storage())
    {
        if (g.given)
            g.putInto(w);
    }
    ~On() { g_.takeFrom(w_); }
    On(const On &) = delete;
    On &operator=(const On &) = delete;
    WindowStorage *operator->() { return &storage_; }

private:
    DocumentWindow &w_;
    MemoryGrid &g_;
    WindowStorage &storage_;
};

// The list of documents behind the Window menu, as far as the storage tells it of renamed and
// closed documents.
struct MenuHost : DocumentList {
    QList<std::pair<int32_t, QString>> renamed;
    QList<int32_t> removed;
    MenuHost()
    {
        connect(this, &DocumentList::retitled, this,
                [this](int32_t row, const QString &title) { renamed.append({row, title}); });
        connect(this, &DocumentList::closed, this, [this](int32_t row) { removed.append(row); });
    }
};

struct Kind {
    const char *name;
    bool multi;
};

class Storage : public testing::TestWithParam<Kind> {
protected:
    testsupport::OwnSettings settings;
    void SetUp() override
    {
        settings.setPositionOnlyOnSave(1); // position carried only on explicit saves
        settings.setDocumentFolder(dir.path());
        win = make(GetParam().multi);
        grid.multi = GetParam().multi;
    }
    void TearDown() override
    {
        for (DocumentWindow *x : windows) {
            x->document().setSavePoint();
            delete x;
        }
    }
    DocumentWindow *make(bool multi)
    {
        DocumentWindow *w = testsupport::newDocumentWindow(multi);
        w->useAppSettings(settings);
        w->document().editSettings([&](DocumentSettings &ds) {
            ds = DocumentSettings{};
            ds.setRowHeightMode(multi ? 2 : 0);
            ds.setReserved5(100);
            ds.setHorizontalBorder(3);
            ds.setVerticalBorder(3);
            ds.setFontSize(12);
            ds.setFontName("osaka");
        });
        commands::deleteAll(w->document().table()); // no columns yet
        w->document().setSavePoint(); // a new document as it starts
        w->joinDocumentList(&host, 0);
        windows.append(w);
        return w;
    }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // A 3 x 4 table with a check-box column, multi-line texts and a wide column.
    void fill(MemoryGrid &g)
    {
        g.setTable(3, 4);
        g.info[0].align = 3;
        g.info[0].decimals = 2;
        g.info[0].bold = true;
        g.info[0].width = 80;
        g.info[1].kind = docfile::KindCheck;
        g.info[1].width = 32767;
        g.info[2].kind = docfile::KindLink;
        g.info[2].underline = true;
        g.headings = {"数量", "済", "リンク"};
        g.colours = {0xFF0000, 0, 0x0000FF};
        for (int r = 0; r < 4; ++r) {
            g.cell(r, 0) = QString::number(r * 1.5);
            g.checks[size_t(r * 3 + 1)] = r % 2;
            g.cell(r, 2) = QString("行%1\r二行目").arg(r);
            g.heights[r] = g.multi ? 20 + r : 0;
        }
    }

    QTemporaryDir dir;
    MenuHost host;
    MemoryGrid grid;
    DocumentWindow *win = nullptr;
    QList<DocumentWindow *> windows;
};

// Saves win/grid to a new file through the save dialog.
bool saveNew(DocumentWindow *w, MemoryGrid &g, const QString &file)
{
    fw::testing::pushText(file);
    On(*w, g)->saveCommand(false);
    return !w->document().isModified() && w->document().path() == file;
}

} // namespace

TEST_P(Storage, SaveAsSuggestsADocumentNameInTheDocumentsOwnFolder)
{
    QTemporaryDir other;
    struct Case {
        const char *what;
        QString doc, imported, prefsFolder, title;
        QString want;
    };
    const Case cases[] = {
        {"saved document", other.filePath("表.qlm"), {}, dir.path(), "表.qlm", other.filePath("表.qlm")},
        {"imported text", {}, other.filePath("data.csv"), dir.path(), "data.csv", other.filePath("data.qlm")},
        {"new document", {}, {}, dir.path(), "名称未設定", dir.filePath("名称未設定.qlm")},
        {"no documents folder", {}, {}, {}, "名称未設定", QDir::home().filePath("名称未設定.qlm")},
    };
    for (const Case &c : cases) {
        fw::testing::reset();
        settings.setDocumentFolder(c.prefsFolder);
        win->document().setPath(c.doc);
        win->setSourceFile(c.doc.isEmpty() ? c.imported : c.doc);
        win->setDocumentTitle(c.title);
        fw::testing::pushText(QString()); // cancelled
        On(*win, grid)->saveCommand(true);
        ASSERT_FALSE(fw::testing::asked().isEmpty()) << c.what;
        EXPECT_EQ(fw::testing::asked().last().message, c.want) << c.what;
        EXPECT_EQ(fw::testing::asked().last().explanation, QString("表ドキュメント (*.qlm)")) << c.what;
    }
}

TEST_P(Storage, SaveCloseReopenKeepsEverythingInBothKinds)
{
    fill(grid);
    win->document().editSettings([&](DocumentSettings &ds) {
        ds.values[31] = 1234;
        ds.values[44] = -3;
        ds.strings[4] = "追加";
    });
    win->document().dropSavePoint();
    const QString file = path("表.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    // The dialog was titled "保存" and offered the window's title in the documents folder.
    const fw::testing::Request &asked = fw::testing::asked().first();
    EXPECT_EQ(asked.kind, QString("save"));
    EXPECT_EQ(asked.title, QString("保存"));
    EXPECT_EQ(asked.message, QDir(dir.path()).filePath("名称未設定.qlm"));
    EXPECT_EQ(asked.explanation, QString("表ドキュメント (*.qlm)"));
    EXPECT_EQ(win->documentTitle(), QString("表.qlm"));
    EXPECT_EQ(host.renamed.value(0).second, QString("表.qlm"));
    EXPECT_EQ(docfile::readAttribute(file, "user.quelmo.type").value_or(""), QByteArray("Quel"));
    EXPECT_EQ(docfile::readAttribute(file, "user.quelmo.creator").value_or(""), QByteArray("Wvk5"));
    EXPECT_EQ(win->document().modifiedDate(), QFileInfo(file).lastModified());

    // Open it in either kind: the same document comes back.
    for (bool multi : {false, true}) {
        DocumentWindow *o = make(multi);
        MemoryGrid back;
        back.multi = multi;
        o->setSourceFile(file);
        ASSERT_TRUE(On(*o, back)->loadFile());
        EXPECT_EQ(o->document().path(), QFileInfo(file).absoluteFilePath());
        EXPECT_EQ(o->document().settings().values[31], 1234);
        EXPECT_EQ(o->document().settings().values[44], -3);
        EXPECT_EQ(o->document().settings().rowHeightMode(), GetParam().multi ? 2 : 0);
        EXPECT_EQ(o->document().settings().strings[4], QString("追加"));
        EXPECT_EQ(back.headings, grid.headings);
        EXPECT_EQ(back.colours, grid.colours);
        EXPECT_EQ(back.rows, 4);
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(back.cell(r, 0), grid.cell(r, 0));
            EXPECT_EQ(back.cell(r, 2), grid.cell(r, 2));
            EXPECT_EQ(back.checks[size_t(r * 3 + 1)], grid.checks[size_t(r * 3 + 1)]);
            // Rows a single-line window never measured are saved at the default height they
            // were shown at; the others pass through unchanged, but where a multi-line window
            // opens rows of one line a row: they stand one line of its font high.
            const int32_t stored = grid.heights[r];
            const int32_t shown = stored < 1 ? grid.defHeight : stored;
            EXPECT_EQ(back.heights[r], multi && !GetParam().multi ? o->document().lineHeight() : shown);
        }
        EXPECT_EQ(back.info[0].align, 3);
        EXPECT_EQ(back.info[0].decimals, 2);
        EXPECT_TRUE(back.info[0].bold);
        EXPECT_EQ(back.info[1].kind, docfile::KindCheck);
        EXPECT_EQ(back.info[1].width, 32767);
        EXPECT_TRUE(back.info[2].underline);
        EXPECT_EQ(back.widthText, QString("80,32767,100"));
        EXPECT_EQ(back.totWidth, 80 + 32767 + 100);
        EXPECT_EQ(back.headingIndex, -1);
        EXPECT_TRUE(back.hasColumns);
        EXPECT_EQ(back.drawMode, DrawMode::Normal);
        EXPECT_EQ(DocumentWindowProbe(*o).statusText(), QString("[0,0] 3列 x 4行"));
        EXPECT_FALSE(o->document().isModified());
        EXPECT_EQ(o->document().table().columns(), 3);
    }
}

TEST_P(Storage, NoColumnsZeroRowsAndManyRowsSaveAndOpen)
{
    struct Case {
        const char *name;
        std::function<void(MemoryGrid &)> setup;
        int32_t columns, rows;
    };
    const Case cases[] = {
        {"placeholder", [](MemoryGrid &g) { g.setTable(1, 0); g.hasColumns = false; }, 0, 0},
        {"last column removed", [](MemoryGrid &g) { g.setTable(0, 0); }, 0, 0},
        {"zero rows", [](MemoryGrid &g) { g.setTable(2, 0); }, 2, 0},
        {"250 rows", [](MemoryGrid &g) {
             g.setTable(1, 250);
             for (int r = 0; r < 250; ++r) {
                 g.cell(r, 0) = QString::number(r);
                 g.heights[r] = 17;
             }
         }, 1, 250},
    };
    for (const Case &c : cases) {
        MemoryGrid g;
        g.multi = GetParam().multi;
        c.setup(g);
        DocumentWindow *w = make(GetParam().multi);
        const QString file = path(c.name);
        ASSERT_TRUE(saveNew(w, g, file)) << c.name;
        MemoryGrid back;
        back.multi = g.multi;
        DocumentWindow *o = make(GetParam().multi);
        o->setSourceFile(file);
        ASSERT_TRUE(On(*o, back)->loadFile()) << c.name;
        EXPECT_EQ(back.cols(), c.columns) << c.name;
        EXPECT_EQ(back.rows, c.rows) << c.name;
        EXPECT_EQ(back.hasColumns, c.columns > 0) << c.name;
        if (c.rows == 250) {
            EXPECT_EQ(back.cell(249, 0), QString("249"));
            EXPECT_EQ(back.heights.size(), 250);
            EXPECT_EQ(back.heights[249], 17);
        }
        if (c.columns == 0) {
            EXPECT_TRUE(back.widthText.isEmpty());
        }
    }
}

TEST_P(Storage, SaveOverLongerFileInPlaceLeavesNothingBehind)
{
    fill(grid);
    const QString file = path("doc");
    ASSERT_TRUE(saveNew(win, grid, file));
    const qint64 first = QFileInfo(file).size();
    grid.setTable(1, 1);
    grid.cell(0, 0) = "x";
    win->document().dropSavePoint();
    On(*win, grid)->saveCommand(false); // in place, no dialog
    EXPECT_FALSE(win->document().isModified());
    EXPECT_LT(QFileInfo(file).size(), first);
    // What the file carried beside its data survives the file being replaced.
    EXPECT_EQ(docfile::readAttribute(file, "user.quelmo.type").value_or(""), QByteArray("Quel"));
    EXPECT_TRUE(docfile::readWPos(file, docfile::kWPosBounds).has_value());
    EXPECT_FALSE(QFileInfo::exists(file + ".qlm")); // no extension added
    MemoryGrid back;
    DocumentWindow *o = make(false);
    o->setSourceFile(file);
    ASSERT_TRUE(On(*o, back)->loadFile());
    EXPECT_EQ(back.cells, QList<QString>({"x"}));
}

TEST_P(Storage, ATableOfMoreThanSixtyFourColumnsIsNotSaved)
{
    fill(grid);
    const QString file = path("wide.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    grid.setTable(65, 2);
    win->document().dropSavePoint();
    fw::testing::pushButton(0);
    On(*win, grid)->saveCommand(false);
    EXPECT_TRUE(win->document().isModified());
    EXPECT_EQ(fw::testing::asked().last().message, QString("作成できる列は最大６４列迄です。"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A folder that takes no new file (read-only, immutable, full) leaves no room for the new version
// beside the document: the save is refused naming the folder, and the document is never written
// over in place, where a stop half-way (a crash, a full disk) would leave neither version. The
// folder refuses by its permissions or its immutable flag where the system lets the test set them
// (root passes permissions), and through the seam that makes a new file fail whoever runs it.
TEST_P(Storage, ADocumentInAFolderThatTakesNoNewFileIsNotWrittenOverInPlace)
{
    fill(grid);
    QDir(dir.path()).mkpath("locked");
    const QString folder = path("locked");
    const QString file = path("locked/doc.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    const auto fileBytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    grid.cell(0, 0) = "in place";
    win->document().dropSavePoint();
    for (const bool bySeam : {false, true}) {
        SCOPED_TRACE(bySeam ? "by the seam" : "by the folder itself");
        bool immutable = false;
        const auto unlock = qScopeGuard([&] {
            fw::refuseNewFilesIn(QString(), 0);
            if (immutable)
                QProcess::execute("chattr", {"-i", folder});
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        QString reason;
        if (bySeam) {
            fw::refuseNewFilesIn(folder, EROFS);
            reason = QStringLiteral("書き込みできないディスクです。");
        } else {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            bool locked = !QFile(folder + "/probe").open(QIODevice::WriteOnly);
            if (!locked) {
                QFile::remove(folder + "/probe");
                immutable = QProcess::execute("chattr", {"+i", folder}) == 0;
                locked = immutable && !QFile(folder + "/probe").open(QIODevice::WriteOnly);
            }
            if (!locked)
                continue; // no folder here refuses new files by itself
        }
        fw::testing::reset();
        fw::testing::pushButton(0); // the failure message
        On(*win, grid)->saveCommand(false);
        // Save As to a new name there: refused alike.
        fw::testing::pushText(folder + "/new.qlm");
        fw::testing::pushButton(0);
        On(*win, grid)->saveCommand(true);
        const QList<fw::testing::Request> asked = fw::testing::asked();
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QByteArray after = fileBytes();
        ASSERT_EQ(asked.size(), 3);
        for (const fw::testing::Request &told : {asked[0], asked[2]}) {
            EXPECT_EQ(told.message, QStringLiteral("ファイルを保存できませんでした。"));
            const QString named = QStringLiteral("フォルダ「%1」に新しいファイルを作れません。\n").arg(folder);
            EXPECT_TRUE(told.explanation.startsWith(named)) << qPrintable(told.explanation);
            if (!reason.isEmpty()) {
                EXPECT_EQ(told.explanation, named + reason);
            }
        }
        EXPECT_TRUE(win->document().isModified());
        EXPECT_EQ(win->document().path(), file);
        EXPECT_EQ(after, before) << "the document was written over in place";
        EXPECT_EQ(entries, QStringList{"doc.qlm"});
    }
    fw::testing::reset();
    On(*win, grid)->saveCommand(false);
    EXPECT_FALSE(win->document().isModified());
    MemoryGrid back;
    DocumentWindow *o = make(GetParam().multi);
    o->setSourceFile(file);
    ASSERT_TRUE(On(*o, back)->loadFile());
    EXPECT_EQ(back.cells.value(0), QString("in place"));
}

TEST_P(Storage, SaveAsLeavesTheOldFileAndMovesTheWindow)
{
    fill(grid);
    const QString a = path("a.qlm"), b = path("b.qlm");
    ASSERT_TRUE(saveNew(win, grid, a));
    const QByteArray before = [&] { QFile f(a); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    grid.cell(0, 0) = "changed";
    win->document().dropSavePoint();
    fw::testing::pushText(b);
    On(*win, grid)->saveCommand(true);
    EXPECT_EQ(win->document().path(), b);
    EXPECT_EQ(win->documentTitle(), QString("b.qlm"));
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The dialog was offered the window's title in the documents folder.
    EXPECT_EQ(fw::testing::asked().last().kind, QString("save"));
}

TEST_P(Storage, CancelledSaveDialogChangesNothing)
{
    fill(grid);
    win->document().dropSavePoint();
    fw::testing::pushText(QString());
    EXPECT_FALSE(On(*win, grid)->save(win->documentTitle(), false));
    EXPECT_TRUE(win->document().isModified());
    EXPECT_TRUE(win->document().path().isEmpty());
    EXPECT_EQ(win->documentTitle(), QString("名称未設定"));
    EXPECT_TRUE(host.renamed.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_P(Storage, LostFileAsksAndCanSaveElsewhere)
{
    fill(grid);
    const QString file = path("lost.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    QFile::remove(file);
    win->document().dropSavePoint();

    // Cancel at the question, then cancel in the dialog: nothing written, still changed.
    fw::testing::pushButton(Globals::CautionCancel);
    On(*win, grid)->saveCommand(false);
    EXPECT_EQ(fw::testing::asked().last().message, QString("ファイルを見失いました。別名で保存しますか？"));
    EXPECT_EQ(fw::testing::asked().last().buttons.value(0), QString("別名で保存"));
    fw::testing::pushButton(Globals::CautionAction);
    fw::testing::pushText(QString());
    On(*win, grid)->saveCommand(false);
    EXPECT_TRUE(win->document().isModified());
    EXPECT_EQ(win->document().path(), file);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // Choosing a file saves there and renames the window and its menu entry.
    const QString other = path("found");
    fw::testing::pushButton(Globals::CautionAction);
    fw::testing::pushText(other);
    host.renamed.clear();
    On(*win, grid)->saveCommand(false);
    EXPECT_FALSE(win->document().isModified());
    EXPECT_EQ(win->document().path(), other);
    EXPECT_EQ(win->documentTitle(), QString("found"));
    EXPECT_EQ(host.renamed.value(0).second, QString("found"));
    EXPECT_TRUE(QFileInfo::exists(other));
}

TEST_P(Storage, FailedWriteIsReportedAndKeepsTheOldFile)
{
    // Writes that fail whoever runs the tests: a target that is a folder, and a target inside
    // something that is a file.
    fill(grid);
    const QString file = path("doc.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    const QString folder = path("folder.qlm");
    ASSERT_TRUE(QDir().mkpath(folder));
    win->document().setPath(folder);
    grid.cell(0, 0) = "new";
    win->document().dropSavePoint();
    fw::testing::pushButton(0); // the failure message
    On(*win, grid)->saveCommand(false);
    EXPECT_EQ(fw::testing::asked().last().message, QString("ファイルを保存できませんでした。"));
    EXPECT_TRUE(win->document().isModified());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(host.renamed.size() == 1); // only the first save renamed the menu entry

    // Save As to a place that cannot be written: the window keeps its own file and title.
    win->document().setPath(file);
    fw::testing::pushText(file + "/inside.qlm");
    fw::testing::pushButton(0);
    EXPECT_FALSE(On(*win, grid)->save(win->documentTitle(), true));
    EXPECT_EQ(win->document().path(), file);
    EXPECT_EQ(win->sourceFile(), file);
    EXPECT_EQ(win->documentTitle(), QString("doc.qlm"));
    EXPECT_TRUE(win->document().isModified());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // Closing with 保存する and a failed write keeps the window open.
    win->document().setPath(folder);
    fw::testing::pushButton(Globals::CautionAction);
    fw::testing::pushButton(0);
    EXPECT_TRUE(On(*win, grid)->refusesToClose());
    EXPECT_TRUE(host.removed.isEmpty());
}

TEST_P(Storage, AFullDiskIsNamedAsTheReasonAndLeavesTheFileWhole)
{
    // A small disk of its own, where the system lets the tests make one.
    const QString disk = path("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH); });
    fill(grid);
    const QString file = disk + "/doc.qlm";
    ASSERT_TRUE(saveNew(win, grid, file));
    const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    {
        QFile filler(disk + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    grid.cell(0, 0) = "新しい値";
    win->document().dropSavePoint();
    fw::testing::pushButton(0); // the failure message
    On(*win, grid)->saveCommand(false);
    EXPECT_EQ(fw::testing::asked().last().message, QString("ファイルを保存できませんでした。"));
    EXPECT_EQ(fw::testing::asked().last().explanation, QString("ディスクの空き容量が足りません。"));
    EXPECT_TRUE(win->document().isModified());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A document of many megabytes goes on to the disk piece after piece while it is written; the
// system refusing it part-way (here the process's file size limit) still leaves the old file as
// it was, no new file beside it, the reason named and the document changed. Without the limit the
// same table is saved whole.
// Seconds long by its size: a suite of its own that the quick loop leaves out.
using StorageSlow = Storage;

TEST_P(StorageSlow, ALongSaveRefusedPartWayKeepsTheOldFileAndNamesWhy)
{
    fill(grid);
    const QString file = path("long.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // About 27 MB: more than three pieces of what the disk is given at a time.
    grid.setTable(2, 200000);
    const QString texts[] = {QStringLiteral("東京都千代田区丸の内一丁目九番一号　長い住所の欄に入る文字列"),
                             QStringLiteral("An address line of plain letters that fills a cell well enough")};
    for (int32_t r = 0; r < grid.rows; ++r)
        for (int32_t c = 0; c < 2; ++c)
            grid.cell(r, c) = texts[(r + c) % 2];
    win->document().dropSavePoint();
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    {
        const auto restore = qScopeGuard([&] {
            ::setrlimit(RLIMIT_FSIZE, &was);
            std::signal(SIGXFSZ, oldHandler);
        });
        rlimit small = was;
        small.rlim_cur = rlim_t(20) << 20;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        fw::testing::pushButton(0); // the failure message
        On(*win, grid)->saveCommand(false);
    }
    ASSERT_FALSE(fw::testing::asked().isEmpty());
    EXPECT_EQ(fw::testing::asked().last().message, QString("ファイルを保存できませんでした。"));
    EXPECT_EQ(fw::testing::asked().last().explanation, QString("ファイルが大きすぎます。"));
    EXPECT_TRUE(win->document().isModified());
    EXPECT_EQ([&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("long.qlm")});

    On(*win, grid)->saveCommand(false);
    EXPECT_FALSE(win->document().isModified());
    EXPECT_GT(QFileInfo(file).size(), qint64(25) << 20);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("long.qlm")});
    DocumentWindow *other = make(GetParam().multi);
    MemoryGrid back;
    other->setSourceFile(file);
    ASSERT_TRUE(On(*other, back)->loadFile());
    ASSERT_EQ(back.rows, 200000);
    EXPECT_EQ(back.cells, grid.cells);
}

TEST_P(Storage, OtherProgramsAttributesAreCarriedOverWhole)
{
    fill(grid);
    const QString file = path("attrs.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    QByteArray big(2000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    if (::setxattr(QFile::encodeName(file).constData(), "user.big", big.constData(), size_t(big.size()), 0) != 0)
        GTEST_SKIP() << "this filesystem keeps no user attributes of this size";
    grid.cell(0, 0) = "x";
    win->document().dropSavePoint();
    On(*win, grid)->saveCommand(false);
    ASSERT_FALSE(win->document().isModified());
    EXPECT_EQ(docfile::readAttribute(file, "user.big").value_or(""), big);
    EXPECT_EQ(docfile::readAttribute(file, "user.quelmo.type").value_or(""), QByteArray("Quel"));
}

// Bytes after a document are what its counts leave out, which a save would drop: the file is
// refused as damaged, by name, and only the document is read to find that out.
TEST_P(Storage, AFileFarLargerThanItsDocumentIsRefusedReadingOnlyTheDocument)
{
    fill(grid);
    const QString file = path("tail.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    // Three gigabytes after the document, as a hole that takes no disk.
    ASSERT_TRUE(QFile::resize(file, qint64(3) << 30));
    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    DocumentWindow *o = make(GetParam().multi);
    MemoryGrid back;
    o->setSourceFile(file);
    fw::testing::pushButton(0);
    EXPECT_FALSE(On(*o, back)->loadFile());
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("ファイルを開けませんでした。"));
    EXPECT_EQ(fw::testing::asked().last().explanation, file);
    EXPECT_TRUE(o->document().path().isEmpty());
    // The process's peak grew by far less than the file (ru_maxrss counts kilobytes).
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
}

TEST_P(Storage, SettingsFromAFileAreHeldToWhatTheDialogAllows)
{
    struct Case {
        int index;
        int32_t stored, opened;
    };
    const Case cases[] = {
        {50, 2147483647, 36}, {50, -2147483647 - 1, 9}, {50, 14, 14}, {50, 11, 11},
        {15, 99, 5}, {16, -3, 1}, {15, 4, 4},
        {3, 77, 2}, {3, -1, 0},
        {17, 5, 1}, {18, -1, 1}, {20, 7, 1}, {21, 9, 1}, {21, -9, 0},
        {19, -1, 0xFFFFFF}, {22, 0x7F123456, 0x123456},
        {40, 12345, 12345}, // reserved: kept as it was
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " = " << c.stored);
        fill(grid);
        win->document().editSettings([&](DocumentSettings &ds) { ds.values[c.index] = c.stored; });
        const QString file = path("extreme.qlm");
        QFile::remove(file);
        win->document().setPath(QString());
        ASSERT_TRUE(saveNew(win, grid, file));
        DocumentWindow *o = make(GetParam().multi);
        MemoryGrid back;
        o->setSourceFile(file);
        ASSERT_TRUE(On(*o, back)->loadFile());
        EXPECT_EQ(o->document().settings().values[c.index], c.opened);
        EXPECT_GE(back.fontSize, 9);
        EXPECT_LE(back.fontSize, 36);
        EXPECT_GE(back.borderB, 1);
        EXPECT_LE(back.borderR, 5);
        win->document().editSettings([&](DocumentSettings &ds) {
            ds.values[c.index] = c.index == 50 ? 12 : c.index == 15 || c.index == 16 ? 3
                                                                                     : 0;
        });
    }
}

TEST_P(Storage, UnmappableCharactersAreAskedAbout)
{
    fill(grid);
    grid.cell(1, 2) = "絵文字😀";
    win->document().dropSavePoint();
    const QString file = path("emoji.qlm");
    fw::testing::pushText(file);
    fw::testing::pushButton(Globals::CautionCancel);
    EXPECT_FALSE(On(*win, grid)->save(win->documentTitle(), false));
    EXPECT_EQ(fw::testing::asked().last().message, DocumentStorage::unmappableMessage());
    EXPECT_TRUE(fw::testing::asked().last().explanation.contains(QString("😀")));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(win->document().isModified());
    EXPECT_TRUE(win->document().path().isEmpty());

    fw::testing::pushText(file);
    fw::testing::pushButton(Globals::CautionAction);
    EXPECT_TRUE(On(*win, grid)->save(win->documentTitle(), false));
    MemoryGrid back;
    DocumentWindow *o = make(false);
    o->setSourceFile(file);
    ASSERT_TRUE(On(*o, back)->loadFile());
    EXPECT_EQ(back.cell(1, 2), QString("絵文字?"));
}

TEST_P(Storage, TheQuestionShowsEachCharacterItNamesVisibly)
{
    fill(grid);
    // A combining mark after a letter Shift-JIS has, a joiner between two it has, and a
    // character that shows by itself.
    grid.cell(0, 0) = QString::fromUtf8("e\u0301");
    grid.cell(2, 0) = QString::fromUtf8("a\u200Db");
    grid.cell(1, 2) = QString::fromUtf8("絵文字😀");
    win->document().dropSavePoint();
    fw::testing::pushText(path("marks.qlm"));
    fw::testing::pushButton(Globals::CautionCancel);
    EXPECT_FALSE(On(*win, grid)->save(win->documentTitle(), false));
    EXPECT_EQ(fw::testing::asked().last().explanation,
              QString::fromUtf8("「◌\u0301」（1列 1行）、「😀」（3列 2行）、U+200D（1列 3行） などは「?」に置き換えて保存されます。"));
}

TEST_P(Storage, ClosingAChangedDocument)
{
    fill(grid);
    // Unchanged new document: closes at once, nothing asked.
    EXPECT_FALSE(On(*win, grid)->refusesToClose());
    EXPECT_EQ(host.removed.size(), 1);

    win->document().dropSavePoint();
    // キャンセル keeps the window open and its menu entry.
    fw::testing::pushButton(Globals::CautionCancel);
    EXPECT_TRUE(On(*win, grid)->refusesToClose());
    const auto &q = fw::testing::asked().last();
    EXPECT_EQ(q.message, QString("「名称未設定」は内容が変更されています。保存しますか？"));
    EXPECT_EQ(q.explanation, QString("保存しないと、変更内容は失われます。"));
    EXPECT_EQ(q.buttons, QStringList({"保存する", "キャンセル", "保存しない"}));
    EXPECT_TRUE(win->document().isModified());
    EXPECT_EQ(host.removed.size(), 1);

    // 保存する, then a cancelled save dialog: still open, still changed.
    fw::testing::pushButton(Globals::CautionAction);
    fw::testing::pushText(QString());
    EXPECT_TRUE(On(*win, grid)->refusesToClose());
    EXPECT_TRUE(win->document().isModified());
    EXPECT_EQ(host.removed.size(), 1);

    // 保存する with a file chosen: saved, position written, closes.
    const QString file = path("closing.qlm");
    fw::testing::pushButton(Globals::CautionAction);
    fw::testing::pushText(file);
    EXPECT_FALSE(On(*win, grid)->refusesToClose());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(docfile::readWPos(file, docfile::kWPosBounds).has_value());
    EXPECT_EQ(host.removed.size(), 2);

    // 保存しない: the file stays as it was.
    DocumentWindow *o = make(GetParam().multi);
    MemoryGrid g2;
    o->setSourceFile(file);
    ASSERT_TRUE(On(*o, g2)->loadFile());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    g2.cell(0, 0) = "dropped";
    o->document().dropSavePoint();
    fw::testing::pushButton(Globals::CautionAlternate);
    EXPECT_FALSE(On(*o, g2)->refusesToClose());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_P(Storage, PositionIsKeptWithTheFile)
{
    // Room to scroll right by 30 pixels and down to row 7 in either kind.
    grid.setTable(3, 60);
    for (ColumnInfo &i : grid.info)
        i.width = 400;
    settings.setScrollWithPosition(1);
    const QString file = path("pos.qlm");
    win->setGeometry(40, 60, 500, 400);
    grid.scroll = QPoint(30, 7);
    ASSERT_TRUE(saveNew(win, grid, file));
    EXPECT_EQ(docfile::readWPos(file, docfile::kWPosScroll).value_or(""), QByteArray("30\t7"));
    const QList<int32_t> b = docfile::parseWPos(docfile::readWPos(file, docfile::kWPosBounds).value_or(""), 4);
    EXPECT_EQ(b[2], 500);
    EXPECT_EQ(b[3], 400);

    DocumentWindow *o = make(GetParam().multi);
    MemoryGrid back;
    o->setSourceFile(file);
    ASSERT_TRUE(On(*o, back)->loadFile());
    On(*o, back)->restorePlace();
    EXPECT_EQ(o->geometry().size(), QSize(500, 400));
    EXPECT_EQ(back.scroll, QPoint(30, 7));

    // Preference 21 off: written as 0, 0 and not read.
    settings.setScrollWithPosition(0);
    On(*win, grid)->storePlace(true);
    EXPECT_EQ(docfile::readWPos(file, docfile::kWPosScroll).value_or(""), QByteArray("0\t0"));
}

TEST_P(Storage, PositionAtCloseFollowsThePreferenceAndKeepsTheDate)
{
    fill(grid);
    const QString file = path("date.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    const QDateTime saved = win->document().modifiedDate();
    // Make the file's date differ so that putting it back shows.
    const QDateTime older = saved.addSecs(-3600);
    win->document().setModifiedDate(older);

    // Preference 22 off: closing unchanged writes nothing and leaves the date.
    settings.setPositionOnlyOnSave(1);
    docfile::writeWPos(file, docfile::kWPosBounds, "1\t2\t3\t4");
    EXPECT_FALSE(On(*win, grid)->refusesToClose());
    EXPECT_EQ(docfile::readWPos(file, docfile::kWPosBounds).value_or(""), QByteArray("1\t2\t3\t4"));
    EXPECT_EQ(QFileInfo(file).lastModified(), saved);

    // Preference 22 on: both written, the date put back to pDateM, changedSinceStored cleared.
    settings.setPositionOnlyOnSave(0);
    win->show();
    QCoreApplication::processEvents();
    win->setGeometry(10, 20, 450, 350);
    QCoreApplication::processEvents();
    ASSERT_TRUE(DocumentWindowProbe(*win).placeChangedSinceStored());
    EXPECT_FALSE(On(*win, grid)->refusesToClose());
    EXPECT_NE(docfile::readWPos(file, docfile::kWPosBounds).value_or(""), QByteArray("1\t2\t3\t4"));
    EXPECT_TRUE(docfile::readWPos(file, docfile::kWPosScroll).has_value());
    EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), older.toSecsSinceEpoch());
    EXPECT_FALSE(DocumentWindowProbe(*win).placeChangedSinceStored());
}

TEST_P(Storage, ClosingUnchangedLeavesTheFilesTimeToTheNanosecondAndAnotherProgramsVersionAlone)
{
    // Another copy of the program with the same version open must not see it changed when this
    // one closes without a change.
    fill(grid);
    const QString file = path("two.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    const auto setTime = [&](qint64 sec, long nsec) {
        const struct timespec t[2] = {{0, UTIME_OMIT}, {time_t(sec), nsec}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), t, 0) == 0;
    };
    // The version as this window read it: a time between two milliseconds.
    ASSERT_TRUE(setTime(1700000000, 123456789));
    win->document().setModifiedDate(QFileInfo(file).lastModified());
    win->document().setFileIdentity(fw::fileIdentity(file));
    settings.setPositionOnlyOnSave(0);
    EXPECT_FALSE(On(*win, grid)->refusesToClose());
    EXPECT_EQ(fw::fileIdentity(file), win->document().fileIdentity());

    // Another program's version since: its date stays its own.
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("x");
    }
    ASSERT_TRUE(setTime(1800000000, 5));
    const fw::FileIdentity theirs = fw::fileIdentity(file);
    EXPECT_FALSE(On(*win, grid)->refusesToClose());
    EXPECT_EQ(fw::fileIdentity(file), theirs);
}

TEST_P(Storage, OffScreenOrEmptyBoundsKeepTheWindowReachable)
{
    fill(grid);
    const QString file = path("far.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    DocumentWindow *o = make(GetParam().multi);
    MemoryGrid back;
    o->setSourceFile(file);
    ASSERT_TRUE(On(*o, back)->loadFile());

    const QRect created = o->geometry();
    docfile::writeWPos(file, docfile::kWPosBounds, "0\t0\t0\t0");
    On(*o, back)->restorePlace();
    EXPECT_EQ(o->geometry(), created);

    docfile::writeWPos(file, docfile::kWPosBounds, "-20\t30\t500\t400");
    On(*o, back)->restorePlace();
    EXPECT_EQ(o->geometry().x(), -20);

    docfile::writeWPos(file, docfile::kWPosBounds, "90000\t90000\t500\t400");
    On(*o, back)->restorePlace();
    EXPECT_LT(o->geometry().x(), 90000);
    EXPECT_EQ(o->geometry().width(), 500);
}

TEST_P(Storage, RefusedFilesLeaveTheWindowAlone)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString message;
    };
    QByteArray good;
    {
        MemoryGrid g;
        fill(g);
        DocumentWindow *w = make(false);
        ASSERT_TRUE(saveNew(w, g, path("good.qlm")));
        QFile f(path("good.qlm"));
        f.open(QIODevice::ReadOnly);
        good = f.readAll();
    }
    QByteArray v2 = good;
    v2[7] = '2';
    const auto wide = [](int32_t columns) {
        docfile::Document d;
        d.resize(columns, 2);
        return docfile::write(d);
    };
    const Case cases[] = {
        {"truncated", good.left(good.size() - 3), "ファイルを開けませんでした。"},
        {"version", v2, "このバージョンでは読み込めないフォーマットです。"},
        {"empty", QByteArray(), "ファイルを開けませんでした。"},
        {"65 columns", wide(65), "作成できる列は最大６４列迄です。"},
        {"5000 columns", wide(5000), "作成できる列は最大６４列迄です。"},
    };
    {
        // 64 columns is what a table holds: read as any other.
        docfile::Document d;
        EXPECT_TRUE(docfile::read(wide(64), d));
        EXPECT_EQ(d.columns(), 64);
    }
    for (const Case &c : cases) {
        const QString file = path(c.name);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        DocumentWindow *o = make(GetParam().multi);
        const auto pref = o->document().settings();
        MemoryGrid back;
        o->setSourceFile(file);
        fw::testing::pushButton(0);
        EXPECT_FALSE(On(*o, back)->loadFile()) << c.name;
        EXPECT_EQ(fw::testing::asked().last().message, c.message) << c.name;
        EXPECT_TRUE(o->document().path().isEmpty()) << c.name;
        EXPECT_EQ(o->document().settings(), pref) << c.name;
        EXPECT_FALSE(back.hasColumns) << c.name;
        EXPECT_EQ(back.drawMode, DrawMode::Normal) << c.name;
    }
    // A file that is not there.
    DocumentWindow *o = make(GetParam().multi);
    MemoryGrid back;
    o->setSourceFile(path("missing.qlm"));
    fw::testing::pushButton(0);
    EXPECT_FALSE(On(*o, back)->loadFile());
}

TEST_P(Storage, WhatIsNoRegularFileIsRefusedWithoutBeingOpened)
{
    // A pipe would hold the open for good; a device would never end.
    const QString fifo = path("pipe.qlm");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &file : {fifo, QStringLiteral("/dev/zero")}) {
        DocumentWindow *o = make(GetParam().multi);
        MemoryGrid back;
        o->setSourceFile(file);
        fw::testing::pushButton(0);
        EXPECT_FALSE(On(*o, back)->loadFile());
        EXPECT_EQ(fw::testing::asked().last().message, QStringLiteral("ファイルを開けませんでした。"));
        // Named first, as every refused document is.
        EXPECT_EQ(fw::testing::asked().last().explanation,
                  file + QStringLiteral("\n通常のファイルではありません（デバイスやパイプなどは読み込めません）。"));
        EXPECT_TRUE(o->document().path().isEmpty());
    }
}

TEST_P(Storage, TheProgressWindowStandsBeforeTheFileIsRead)
{
    docfile::Document d;
    d.resize(2, 300000);
    for (QString &cell : d.cells)
        cell = QStringLiteral("12345678901234567890");
    const QByteArray bytes = docfile::write(d);
    const QString file = path("big.qlm");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    d = docfile::Document();
    DocumentWindow *o = make(GetParam().multi);
    MemoryGrid back;
    o->setSourceFile(file);
    qint64 grown = -1;
    fw::testing::Answer cancel;
    cancel.expectKind = QStringLiteral("progress");
    const qint64 before = testsupport::residentNow();
    cancel.act = [&](QWidget *w) {
        grown = testsupport::residentNow() - before;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("キャンセル"))
                b->click();
    };
    fw::testing::push(cancel);
    fw::LongTask::setShowAfter(0);
    const bool opened = On(*o, back)->loadFile();
    fw::LongTask::setShowAfter(fw::LongTask::kShowAfter);
    EXPECT_FALSE(opened);
    ASSERT_GE(grown, 0) << "no progress window came up";
    EXPECT_LT(grown, bytes.size() / 4) << "the file was read before the progress window stood";
    EXPECT_EQ(fw::testing::pending(), 0);
    EXPECT_TRUE(o->document().path().isEmpty());
}

TEST_P(Storage, FontCheckAndOlderFiles)
{
    fill(grid);
    win->document().editSettings([&](DocumentSettings &ds) {
        ds.setFontName("NoSuchFontAnywhere");
        ds.setHorizontalBorder(0); // an older file: cell lines and stripes filled on load
        ds.setVerticalBorder(9);
        ds.setOwnHighlight(0);
        ds.setHighlightColour(0);
    });
    const QString file = path("font.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    DocumentWindow *o = make(GetParam().multi);
    MemoryGrid back;
    o->setSourceFile(file);
    fw::testing::pushButton(0);
    ASSERT_TRUE(On(*o, back)->loadFile());
    EXPECT_EQ(fw::testing::asked().last().message, QString("指定されたフォントがインストールされていません。"));
    EXPECT_EQ(fw::testing::asked().last().explanation, QString("osakaを使用します。"));
    EXPECT_EQ(o->document().settings().fontName(), QString("osaka"));
    EXPECT_EQ(back.font, QString("osaka"));
    EXPECT_TRUE(o->document().isModified());
    EXPECT_EQ(o->document().settings().horizontalBorder(), 2);
    EXPECT_EQ(o->document().settings().verticalBorder(), 2);
    EXPECT_EQ(o->document().settings().stripeColour(), docfile::kDefaultStripeColour);
    EXPECT_NE(o->document().settings().highlightColour(), 0);
    EXPECT_EQ(back.borderB, 2);
    // The default row height is measured from the font, whatever entry 7 held.
    EXPECT_GT(back.defHeight, 0);
}

TEST_P(Storage, StringSettingsKeepTheBytesTheyWereReadAs)
{
    // Entries another program wrote: Shift-JIS "あ", bytes valid in no encoding, plain ASCII.
    docfile::Document d;
    d.pref[15] = 3;
    d.pref[16] = 3;
    d.pref[50] = 12;
    d.prefS[0] = "osaka";
    d.prefS[4] = QByteArray("\x82\xa0");
    d.prefS[5] = QByteArray("\xff\xfe\x81");
    d.prefS[6] = "plain";
    d.resize(1, 1);
    const QString file = path("bytes.qlm");
    const auto readBack = [&file] {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        docfile::Document got;
        EXPECT_TRUE(docfile::read(f.readAll(), got));
        return got.prefS;
    };
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docfile::write(d));
    }
    DocumentWindow *o = make(GetParam().multi);
    MemoryGrid back;
    o->setSourceFile(file);
    ASSERT_TRUE(On(*o, back)->loadFile());
    EXPECT_EQ(o->document().settings().strings[4], QString("あ"));
    EXPECT_EQ(o->document().settings().strings[6], QString("plain"));

    // Saved unchanged: every entry goes back byte for byte.
    ASSERT_TRUE(On(*o, back)->save(o->documentTitle(), false));
    const auto same = readBack();
    for (int i = 0; i < docfile::kStringSettings; ++i)
        EXPECT_EQ(same[size_t(i)], d.prefS[size_t(i)]) << i;

    // A changed entry is written as the program writes text of its own; the others stay.
    o->document().editSettings([&](DocumentSettings &ds) { ds.strings[4] = "い"; });
    ASSERT_TRUE(On(*o, back)->save(o->documentTitle(), false));
    const auto changed = readBack();
    EXPECT_EQ(changed[4], QString("い").toUtf8());
    EXPECT_EQ(changed[5], d.prefS[5]);
    EXPECT_EQ(changed[6], d.prefS[6]);
}

TEST_P(Storage, ASaveChangesNothingOfTheDocumentButItsSavePointAndFile)
{
    fill(grid);
    // Counts the document's settings do not follow: the file holds the table's own.
    win->document().editSettings([&](DocumentSettings &ds) {
        ds.setColumnCount(0);
        ds.setRowCount(0);
        ds.setDefaultRowHeight(0);
    });
    win->document().dropSavePoint();
    const DocumentSettings before = win->document().settings();
    const QList<QByteArray> readBefore = win->document().stringSettingsRead();
    const QString file = path("表.qlm");
    ASSERT_TRUE(saveNew(win, grid, file));
    EXPECT_EQ(win->document().settings().values, before.values);
    EXPECT_EQ(win->document().settings().strings, before.strings);
    EXPECT_EQ(win->document().stringSettingsRead(), readBefore);
    EXPECT_TRUE(win->document().fileIdentity().known);

    DocumentWindow *o = make(GetParam().multi);
    MemoryGrid back;
    back.multi = GetParam().multi;
    o->setSourceFile(file);
    ASSERT_TRUE(On(*o, back)->loadFile());
    EXPECT_EQ(o->document().settings().columnCount(), 3);
    EXPECT_EQ(o->document().settings().rowCount(), 4);
    EXPECT_EQ(o->document().settings().defaultRowHeight(), grid.defHeight);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Storage, testing::Values(Kind{"single", false}, Kind{"multi", true}),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Kinds, StorageSlow, testing::Values(Kind{"single", false}, Kind{"multi", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The storage takes a document, the view's facts and the preferences; no window and no dialog is
// needed to save or open one.
TEST(DocumentStorageAlone, ADocumentWithoutAWindowIsSavedAndOpenedAgain)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("窓なし.qlm");
    for (bool multi : {false, true}) {
        std::unique_ptr<model::TableModel> t;
        if (multi)
            t = std::make_unique<model::ColumnTable>();
        else
            t = std::make_unique<model::RowTable>();
        t->setColumnCount(2);
        editLooks(*t, [&](model::ColumnLooks &edit) { edit = model::ColumnLooks::defaults(2, 100); });
        t->setHeading(0, "品名");
        t->setHeading(1, "数");
        t->beginLoad({16, 16});
        const QStringView rows[2][2] = {{u"りんご", u"3"}, {u"みかん", u"12"}};
        for (int32_t r = 0; r < 2; ++r)
            t->loadRow(r, rows[r], 2);
        model::TableDocument doc(std::move(t));
        doc.editSettings([&](DocumentSettings &ds) {
            ds.setFontName("osaka");
            ds.setFontSize(12);
            ds.setHorizontalBorder(3);
            ds.setVerticalBorder(2);
        });
        const DocumentSettings before = doc.settings();

        StorageView view;
        view.defaultRowHeight = 16;
        DocumentStorage::SaveOptions o;
        o.newFile = true;
        std::vector<std::pair<qint64, qint64>> told;
        o.goOn = [&told](qint64 done, qint64 total) {
            told.emplace_back(done, total);
            return true;
        };
        ASSERT_EQ(DocumentStorage(doc, view).saveTo(file, o).status, DocumentStorage::SaveStatus::Saved) << multi;
        // The cells to write first, then the cells written, the last report all of them.
        ASSERT_GE(told.size(), size_t(2)) << multi;
        EXPECT_EQ(told.front(), std::make_pair(qint64(0), qint64(4))) << multi;
        EXPECT_EQ(told.back(), std::make_pair(qint64(4), qint64(4))) << multi;
        EXPECT_FALSE(doc.isModified());
        EXPECT_EQ(doc.path(), file);
        EXPECT_TRUE(doc.fileIdentity().known);
        EXPECT_EQ(doc.settings().values, before.values);

        model::TableDocument back(multi ? std::unique_ptr<model::TableModel>(std::make_unique<model::ColumnTable>())
                                        : std::make_unique<model::RowTable>());
        testsupport::HeardChanges heard;
        back.table().addListener(&heard);
        DocumentStorage s(back, StorageView());
        DocumentStorage::Reading reading = s.read(file, {}, {});
        ASSERT_EQ(reading.status, DocumentStorage::Reading::Read) << multi;
        EXPECT_EQ(reading.settings.fontName(), QString("osaka"));
        auto table = s.decode(reading, multi, 16, {});
        ASSERT_TRUE(table) << multi;
        s.adopt(reading, std::move(table), false);
        // The document's own table took what was read: its listeners heard it once, as a reset.
        EXPECT_EQ(heard.take(), QStringList{"reset"}) << multi;
        back.table().removeListener(&heard);
        const model::TableModel &got = back.table();
        ASSERT_EQ(got.columns(), 2);
        ASSERT_EQ(got.rows(), 2);
        EXPECT_EQ(got.heading(0), QString("品名"));
        EXPECT_EQ(got.text(1, 0), QString("みかん"));
        EXPECT_EQ(got.text(1, 1), QString("12"));
        EXPECT_EQ(back.settings().verticalBorder(), 2);
        EXPECT_EQ(back.path(), file);
        EXPECT_EQ(back.settings().columnCount(), 2);
        EXPECT_EQ(back.settings().rowCount(), 2);
        EXPECT_EQ(back.settings().defaultRowHeight(), 16);
        EXPECT_FALSE(back.isModified());
    }
}
