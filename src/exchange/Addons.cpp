/*
 * Builds the pieces every add-on run shares: where the add-on folder lies, the time and output
 * limits, how a byte count reads, which program a folder item names, the Add-on menu's description
 * fields and the error messages shown for a failed run. `locateProgram` resolves a name through
 * `addonFolder` and `programOf`, filling the caller's trouble on failure. `errorExcerpt` turns the
 * raw start of an add-on's standard error into a few readable lines, cutting no character in half,
 * for `addonError`.
 */
#include "exchange/Addons.h"

#include "common/AppMenuBar.h"
#include "fw/core/FileRead.h"
#include "fw/core/TextEncoding.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace exchange {

QString addonFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quelmo/Add-On");
}

int &describeTimeoutMs()
{
    // A static returned by reference, so that tests can shorten the 10 s default by assigning to
    // it.
    static int ms = 10000;
    return ms;
}

qint64 addonOutputLimit()
{
    // Whichever is smaller: with a read limit of 1 GB, the limit is the 256 MB cap.
    return std::min(fw::fileReadLimit(), kAddonOutputMost);
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 kb = 1024, mb = 1024 * 1024;
    // Four significant digits: 1536 bytes gives "1.5 KB", 1048576 gives "1 MB".
    if (bytes >= mb)
        return QString::number(double(bytes) / mb, 'g', 4) + QStringLiteral(" MB");
    if (bytes >= kb)
        return QString::number(double(bytes) / kb, 'g', 4) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" バイト");
}

QString programOf(const QFileInfo &item)
{
    if (!item.isDir())
        return item.absoluteFilePath();
    // A folder item "Conv" names "Conv/Conv" inside it.
    const QFileInfo inner(QDir(item.absoluteFilePath()).filePath(item.fileName()));
    return inner.exists() ? inner.absoluteFilePath() : QString();
}

QString locateProgram(const QString &itemName, AddonTrouble *trouble)
{
    const QFileInfo item(QDir(addonFolder()).filePath(itemName));
    // A missing item gets the "program" message; an existing item without a program inside gets
    // the "software" message below.
    if (itemName.isEmpty() || !item.exists()) {
        *trouble = {QStringLiteral("アドオン・プログラムを取得できませんでした。"), itemName};
        return QString();
    }
    const QString program = programOf(item);
    if (program.isEmpty()) {
        *trouble = {QStringLiteral("アドオン・ソフトウェアを取得できませんでした。"), itemName};
        return QString();
    }
    return program;
}

QAction *addonItem(int index)
{
    return AppMenuBar::instance()->item(QStringLiteral("AddonName"), index);
}

AddonInfoLine addonInfo(int index)
{
    const QAction *a = addonItem(index);
    if (!a)
        return {};
    // value() yields "" for a field the list lacks, so a short list gives empty fields.
    const QStringList f = a->data().toStringList();
    return {f.value(0), f.value(1), f.value(2), f.value(3)};
}

AddonTrouble addonError(int code)
{
    return {QStringLiteral("アドオン・ソフトウェア内でエラーが発生しました。"), QStringLiteral("code = ") + QString::number(code)};
}

namespace {

// The length of the cut UTF-8 sequence at the end of bytes (0 when the last one is whole or the
// bytes are no UTF-8 there).
qsizetype cutSequence(const QByteArray &bytes)
{
    qsizetype lead = bytes.size();
    // Steps back over trailing continuation bytes (10xxxxxx), at most four, to the byte that
    // starts the last sequence.
    while (lead > 0 && bytes.size() - lead < 4 && (uchar(bytes[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0)
        return 0;
    const uchar c = uchar(bytes[lead - 1]);
    const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const qsizetype have = bytes.size() - lead + 1;
    // Bytes ending E3 81: the lead E3 needs 3 bytes and 2 are there, so 2 are chopped.
    return length > 1 && have < length ? have : 0;
}

// Whether the last byte of Shift-JIS bytes is the lead byte of a character the cut went through.
bool cutShiftJis(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar c = uchar(bytes[i]);
        // A lead byte 0x81–0x9F or 0xE0–0xFC takes the next byte with it; a lead in the last place
        // steps past the end.
        i += (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1;
    }
    return i > bytes.size();
}

} // namespace

QString errorExcerpt(const QByteArray &err)
{
    const QByteArray start = err.left(kErrorBytesShown);
    const bool cut = err.size() > start.size();
    bool more = cut;
    // A character the cut went through is left out whole.
    QByteArray head = start;
    if (cut)
        head.chop(cutSequence(head));
    // As the add-on's description line is read: UTF-8 when it is, else Shift-JIS, which older
    // add-ons print.
    bool utf8 = false;
    QString text = fw::TextEncoding(fw::TextEncoding::UTF8).decode(head, &utf8);
    if (!utf8) {
        // Starts again from the uncut bytes, since the UTF-8 chop need not fit a Shift-JIS cut.
        head = start;
        if (cut && cutShiftJis(head))
            head.chop(1);
        text = fw::TextEncoding(fw::TextEncoding::ShiftJIS).decode(head);
    }
    QStringList shown;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        for (QChar &c : line)
            if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                c = u' ';
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // Another line beyond the tenth only marks that more was left out.
        if (shown.size() == kErrorLinesShown) {
            more = true;
            break;
        }
        shown.append(line);
    }
    if (more && !shown.isEmpty())
        shown.append(QStringLiteral("…"));
    return shown.join(u'\n');
}

AddonTrouble addonError(const AddonRun &run)
{
    QString explanation = failureText(run);
    if (!run.errorText.isEmpty())
        explanation += QStringLiteral("\nアドオン・ソフトウェアのメッセージ：\n") + run.errorText;
    return {QStringLiteral("アドオン・ソフトウェア内でエラーが発生しました。"), explanation};
}

} // namespace exchange
