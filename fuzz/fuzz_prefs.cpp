// Feeds arbitrary bytes to the preferences file reader and decodes its texts as start-up does.
#include "app/PrefFiles.h"
#include "fw/core/TextEncoding.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     static_cast<qsizetype>(size));
    const preffile::Prefs p = preffile::parsePrefs(bytes);
    const fw::TextEncoding sjis(fw::TextEncoding::ShiftJIS);
    for (int i = 0; i < p.textSlots(); ++i)
        (void)(preffile::isFolderSlot(i) ? QString::fromUtf8(p.text[i]) : sjis.decode(p.text[i]));
    if (p.prefSlots() < 0 || p.prefSlots() > Globals::kPrefCount || p.textSlots() > Globals::kPrefSCount)
        __builtin_trap();
    return 0;
}
