#include "exchange/ImportLoad.h"

#include "common/Globals.h"
#include "exchange/ImportRules.h"
#include "fw/FileRead.h"

#include <functional>

namespace exchange {

namespace {

// The shares of the progress window: reading the file, decoding it, measuring its lines, and
// loading the rows into the grid, in thousandths.
constexpr qint64 kReadEnd = 250, kDecodeEnd = 400, kScanEnd = kImportScanEnd, kAll = kImportAll;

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


} // namespace exchange
