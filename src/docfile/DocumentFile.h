#pragma once
// The table document file (".qlm"), read and written apart from any window: whole, or a piece at
// a time from and to a file.
//
// Layout (every integer a big-endian Int32):
//   header        short string "quelm:1"
//   51            then 51 short strings: the document settings as decimal text
//   21            then 21 short strings: the string settings, bytes as held
//   when the column count (setting 1) is above 0:
//     per column  its column word, then its heading as counted text
//     per column  its text colour 0x00RRGGBB
//     per row     per column: the cell as counted text ("true"/"false" in check-box columns)
//     per row     its height in pixels
// Counted text is an Int32 byte count and Shift-JIS bytes. A file is a foreign input: it is
// parsed completely, every count and length checked against what is left of it, before anything
// of it is handed on. It is damaged when a byte count is below 0, when the column or row count
// is not a plain number ("0", or digits without a leading zero), or when bytes follow its end:
// whatever its counts do not count would be lost by the next save.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QIODevice;
#include <vector>

namespace model {
class CellView; // model/CellView.h, for those who give or read the texts in place
}

namespace docfile {

inline constexpr int kSettings = 51;        // DocumentSettings 0..50
inline constexpr int kStringSettings = 21;  // DocumentStringSettings 0..20
inline constexpr char kHeader[] = "quelm:1";
inline constexpr int32_t kDefaultStripeColour = (237 << 16) | (243 << 8) | 254;
inline constexpr int32_t kMaxColumnWidth = 32767; // what the 16-bit width field holds
inline constexpr int32_t kMaxColumns = 64;        // the most columns a table holds
// The largest document file opened, and so the largest written: a file the program would refuse
// to open again is never saved. Only the bytes a document's counts describe are read, so what
// follows a document in its file costs nothing; a document that says it is larger is refused
// unread.
inline constexpr qint64 kMaxDocumentBytes = qint64(1024) << 20;
// The limit in force: kMaxDocumentBytes, which tests lower to try its edge with small files.
qint64 maxDocumentBytes();
#ifndef QUELMO_WITHOUT_TEST_HOOKS
void setMaxDocumentBytes(qint64 bytes);
#endif
// The limit as the messages name it: "1024MB".
QString maxDocumentBytesText();
// The font sizes the settings dialog offers run from 9 to 36 points.
inline constexpr int32_t kMinFontSize = 9;
inline constexpr int32_t kMaxFontSize = 36;

// Settings the reader and writer know by number.
enum Setting : int {
    SetColumns = 1,
    SetRows = 2,
    SetRowHeightMode = 3,
    SetDefaultRowHeight = 7,
    SetLinesH = 15,
    SetLinesV = 16,
    SetStripes = 17,
    SetStripeOdd = 18,
    SetStripeColour = 19,
    SetHeaderLook = 20,
    SetOwnHighlight = 21,
    SetHighlightColour = 22,
    SetFontSize = 50,
};

enum CellKind : int32_t { KindText = 0, KindCheck = 1, KindLink = 2 };

// One column's word, unpacked. Bit 0 is the least significant:
//   0-3 alignment, 4 bold, 5 italic, 6 underline, 7-8 cell kind, 9-14 decimal places,
//   15 automatic decimal places, 16-31 width.
struct ColumnInfo {
    int32_t align = 0;        // AlignCode 0 left, 1 centre, 2 right, 3 decimal point
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int32_t kind = KindText;  // 0..3 as stored
    int32_t decimals = 0;     // 0..63
    bool autoDecimals = false;
    int32_t width = 0;        // pixels

