// Feeds arbitrary bytes to the key-assignment file reader and names every key code it gives, as
// the key-assignment dialog shows them.
#include "app/PrefFiles.h"
#include "common/CheckKeyDown.h"
#include "model/ValueCodes.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    constexpr int kRows = 8;
    const QList<int32_t> codes = preffile::parseKeyCodes(bytes, kRows);
    if (codes.size() > kRows)
        __builtin_trap();
    for (const int32_t c : codes)
        (void)CheckKeyDown::gGetKeyName(Globals::readBits(c, 0, 8));
    return 0;
}
