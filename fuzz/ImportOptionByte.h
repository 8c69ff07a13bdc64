#pragma once
// The import fuzz target's first byte, which chooses the import options; the rest of its input is
// the file. The test suite replays the target's findings (tests/data/fuzz/import) through the
// same choice, and fuzz/make_seeds.py writes its seeds' first bytes by it: the encoding is the
// byte's remainder by the number of import encodings (JapaneseEncodings::kImportEncodingNames),
// the separator and two flags come from the quotient, header and quote cutting from the top two
// bits. A new import encoding changes what the byte of a stored finding chooses.
#include "common/JapaneseEncodings.h"
#include "exchange/ImportRules.h"

#include <QString>
#include <cstdint>
#include <iterator>

namespace fuzzinput {

// The separator codes an import knows, in the order the byte picks them.
inline constexpr int32_t kImportSeparators[] = {-1, -2, 100, 10, 1, 110, 101, 11, 111, 0};

inline exchange::ImportOptions importOptionsOf(uint8_t o)
{
    constexpr auto encodings = std::size(JapaneseEncodings::kImportEncodingNames);
    const unsigned rest = o / encodings;
    exchange::ImportOptions options;
    options.encoding = QString::fromUtf16(JapaneseEncodings::kImportEncodingNames[o % encodings]);
    options.sepCode = kImportSeparators[rest % std::size(kImportSeparators)];
    options.header = o & 0x40;
    options.cutQuotes = o & 0x80;
    options.cutZeros = rest & 0x10;
    options.backslashComma = !(rest & 0x20);
    return options;
}

} // namespace fuzzinput
