// The desktop entry and the document MIME type installed with the program: a desktop that reads
// them opens ".qlm" files, and files that start with the document header, with this program.
#include "common/FileTypes.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QString resource(const char *name)
{
    return QStringLiteral(QUELMO_TEST_DATA "/../../resources/") + QString::fromLatin1(name);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// shared-mime-info writes bytes in a "string" match as \xNN escapes.
QByteArray unescape(const QString &value)
{
    QByteArray out;
    const QByteArray in = value.toUtf8();
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            out += char(in.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else {
            out += in[i];
        }
    }
    return out;
}

} // namespace

TEST(DesktopEntryTest, MimeTypeKnowsDocumentsByNameAndByHeader)
{
    QXmlStreamReader xml(readAll(resource("mime/quelmo.xml")));
    QString type, glob, magic, offset;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value("type").toString();
        else if (xml.name() == QLatin1String("glob"))
            glob = xml.attributes().value("pattern").toString();
        else if (xml.name() == QLatin1String("match")) {
            magic = xml.attributes().value("value").toString();
            offset = xml.attributes().value("offset").toString();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(type, QString::fromLatin1(FileTypes::kDocumentMimeType));
    EXPECT_EQ(glob, QString("*.qlm"));
    EXPECT_EQ(offset, QString("0"));
    const QByteArray document = readAll(QStringLiteral(QUELMO_TEST_DATA "/docs/multi.qlm"));
    ASSERT_FALSE(document.isEmpty());
    EXPECT_TRUE(document.startsWith(unescape(magic)));
    EXPECT_EQ(unescape(magic), QByteArray("\x07quelm:"));
}

TEST(DesktopEntryTest, DesktopEntryOpensDocuments)
{
    const QString entry = QString::fromUtf8(readAll(resource("quelmo.desktop.in")));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    for (const char *line : {"Type=Application", "Name=@QUELMO_EDITION@", "Exec=quelmo %F",
                             "MimeType=application/x-quelmo;"})
        EXPECT_TRUE(entry.contains(QString::fromLatin1(line) + '\n')) << line;
}
