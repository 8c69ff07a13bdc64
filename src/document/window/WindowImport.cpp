// The text import's load into a document window: the window's grid, headings, widths, font and
// status line, from the text the exchange code reads and cuts into rows.
#include "document/window/WindowImport.h"

#include "common/DebugConsoleModule.h"
#include "common/Globals.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "fw/LongTask.h"
#include "grid/CanvasHeaderBase.h"
#include "grid/ListBoxEx.h"
#include "grid/ListBoxExM.h"

#include <QHash>
#include <QLabel>
#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace WindowImport {

namespace {

QHash<const ListWinBase *, std::shared_ptr<exchange::ImportText>> &pending()
{
    static QHash<const ListWinBase *, std::shared_ptr<exchange::ImportText>> map;
    return map;
}

exchange::ImportOptions optionsOf(const ListWinBase &w)
{
    exchange::ImportOptions o;
    o.sepCode = w.importRequest.pImportSep;
    o.header = w.importRequest.pImportHead;
    o.encoding = w.importRequest.pEnc;
    o.cutQuotes = w.importRequest.pCutD;
    o.cutZeros = w.importRequest.pCutZ;
    o.backslashComma = w.importRequest.pBsc;
    return o;
}

// One line in the debug log for the whole import (a copy of every line would hold the file a
// second time); a console made for it stays out of sight.
void trace(const QString &line)
{
    DebugConsoleModule::gDCRelease = true;
    DebugConsoleModule::RUNTRACE(line);
    DebugConsoleModule::gDCRelease = false;
}

// Where the rows go: the single-line grid takes a row's fields straight into its storage; the
// multi-line grid takes them cell by cell.
class RowSink {
public:
    explicit RowSink(ListWinBase &w)
    {
        if (auto *s = dynamic_cast<ListWin *>(&w))
            single_ = s->grid();
        else
            multi_ = static_cast<ListWinM *>(&w)->grid();
    }
    void setRowHeight(int h)
    {
        if (single_)
            single_->setDefaultRowHeight(h);
        else
            multi_->setDefaultRowHeight(h);
    }
    void reserve(qsizetype rows)
    {
        if (single_)
            single_->reserveRows(int(std::min<qsizetype>(rows, INT_MAX)));
    }
    void addRow(const std::vector<QStringView> &fields, int columns)
    {
        const int n = std::min(int(fields.size()), columns);
        if (single_) {
            single_->appendRowTexts(fields.data(), n);
            return;
        }
        const int r = multi_->ListCount;
        multi_->AddRow(n > 0 ? fields[0].toString() : QString());
        for (int c = 1; c < n; ++c)
            multi_->tableModel().setText(r, c, fields[size_t(c)].toString());
    }
    void finish()
    {
        if (single_) {
            single_->RowHeight.ensureRows(single_->ListCount());
            single_->endAppendRows();
            single_->Refresh();
        }
    }

private:
    ListBoxEx *single_ = nullptr;
    ListBoxExM *multi_ = nullptr;
};
} // namespace

void setPendingImport(const ListWinBase *window, std::shared_ptr<exchange::ImportText> text)
{
    if (text)
        pending().insert(window, std::move(text));
    else
        pending().remove(window);
}

bool LoadFileText(ListWinBase &w)
{
    const exchange::ImportOptions o = optionsOf(w);
    std::shared_ptr<exchange::ImportText> in = pending().take(&w);
    std::unique_ptr<fw::LongTask> ownTask;
    if (!in) {
        ownTask = std::make_unique<fw::LongTask>(QStringLiteral("読み込んでいます…"));
        in = std::make_shared<exchange::ImportText>();
        in->task = ownTask.get();
        if (!exchange::readImport(w.docState.pIdxPath, o, *ownTask, *in)) {
            w.setProperty("loadFailed", true);
            return false;
        }
    }
    ColumnModel *g = w.columns();
    RowSink sink(w);

    const int n = exchange::countFields(w.importRequest.pImportHeadString, QStringLiteral(","));
    w.docState.pPref.setColumnCount(n);
    g->cmSetColumnCount(n);
    g->FontDefault = w.docState.pPref.fontName();
    g->FontSizeDefault = w.docState.pPref.fontSize();
    int32_t rowHeight = 0, offset = 0;
    Globals::gGerFontDescent(w.docState.pPref.fontName(), w.docState.pPref.fontSize(), rowHeight, offset);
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
    w.docState.pRinfo = QList<int32_t>(n, 0);
    g->RedimArrays(0, n - 1);

    // Each line is cut where it lies in the decoded text and its fields go straight into the
    // grid: no list of lines or fields is made beside it.
    fw::LongTask *task = in->task;
    if (!task) {
        ownTask = std::make_unique<fw::LongTask>(QStringLiteral("読み込んでいます…"));
        task = ownTask.get();
    }
    sink.reserve(in->lines - (o.header ? 1 : 0));
    int r = 0;
    const bool whole = exchange::forEachImportRow(
        *in, o, n, *task,
        [&](const std::vector<QStringView> &f) {
            for (int i = 0; i < n; ++i)
                g->tableModel().setHeading(i, i < int(f.size()) ? f[size_t(i)].toString() : QString());
        },
        [&](const std::vector<QStringView> &f) {
            sink.addRow(f, n);
            ++r;
        });
    if (!whole) {
        w.setProperty("loadFailed", true);
        return false;
    }
    // At least one row: a file of a heading line alone gets one empty row.
    if (r == 0) {
        sink.addRow({}, n);
        r = 1;
    }
    in.reset(); // the text is in the grid now
    trace(QStringLiteral("テキスト読み込み: %1 (%2行 x %3列)").arg(w.docState.pIdxPath).arg(r).arg(n));

    w.docState.pPref.setRowCount(r);
    g->myHeadingIndex = -1;
    g->ResetScroll();
    sink.finish();
    w.docState.pRCinfo = QString::number(g->tableModel().columns()) + QStringLiteral("列 x ") + QString::number(r) +
                QStringLiteral("行");
    w.StaticText1->setText(QStringLiteral("[0,0] ") + w.docState.pRCinfo);
    w.docState.pDateM = QDateTime::currentDateTime();
    w.wChanged(true);
    return true;
}

} // namespace WindowImport
