// Feeds arbitrary bytes to the document file reader, on both of its roads: the whole read, and
// the two-step read every open uses (the file checked with the cells left in its bytes, then the
// cells decoded row by row). Both must agree on every input, and so must a read from a file,
// which takes only the bytes the counts describe, and a read from a file a piece at a time. A file that reads must also write,
// and what it writes must read back to the same document.
#include "docfile/DocumentFile.h"
#include "docfile/DocumentFileWPos.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    (void)docfile::peekHeader(bytes);
    (void)docfile::parseWPos(bytes, 4);

    docfile::Document doc;
    const docfile::ReadResult r = docfile::read(bytes, doc);

    docfile::Document later;
    const docfile::ReadResult r2 = docfile::read(bytes, later, {}, true);
    if (bool(r) != bool(r2) || r.error != r2.error)
        std::abort();
    if (r2) {
        const int32_t C = later.columns();
        qsizetype rowsPut = 0;
        const bool whole = docfile::readCells(later, [&](int32_t row, const QStringView *texts) {
            if (row != rowsPut++)
                std::abort();
            for (int32_t c = 0; c < C; ++c)
                if (texts[c] != QStringView(doc.cells[qsizetype(row) * C + c]))
                    std::abort();
        });
        if (!whole || rowsPut != later.rows() || later.rows() != doc.rows())
            std::abort();
        for (int32_t y = 0; y < doc.rows(); ++y)
            for (int32_t c = 0; c < C; ++c)
                if (later.isChecked(y, c) != doc.isChecked(y, c))
                    std::abort();
    }
    // Reading from a file takes only the bytes the document's counts describe: a beginning of
    // the input, which reads as the whole input does.
    {
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        QByteArray taken;
        const auto refused = docfile::readDocumentBytes(device, taken);
        docfile::Document fromFile;
        if (refused) {
            if (*refused != docfile::ReadError::TooLarge || r)
                std::abort();
        } else if (!bytes.startsWith(taken) || bool(docfile::read(taken, fromFile)) != bool(r) ||
                   (r && (fromFile.cells != doc.cells || fromFile.pref != doc.pref))) {
            std::abort();
        }
    }
    // Read a piece at a time from a file, the cells decoded from it again: as the bytes read
    // whole do (the same refusal, or the same cells).
    {
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        docfile::Document pieces;
        const docfile::ReadResult r3 = docfile::readFrom(device, pieces);
        QBuffer again;
        again.setData(bytes);
        again.open(QIODevice::ReadOnly);
        QByteArray taken;
        const auto refused = docfile::readDocumentBytes(again, taken);
        if (refused ? r3.error != refused : bool(r3) != bool(r) || (!r3 && r3.error != r.error))
            std::abort();
        if (r3) {
            const int32_t C = pieces.columns();
            qsizetype rowsPut = 0;
            const bool whole = docfile::readCells(pieces, [&](int32_t row, const QStringView *texts) {
                if (row != rowsPut++)
                    std::abort();
                for (int32_t c = 0; c < C; ++c)
                    if (texts[c] != QStringView(doc.cells[qsizetype(row) * C + c]))
                        std::abort();
            });
            if (!whole || rowsPut != doc.rows())
                std::abort();
            // Rows of one height come as that height alone, without a list.
            if (pieces.sameHeight) {
                if (!pieces.rowHeights.isEmpty() || pieces.rowsInPlace != doc.rowHeights.size())
                    std::abort();
                for (const int32_t h : doc.rowHeights)
                    if (h != *pieces.sameHeight)
                        std::abort();
            } else if (pieces.rowHeights != doc.rowHeights) {
                std::abort();
            }
        }
    }
    if (!r)
        return 0;

    const QByteArray again = docfile::write(doc);
    docfile::Document back;
    if (!docfile::read(again, back))
        std::abort();
    // Texts that were not Shift-JIS may have changed on the way; the shape may not.
    if (back.columns() != doc.columns() || back.rows() != doc.rows() || back.rinfo != doc.rinfo ||
        back.colours != doc.colours || back.rowHeights != doc.rowHeights)
        std::abort();
    return 0;
}
