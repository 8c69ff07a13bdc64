// The application preferences and the key-assignment table, and their two files in the
// preferences folder. Both files are foreign input when read: every count and length is checked
// against what is left of the data, and nothing is written outside the tables.
#include "app/App.h"

#include "app/PrefFiles.h"
#include "common/AliasPath.h"
#include "common/CheckKeyDown.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "model/ValueCodes.h"
#include "common/JapaneseEncodings.h"
#include "docfile/DocumentFile.h"
#include "fw/core/BinaryStream.h"
#include "fw/core/FileRead.h"
#include "fw/MessageDialog.h"
#include "fw/core/SystemText.h"
#include "fw/core/TextEncoding.h"
#include "model/DocumentSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr int kKeyRowsUsed = 8; // rows 0..7 of the key table name commands
constexpr int kStartDocumentSlot = 14; // string slot: the start-up document's names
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
    Globals::gShowCaution(nullptr, QStringLiteral("ファイルを保存できませんでした。"),
                          QDir::toNativeSeparators(path));
}

// Says once, naming the file or folder, why it was not read and what the program starts with
// instead; after: what else follows from it.
void reportNotRead(const QString &kind, const QString &path, const QString &why, const QString &kept,
                   const QString &after = QString())
{
    fw::MsgBox(QStringLiteral("%1「%2」%3ため、%4で起動します。")
                   .arg(kind, fw::shortName(QDir::toNativeSeparators(path)), why, kept) +
               after);
}

// Says once, naming the file, why a preferences or key file was not read; the defaults stay.
void reportUnread(const QString &kind, const QString &path, preffile::ReadStatus status, const QString &kept)
{
    QString why;
    switch (status) {
    case preffile::ReadStatus::Read:
        return;
    case preffile::ReadStatus::NotRegular:
        why = QStringLiteral("が通常のファイルではない");
        break;
    case preffile::ReadStatus::TooBig:
        why = QStringLiteral("が大きすぎる（%1を超えている）").arg(fw::byteCountText(preffile::kMaxFileBytes));
        break;
    case preffile::ReadStatus::Unreadable:
        why = QStringLiteral("を読めない");
        break;
    }
    reportNotRead(kind, path, why, kept);
}

bool prefFolderExists()
{
    return QFileInfo(App::prefFolder()).isDir();
}

// The slots the parsed file names replace the settings' (a short count leaves the rest at their
// defaults); the folders it refers to are looked for where they are now.
void takeParsedPrefs(AppSettings &settings, const preffile::Prefs &parsed)
{
    const auto &pref = parsed.pref;
    const auto &text = parsed.text;
    const int32_t prefRead = parsed.prefSlots();
    for (int i = 0; i < prefRead; ++i)
        settings.values[i] = pref[i];
    const int32_t textRead = parsed.textSlots();
    for (int i = 0; i < textRead; ++i) {
        // Folder references are path bytes kept as they are; the other texts are Shift-JIS,
        // except the start-up document's names, UTF-8 now that file names may hold anything
        // (a value an older version stored in Shift-JIS is seldom valid UTF-8, and read as before).
        if (isFolderSlot(i)) {
            settings.strings[i] = QString::fromUtf8(text[i]);
        } else if (i == kStartDocumentSlot) {
            bool utf8 = false;
            settings.strings[i] = fw::TextEncoding(fw::TextEncoding::UTF8).decode(text[i], &utf8);
            if (!utf8)
                settings.strings[i] = fw::TextEncoding(fw::TextEncoding::ShiftJIS).decode(text[i]);
        } else {
            settings.strings[i] = fw::TextEncoding(fw::TextEncoding::ShiftJIS).decode(text[i]);
        }
    }
    for (int i : {17, 18, 19}) {
        if (i >= textRead || text[i].isEmpty())
            continue;
        const QString resolved = AliasPath::gAbsPath_dc(text[i], false);
        if (resolved.isEmpty())
            fw::MsgBox(QStringLiteral("必要なファイルの所在が不明なので、処理を続行できません。"));
        settings.strings[i] = resolved;
    }
}

// The document defaults a new window takes, held to what the settings dialog can set, as a
// document's own settings are when it is opened.
void boundDocumentDefaults(AppSettings &settings)
{
    DocumentSettings doc;
    doc.setHorizontalBorder(settings.defaultHorizontalBorder());
    doc.setVerticalBorder(settings.defaultVerticalBorder());
    doc.setStripesOn(settings.defaultStripesOn());
    doc.setStripedRows(settings.defaultStripedRows());
    doc.setStripeColour(settings.defaultStripeColour());
    doc.setHeaderLook(settings.defaultHeaderLook());
    doc.setFontSize(settings.defaultFontSize());
    docfile::boundSettings(doc.values);
    settings.setDefaultHorizontalBorder(doc.horizontalBorder());
    settings.setDefaultVerticalBorder(doc.verticalBorder());
    settings.setDefaultStripesOn(doc.stripesOn());
    settings.setDefaultStripedRows(doc.stripedRows());
    settings.setDefaultStripeColour(doc.stripeColour());
    settings.setDefaultHeaderLook(doc.headerLook());
    settings.setDefaultFontSize(doc.fontSize());
}

} // namespace

QString App::prefFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QString::fromUtf16(kPrefFolderName));
}

// ---- preferences --------------------------------------------------------------------------------

void App::resetPreferences()
{
    for (int i = 0; i < Globals::kPrefCount; ++i) {
        int32_t v = 0;
        if (i >= 10 && i <= 19)
            v = 1;
        settings_.values[i] = v;
    }
    settings_.setDefaultHorizontalBorder(2);
    settings_.setDefaultVerticalBorder(2);
    settings_.setDefaultStripeColour(Globals::colourToCode(settings_.stripePaletteColour()));
    settings_.setDefaultFontSize(12);
    for (QString &s : settings_.strings)
        s.clear();
    settings_.setExportCreator(QStringLiteral("ttxt"));
    settings_.setDefaultFontName(QStringLiteral("osaka"));
}

