#pragma once
// The import's first road, kept only to check the one that runs: every line its own string, each
// line rewritten whole by the tokeniser, cut with QString::split, and every field cleaned on its
// own. Slow and plain, and so easy to trust; forEachLine and FieldSplitter must give the same.
#include "exchange/ImportRules.h"

#include <QString>
#include <QStringList>

namespace importoracle {

// The lines of a decoded text: split at CR LF, LF or CR; a final line break adds no line, and
// the empty text is one empty line.
inline QStringList lines(const QString &text)
{
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\r' || ch == u'\n') {
            out.append(text.mid(start, i - start));
            if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n || out.isEmpty())
        out.append(text.mid(start));
    return out;
}

// A rewritten line cut at every occurrence of the delimiter; the empty text has no field.
inline QStringList cut(const QString &text, const QString &delimiter)
{
    if (text.isEmpty())
        return {};
    if (delimiter.isEmpty())
        return {text};
    return text.split(delimiter, Qt::KeepEmptyParts);
}

// The cleaned fields of one line under the import options.
inline QStringList fields(const QString &line, const exchange::ImportOptions &o)
{
    QString delimiter;
    const QString normal =
        exchange::gReduceSpace(line, exchange::separatorFlags(o.sepCode), delimiter, o.backslashComma);
    QStringList out;
    for (const QString &f : cut(normal, delimiter))
        out << exchange::LoadFileTextCSV(f, o);
    return out;
}

} // namespace importoracle