    // The fields as stored: alignment 0..15, kind 0..3, width as a signed 16-bit number.
    static ColumnInfo unpack(int32_t word);
    // Every field is cut to its own bits so that one can never spill into the next; the width is
    // held to 0..32767, which is what reads back (0 reads back as the default width).
    int32_t pack() const;
    // The values a grid takes on load: an alignment other than 1..3 is left (0), a width below 1
    // is the default width.
    ColumnInfo forGrid(int32_t defaultWidth) const;
};

// A whole document as the file holds it. Cells are row-major (row r, column c at r * C + c) and
// hold text with lines separated by CR; in a check-box column the cell's state is in `checked`
// and its text is empty after reading.
struct Document {
    std::array<int32_t, kSettings> pref{};
    std::array<QByteArray, kStringSettings> prefS;
    QList<int32_t> rinfo;      // one column word per column
    QList<QString> headings;
    QList<int32_t> colours;    // 0x00RRGGBB per column
    QList<QString> cells;      // rows * columns
    std::vector<uint8_t> checked; // rows * columns, 1 = checked; may be empty (nothing checked)
    QList<int32_t> rowHeights; // one per row
    // When set, the writer takes each cell's text from here (a grid read in place) and cells
    // stays empty: a save then makes no second copy of a million texts.
    std::function<model::CellView(int32_t row, int32_t col)> cellText;
    // When set too, the writer takes a row's texts from here instead, columns 0..count-1 at
    // once (those of check-box columns are not looked at): a call a row instead of one a cell.
    // They are what cellText gives, and stay valid while the document is written: a second
    // thread may encode a run of rows while the next are read (rowText is called on the writer's
    // thread alone).
    std::function<void(int32_t row, model::CellView *texts, int32_t count)> rowText;
    // Likewise each row's height, when set before resize: rowHeights then stays empty and the
    // rows are what resize was given, so that a save makes no copy of a million heights.
    std::function<int32_t(int32_t row)> rowHeight;
    int32_t rowsInPlace = 0;
    // Set by readFrom when every row has the same height, as most documents' rows have: that
    // height, which rowHeight then gives for each of the rowsInPlace rows, rowHeights staying
    // empty, so that a million rows cost no list of heights.
    std::optional<int32_t> sameHeight;
    // When read was asked to leave the cells where they are: the file's bytes (shared, not
    // copied) and where the cell block starts in them, already checked whole; cells and
    // checked are then empty until readCells. -1: the cells were read into cells.
    QByteArray cellBytes;
    qsizetype cellsAt = -1;
    // When readFrom left the cells in the file: the device they are read from again (cellsAt
    // and cellsEnd are then places in it), which must stay open until readCells.
    QIODevice *cellDevice = nullptr;
    qint64 cellsEnd = -1;
    bool cellsChanged = false; // readCells found the device's cells no longer what was checked

    int32_t columns() const { return static_cast<int32_t>(headings.size()); }
    int32_t rows() const { return rowHeight ? rowsInPlace : static_cast<int32_t>(rowHeights.size()); }
    bool isChecked(int32_t row, int32_t col) const;
    int32_t kindOf(int32_t col) const { return ColumnInfo::unpack(rinfo.value(col)).kind; }

