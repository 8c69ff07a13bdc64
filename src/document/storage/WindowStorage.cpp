#include "document/storage/WindowStorage.h"

#include "common/AppHost.h"
#include "common/Globals.h"
#include "document/storage/StorageHooks.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "grid/CanvasHeaderBase.h"
#include "grid/ColumnModel.h"
#include "grid/ListBoxEx.h"
#include "grid/ListBoxExM.h"

#include <QScrollBar>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// What both grids share: the column layer, the header and the window's horizontal bar.
class ColumnHooks : public StorageHooks {
public:
    ColumnHooks(ListWinBase &w, ColumnModel &cm, CanvasHeaderBase &head) : w_(w), cm_(cm), head_(head) {}

    model::TableModel &table() override { return cm_.tableModel(); }
    bool hasColumns() const override { return head_.Column; }

    std::function<QStringView(int32_t, int32_t)> cellTexts() const override
    {
        const ColumnModel *cm = &cm_;
        return [cm](int32_t r, int32_t c) { return cm->cmTextView(r, c); };
    }

    void setColumnCount(int32_t columns) override { cm_.cmSetColumnCount(columns); }
    void setHasColumns(bool on) override { head_.Column = on; }
    int32_t columnWidthDefault() const override
    {
        return cm_.ColumnWidthDefault > 0 ? cm_.ColumnWidthDefault : 100;
    }

    void applyColumnInfo(const QList<docfile::ColumnInfo> &cols) override
    {
        const qsizetype n = cols.size();
        cm_.RedimArrays(-1, int32_t(n) - 1);
        cm_.ColumnWidth.resize(n);
        cm_._myCheckBox = QList<bool>(n, false);
        for (qsizetype c = 0; c < n; ++c) {
            const docfile::ColumnInfo &i = cols[c];
            cm_.tAlign[c] = i.align;
            cm_.tAlignOff[c] = i.decimals;
            cm_.tAlignOffA[c] = i.autoDecimals;
            cm_.myBold[c] = i.bold;
            cm_.myItalic[c] = i.italic;
            cm_.myUnderline[c] = i.underline;
            cm_.myCellKind[c] = i.kind;
            cm_.ColumnWidth[c] = i.width;
            if (c < colours_.size())
                cm_.tColors[c] = Globals::gClrItoC(colours_[c]);
        }
        cm_.CalcColWidth();
        cm_.cmSetWidthText(cm_.widthText());
        cm_.ResetScroll();
    }
    void drawList() override { cm_.DrawList(); }

    void menuRenameDoc(int32_t row, const QString &text) override
    {
        if (AppHost *a = AppHost::instance())
            a->MenuRenameDoc(row, text);
    }
    void menuDelDoc(int32_t row) override
    {
        if (AppHost *a = AppHost::instance())
            a->MenuDelDoc(row);
    }

protected:
    // Headings and colours of a loaded column block.
    void takeColumns(docfile::Document &doc)
    {
        for (int32_t c = 0; c < doc.columns(); ++c)
            cm_.cmSetHeading(c, doc.headings[c]);
        colours_ = doc.colours;
        cm_.tColors.resize(doc.columns());
        for (int32_t c = 0; c < doc.columns(); ++c)
            cm_.tColors[c] = Globals::gClrItoC(doc.colours[c]);
        cm_.myHeadingIndex = -1;
    }
    int32_t clampX(int32_t x) const
    {
        const int32_t max = w_.hscrollbar ? w_.hscrollbar->maximum() : std::max(0, cm_.totWidth);
        return std::clamp(x, 0, std::max(0, max));
    }
    void syncHBar(int32_t x)
    {
        if (w_.hscrollbar)
            w_.hscrollbar->setValue(x);
    }

    ListWinBase &w_;
    ColumnModel &cm_;
    CanvasHeaderBase &head_;
    QList<int32_t> colours_;
};

class SingleHooks final : public ColumnHooks {
public:
    explicit SingleHooks(ListWin &w) : ColumnHooks(w, *w.grid(), *w.header()), g_(*w.grid()) {}

