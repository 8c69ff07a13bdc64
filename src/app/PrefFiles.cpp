#include "app/PrefFiles.h"

#include "document/storage/DocumentFile.h"
#include "fw/BinaryStream.h"

#include <QFile>
#include <algorithm>

namespace preffile {

bool readSmall(const QString &path, QByteArray &out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The size is checked on the open file and the read is bounded too, so a file that grows in
    // between is still not read whole.
    if (f.size() > kMaxFileBytes)
        return false;
    out = f.read(kMaxFileBytes + 1);
    return f.error() == QFileDevice::NoError && out.size() <= kMaxFileBytes;
}

bool isFolderSlot(int i)
{
    return i == 17 || i == 18 || i == 19;
}

int Prefs::prefSlots() const
{
    return std::clamp(prefCount, 0, Globals::kPrefCount);
}

int Prefs::textSlots() const
{
    return std::clamp(textCount, 0, Globals::kPrefSCount);
}

Prefs parsePrefs(const QByteArray &bytes)
{
    // Data that ends early reads as empty texts and zero counts, as the file was always read;
    // entries beyond the tables are read past and dropped, and a huge count ends with the data.
    Prefs p;
    fw::BinaryStream s(bytes);
    s.ReadPString(); // header "pref", not compared
    p.prefCount = s.ReadInt32();
    for (int32_t i = 0; i < p.prefCount; ++i) {
        if (i >= Globals::kPrefCount && s.atEnd())
            break;
        const QByteArray t = s.ReadPString();
        if (i < Globals::kPrefCount)
            p.pref[i] = docfile::settingValue(t);
    }
    p.textCount = s.ReadInt32();
    for (int32_t i = 0; i < p.textCount; ++i) {
        if (i >= Globals::kPrefSCount && s.atEnd())
            break;
        const QByteArray t = isFolderSlot(i) ? s.ReadBlock() : s.ReadPString();
        if (i < Globals::kPrefSCount)
            p.text[i] = t;
    }
    return p;
}

QList<int32_t> parseKeyCodes(const QByteArray &bytes, int rows)
{
    QList<int32_t> codes;
    fw::BinaryStream s(bytes);
    s.ReadPString(); // tag "scut", not compared
    const int32_t n = s.ReadInt32();
    // A short file leaves the later rows as they are.
    for (int32_t i = 0; i < n && i < rows; ++i) {
        if (s.remaining() < 4)
            break;
        codes.append(s.ReadInt32());
    }
    return codes;
}

} // namespace preffile
