// Text export of a document's table, and export through an add-on. The table is read from the
// document's model, whichever kind of grid shows it.
#include "exchange/Addons.h"
#include "exchange/Exchange.h"
#include "fw/LongTask.h"
#include "fw/core/SystemText.h"
#include "model/TableModel.h"

#include <QFileInfo>
#include <QSaveFile>

namespace exchange {

namespace {

enum class Written { Done, Cancelled, Failed };

// The text is made, encoded and written a piece at a time, so that a table of millions of cells
// needs a few MB beside it, with the progress window standing: cancelled, the new file is thrown
// away and an old one stays as it was.
Written writeExportFile(fw::LongTask &task, const model::TableModel &table, const ExportOptions &o,
                        const QString &path, bool &complete, QString &why)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        why = fw::fileErrorReason(f);
        return Written::Failed;
    }
    // A long table's window stands from the start, as a save's does: the first piece of text can
    // take a while on a busy machine, and a window waiting for it would come late.
    if (!task.passAhead(fw::LongTask::cellsOf(table.rows(), table.columns()))) {
        f.cancelWriting();
        return Written::Cancelled;
    }
    bool failed = false;
    // What is written goes on to the disk as the pieces come, under the progress window: left to
    // the final sync, a large file's last second would stand at 99 % with no way to cancel.
    fw::DiskFeed feed(f);
    const bool written = encodeExport(
        table, o, kExportPieceChars,
        [&](QByteArrayView bytes, qint64 done, qint64 total) {
            // The reason is taken where the write stopped: a commit that fails forgets it.
            if (!bytes.isEmpty() && !feed.write(bytes, &why)) {
                failed = true;
                return false;
            }
            return task.report(done, total);
        },
        &complete);
    if (!written && !failed) {
        f.cancelWriting();
        return Written::Cancelled;
    }
    if (!failed && feed.finish(&why) && f.commit())
        return Written::Done;
    if (why.isEmpty())
        why = fw::fileErrorReason(f);
    f.cancelWriting();
    return Written::Failed;
}

// The file is written, but a character the encoding lacks stands as a substitute: said rather
// than the loss passing unnoticed, and where, so that it can be found in a long table.
std::optional<Exported::Trouble> unmappableTrouble(const model::TableModel &table, const QString &encoding,
                                                   bool headings, bool checkMarks)
{
    const UnmappableFound found = findUnmappable(table, encoding, headings, checkMarks);
    // Characters that were only left out (nothing stands for them) are no replacement to tell of.
    if (found.total == 0)
        return std::nullopt;
    return Exported::Trouble{QStringLiteral("書き出し先のエンコーディングにない文字は「?」に置き換えました。"),
                             unmappableText(table, encoding, found)};
}

} // namespace

QString exportFileName(const QString &title, int32_t sepKind)
{
    // The extension of a document, or of the text a window was imported from, gives way.
    static const QStringList replaced{QStringLiteral("qlm"), QStringLiteral("csv"), QStringLiteral("txt"),
                                      QStringLiteral("tsv"), QStringLiteral("tab"), QStringLiteral("text"),
                                      QStringLiteral("asc"), QStringLiteral("ascii")};
    QString name = title;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && replaced.contains(name.mid(dot + 1), Qt::CaseInsensitive))
        name.truncate(dot);
    return name + (sepKind == 1 ? QStringLiteral(".csv") : QStringLiteral(".txt"));
}

Exported WriteExportTxt(fw::LongTask &task, const model::TableModel &table, const ExportOptions &o,
                        const QString &path)
{
    bool complete = true;
    QString why;
    Exported out;
    const Written written = writeExportFile(task, table, o, path, complete, why);
    // The window of the work is gone before anything is said about it.
    task.finish();
    switch (written) {
    case Written::Cancelled:
        return out;
    case Written::Failed:
        out.trouble = Exported::Trouble{QStringLiteral("ファイルを書き出せませんでした。"), path + QStringLiteral("\n") + why};
        return out;
    case Written::Done:
        break;
    }
    out.written = true;
    if (!complete)
        out.trouble = unmappableTrouble(table, o.encoding, o.header && !o.transpose, true);
    return out;
}

AddonExport addonExport(const model::TableModel &table, int index, const QString &output, bool header,
                        const QString &encoding, bool transpose, bool columnAttrs)
{
    // Arguments, not a command line: output file, encoding, heading flag, column attributes.
    AddonExport out;
    out.arguments = QStringList{QFileInfo(output).absoluteFilePath(), encoding,
                                header ? QStringLiteral("head") : QStringLiteral("none")};
    if (columnAttrs)
        out.arguments << addonColumnAttrs(tableColumnAttrs(table));
    const QString streamEncoding = addonInfo(index).encoding;
    bool complete = true;
    out.stream = addonTableStream(table, header, transpose, streamEncoding, &complete);
    if (!complete)
        out.trouble = unmappableTrouble(table, streamEncoding, header && !transpose, false);
    return out;
}

} // namespace exchange