    int32_t defaultRowHeight() const override { return g_.DefaultRowHeight(); }
    void loadBegin() override
    {
        savedDrawMode_ = g_.xDrawMode;
        g_.xDrawMode = -1;
    }
    void loadEnd() override { g_.xDrawMode = savedDrawMode_; }
    bool takesCellsLater() const override { return true; }
    void setRowMetrics(int32_t h, int32_t margin) override
    {
        g_.setDefaultRowHeight(h);
        cm_.vMargin = margin;
    }
    void loadColumnBlock(docfile::Document &&doc) override
    {
        takeColumns(doc);
        const int32_t C = doc.columns(), R = doc.rows();
        // Each row is given its cells' looks (what the grid's DrawList would give them from the
        // column words) while it is at hand: one pass over the rows instead of one per column
        // afterwards, which matters at a hundred thousand rows.
        struct Look {
            bool check;
            int align, offset;
            bool bold, italic, underline;
        };
        std::vector<Look> looks;
        looks.reserve(size_t(C));
        const int32_t def = columnWidthDefault();
        for (int32_t c = 0; c < C; ++c) {
            const auto i = docfile::ColumnInfo::unpack(doc.rinfo.value(c)).forGrid(def);
            looks.push_back({i.kind == docfile::KindCheck, i.align + 1, cm_.PeriodOffset(i.decimals),
                             i.bold, i.italic, i.underline});
        }
        const int borderR = cm_.CellBorderR, borderB = cm_.CellBorderB;
        // Each row goes in whole, its texts in one block (cell by cell, the row's block would be
        // made again for every cell), and the list box catches up once at the end.
        std::vector<QStringView> texts(size_t(std::max(C, 0)));
        g_.reserveRows(g_.ListCount() + R);
        const auto putRow = [&](int32_t r, const auto &row) {
            for (int32_t c = 0; c < C; ++c)
                texts[size_t(c)] = row(c);
            g_.appendRowTexts(texts.data(), C);
            for (int32_t c = 0; c < C; ++c) {
                const Look &l = looks[size_t(c)];
                if (l.check) {
                    g_.putCheck(r, c, doc.isChecked(r, c));
                    g_.putType(r, c, fw::ListBox::TypeCheckbox);
                } else {
                    g_.putStyle(r, c, 0, l.align, l.offset, l.bold, l.italic, l.underline);
                }
                g_.putBorders(r, c, borderR, borderB);
            }
        };
        if (doc.cellsAt >= 0) {
            // Decoded from the file's bytes a row at a time, straight into the row's block.
            const auto fromBytes = [&](int32_t r, const QStringView *row) {
                putRow(r, [row](int32_t c) { return row[c]; });
            };
            if (!docfile::readCells(doc, fromBytes, progress))
                return;
        }
        for (int32_t r = 0; r < R && !doc.cells.isEmpty(); ++r) {
            if (progress && !progress(r, R))
                return;
            const qsizetype base = qsizetype(r) * C;
            putRow(r, [&](int32_t c) { return QStringView(doc.cells[base + c]); });
            for (int32_t c = 0; c < C; ++c)
                doc.cells[base + c] = QString(); // the grid holds its own copy now
        }
        doc.cells = QList<QString>();
        g_.endAppendRows();
        styled_ = true;
        // Every stored height is kept, however many rows there are.
        g_.RowHeight.ensureRows(R);
        for (int32_t r = 0; r < R; ++r)
            g_.RowHeight[r] = doc.rowHeights[r];
        g_.xRowHeightRefresh();
    }
    void drawList() override
    {
        if (!styled_) {
            cm_.DrawList();
            return;
        }
        // The cells took their looks as they were filled; what DrawList does besides is left.
        styled_ = false;
        cm_.cmApplyFont();
        cm_.cmRefresh();
    }
    QPoint scrollOffsets() const override { return QPoint(g_.ScrollPositionX(), g_.ScrollPosition()); }
    void setScrollOffsets(int32_t x, int32_t y) override
    {
        g_.setScrollPositionX(clampX(x));
        syncHBar(g_.ScrollPositionX());
        g_.setScrollPosition(std::clamp(y, 0, std::max(0, g_.ListCount() - 1)));
    }

private:
    ListBoxEx &g_;
    int32_t savedDrawMode_ = 0;
    bool styled_ = false;
};

class MultiHooks final : public ColumnHooks {
public:
    explicit MultiHooks(ListWinM &w) : ColumnHooks(w, *w.grid(), *w.header()), win_(w), g_(*w.grid()) {}

