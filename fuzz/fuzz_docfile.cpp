// Feeds arbitrary bytes to the document file reader. A file that reads must also write, and what
// it writes must read back to the same document.
#include "document/storage/DocumentFile.h"
#include "document/storage/DocumentFileWPos.h"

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
