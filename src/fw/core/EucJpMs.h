#pragma once
// EUC-JP as Linux tools write and read it (eucJP-ms): the characters whose bytes there differ from
// the ICU table's, both ways. Writing gives the eucJP-ms bytes; reading takes them besides what
// the ICU table reads (which keeps reading the two-byte Windows form of the same characters).

#include <QStringView>

namespace fw::eucms {

// Whether the character is written with bytes of our own instead of the ICU table's.
bool needsOwnBytes(char16_t c);
bool needsOwnBytes(QStringView text);
// The eucJP-ms bytes of c into out (room for 3); their count, 0 when c is not one of ours.
int bytesFor(char16_t c, char *out);
// The character of a two- or three-byte eucJP-ms sequence the ICU table does not read; 0 when
// the bytes are none of ours.
char16_t charFor(const char *bytes, int length);

} // namespace fw::eucms
