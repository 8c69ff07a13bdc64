#pragma once
// The text rules of import, as pure functions: how the separator choice becomes the separators a
// line is cut at, how a line is rewritten so that one delimiter stands for every chosen
// separator, how fields are cleaned up, and how a text is decoded and cut into lines and fields.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace exchange {

// The separator choice of the import dialog: -1 comma, -2 tab, or 100·comma + 10·tab + space.
struct SeparatorFlags {
    bool comma = false;
    bool tab = false;
    bool space = false;
    bool any() const { return comma || tab || space; }
};
SeparatorFlags separatorFlags(int32_t code);

// The options of one text import, in the order the dialog hands them on.
struct ImportOptions {
    int32_t sepCode = -1;
    bool header = true;
    QString encoding = QStringLiteral("Shift-JIS");
    bool cutQuotes = true;
    bool cutZeros = false;
    bool backslashComma = true;
};

// Whether the import reads double-quoted fields whole: "strip quotes" with the comma or the tab
// button. A field that starts with a double quote then runs to its closing quote, separators
// and line breaks inside it included, and its doubled quotes read as one; the rest is kept as it
// stands (an escaped comma too: the quotes already keep the comma). The closing quote is the
// first lone one, and must be followed by the separator or the line's end. A quote that never
// closes so is an ordinary character, and its field is read as any other (to the next
// separator, cleaned up as LoadFileTextCSV says): so are lines from programs that quote nothing.
bool readsQuotedFields(const ImportOptions &options);

// Escaped commas ("＼,", "\,", "¥,") become the placeholder "¥，".
QString gReduceSpaceES(const QString &text);
// Runs of blanks become one blank; leading and trailing blanks go.
QString collapseBlanks(const QString &text);
// The line with every chosen separator turned into one delimiter, which it stores in delimiter
// (left alone, and the result empty, when no separator is chosen).
QString gReduceSpace(const QString &line, const SeparatorFlags &flags, QString &delimiter,
                     bool backslashComma);

// Fields cut at every occurrence of the separator; the empty text has none.
int countFields(const QString &text, const QString &separator);

// The per-field clean-up of the loader, by the window's import options.
QString LoadFileTextCSV(const QString &field, const ImportOptions &options);
// A field's leading number written without superfluous zeros (fields that are not a number, or
// are zero written with other characters, stay as they are).
QString trimNumberZeros(const QString &field);

// ---- one decoded text, cut where it lies ------------------------------------------------------

// The most columns an import keeps: a table of more could never be saved.
inline constexpr int kMaxImportColumns = 64;

// Decodes bytes as JapaneseEncodings::decode does, without a leading byte-order mark, in pieces of
// pieceBytes cut anywhere (a character cut between two pieces is read whole), and tells
// progress(bytes decoded, all bytes) between pieces. Nothing when progress said stop. whole,
// when given, is false when some bytes were no text of the encoding (each such place then holds
// U+FFFD).
std::optional<QString> decodeText(const QByteArray &bytes, const QString &encoding, bool *whole = nullptr,
                                  const std::function<bool(qint64 done, qint64 total)> &progress = {},
                                  qsizetype pieceBytes = qsizetype(4) << 20);

// Decodes bytes that are all at hand in pieces of pieceBytes, handing each piece's text to take
// with the bytes read so far (last: the end); "Auto" guesses from all the bytes, UTF-16 without a
// mark is read in the byte order they show. A byte-order mark at the start is left out, not a
// U+FEFF that follows it. False when take said stop. unread, when given, gets the first byte
// sequences that were no text.
bool decodePieces(const QByteArray &bytes, const QString &encoding, qsizetype pieceBytes, bool *whole,
                  const std::function<bool(QStringView text, qint64 done, qint64 total, bool last)> &take,
                  QList<QByteArray> *unread = nullptr);

// Calls f(line) for each line of a text, cut at CR LF, LF or CR (a final line break adds no line,
// and the empty text is one empty line); stops early (and answers false) when f answers false.
template <typename F>
bool forEachLine(QStringView text, F &&f)
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    bool any = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = p[i];
        if (ch != u'\r' && ch != u'\n')
            continue;
        any = true;
        if (!f(text.sliced(start, i - start)))
            return false;
        if (ch == u'\r' && i + 1 < n && p[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n || !any)
        return f(text.sliced(start));
    return true;
}

