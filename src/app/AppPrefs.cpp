// The application preferences and the key-assignment table, and their two files in the
// preferences folder. Both files are foreign input when read: every count and length is checked
// against what is left of the data, and nothing is written outside the tables.
#include "app/App.h"

#include "app/PrefFiles.h"
#include "common/AliasPath.h"
#include "common/CheckKeyDown.h"
#include "common/Globals.h"
#include "common/TextEnco.h"
#include "document/storage/DocumentFile.h"
#include "fw/BinaryStream.h"
#include "fw/MessageDialog.h"
#include "fw/SystemText.h"
#include "fw/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr int kKeyRowsUsed = 8; // rows 0..7 of the key table name commands
constexpr int kStartDocumentSlot = 14; // gPrefS: the start-up document's names
const QString kPrefFile = QStringLiteral("pref");
const QString kKeyFile = QStringLiteral("shortcut");

using preffile::isFolderSlot;

// Writes a whole file through a save file, so that a failed write leaves the old file whole.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (!fw::writeFully(f, bytes)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

void reportWriteFailure(const QString &path)
{
    Globals::gCautionDlg1(nullptr, QStringLiteral("ファイルを保存できませんでした。"),
                          QDir::toNativeSeparators(path));
}

bool prefFolderExists()
{
    return QFileInfo(App::prefFolder()).isDir();
}

} // namespace

QString App::prefFolder()
{
    const QString name = Globals::gPrefName.isEmpty() ? QStringLiteral("Quelmo初期設定") : Globals::gPrefName;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(name);
}

// ---- preferences --------------------------------------------------------------------------------

void App::InitPref()
{
    for (int i = 0; i < Globals::kPrefCount; ++i) {
        int32_t v = 0;
        if (i >= 10 && i <= 19)
            v = 1;
        Globals::gPref[i] = v;
    }
    Globals::gPref[31] = 2;
    Globals::gPref[32] = 2;
    Globals::gPref[35] = Globals::gClrCtoI(Globals::gClr[13]);
    Globals::gPref[37] = 12;
    for (QString &s : Globals::gPrefS)
        s.clear();
    Globals::gPrefS[10] = QStringLiteral("ttxt");
    Globals::gPrefS[11] = QStringLiteral("osaka");
}

void App::OpenPref()
{
    const QString folder = prefFolder();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists()) {
        QDir().mkpath(folder);
        return;
    }
    if (!folderInfo.isDir())
        return; // something else carries the folder's name: nothing to read, defaults stay
    const QString path = QDir(folder).filePath(kPrefFile);
    if (!QFileInfo::exists(path)) {
        fw::MsgBox(QStringLiteral("初期設定ファイルがありません。デフォルトの設定で起動します。"));
        return;
    }
    QByteArray bytes;
    // A file far above any real preferences is not read (nor its memory taken): defaults stay.
    if (!preffile::readSmall(path, bytes)) {
        Globals::gCautionDlg1(nullptr, QStringLiteral("ファイルを開けませんでした。"), QString());
        return;
    }

    // Parsed whole into local tables first. A damaged file gives nothing: the defaults stay, and
    // the user is told once, with the file named, rather than asked about folders that are junk.
    const preffile::Prefs parsed = preffile::parsePrefs(bytes);
    if (parsed.damaged) {
        fw::MsgBox(QStringLiteral("初期設定ファイル「%1」が壊れているため、デフォルトの設定で起動します。")
                       .arg(fw::shortName(QDir::toNativeSeparators(path))));
        return;
    }
    const auto &pref = parsed.pref;
    const auto &text = parsed.text;

    // Slots the file names are replaced; a short count leaves the rest at their defaults.
    const int32_t prefRead = parsed.prefSlots();
    for (int i = 0; i < prefRead; ++i)
        Globals::gPref[i] = pref[i];
    const int32_t textRead = parsed.textSlots();
    for (int i = 0; i < textRead; ++i) {
        // Folder references are path bytes kept as they are; the other texts are Shift-JIS,
        // except the start-up document's names, UTF-8 now that file names may hold anything
        // (a value an older version stored in Shift-JIS is seldom valid UTF-8, and read as before).
        if (isFolderSlot(i)) {
            Globals::gPrefS[i] = QString::fromUtf8(text[i]);
        } else if (i == kStartDocumentSlot) {
            bool utf8 = false;
            Globals::gPrefS[i] = fw::TextEncoding(fw::TextEncoding::UTF8).decode(text[i], &utf8);
            if (!utf8)
                Globals::gPrefS[i] = fw::TextEncoding(fw::TextEncoding::ShiftJIS).decode(text[i]);
        } else {
            Globals::gPrefS[i] = fw::TextEncoding(fw::TextEncoding::ShiftJIS).decode(text[i]);
        }
    }
    for (int i : {17, 18, 19}) {
        if (i >= textRead || text[i].isEmpty())
            continue;
        const QString resolved = AliasPath::gAbsPath_dc(text[i], false);
        if (resolved.isEmpty())
            fw::MsgBox(QStringLiteral("必要なファイルの所在が不明なので、処理を続行できません。"));
        Globals::gPrefS[i] = resolved;
    }
    OpenPrefDefault();
    // The document defaults a new window takes are held to what the settings dialog can set,
    // as a document's own settings are when it is opened.
    std::array<int32_t, docfile::kSettings> doc{};
    for (int i = 0; i < 6; ++i)
        doc[size_t(docfile::SetLinesH + i)] = Globals::gPref[31 + i];
    doc[docfile::SetFontSize] = Globals::gPref[37];
    docfile::boundSettings(doc);
    for (int i = 0; i < 6; ++i)
        Globals::gPref[31 + i] = doc[size_t(docfile::SetLinesH + i)];
    Globals::gPref[37] = doc[docfile::SetFontSize];
}