void App::readPreferences()
{
    const QString folder = prefFolder();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists() && !folderInfo.isSymLink()) {
        QDir().mkpath(folder);
        return;
    }
    // Something else carries the folder's name (a file, a pipe, a link to nothing), looked at
    // without opening it: nothing is read, and nothing is kept at the quit either.
    if (!folderInfo.isDir()) {
        reportNotRead(QStringLiteral("初期設定フォルダ"), folder, QStringLiteral("がフォルダではない"),
                      QStringLiteral("デフォルトの設定"), QStringLiteral("設定の変更は保存されません。"));
        return;
    }
    const QString path = QDir(folder).filePath(kPrefFile);
    if (!QFileInfo::exists(path)) {
        fw::MsgBox(QStringLiteral("初期設定ファイルがありません。デフォルトの設定で起動します。"));
        return;
    }
    QByteArray bytes;
    // A file far above any real preferences is not read (nor its memory taken), nor is a pipe or
    // a device in its place: the defaults stay.
    if (const auto status = preffile::readSmall(path, bytes); status != preffile::ReadStatus::Read) {
        reportUnread(QStringLiteral("初期設定ファイル"), path, status, QStringLiteral("デフォルトの設定"));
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
    takeParsedPrefs(settings_, parsed);
    completeDocumentDefaults();
    boundDocumentDefaults(settings_);
}

void App::completeDocumentDefaults()
{
    if (settings_.defaultHorizontalBorder() != 0)
        return;
    settings_.setDefaultHorizontalBorder(2);
    settings_.setDefaultVerticalBorder(2);
    settings_.setDefaultStripesOn(0);
    settings_.setDefaultStripedRows(0);
    settings_.setDefaultStripeColour(Globals::colourToCode(settings_.stripePaletteColour()));
    settings_.setDefaultHeaderLook(0);
    settings_.setDefaultFontSize(12);
    settings_.setDefaultFontName(QStringLiteral("osaka"));
}

void App::savePreferences()
{
    if (!prefFolderExists())
        return;
    const fw::TextEncoding sjis(fw::TextEncoding::ShiftJIS);
    fw::BinaryStream s;
    s.WritePString(QByteArrayLiteral("pref"));
    s.WriteInt32(Globals::kPrefCount);
    for (int i = 0; i < Globals::kPrefCount; ++i)
        s.WritePString(QByteArray::number(settings_.values[i]));
    s.WriteInt32(Globals::kPrefSCount);
    // Texts are cut to 255 bytes on a character boundary: a wrapped length byte would throw
    // every later field out of step.
    for (int i = 0; i <= 16; ++i)
        s.WritePString(settings_.strings[i], i == kStartDocumentSlot ? fw::TextEncoding(fw::TextEncoding::UTF8) : sjis);
    for (int i : {17, 18, 19})
        s.WriteBlock(AliasPath::gAlsPath_dc(settings_.strings[i]));
    s.WritePString(settings_.strings[20], sjis);
    const QString path = QDir(prefFolder()).filePath(kPrefFile);
    if (!writeWhole(path, s.data()))
        reportWriteFailure(path);
}

// ---- key assignment -----------------------------------------------------------------------------

void App::resetKeyAssignments()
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
        settings_.keyItems[i] = QString::fromUtf8(rows[i].label);
        settings_.keyCodes[i] = rows[i].code;
    }
}

void App::readKeyAssignments()
{
    if (!prefFolderExists())
        return;
    const QString path = QDir(prefFolder()).filePath(kKeyFile);
    if (!QFileInfo::exists(path))
        return;
    QByteArray bytes;
    // No key file is ever this big, nor a pipe or a device: the defaults stay, and the user
    // learns why.
    if (const auto status = preffile::readSmall(path, bytes); status != preffile::ReadStatus::Read) {
        reportUnread(QStringLiteral("キーアサイン設定ファイル"), path, status,
                     QStringLiteral("デフォルトのキーアサイン"));
        return;
    }
    // Only the rows that name commands are read; a short file leaves the later rows as they are.
    const QList<int32_t> codes = preffile::parseKeyCodes(bytes, kKeyRowsUsed);
    for (qsizetype i = 0; i < codes.size(); ++i)
        settings_.keyCodes[i] = codes[i];
}

void App::saveKeyAssignments()
{
    if (!prefFolderExists())
        return;
    fw::BinaryStream s;
    s.WritePString(QByteArrayLiteral("scut"));
    s.WriteInt32(kKeyRowsUsed);
    for (int i = 0; i < kKeyRowsUsed; ++i)
        s.WriteInt32(settings_.keyCodes[i]);
    const QString path = QDir(prefFolder()).filePath(kKeyFile);
    if (!writeWhole(path, s.data()))
        reportWriteFailure(path);
}

QString App::shortcutKeyText(int32_t row) const
{
    if (row < 0 || row >= Globals::kKeyCount)
        return QString();
    const int32_t c = settings_.keyCodes[row];
    QString out;
    if (Globals::readBits(c, 9, 1) == 1)
        out += QStringLiteral("Command + ");
    if (Globals::readBits(c, 10, 1) == 1)
        out += QStringLiteral("Control + ");
    if (Globals::readBits(c, 11, 1) == 1)
        out += QStringLiteral("Option + ");
    if (Globals::readBits(c, 12, 1) == 1)
        out += QStringLiteral("Shift + ");
    return out + CheckKeyDown::gGetKeyName(Globals::readBits(c, 0, 8));
}
