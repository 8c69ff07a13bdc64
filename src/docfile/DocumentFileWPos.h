#pragma once
// Where a document's window stood, kept with the document file but apart from its data: two short
// texts in the file's user extended attributes, "user.quelmo.WPos.128" (left, top, width,
// height of the window) and "user.quelmo.WPos.129" (horizontal and vertical scroll offsets),
// decimal integers separated by TAB. A filesystem without user attributes simply keeps no
// position. The document's type and creator live there too ("user.quelmo.type" = "Quel",
// "user.quelmo.creator" = "Wvk5").

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

namespace docfile {

inline constexpr int kWPosBounds = 128;
inline constexpr int kWPosScroll = 129;

QByteArray wposAttributeName(int id);

// The text of resource id; nothing when the file has none (or no attributes at all). Texts
// longer than a position ever is are not ours and read as nothing.
std::optional<QByteArray> readWPos(const QString &path, int id);
// Adds or replaces resource id; false when the file or its filesystem cannot take it.
bool writeWPos(const QString &path, int id, const QByteArray &text);

// "40\t60\t500\t400".
QByteArray formatWPos(const QList<int32_t> &fields);
// count fields split at TAB; a missing or unreadable field reads as 0.
QList<int32_t> parseWPos(const QByteArray &text, int count);

// Marks a file as a document of this program ("Quel" / "Wvk5"); false where attributes are not
// supported.
bool writeTypeCreator(const QString &path, const QByteArray &type = "Quel",
                      const QByteArray &creator = "Wvk5");
// A user attribute's value, whole up to 64 KB (the most Linux keeps in one); nothing when the
// file has no such attribute or it is larger.
std::optional<QByteArray> readAttribute(const QString &path, const QByteArray &name);

// The user attributes of a file (name, value), so that a file replaced by a new one on saving
// can be given them back; empty when there are none or the filesystem keeps none.
QList<std::pair<QByteArray, QByteArray>> readUserAttributes(const QString &path);
void writeUserAttributes(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &attrs);

} // namespace docfile
