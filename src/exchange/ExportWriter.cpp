#include "exchange/ExportWriter.h"

#include "model/ValueCodes.h"
#include "common/JapaneseEncodings.h"
#include "common/QuotedFields.h"
#include "fw/core/TextEncoding.h"
#include "model/CellView.h"
#include "model/TableModel.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace exchange {

QString exportSeparator(const ExportOptions &o)
{
    switch (o.sepKind) {
    case 1: return QStringLiteral(",");
    case 2: return QStringLiteral("\t");
    case 3: return o.spaceCount > 0 ? QString(std::min(o.spaceCount, kMaxSpaceCount), u' ') : QString();
    default: return QString();
    }
}

namespace {

// The one character a field may not hold unquoted besides quotes and line breaks (0: none).
char16_t separatorUnit(const ExportOptions &o)
{
    switch (o.sepKind) {
    case 1: return u',';
    case 2: return u'\t';
    case 3: return o.spaceCount > 0 ? u' ' : char16_t(0);
    default: return 0;
    }
}

// Whether a field goes between quotes: by the rule the clipboard writes by, and, where commas
// separate nothing, when it holds a comma the import would take for an escaped one ("\,", "¥,",
// "＼,"), which only quotes keep as it stands.
template <typename Text>
bool exportNeedsQuotes(Text field, char16_t sep)
{
    char16_t before = 0;
    for (const auto c : field) {
        const char16_t ch = quotedfields::unitOf(c);
        if (quotedfields::demandsQuotes(ch, sep) ||
            (ch == u',' && (before == u'\\' || before == 0x00A5 || before == 0xFF3C)))
            return true;
        before = ch;
    }
    return false;
}

template <typename Text>
void appendExportText(QString &out, Text field, char16_t sep)
{
    if (exportNeedsQuotes(field, sep))
        quotedfields::appendQuoted(out, field);
    else
        out += field;
}

// A check-box cell is written as its mark, whatever text it holds.
void appendField(QString &out, const model::TableModel &t, int row, int column, char16_t sep)
{
    if (t.looks().isCheckBoxColumn(column)) {
        out += Globals::flagToText(t.check(row, column), true);
        return;
    }
    const model::CellView v = t.textView(row, column);
    switch (v.form()) {
    case model::CellView::Form::Kana:
        out += v; // the kana's page holds no quote, separator or line break
        return;
    case model::CellView::Form::Latin1:
        appendExportText(out, v.latin1(), sep);
        return;
    case model::CellView::Form::Utf16:
        break;
    }
    appendExportText(out, v.utf16(), sep);
}

} // namespace

bool exportPieces(const model::TableModel &t, const ExportOptions &o, qsizetype pieceChars,
                  const ExportPieceTaker &take)
{
    const QString sep = exportSeparator(o);
    const char16_t sepUnit = separatorUnit(o);
    const QString lineEndComma = o.lineEndComma ? QStringLiteral(",") : QString();
    const int cols = t.columns();
    const int rows = t.rows();
    const bool headings = !o.transpose && o.header;
    // A line of the body: a row, or with transpose a column. A column line holds one field per
    // row, so a table without rows gives empty column lines rather than reading a row it lacks.
    const int lines = o.transpose ? cols : rows;
    const int width = o.transpose ? rows : cols;
    const qint64 total = qint64(lines) * width + (headings ? cols : 0);
    qint64 done = 0;
    QString out;
    out.reserve(std::min(qsizetype(rows) * cols * 8, pieceChars) + 4096);
    // Handed on between fields, so that a line of a million fields (a transposed column) is no
    // piece of its own.
    const auto full = [&] {
        if (out.size() < pieceChars)
            return false;
        if (!take(out, false, done, total))
            return true;
        out.resize(0);
        return false;
    };
    const auto endOfField = [&] {
        ++done;
        return full();
    };
    if (headings) {
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                out += sep;
            appendExportText(out, QStringView(t.heading(c)), sepUnit);
            if (endOfField())
                return false;
        }
        out += kLineEnd;
    }
    for (int l = 0; l < lines; ++l) {
        for (int k = 0; k < width; ++k) {
            if (k > 0)
                out += sep;
            if (o.transpose)
                appendField(out, t, k, l, sepUnit);
            else
                appendField(out, t, l, k, sepUnit);
            if (endOfField())
                return false;
        }
        out += lineEndComma;
        if (!o.noLineBreaks)
            out += kLineEnd;
    }
    if (o.noLineBreaks)
        out += kLineEnd;
    return take(out, true, done, total);
}

