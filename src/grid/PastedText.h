#pragma once
// What a single-line cell takes of a pasted text. Another program's text may hold TABs and line
// breaks of every kind (CR LF, LF, CR); a single-line cell holds neither, or a later export would
// split its row: each TAB and each line break (CR LF counting as one) becomes a blank, so that
// the words on either side stay apart.

#include <QString>
#include <QStringView>

namespace grid {

inline QString oneLineText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue; // the LF after it stands for both
        const bool apart = c == u'\t' || c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
                           c == QChar::ParagraphSeparator;
        out += apart ? QChar(u' ') : c;
    }
    return out;
}

// A plain paste into a single-line cell's editor: the text's first line, up to its first line
// break of any kind, in one-line form.
inline QString pastedLine(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n' && text.at(end) != QChar::LineSeparator &&
           text.at(end) != QChar::ParagraphSeparator)
        ++end;
    return oneLineText(text.first(end));
}

} // namespace grid
