#include "exchange/ImportLoad.h"

#include "common/DebugConsoleModule.h"
#include "common/Globals.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "exchange/ImportRules.h"
#include "fw/FileRead.h"
#include "fw/LongTask.h"
#include "grid/CanvasHeaderBase.h"

#include <QHash>
#include <QLabel>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace exchange {

namespace {

QHash<const ListWinBase *, std::shared_ptr<ImportText>> &pending()
{
    static QHash<const ListWinBase *, std::shared_ptr<ImportText>> map;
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
            multi_->cmSetText(r, c, fields[size_t(c)].toString());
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

// The shares of the progress window: reading the file, decoding it, measuring its lines, and
// loading the rows into the grid, in thousandths.
constexpr qint64 kReadEnd = 250, kDecodeEnd = 400, kScanEnd = 500, kAll = 1000;

std::function<bool(qint64, qint64)> share(fw::LongTask &task, qint64 from, qint64 to)
{
    return [&task, from, to](qint64 done, qint64 total) {
        return task.report(from + (to - from) * std::min(done, total) / std::max<qint64>(total, 1), kAll);
    };
}

} // namespace

bool readImport(const QString &path, const ImportOptions &o, fw::LongTask &task, ImportText &out)
{
    fw::FileBytes in = fw::readRegularFile(path, share(task, 0, kReadEnd));
    if (in.status == fw::FileBytes::Cancelled)
        return false;
    if (!in.ok()) {
        // A file that is not there says no more than its name.
        const QString why = in.status == fw::FileBytes::CannotOpen ? QString() : u'\n' + in.reason;
        Globals::gCautionDlg1(nullptr, QStringLiteral("ファイルを開けませんでした。"), path + why);
        return false;
    }
    std::optional<QString> text = decodeText(in.bytes, o.encoding, &out.whole, share(task, kReadEnd, kDecodeEnd));
    in.bytes = QByteArray(); // decoded: the bytes go before the grid fills
    if (!text)
        return false;
    out.text = std::move(*text);
    FieldSplitter split(o);
    qsizetype lines = 0;
    int widest = 0;
    const char16_t *begin = QStringView(out.text).utf16();
    const qsizetype size = out.text.size();
    const auto scan = share(task, kDecodeEnd, kScanEnd);
    if (!forEachLine(out.text, [&](QStringView line) {
            widest = std::max(widest, split.count(line));
            ++lines;
            return (lines & 1023) != 0 || scan(line.utf16() - begin, size);
        }))
        return false;
    out.lines = lines;
    out.widest = widest;
    return true;
}

void setPendingImport(const ListWinBase *window, std::shared_ptr<ImportText> text)
{
    if (text)
        pending().insert(window, std::move(text));
    else
        pending().remove(window);
}

bool LoadFileText(ListWinBase &w)
{
    const ImportOptions o = optionsOf(w);
    std::shared_ptr<ImportText> in = pending().take(&w);
    std::unique_ptr<fw::LongTask> ownTask;
    if (!in) {
        ownTask = std::make_unique<fw::LongTask>(QStringLiteral("読み込んでいます…"));
        in = std::make_shared<ImportText>();
        in->task = ownTask.get();
        if (!readImport(w.pIdxPath, o, *ownTask, *in)) {
            w.setProperty("loadFailed", true);
            return false;
        }
    }
    ColumnModel *g = w.columns();
    RowSink sink(w);

    const int n = countFields(w.pImportHeadString, QStringLiteral(","));
    w.pPref.setColumnCount(n);
    g->cmSetColumnCount(n);
    g->FontDefault = w.pPref.fontName();
    g->FontSizeDefault = w.pPref.fontSize();
    int32_t rowHeight = 0, offset = 0;
    Globals::gGerFontDescent(w.pPref.fontName(), w.pPref.fontSize(), rowHeight, offset);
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

    // Each line is cut where it lies in the decoded text and its fields go straight into the
    // grid: no list of lines or fields is made beside it.
    FieldSplitter split(o);
    fw::LongTask *task = in->task;
    if (!task) {
        ownTask = std::make_unique<fw::LongTask>(QStringLiteral("読み込んでいます…"));
        task = ownTask.get();
    }
    sink.reserve(in->lines - (o.header ? 1 : 0));
    qsizetype line = 0;
    int r = 0;
    const bool whole = forEachLine(in->text, [&](QStringView text) {
        if (line++ == 0 && o.header) {
            const std::vector<QStringView> &f = split.split(text, n);
            for (int i = 0; i < n; ++i)
                g->cmSetHeading(i, i < int(f.size()) ? f[size_t(i)].toString() : QString());
            return true;
        }
        sink.addRow(split.split(text, n), n);
        ++r;
        return task->step(kScanEnd + (kAll - kScanEnd) * line / std::max<qsizetype>(in->lines, 1), kAll);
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
    trace(QStringLiteral("テキスト読み込み: %1 (%2行 x %3列)").arg(w.pIdxPath).arg(r).arg(n));

    w.pPref.setRowCount(r);
    g->myHeadingIndex = -1;
    g->ResetScroll();
    sink.finish();
    w.pRCinfo = QString::number(g->cmColumnCount()) + QStringLiteral("列 x ") + QString::number(r) +
                QStringLiteral("行");
    w.StaticText1->setText(QStringLiteral("[0,0] ") + w.pRCinfo);
    w.pDateM = QDateTime::currentDateTime();
    w.wChanged(true);
    return true;
}

} // namespace exchange
