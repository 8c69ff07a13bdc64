#pragma once
// The texts that leave the program: the separated text file of a text export, the table stream
// an export add-on reads on its standard input, and the column-attribute word on its command
// line. The text file is made and encoded a piece at a time, and comes out as the whole text
// encoded at once would: a two-byte encoding stays aligned and carries one byte-order mark, at
// the very start, and JIS keeps its shifts across the pieces.

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>

namespace model {
class TableModel;
}

namespace exchange {

// The options of one text export, in the order the dialog hands them on.
struct ExportOptions {
    int32_t sepKind = 1; // 1 comma, 2 tab, 3 spaces; any other: no separator
    bool transpose = false;
    bool header = true;
    bool lineEndComma = false;
    bool noLineBreaks = false;
    int32_t spaceCount = 1;
    QString encoding = QStringLiteral("Shift-JIS");
};

// The space count beyond which a separator is refused: a separator of millions of blanks is a
// typing slip, not a layout.
inline constexpr int32_t kMaxSpaceCount = 1000;

// The line end of every text the program writes.
inline constexpr char16_t kLineEnd = u'\n';

// The separator of the options ("" for a space count of 0 or less, or an unknown kind).
QString exportSeparator(const ExportOptions &options);
// The whole export file of a table as text, every line ended by the line end. A check-box
// column (the column looks' kind 1) is written as marks. A heading or cell that holds the
// separator, a double quote or a line break is written between double quotes, its quotes
// doubled (common/QuotedFields.h, as the clipboard writes), so that the import, spreadsheets and
// CSV readers take it back whole; so is one holding a comma the import would read as escaped.
// The add-on stream below stays as add-ons have always read it.
QString exportText(const model::TableModel &table, const ExportOptions &options);
// The same text in pieces: take gets the piece whenever it holds pieceChars characters or more
// (after a field or a line end), and once more at the end with last true (that piece may be
// empty); it may take the text out of piece. done counts the fields written so far of total.
// False when take answered false, which stops the writing.
using ExportPieceTaker = std::function<bool(QString &piece, bool last, qint64 done, qint64 total)>;
bool exportPieces(const model::TableModel &table, const ExportOptions &options, qsizetype pieceChars,
                  const ExportPieceTaker &take);
// The bytes of the export file a piece at a time, the bytes that encodeForFile(exportText())
// gives: write gets each piece's bytes as they are made. complete is false when some character
// had no code in the encoding. False when write answered false.
using ExportByteWriter = std::function<bool(QByteArrayView bytes, qint64 done, qint64 total)>;
bool encodeExport(const model::TableModel &table, const ExportOptions &options, qsizetype pieceChars,
                  const ExportByteWriter &write, bool *complete = nullptr);
// The characters of a piece: a few MB of text and bytes in memory at a time.
inline constexpr qsizetype kExportPieceChars = qsizetype(1) << 20;
// Text in a named encoding, for a file or a stream: "UTF-16" gets one byte-order mark in front.
// ok is false when some character had no code in the encoding.
QByteArray encodeForFile(const QString &text, const QString &encoding, bool *ok = nullptr);

// Where the characters an encoding lacks stand in a table: what a writer that replaced them
// with "?" tells the user, so that they can be found among thousands of rows.
struct Unmappable {
    int row = 0;      // -1: the heading line
    int column = 0;
    char32_t character = 0;
};
struct UnmappableFound {
    QList<Unmappable> first; // at most the number asked for, in reading order (headings first)
    qsizetype total = 0;     // every one, repeats included
};
// The characters of the written texts that the writer replaces with "?" (what the encoding
// lacks, seen as the writer sees the text, but for the invisible characters it leaves out): the
// headings when headings is true, and every cell's text, but for check-box cells when they are
// written as marks.
UnmappableFound findUnmappable(const model::TableModel &table, const QString &encoding, bool headings,
                               bool checkMarks, int keep = 5);
// The explanation of the warning: the encoding, how many characters in all, and where the first
// ones stand ("3行目・2列目「住所」の「😀」(U+1F600)", rows and columns counted from 1).
QString unmappableText(const model::TableModel &table, const QString &encoding,
                       const UnmappableFound &found);

// The table stream of an export add-on: the lines (heading line only without transpose) in the
// add-on's encoding, then the byte 04.
QByteArray addonTableStream(const model::TableModel &table, bool header, bool transpose,
                            const QString &encoding, bool *ok = nullptr);

// One column's decoration, as the add-on's column-attribute word describes it.
struct ColumnAttrs {
    int32_t width = 0;
    int32_t align = 0;
    QColor colour;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};
// "w;align;#RRGGBB;b;i;u" entries joined by ",". No quotes: the word is one argument of its own.
QString addonColumnAttrs(const QList<ColumnAttrs> &columns);
// The decorations of a table's real columns (none while its looks describe no columns).
QList<ColumnAttrs> tableColumnAttrs(const model::TableModel &table);

} // namespace exchange