    // Fills settings 1 and 2 from the column block and sizes every per-column and per-cell list
    // to match (cells not, while cellText gives them): the writer's view of a document is its
    // column block.
    void resize(int32_t columns, int32_t rows);
};

enum class ReadError {
    Damaged,       // "ファイルを開けませんでした。"
    WrongVersion,  // "このバージョンでは読み込めないフォーマットです。"
    TooManyColumns, // "作成できる列は最大６４列迄です。"
    TooLarge,      // "ファイルを開けませんでした。", the limit named in the explanation
};
QString messageFor(ReadError e);
// The line under the message: empty, or the limit the file went past.
QString explanationFor(ReadError e);
// Why a document too large to be opened again is not saved.
QString tooLargeToSaveExplanation();

struct ReadResult {
    std::optional<ReadError> error;
    // How many settings and string settings the file held (at most 51 and 21); entries beyond
    // keep the values the caller started from.
    int32_t settingsRead = 0;
    int32_t stringSettingsRead = 0;
    bool cancelled = false; // the progress callback said stop (error is then set too)
    explicit operator bool() const { return !error; }
};

// Reads a whole file into doc. doc comes in with the values a new window starts from (its
// settings above all); on success the file's values replace them, and the column block is
// filled. On an error doc is left exactly as it came in.
// progress, when given, is told now and then how many of the rows are read (done of total);
// when it answers false, reading stops and doc is left as it came in.
// With cellsLater, the cells are checked but left in the bytes (see Document::cellsAt), so that
// a loader can decode them straight into its own storage with readCells.
ReadResult read(const QByteArray &bytes, Document &doc,
                const std::function<bool(qint64 done, qint64 total)> &progress = {}, bool cellsLater = false);

// read() of the document that starts at dev's current position, read a piece at a time: the
// device is walked as readDocumentBytes walks it (the same limits, the same errors, a device
// that goes on past the document damaged), but only the bytes before the cells and the row heights are kept; the
// cells, checked on the way, stay in the file for readCells to read again a piece at a time
// (doc.cellDevice). reading hears how many bytes are in, checking what read() tells; false from
// either stops with cancelled set. Rows of one height come back as Document::sameHeight.
ReadResult readFrom(QIODevice &dev, Document &doc, const std::function<bool(qint64 done, qint64 total)> &reading = {},
                    const std::function<bool(qint64 done, qint64 total)> &checking = {});

// The cells read left in the bytes (or in the device), row by row: each row's texts go to putRow, one per column
// (valid during the call only; null for an empty text and in check-box columns), a check-box
// cell's state into doc.checked. False when progress said stop. The bytes are let go after.
bool readCells(Document &doc, const std::function<void(int32_t row, const QStringView *texts)> &putRow,
               const std::function<bool(qint64 done, qint64 total)> &progress = {});

// Reads from dev the bytes of the document that starts at its current position, and no more: the
// file's own counts say how far the document goes, and of whatever follows it one byte is kept,
// for read() to refuse the document as damaged (the rest is left unread). A
// document whose counts go past maxDocumentBytes() is refused (TooLarge) before that much is
// read, unless the device (of a known size) does not even hold what the counts ask for: such a
// document is damaged, not large, and comes back as the bytes there are. A device that fails
// gives Damaged. A document that ends early, or is otherwise not
// whole, comes back as the bytes there are, for read() to refuse with the right message.
// progress, when given, hears after every read how many bytes are in (of the device's size, or
// of what is in when that is more); false from it ends the read at once with Damaged and no bytes,
// which the caller knows as its own cancel.
std::optional<ReadError> readDocumentBytes(QIODevice &dev, QByteArray &out,
                                           const std::function<bool(qint64 done, qint64 total)> &progress = {});

// The settings a window applies, held to what the settings dialog can set, so that no value
// from a file reaches the drawing beyond that (font size 9..36, cell borders 1..5, row height
// mode 0..2, switches 0 or 1, colours 0x000000..0xFFFFFF). Reserved settings keep their values.
void boundSettings(std::array<int32_t, kSettings> &pref);

// The open-time check: the header's version and settings 0 to 3, without reading further.
struct HeaderInfo {
    bool readable = false;   // the header and the settings count were there
    bool versionOk = false;  // the version field reads as 1
    std::array<int32_t, 4> pref{}; // settings 0..3 (0 where the file has none)
};
HeaderInfo peekHeader(const QByteArray &bytes);
#ifndef QUELMO_WITHOUT_TEST_HOOKS
// The same for a file on disk, reading only its first bytes; opened is false when the file
// cannot be read at all ("ファイルを開けませんでした。").
HeaderInfo peekHeaderFile(const QString &path, bool *opened = nullptr);
#endif

// The settings a file of an older version leaves at 0 (cell lines, stripes, highlight colour).
void fillOlderDefaults(std::array<int32_t, kSettings> &pref, int32_t systemHighlight);

// A character that Shift-JIS cannot hold, where it stands.
struct Unmappable {
    int32_t row = -1;     // -1 for a heading
    int32_t column = 0;
    QString character;    // the character (a surrogate pair stays together)
};

// The file's bytes. Settings 1 and 2 are taken from the column block. Characters that Shift-JIS
// cannot hold are written as "?" and listed in unmappable (up to maxReported of them) so that the
// caller can ask before writing the bytes anywhere. With tooLarge, the writer stops as soon as
// the bytes pass maxDocumentBytes() (what open accepts) and gives none, tooLarge set.
QByteArray write(const Document &doc, QList<Unmappable> *unmappable = nullptr, int maxReported = 20,
                 bool *tooLarge = nullptr);

// The same bytes handed to put a piece of about pieceBytes at a time as they are made, so that a
// document of any size is written with one piece in memory. put answering false stops the
// writing (stopped). With stopAtLimit, the writing stops before a piece would take the bytes past
// maxDocumentBytes() (tooLarge; what was put before is then no document).
struct WriteResult {
    qint64 bytes = 0; // handed to put
    bool tooLarge = false;
    bool stopped = false;
    bool ok() const { return !tooLarge && !stopped; }
};
// A quarter megabyte: the piece is what the writer holds beside the table (twice, while the disk
// takes one piece and the next is made; a long table's rows read a row at a time add two runs of
// their texts and bytes, each about as much, for a second thread to encode), and the file takes it
// in one write as well as a larger one: the writes a save makes cost no time of their own.
inline constexpr qsizetype kWritePieceBytes = qsizetype(256) << 10;
WriteResult writeTo(const Document &doc, const std::function<bool(QByteArrayView piece)> &put,
                    QList<Unmappable> *unmappable = nullptr, int maxReported = 20, bool stopAtLimit = false,
                    qsizetype pieceBytes = kWritePieceBytes);
// The same, each piece given as the buffer it was made in (its first `size` bytes): take may
// keep the bytes without a copy by swapping the buffer for another (of any size, its bytes
// meaning nothing), which the next piece is made in.
using PieceTaker = std::function<bool(std::vector<char> &buffer, qsizetype size)>;
// A put that is given views, as a taker that never keeps the buffer (put must outlive it).
PieceTaker takerOfViews(const std::function<bool(QByteArrayView piece)> &put);
WriteResult writeTo(const Document &doc, const PieceTaker &take, QList<Unmappable> *unmappable = nullptr,
                    int maxReported = 20, bool stopAtLimit = false, qsizetype pieceBytes = kWritePieceBytes);

// Decimal text as the settings hold it; empty text and text without a number read as 0.
int32_t settingValue(const QByteArray &text);
QByteArray settingText(int index, int32_t value);

} // namespace docfile
