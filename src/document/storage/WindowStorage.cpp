/*
 * Adapts each kind of document window to the StorageHooks interface and provides the free storage
 * functions that the windows call. hooksFor uses qobject_cast to choose SingleHooks for a ListWin
 * or MultiHooks for a ListWinM. Both derive from ColumnHooks, which reads the column layer, the
 * header's Column flag and the window's horizontal bar. Each WindowStorage function builds fresh
 * hooks and wraps them with the window in a DocumentStorage that exists only for that one call.
 * For a window of neither kind there are no hooks, and each function then returns false or does
 * nothing.
 */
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
        // The lambda captures a pointer to the column layer rather than the hooks object, so it
        // does not depend on the hooks object still existing when the writer calls it.
        const ColumnModel *cm = &cm_;
        return [cm](int32_t r, int32_t c) { return cm->cmTextView(r, c); };
    }

    int32_t columnWidthDefault() const override
    {
        // A column layer whose default width is not positive, for example 0, yields 100.
        return cm_.ColumnWidthDefault > 0 ? cm_.ColumnWidthDefault : 100;
    }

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
    template <class Grid>
    void show(Grid &g, model::TableModel &&t, int32_t rowHeight, int32_t margin)
    {
        g.setDefaultRowHeight(rowHeight);
        g.vMargin = margin;
        // The header is marked as counting real columns before the table arrives, as showTable's
        // contract requires for a loaded table.
        head_.Column = true;
        // The grid takes the table with its drawing held back, then draws once.
        const auto saved = g.xDrawMode;
        g.xDrawMode = -1;
        g.adoptTable(std::move(t));
        g.xDrawMode = saved;
        g.cmRefresh();
    }
    int32_t clampX(int32_t x) const
    {
        // The upper bound is the bar's maximum when the bar exists, or else the layer's total
        // width. With a maximum of 300, x = 450 becomes 300 and x = -5 becomes 0. A negative bound
        // is raised to 0 so that clamp never gets a lower bound above its upper bound.
        const int32_t max = w_.hscrollbar ? w_.hscrollbar->maximum() : std::max(0, cm_.totWidth);
        return std::clamp(x, 0, std::max(0, max));
    }
    // Setting the bar's value emits valueChanged, which ListWinBase connects to
    // hscrollbar_ValueChanged, so the grid offset is set again and the header is redrawn.
    void syncHBar(int32_t x)
    {
        if (w_.hscrollbar)
            w_.hscrollbar->setValue(x);
    }

    ListWinBase &w_;
    ColumnModel &cm_;
    CanvasHeaderBase &head_;
};

class SingleHooks final : public ColumnHooks {
public:
    explicit SingleHooks(ListWin &w) : ColumnHooks(w, *w.grid(), *w.header()), g_(*w.grid()) {}

    int32_t defaultRowHeight() const override { return g_.DefaultRowHeight(); }
    void showTable(model::TableModel &&t, int32_t rowHeight, int32_t margin) override
    {
        show(g_, std::move(t), rowHeight, margin);
    }
    QPoint scrollOffsets() const override { return QPoint(g_.ScrollPositionX(), g_.ScrollPosition()); }
    void setScrollOffsets(int32_t x, int32_t y) override
    {
        g_.setScrollPositionX(clampX(x));
        // The bar is given the offset the grid actually took, not the requested x.
        syncHBar(g_.ScrollPositionX());
        // Here the vertical offset is a row index, limited to the last row: with 10 rows, y = 25
        // becomes 9, and an empty list gives 0.
        g_.setScrollPosition(std::clamp(y, 0, std::max(0, g_.ListCount() - 1)));
    }

private:
    ListBoxEx &g_;
};

class MultiHooks final : public ColumnHooks {
public:
    explicit MultiHooks(ListWinM &w) : ColumnHooks(w, *w.grid(), *w.header()), win_(w), g_(*w.grid()) {}

    int32_t defaultRowHeight() const override { return g_.DefaultRowHeight(); }
    void showTable(model::TableModel &&t, int32_t rowHeight, int32_t margin) override
    {
        show(g_, std::move(t), rowHeight, margin);
    }
    QPoint scrollOffsets() const override { return QPoint(g_.ScrollPositionX(), g_.ScrollPosition()); }
    void setScrollOffsets(int32_t x, int32_t y) override
    {
        g_.setScrollPositionX(clampX(x));
        syncHBar(g_.ScrollPositionX());
        // Here the vertical offset is in pixels, and its maximum is the content height minus the
        // visible height, worked in 64-bit: a total of 1000 with a height of 300 gives 700, and
        // content shorter than the view gives 0.
        const int64_t maxY = std::max<int64_t>(0, g_.totalHeight() - g_.height());
        const int32_t yy = int32_t(std::clamp<int64_t>(y, 0, maxY));
        g_.setScrollPosition(yy);
        // The window's vertical bar ScrollBar1, when present, is moved to the same clamped offset.
        if (win_.ScrollBar1)
            win_.ScrollBar1->setValue(yy);
    }

private:
    ListWinM &win_;
    ListBoxExM &g_;
};

} // namespace

namespace WindowStorage {

// ListWin is tried first, then ListWinM; a window that is neither gets nullptr, which every caller
// below checks.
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
    // The DocumentStorage is a temporary that lasts only for this call; the hooks it uses live
    // until the function returns.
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
    // Without hooks this returns false, which closeEvent reads as letting the window close.
    return h ? DocumentStorage(w, *h).CloseWin() : false;
}

bool LoadFile(ListWinBase &w)
{
    auto h = hooksFor(w);
    return h && DocumentStorage(w, *h).LoadFile();
}

// LoadFileRscs runs only after LoadFile succeeded, and each of the two calls builds its own hooks.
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
