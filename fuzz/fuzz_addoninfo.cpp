// Feeds arbitrary bytes, as an add-on's description run could print them, to the description
// parser.
#include "exchange/Addons.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    exchange::AddonInfoLine info;
    if (exchange::parseDescription(bytes, info)) {
        if (info.fields().size() != 4)
            __builtin_trap();
        (void)info.isImport();
        (void)info.isExport();
    }
    return 0;
}
