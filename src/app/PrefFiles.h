#pragma once
// The byte layout of the preferences file and of the key-assignment file, read without touching
// the application: both are foreign input, so every count and length is checked against what is
// left of the data and nothing is written outside the tables.

#include "common/SettingsInUse.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace preffile {

// Neither file is ever near this size; a bigger one is no file of ours and is not read at all.
inline constexpr qint64 kMaxFileBytes = 1024 * 1024;

// How reading a preferences or key file went.
enum class ReadStatus {
    Read,
    NotRegular, // a pipe, a device, a folder or a socket: never opened in a way that could wait
    TooBig,     // above kMaxFileBytes
    Unreadable, // no permission, or the read failed
};
// Reads a whole preferences or key file, only when it is a regular file of at most kMaxFileBytes.
ReadStatus readSmall(const QString &path, QByteArray &out);

// What a preferences file holds: its two counts as stored and the slots they cover.
struct Prefs {
    int32_t prefCount = 0;                                // as stored; may be short or long
    std::array<int32_t, Globals::kPrefCount> pref{};
    int32_t textCount = 0;
    std::array<QByteArray, Globals::kPrefSCount> text{}; // raw bytes; 17..19 are folder paths
    // Not a preferences file as any version wrote one: another header than "pref", a count
    // below 0 or above its table (51 and 21), or data that ends before the entries its counts
    // promise. Nothing of such a file is used.
    bool damaged = false;
    // How many slots of each table the file names (the counts clamped to the tables).
    int prefSlots() const;
    int textSlots() const;
};
// Slots 17, 18 and 19 hold folder references (length-prefixed blocks, not short strings).
bool isFolderSlot(int i);
Prefs parsePrefs(const QByteArray &bytes);

// The key codes a key-assignment file holds for the rows that name commands (at most rows).
QList<int32_t> parseKeyCodes(const QByteArray &bytes, int rows);

} // namespace preffile