QString exportText(const model::TableModel &t, const ExportOptions &o)
{
    QString text;
    exportPieces(t, o, std::numeric_limits<qsizetype>::max(), [&text](QString &piece, bool, qint64, qint64) {
        text = std::move(piece);
        return true;
    });
    return text;
}

bool encodeExport(const model::TableModel &t, const ExportOptions &o, qsizetype pieceChars,
                  const ExportByteWriter &write, bool *complete)
{
    if (complete)
        *complete = true;
    fw::TextEncoding enc = JapaneseEncodings::encodingNamed(o.encoding);
    // JIS writes a text that is ASCII throughout as it stands, its own shift codes included
    // (ESC, SO, SI); in a text with any other character they are no text of JIS and become
    // substitutes. The piece encoder always does the latter, so an ASCII text is looked at first
    // (the first character beyond ASCII ends the look) and then written as UTF-8, which is
    // the same bytes.
    if (enc.kind() == fw::TextEncoding::ISO2022JP) {
        bool ascii = true;
        const bool looked = exportPieces(t, o, pieceChars, [&](QString &piece, bool, qint64, qint64 total) {
            ascii = std::all_of(piece.cbegin(), piece.cend(), [](QChar c) { return c.unicode() < 0x80; });
            // Nothing written yet, but the writer may stop the look.
            return ascii && write(QByteArrayView(), 0, total);
        });
        if (ascii && !looked)
            return false;
        if (ascii)
            enc = fw::TextEncoding::UTF8;
    }
    fw::TextEncoder encoder(enc);
    QByteArray bytes;
    const bool written = exportPieces(t, o, pieceChars, [&](QString &piece, bool last, qint64 done, qint64 total) {
        encoder.encode(piece, last, bytes);
        return write(bytes, done, total);
    });
    if (complete)
        *complete = encoder.ok();
    return written;
}

QByteArray encodeForFile(const QString &text, const QString &encoding, bool *ok)
{
    const fw::TextEncoding enc = JapaneseEncodings::encodingNamed(encoding);
    QByteArray bytes = enc.byteOrderMark();
    bytes += enc.encode(text, ok);
    return bytes;
}

QByteArray addonTableStream(const model::TableModel &t, bool header, bool transpose,
                            const QString &encoding, bool *ok)
{
    const int cols = t.columns();
    const int rows = t.rows();
    QString out;
    out.reserve(qsizetype(rows) * cols * 8 + 64);
    if (!transpose && header) {
        for (int c = 0; c < cols; ++c) {
            if (c > 0)
                out += u',';
            out += t.heading(c);
        }
        out += kLineEnd;
    }
    // The stream sends cell texts as they are: a check-box cell's text, not its mark.
    const int lines = transpose ? cols : rows;
    const int width = transpose ? rows : cols;
    for (int l = 0; l < lines; ++l) {
        for (int k = 0; k < width; ++k) {
            if (k > 0)
                out += u',';
            out += transpose ? t.textView(k, l) : t.textView(l, k);
        }
        out += kLineEnd;
    }
    QByteArray bytes = out.isEmpty() ? QByteArray() : encodeForFile(out, encoding, ok);
    if (out.isEmpty() && ok)
        *ok = true;
    bytes += char(4);
    return bytes;
}

