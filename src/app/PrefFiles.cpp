#include "app/PrefFiles.h"

#include "docfile/DocumentFile.h"
#include "fw/core/BinaryStream.h"
#include "fw/core/FileRead.h"

#include <QFile>
#include <algorithm>

namespace preffile {

ReadStatus readSmall(const QString &path, QByteArray &out)
{
    // A pipe in the file's place would hold the start-up for ever: the file is looked at before
    // it is opened, opened without waiting, and looked at again once open.
    QFile f;
    qint64 size = 0;
    const fw::FileBytes opened = fw::openRegularFile(path, f, &size);
    if (opened.status == fw::FileBytes::NotRegular)
        return ReadStatus::NotRegular;
    if (!opened.ok())
        return ReadStatus::Unreadable;
    // The size is checked on the open file and the read is bounded too, so a file that grows in
    // between is still not read whole.
    if (size > kMaxFileBytes)
        return ReadStatus::TooBig;
    out = f.read(kMaxFileBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return ReadStatus::Unreadable;
    return out.size() <= kMaxFileBytes ? ReadStatus::Read : ReadStatus::TooBig;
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
    // Data that ends early reads as empty texts and zero counts, and a huge count ends with the
    // data; such a file is marked damaged, and so is one whose header or counts no version wrote.
    Prefs p;
    fw::BinaryStream s(bytes);
    const QByteArray header = s.ReadPString();
    p.prefCount = s.ReadInt32();
    for (int32_t i = 0; i < p.prefCount; ++i) {
        if (i >= Globals::kPrefCount && s.atEnd())
            break;
        const QByteArray t = s.ReadPString();
        if (i < Globals::kPrefCount)
            p.pref[i] = docfile::settingValue(t);
    }
    p.textCount = s.ReadInt32();
    bool negativeBlock = false;
    for (int32_t i = 0; i < p.textCount; ++i) {
        if (i >= Globals::kPrefSCount && s.atEnd())
            break;
        QByteArray t;
        if (isFolderSlot(i)) {
            const int32_t n = s.ReadInt32();
            negativeBlock = negativeBlock || n < 0;
            t = s.Read(n);
        } else {
            t = s.ReadPString();
        }
        if (i < Globals::kPrefSCount)
            p.text[i] = t;
    }
    p.damaged = header != "pref" || s.overran() || negativeBlock || p.prefCount < 0 || p.prefCount > Globals::kPrefCount ||
                p.textCount < 0 || p.textCount > Globals::kPrefSCount;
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
