#include "document/editing/SharedClipboard.h"

#include "common/QuotedFields.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace clipblock {

QString mimeType()
{
    return QStringLiteral("application/x-qlmo");
}

QByteArray marker()
{
    return QByteArrayLiteral("multi");
}

QString quoted(const QString &cell)
{
    // The rule the text export writes by too (a TAB is the block's separator).
    if (!quotedfields::needsQuotes(QStringView(cell), u'\t'))
        return cell;
    QString out;
    quotedfields::appendQuoted(out, QStringView(cell), quotedfields::Breaks::AsLf);
    return out;
}

QString build(int firstRow, int firstCol, int lastRow, int lastCol, int rows, int cols,
              const std::function<QString(int, int)> &text)
{
    QString out;
    const int r0 = std::max(firstRow, 0), r1 = std::min(lastRow, rows - 1);
    const int c0 = std::max(firstCol, 0), c1 = std::min(lastCol, cols - 1);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            if (c > c0)
                out += QLatin1Char('\t');
            out += quoted(text(r, c));
        }
        out += QLatin1Char('\n');
    }
    return out;
}

void put(const QString &blockText)
{
    auto *data = new QMimeData;
    data->setText(blockText);
    data->setData(mimeType(), marker());
    QApplication::clipboard()->setMimeData(data);
}

Mode mode(QString *text)
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return Mode::None;
    if (text)
        *text = data->text();
    if (data->hasFormat(mimeType()) && data->data(mimeType()) == marker())
        return Mode::Block;
    return Mode::Plain;
}

namespace {

bool lineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The quoted field that starts at text[i] (a double quote): its text, and in end the place after
// the closing quote; false when the quote is never closed.
bool readQuoted(const QString &text, qsizetype i, QString &field, qsizetype &end)
{
    const qsizetype n = text.size();
    qsizetype close = i + 1;
    // Find the closing quote first, so that an unclosed one costs no copy.
    for (;;) {
        close = text.indexOf(QLatin1Char('"'), close);
        if (close < 0)
            return false;
        if (close + 1 < n && text.at(close + 1) == u'"') {
            close += 2;
            continue;
        }
        break;
    }
    field.clear();
    field.reserve(close - i);
    for (qsizetype k = i + 1; k < close; ++k) {
        const QChar c = text.at(k);
        if (c == u'"') {
            field += c;
            ++k; // the second quote of a pair
        } else if (c == u'\r') {
            field += QChar(u'\r');
            if (k + 1 < close && text.at(k + 1) == u'\n')
                ++k;
        } else if (c == u'\n') {
            field += QChar(u'\r');
        } else {
            field += c;
        }
    }
    end = close + 1;
    return true;
}

} // namespace

QList<QStringList> parse(const QString &text)
{
    QList<QStringList> rows;
    const qsizetype n = text.size();
    qsizetype i = 0;
    QStringList fields;
    QString quotedText;
    while (i < n) {
        // One field.
        qsizetype end = 0;
        if (text.at(i) == u'"' && readQuoted(text, i, quotedText, end)) {
            // Anything between the closing quote and the separator belongs to the field.
            qsizetype k = end;
            while (k < n && text.at(k) != u'\t' && !lineEnd(text.at(k)))
                ++k;
            if (k > end)
                quotedText += QStringView(text).mid(end, k - end);
            fields.append(quotedText);
            i = k;
        } else {
            qsizetype k = i;
            while (k < n && text.at(k) != u'\t' && !lineEnd(text.at(k)))
                ++k;
            fields.append(text.mid(i, k - i));
            i = k;
        }
        // Its end: a TAB, a line end or the end of the text.
        if (i >= n)
            break;
        if (text.at(i) == u'\t') {
            ++i;
            if (i == n)
                fields.append(QString()); // a line ending with TAB holds one more, empty field
            continue;
        }
        i += (text.at(i) == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
        rows.append(fields);
        fields.clear();
    }
    if (!fields.isEmpty())
        rows.append(fields);
    return rows;
}

QString firstLine(const QString &text)
{
    qsizetype end = 0;
    while (end < text.size() && !lineEnd(text.at(end)))
        ++end;
    return text.left(end);
}

int lineCount(const QString &text)
{
    return int(parse(text).size());
}

int fieldCount(const QString &line)
{
    const QList<QStringList> rows = parse(line);
    return rows.isEmpty() ? 1 : std::max<int>(1, int(rows.first().size()));
}

} // namespace clipblock