    int32_t defaultRowHeight() const override { return g_.DefaultRowHeight(); }
    void loadBegin() override
    {
        savedDrawMode_ = g_.xDrawMode;
        g_.xDrawMode = -1;
    }
    void loadEnd() override
    {
        g_.xDrawMode = savedDrawMode_;
        g_.Refresh();
    }
    void setRowMetrics(int32_t h, int32_t margin) override
    {
        g_.setDefaultRowHeight(h);
        cm_.vMargin = margin;
    }
    void loadColumnBlock(docfile::Document &&doc) override
    {
        takeColumns(doc);
        const int32_t C = doc.columns(), R = doc.rows();
        // The grid's tables are sized once for all rows (row by row, each would be copied as it
        // grows, and the scroll range set a million times), then the texts moved in.
        const int first = g_.ListCount;
        g_.appendRows(R);
        if (doc.cellsAt >= 0) {
            // Decoded from the file's bytes into their cells: no list of a million texts beside.
            const auto put = [this, first, C](int32_t r, const QStringView *texts) {
                for (int32_t c = 0; c < C; ++c)
                    g_.SetCell(first + r, c, texts[c]);
            };
            if (!docfile::readCells(doc, put, progress))
                return;
        }
        for (int32_t r = 0; r < R && !doc.cells.isEmpty(); ++r) {
            if (progress && !progress(r, R))
                return;
            const qsizetype base = qsizetype(r) * C;
            for (int32_t c = 0; c < C; ++c)
                g_.SetCell(first + r, c, doc.cells[base + c]);
        }
        doc.cells = QList<QString>();
        for (int32_t c = 0; c < C; ++c) {
            if (docfile::ColumnInfo::unpack(doc.rinfo.value(c)).kind != docfile::KindCheck)
                continue;
            for (int32_t r = 0; r < R; ++r)
                g_.CellCheck(first + r, c) = doc.isChecked(r, c);
        }
        std::vector<int> heights = g_.RowHeight.heights();
        for (int32_t r = 0; r < R; ++r)
            heights[size_t(first + r)] = doc.rowHeights[r];
        g_.RowHeight.assign(std::move(heights));
        g_.xRowHeightRefresh();
    }
    bool takesCellsLater() const override { return true; }
    QPoint scrollOffsets() const override { return QPoint(g_.ScrollPositionX(), g_.ScrollPosition()); }
    void setScrollOffsets(int32_t x, int32_t y) override
    {
        g_.setScrollPositionX(clampX(x));
        syncHBar(g_.ScrollPositionX());
        const int64_t maxY = std::max<int64_t>(0, g_.totalHeight() - g_.height());
        const int32_t yy = int32_t(std::clamp<int64_t>(y, 0, maxY));
        g_.setScrollPosition(yy);
        if (win_.ScrollBar1)
            win_.ScrollBar1->setValue(yy);
    }

private:
    ListWinM &win_;
    ListBoxExM &g_;
    int32_t savedDrawMode_ = 0;
};

} // namespace

namespace WindowStorage {

std::unique_ptr<StorageHooks> hooksFor(ListWinBase &w)
{
    if (auto *s = qobject_cast<ListWin *>(&w))
        return std::make_unique<SingleHooks>(*s);
    if (auto *m = qobject_cast<ListWinM *>(&w))
        return std::make_unique<MultiHooks>(*m);
    return nullptr;
}

bool FileSaveAction(ListWinBase &w, bool saveAs)
{
    auto h = hooksFor(w);
    return h ? DocumentStorage(w, *h).FileSaveAction(saveAs) : false;
}

bool SaveFile(ListWinBase &w, const QString &suggestedName, bool saveAs)
{
    auto h = hooksFor(w);
    return h && DocumentStorage(w, *h).SaveFile(suggestedName, saveAs);
}

bool CloseWin(ListWinBase &w)
{
    auto h = hooksFor(w);
    return h ? DocumentStorage(w, *h).CloseWin() : false;
}

bool LoadFile(ListWinBase &w)
{
    auto h = hooksFor(w);
    const bool ok = h && DocumentStorage(w, *h).LoadFile();
    // The application closes a window whose file was refused instead of keeping it tied to it.
    w.setProperty("loadFailed", !ok);
    return ok;
}

bool LoadDocument(ListWinBase &w)
{
    if (!LoadFile(w))
        return false;
    LoadFileRscs(w);
    return true;
}

void LoadFileRscs(ListWinBase &w)
{
    if (auto h = hooksFor(w))
        DocumentStorage(w, *h).LoadFileRscs();
}

void SaveFileRscs(ListWinBase &w, bool explicitSave)
{
    if (auto h = hooksFor(w))
        DocumentStorage(w, *h).SaveFileRscs(explicitSave);
}

} // namespace WindowStorage