void App::OpenPrefDefault()
{
    if (Globals::gPref[31] != 0)
        return;
    Globals::gPref[31] = 2;
    Globals::gPref[32] = 2;
    Globals::gPref[33] = 0;
    Globals::gPref[34] = 0;
    Globals::gPref[35] = Globals::gClrCtoI(Globals::gClr[13]);
    Globals::gPref[36] = 0;
    Globals::gPref[37] = 12;
    Globals::gPrefS[11] = QStringLiteral("osaka");
}

void App::SavePref()
{
    if (!prefFolderExists())
        return;
    const fw::TextEncoding sjis(fw::TextEncoding::ShiftJIS);
    fw::BinaryStream s;
    s.WritePString(QByteArrayLiteral("pref"));
    s.WriteInt32(Globals::kPrefCount);
    for (int i = 0; i < Globals::kPrefCount; ++i)
        s.WritePString(QByteArray::number(Globals::gPref[i]));
    s.WriteInt32(Globals::kPrefSCount);
    // Texts are cut to 255 bytes on a character boundary: a wrapped length byte would throw
    // every later field out of step.
    for (int i = 0; i <= 16; ++i)
        s.WritePString(Globals::gPrefS[i], i == kStartDocumentSlot ? fw::TextEncoding(fw::TextEncoding::UTF8) : sjis);
    for (int i : {17, 18, 19})
        s.WriteBlock(AliasPath::gAlsPath_dc(Globals::gPrefS[i]));
    s.WritePString(Globals::gPrefS[20], sjis);
    const QString path = QDir(prefFolder()).filePath(kPrefFile);
    if (!writeWhole(path, s.data()))
        reportWriteFailure(path);
}

// ---- key assignment -----------------------------------------------------------------------------

void App::InitShortCut()
{
    static const struct {
        const char *label;
        int32_t code;
    } rows[] = {
        {"先頭のセルへ移動", 1139},
        {"先頭行右端のセルへ移動", 3187},
        {"最終行左端のセルへ移動", 3191},
        {"最後のセルへ移動", 1143},
        {"上のセルへ移動", 4132},
        {"下のセルへ移動", 36},
        {"左のセルへ移動", 4144},
        {"右のセルへ移動", 48},
        {"", 0},
        {"", 0},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        Globals::gKeyItem[i] = QString::fromUtf8(rows[i].label);
        Globals::gKeyCode[i] = rows[i].code;
    }
}

void App::OpenShortCut()
{
    if (!prefFolderExists())
        return;
    const QString path = QDir(prefFolder()).filePath(kKeyFile);
    if (!QFileInfo::exists(path))
        return;
    QByteArray bytes;
    if (QFileInfo(path).size() > preffile::kMaxFileBytes) {
        // No key file is ever this big: the defaults stay, and the user learns why.
        Globals::gCautionDlg1(nullptr, QStringLiteral("ファイルを開けませんでした。"), QString());
        return;
    }
    if (!preffile::readSmall(path, bytes))
        return; // as with no file: the defaults stay
    // Only the rows that name commands are read; a short file leaves the later rows as they are.
    const QList<int32_t> codes = preffile::parseKeyCodes(bytes, kKeyRowsUsed);
    for (qsizetype i = 0; i < codes.size(); ++i)
        Globals::gKeyCode[i] = codes[i];
}

void App::SaveShortCut()
{
    if (!prefFolderExists())
        return;
    fw::BinaryStream s;
    s.WritePString(QByteArrayLiteral("scut"));
    s.WriteInt32(kKeyRowsUsed);
    for (int i = 0; i < kKeyRowsUsed; ++i)
        s.WriteInt32(Globals::gKeyCode[i]);
    const QString path = QDir(prefFolder()).filePath(kKeyFile);
    if (!writeWhole(path, s.data()))
        reportWriteFailure(path);
}

QString App::ShowShortCutDlgDecode(int32_t row) const
{
    if (row < 0 || row >= Globals::kKeyCount)
        return QString();
    const int32_t c = Globals::gKeyCode[row];
    QString out;
    if (Globals::gBitR(c, 9, 1) == 1)
        out += QStringLiteral("Command + ");
    if (Globals::gBitR(c, 10, 1) == 1)
        out += QStringLiteral("Control + ");
    if (Globals::gBitR(c, 11, 1) == 1)
        out += QStringLiteral("Option + ");
    if (Globals::gBitR(c, 12, 1) == 1)
        out += QStringLiteral("Shift + ");
    return out + CheckKeyDown::gGetKeyName(Globals::gBitR(c, 0, 8));
}