// Cuts lines into fields by the import options, with the loader's clean-up of each field: the
// fields of gReduceSpace's line cut at its delimiter, each through LoadFileTextCSV, but read in
// place where the line needs no rewriting (a single separator and no escaped comma: the common
// case).
class FieldSplitter {
public:
    explicit FieldSplitter(const ImportOptions &options);
    // countFields of the line's rewritten form.
    int count(QStringView line);
    // The line's first `limit` cleaned fields (fewer when the line has fewer). The views hold
    // until the next call.
    const std::vector<QStringView> &split(QStringView line, int limit);
    // Where a line's separators stand, found ahead of split (by another splitter of the same
    // options, on another thread): whether the line is plain, and the first `limit` separators'
    // places from the line's start when it is. Neither plain nor rewritten: the line was found
    // to take the long road, and its separators were not looked for.
    struct Cuts {
        bool plain = false;
        bool escapesRewritten = false; // the line's escaped commas already made placeholders
        const qsizetype *at = nullptr;
        size_t count = 0;
    };
    // Whether lines can be cut where they stand (a single separator chosen): findCuts finds
    // nothing otherwise.
    bool cutsInPlace() const { return direct_ != 0; }
    // Appends the line's separators to `into` (from the line's start) as split would find them;
    // false when the line is not plain (what was appended then means nothing).
    bool findCuts(QStringView line, int limit, std::vector<qsizetype> &into) const;
    // For a line that is not plain: rewrites its escaped commas where they stand (the same
    // length; as split's long road rewrites them) and appends its separators, as for a plain line.
    void rewriteEscapes(char16_t *line, qsizetype n, int limit, std::vector<qsizetype> &into) const;
    // split, with the line's separators found ahead.
    const std::vector<QStringView> &split(QStringView line, int limit, const Cuts &cuts);

    // Quoted fields (readsQuotedFields). A line that holds a double quote is never plain: its
    // fields are read by the quotes (a record of several lines is split whole, its line breaks
    // inside its quoted fields).
    bool readsQuotes() const { return quotes_; }
    char16_t separator() const { return direct_; }
    // After split: where the quoted field opens that the line leaves open at its end (from the
    // line's start; its field was read as an ordinary one), or -1.
    qsizetype openQuote() const { return open_; }
    // The same for the fields of a line from the field that starts at `from`.
    qsizetype openQuoteFrom(QStringView line, qsizetype from) const;
    // The first quote from `from` on that closes a quoted field (a pair of quotes is a quote of
    // the text), or -1.
    static qsizetype closingQuote(QStringView text, qsizetype from);

private:
    // The line needs no rewriting: it can be cut at `direct` where it stands.
    bool plain(QStringView line) const;
    // split's two roads: a plain line cut at its separators where it stands, any other rewritten.
    const std::vector<QStringView> &fromCuts(QStringView line, int limit, const qsizetype *at, size_t count,
                                             bool escapesRewritten = false);
    const std::vector<QStringView> &rewritten(QStringView line, int limit);
    // A line that is not plain: by its quotes, its escapes or its rewriting.
    const std::vector<QStringView> &longRoad(QStringView line, int limit);
    // A line (or record) that holds a double quote, read by the quotes.
    const std::vector<QStringView> &byQuotes(QStringView line, int limit);
    // mayEscape: the field may hold an escaped comma's placeholder (a plain line holds none).
    QStringView clean(QStringView field, QString &scratch, bool mayEscape) const;

    ImportOptions o_;
    SeparatorFlags flags_;
    char16_t direct_ = 0; // the one separator, when only one is chosen
    bool quotes_ = false; // readsQuotedFields
    qsizetype open_ = -1;
    QString delimiter_;
    QString normal_;
    std::vector<QStringView> out_;
    std::vector<qsizetype> cuts_;
    std::vector<char16_t> line_; // a line whose escaped commas are rewritten
    std::vector<QString> scratch_;
};

} // namespace exchange
