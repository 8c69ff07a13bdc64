/*
 * Handles the parts of the document file that work on single values: packing and unpacking a
 * column word, resizing a Document's per-column and per-cell lists, the read-error and size-limit
 * messages, and the decimal text of the settings with their older defaults and bounds. The size
 * limit is one global shared by maxDocumentBytes, its text and the test hook that lowers it. The
 * messages read that global on each call, so a changed limit shows in them at once.
 */
#include "docfile/DocumentFile.h"
#include "model/CellView.h"

#include <algorithm>
#include <limits>

namespace docfile {

// ---- column words ---------------------------------------------------------------------------

ColumnInfo ColumnInfo::unpack(int32_t word)
{
    // Shifting an unsigned copy keeps the sign bit out of the fields. The width is bits 16..31
    // read as a signed 16-bit number, so a top half of 0xFFFF unpacks as -1.
    const auto w = static_cast<uint32_t>(word);
    ColumnInfo c;
    c.align = static_cast<int32_t>(w & 0xF);
    c.bold = (w >> 4) & 1;
    c.italic = (w >> 5) & 1;
    c.underline = (w >> 6) & 1;
    c.kind = static_cast<int32_t>((w >> 7) & 0x3);
    c.decimals = static_cast<int32_t>((w >> 9) & 0x3F);
    c.autoDecimals = (w >> 15) & 1;
    c.width = static_cast<int16_t>(static_cast<uint16_t>(w >> 16));
    return c;
}

int32_t ColumnInfo::pack() const
{
    // field keeps only the low bits: decimals 64 is stored as 0 (64 & 0x3F), and kind 5 is stored
    // as 1.
    const auto field = [](int32_t v, int bits) { return static_cast<uint32_t>(v) & ((1u << bits) - 1); };
    // The width is clamped before the shift, so a negative width is stored as 0 instead of filling
    // the top bits, and 0..32767 reads back unchanged through unpack's signed read.
    const int32_t w = std::clamp<int32_t>(width, 0, kMaxColumnWidth);
    uint32_t word = field(align, 4);
    word |= field(decimals, 6) << 9;
    word |= uint32_t(autoDecimals) << 15;
    word |= uint32_t(bold) << 4;
    word |= uint32_t(italic) << 5;
    word |= uint32_t(underline) << 6;
    word |= field(kind, 2) << 7;
    word |= static_cast<uint32_t>(w) << 16;
    return static_cast<int32_t>(word);
}

ColumnInfo ColumnInfo::forGrid(int32_t defaultWidth) const
{
    ColumnInfo c = *this;
    // Alignments 4..15, which unpack can give, and negative ones all fall back to left.
    if (c.align < 1 || c.align > 3)
        c.align = 0;
    if (c.width < 1)
        c.width = defaultWidth;
    return c;
}

// ---- document -------------------------------------------------------------------------------

bool Document::isChecked(int32_t row, int32_t col) const
{
    // Computed in size_t because rows times columns can pass the Int32 range; a short or empty
    // checked reads as unchecked.
    const auto i = static_cast<size_t>(row) * static_cast<size_t>(columns()) + static_cast<size_t>(col);
    return i < checked.size() && checked[i];
}

void Document::resize(int32_t c, int32_t r)
{
    c = std::max(c, 0);
    r = std::max(r, 0);
    const qsizetype oldC = columns();
    // With cellText set, cells stays empty because the writer takes the texts from the callback.
    if (cellText) {
        cells.clear();
    } else if (c != oldC && !cells.isEmpty()) {
        // Keep each cell at its row and column.
        QList<QString> moved(qsizetype(r) * c);
        // An empty checked stays empty, since empty means nothing is checked.
        std::vector<uint8_t> mc(checked.empty() ? 0 : size_t(r) * size_t(c));
        const qsizetype keepRows = std::min<qsizetype>(r, rows());
        const qsizetype keepCols = std::min<qsizetype>(c, oldC);
        for (qsizetype y = 0; y < keepRows; ++y)
            for (qsizetype x = 0; x < keepCols; ++x) {
                // Needed because the row-major index r * C + c moves when C changes; from 2
                // columns to 3, cell (1,0) moves from index 2 to index 3. Rows and columns past
                // the new size are dropped, and new ones start empty.
                moved[y * c + x] = std::move(cells[y * oldC + x]);
                if (!mc.empty() && size_t(y * oldC + x) < checked.size())
                    mc[size_t(y * c + x)] = checked[size_t(y * oldC + x)];
            }
        cells = std::move(moved);
        checked = std::move(mc);
    } else {
        // With the same column count, or no cells yet, a plain resize keeps every index and adds
        // or drops whole rows at the end.
        cells.resize(qsizetype(r) * c);
        if (!checked.empty())
            checked.resize(size_t(r) * size_t(c));
    }
    rinfo.resize(c);
    headings.resize(c);
    colours.resize(c);
    // With rowHeight set, the heights come from the callback and only the row count is kept.
    if (rowHeight) {
        rowHeights.clear();
        rowsInPlace = r;
    } else {
        rowHeights.resize(r);
    }
    // Settings 1 and 2 follow the lists, so the settings written agree with the column block.
    pref[SetColumns] = c;
    pref[SetRows] = r;
}

QString messageFor(ReadError e)
{
    // Damaged and TooLarge share the general message; TooLarge names its limit in explanationFor.
    switch (e) {
    case ReadError::WrongVersion:
        return QStringLiteral("このバージョンでは読み込めないフォーマットです。");
    case ReadError::TooManyColumns:
        return QStringLiteral("作成できる列は最大６４列迄です。");
    case ReadError::Damaged:
    case ReadError::TooLarge:
        break;
    }
    return QStringLiteral("ファイルを開けませんでした。");
}

namespace {
qint64 g_maxDocumentBytes = kMaxDocumentBytes;
} // namespace

qint64 maxDocumentBytes()
{
    return g_maxDocumentBytes;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void setMaxDocumentBytes(qint64 bytes)
{
    // A limit below 1 is raised to 1.
    g_maxDocumentBytes = std::max<qint64>(bytes, 1);
}
#endif

QString maxDocumentBytesText()
{
    const qint64 mb = qint64(1) << 20;
    // Given in MB only for a whole number of megabytes: 1024 << 20 gives "1024MB", and 1500000
    // gives "1500000バイト".
    return g_maxDocumentBytes % mb == 0 ? QStringLiteral("%1MB").arg(g_maxDocumentBytes / mb)
                                        : QStringLiteral("%1バイト").arg(g_maxDocumentBytes);
}

QString explanationFor(ReadError e)
{
    if (e == ReadError::TooLarge)
        return QStringLiteral("%1を超える書類は開けません。").arg(maxDocumentBytesText());
    return QString();
}

QString tooLargeToSaveExplanation()
{
    return QStringLiteral("保存すると%1を超えます。%1を超える書類は開けません。").arg(maxDocumentBytesText());
}

// ---- numbers as text ------------------------------------------------------------------------

int32_t settingValue(const QByteArray &text)
{
    // The number at the start of the text, as the settings were always read: blanks first, a
    // sign, digits; whatever follows (a fraction, a stray letter) is ignored. A value beyond the
    // Int32 range is held at its end.
    const char *p = text.constData();
    // For example, " 42abc" gives 42, and "" or "-" gives 0.
    const char *end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool neg = false;
    if (p < end && (*p == '-' || *p == '+')) {
        neg = *p == '-';
        ++p;
    }
    int64_t v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // The running value is capped at 2^31 so that a long run of digits cannot overflow;
        // keeping 2^31 lets "-2147483648" negate to the minimum exactly, while "2147483648" clamps
        // to the maximum.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            v = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    }
    if (neg)
        v = -v;
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

QByteArray settingText(int index, int32_t value)
{
    // Entries 31 to 38 were always written with an eight-place optional-digit pattern, which
    // turns 0 into empty text.
    if (index >= 31 && index <= 38 && value == 0)
        return {};
    return QByteArray::number(value);
}


void fillOlderDefaults(std::array<int32_t, kSettings> &pref, int32_t systemHighlight)
{
    // When the horizontal line setting is 0, the settings this block sets (line widths, stripes,
    // stripe colour) all get their defaults together.
    if (pref[SetLinesH] == 0) {
        pref[SetLinesH] = 2;
        pref[SetLinesV] = 2;
        pref[SetStripes] = 0;
        pref[SetStripeOdd] = 0;
        pref[SetStripeColour] = kDefaultStripeColour;
    }
    // The system colour is used only when the file neither chose its own highlight nor stores a
    // colour.
    if (pref[SetOwnHighlight] == 0 && pref[SetHighlightColour] == 0)
        pref[SetHighlightColour] = systemHighlight;
}

void boundSettings(std::array<int32_t, kSettings> &pref)
{
    pref[SetRowHeightMode] = std::clamp(pref[SetRowHeightMode], 0, 2);
    pref[SetLinesH] = std::clamp(pref[SetLinesH], 1, 5);
    pref[SetLinesV] = std::clamp(pref[SetLinesV], 1, 5);
    // Switches become 0 or 1 by different tests: a SetStripes of -1 becomes 0, but a SetStripeOdd
    // of -1 becomes 1.
    pref[SetStripes] = pref[SetStripes] >= 1 ? 1 : 0;
    pref[SetStripeOdd] = pref[SetStripeOdd] != 0 ? 1 : 0;
    // Only the 24 RGB bits are kept, so 0xFF00FF00 becomes 0x00FF00.
    pref[SetStripeColour] &= 0xFFFFFF;
    pref[SetHeaderLook] = pref[SetHeaderLook] != 0 ? 1 : 0;
    pref[SetOwnHighlight] = pref[SetOwnHighlight] >= 1 ? 1 : 0;
    pref[SetHighlightColour] &= 0xFFFFFF;
    pref[SetFontSize] = std::clamp(pref[SetFontSize], kMinFontSize, kMaxFontSize);
}

} // namespace docfile