UnmappableFound findUnmappable(const model::TableModel &t, const QString &encoding, bool headings,
                               bool checkMarks, int keep)
{
    const fw::TextEncoding enc = JapaneseEncodings::encodingNamed(encoding);
    // Each character is tried once: a table holds few distinct ones.
    QHash<char32_t, bool> lacks;
    UnmappableFound found;
    QString prepared;
    const auto scan = [&](QStringView given, int row, int column) {
        // The text as the writer encodes it: a kana and its separate voicing mark are one
        // character there, which the encoding may have although it lacks the mark alone.
        const QStringView text =
            fw::textenc::prepareForWriting(enc.kind(), given.data(), given.size(), prepared) ? QStringView(prepared) : given;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c.unicode() < 0x80)
                continue;
            char32_t code = c.unicode();
            qsizetype n = 1;
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                code = QChar::surrogateToUcs4(c, text.at(i + 1));
                n = 2;
            }
            auto it = lacks.constFind(code);
            if (it == lacks.constEnd()) {
                // A character the encoding lacks becomes "?", but for the invisible ones the
                // writer leaves out (a zero-width space): no substitute stands for those.
                bool ok = true;
                const QByteArray bytes = enc.encode(text.mid(i, n).toString(), &ok);
                it = lacks.insert(code, !ok && !bytes.isEmpty());
            }
            if (*it) {
                if (found.first.size() < keep)
                    found.first.append({row, column, code});
                ++found.total;
            }
            i += n - 1;
        }
    };
    const int cols = t.columns();
    if (headings)
        for (int c = 0; c < cols; ++c)
            scan(t.heading(c), -1, c);
    const int rows = t.rows();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (!(checkMarks && t.looks().isCheckBoxColumn(c)))
                scan(model::CellUtf16(t.textView(r, c)), r, c);
    return found;
}

QString unmappableText(const model::TableModel &t, const QString &encoding, const UnmappableFound &found)
{
    QStringList lines;
    lines << QStringLiteral("エンコーディング: ") + encoding;
    if (found.total == 0)
        return lines.join(u'\n');
    lines << QStringLiteral("置き換えた文字は全部で%1個です。").arg(found.total);
    for (const Unmappable &u : found.first) {
        QString heading = t.heading(u.column);
        if (heading.size() > 20)
            heading = heading.left(19) + u'…';
        const QString where = (u.row < 0 ? QStringLiteral("見出し") : QStringLiteral("%1行目").arg(u.row + 1))
                              + QStringLiteral("・%1列目").arg(u.column + 1)
                              + (heading.isEmpty() ? QString() : QStringLiteral("「%1」").arg(heading));
        const char32_t code = u.character;
        lines << QStringLiteral("%1の「%2」(U+%3)")
                     .arg(where, QString::fromUcs4(&code, 1),
                          QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper());
    }
    if (found.total > found.first.size())
        lines << QStringLiteral("ほか%1個").arg(found.total - found.first.size());
    return lines.join(u'\n');
}

QString addonColumnAttrs(const QList<ColumnAttrs> &columns)
{
    QStringList entries;
    entries.reserve(columns.size());
    for (const ColumnAttrs &a : columns) {
        QString align;
        switch (a.align) {
        case 0: align = QStringLiteral("left"); break;
        case 1: align = QStringLiteral("center"); break;
        case 2:
        case 3: align = QStringLiteral("right"); break;
        default: break;
        }
        entries << QStringLiteral("%1;%2;#%3;%4;%5;%6")
                       .arg(a.width)
                       .arg(align, Globals::colourToHex(a.colour),
                            a.bold ? QStringLiteral("b") : QString(),
                            a.italic ? QStringLiteral("i") : QString(),
                            a.underline ? QStringLiteral("u") : QString());
    }
    return entries.join(u',');
}

QList<ColumnAttrs> tableColumnAttrs(const model::TableModel &t)
{
    QList<ColumnAttrs> out;
    const model::ColumnLooks &k = t.looks();
    if (!k.hasColumns())
        return out;
    const qsizetype n = std::min<qsizetype>({qsizetype(t.columns()), k.width.size(), k.align.size(),
                                             k.colors.size(), k.bold.size(), k.italic.size(),
                                             k.underline.size()});
    for (qsizetype i = 0; i < n; ++i)
        out.append({k.width[i], int32_t(k.align[i]), k.colors[i], k.bold[i], k.italic[i], k.underline[i]});
    return out;
}

} // namespace exchange
