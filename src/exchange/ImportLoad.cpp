#include "exchange/ImportLoad.h"

#include "common/DebugConsoleModule.h"
#include "common/Globals.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "exchange/ImportRules.h"
#include "grid/CanvasHeaderBase.h"

#include <QHash>
#include <QLabel>
#include <functional>

namespace exchange {

namespace {

QHash<const ListWinBase *, QStringList> &pending()
{
    static QHash<const ListWinBase *, QStringList> map;
    return map;
}

ImportOptions optionsOf(const ListWinBase &w)
{
    ImportOptions o;
    o.sepCode = w.pImportSep;
    o.header = w.pImportHead;
    o.encoding = w.pEnc;
    o.cutQuotes = w.pCutD;
    o.cutZeros = w.pCutZ;
    o.backslashComma = w.pBsc;
    return o;
}

// Every normalised line goes to the debug log; a console made for it stays out of sight.
void trace(const QString &line)
{
    DebugConsoleModule::gDCRelease = true;
    DebugConsoleModule::RUNTRACE(line);
    DebugConsoleModule::gDCRelease = false;
}

// The grid operations that differ between the two kinds.
struct RowSink {
    std::function<void(int)> setRowHeight;
    std::function<void(const QString &)> addRow;
    std::function<void()> refresh;
};

RowSink sinkOf(ListWinBase &w)
{
    if (auto *s = dynamic_cast<ListWin *>(&w)) {
        ListBoxEx *g = s->grid();
        return {[g](int h) { g->setDefaultRowHeight(h); },
                [g](const QString &t) { g->AddRow(t); },
                [g] { g->Refresh(); }};
    }
    auto *m = static_cast<ListWinM *>(&w);
    ListBoxExM *g = m->grid();
    return {[g](int h) { g->setDefaultRowHeight(h); },
            [g](const QString &t) { g->AddRow(t); },
            [] {}};
}

} // namespace

void setPendingImport(const ListWinBase *window, const QStringList &lines)
{
    pending().insert(window, lines);
}

bool LoadFileText(ListWinBase &w)
{
    QStringList lines;
    if (pending().contains(&w)) {
        lines = pending().take(&w);
    } else if (!readTextLines(w.pIdxPath, w.pEnc, lines)) {
        w.setProperty("loadFailed", true);
        return false;
    }
    const ImportOptions o = optionsOf(w);
    const SeparatorFlags flags = separatorFlags(o.sepCode);
    ColumnModel *g = w.columns();
    RowSink sink = sinkOf(w);

    const int n = countFields(w.pImportHeadString, QStringLiteral(","));
    w.pPref[1] = n;
    g->cmSetColumnCount(n);
    g->FontDefault = w.pPrefS[0];
    g->FontSizeDefault = w.pPref[50];
    int32_t rowHeight = 0, offset = 0;
    Globals::gGerFontDescent(w.pPrefS[0], w.pPref[50], rowHeight, offset);
    sink.setRowHeight(rowHeight);
    g->vMargin = offset;
    w.header()->Column = true;

    g->totWidth = 0;
    g->ColumnWidth.clear();
    for (int i = 0; i < n; ++i) {
        g->ColumnWidth.append(g->ColumnWidthDefault);
        g->totWidth += g->ColumnWidthDefault;
    }
    g->cmSetWidthText(g->widthText());
    w.pRinfo = QList<int32_t>(n, 0);
    g->RedimArrays(0, n - 1);

    QString delimiter;
    qsizetype next = 0;
    if (o.header) {
        const QString line = gReduceSpace(lines.value(next++), flags, delimiter, o.backslashComma);
        trace(line);
        const QStringList f = fields(line, delimiter);
        for (int i = 0; i < n; ++i)
            g->cmSetHeading(i, LoadFileTextCSV(f.value(i), o));
    }
    // At least one row: a file of a heading line alone gets one empty row.
    int r = 0;
    do {
        const QString line = gReduceSpace(lines.value(next++), flags, delimiter, o.backslashComma);
        trace(line);
        const QStringList f = fields(line, delimiter);
        sink.addRow(LoadFileTextCSV(f.value(0), o));
        for (int c = 1; c < n; ++c)
            g->cmSetText(r, c, LoadFileTextCSV(f.value(c), o));
        ++r;
    } while (next < lines.size());

    w.pPref[2] = r;
    g->myHeadingIndex = -1;
    g->ResetScroll();
    sink.refresh();
    w.pRCinfo = QString::number(g->cmColumnCount()) + QStringLiteral("列 x ") + QString::number(r) +
                QStringLiteral("行");
    w.StaticText1->setText(QStringLiteral("[0,0] ") + w.pRCinfo);
    w.pDateM = QDateTime::currentDateTime();
    w.wChanged(true);
    return true;
}

} // namespace exchange

bool exchangeLoadFileText(ListWinBase &window)
{
    return exchange::LoadFileText(window);
}
