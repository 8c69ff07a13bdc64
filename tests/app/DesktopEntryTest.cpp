// The desktop entry and the document MIME type installed with the program: a desktop that reads
// them opens ".qlm" files, and files that start with the document header, with this program.
// The two editions install side by side, each under its own names, with icons of their own, and
// both with the one definition of the document type: whichever of them a desktop has, and in
// whatever order they came, a document shows the same icon and opens in an installed edition.
#include "app/App.h"
#include "common/FileTypes.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QString resource(const char *name)
{
    return testsupport::dataPath(QStringLiteral("../../resources/") + QString::fromLatin1(name));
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
    QXmlStreamReader xml(readAll(resource("mime/application-x-quelmo.xml")));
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
    const QByteArray document = readAll(testsupport::dataPath(QStringLiteral("docs/multi.qlm")));
    ASSERT_FALSE(document.isEmpty());
    EXPECT_TRUE(document.startsWith(unescape(magic)));
    EXPECT_EQ(unescape(magic), QByteArray("\x07quelm:"));
}

TEST(DesktopEntryTest, DesktopEntryOpensDocuments)
{
    const QString entry = QString::fromUtf8(readAll(resource("quelmo.desktop.in")));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    for (const char *line : {"Type=Application", "Name=@QUELMO_EDITION@", "Exec=@QUELMO_PROGRAM@ %F",
                             "Icon=@QUELMO_PROGRAM@", "MimeType=application/x-quelmo;"})
        EXPECT_TRUE(entry.contains(QString::fromLatin1(line) + '\n')) << line;
}

namespace {

// What `cmake --install` of the program's install rules puts under a prefix for an edition, as
// the paths below the prefix (the rules applied to a stand-in for the built program).
struct Installed {
    QString error;
    QString prefix;
    QStringList files;
};

Installed installEdition(const QString &edition, const QString &work)
{
    Installed r;
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    if (cmake.isEmpty()) {
        r.error = QStringLiteral("no cmake");
        return r;
    }
    const QString source = QDir(work).filePath(edition + QStringLiteral("-src"));
    const QString build = QDir(work).filePath(edition + QStringLiteral("-build"));
    r.prefix = QDir(work).filePath(edition + QStringLiteral("-root"));
    QDir().mkpath(source);
    const QString standIn = QDir(source).filePath(QStringLiteral("program"));
    QFile program(standIn);
    if (!program.open(QIODevice::WriteOnly) || program.write("#!/bin/sh\n") < 0) {
        r.error = QStringLiteral("cannot write the stand-in");
        return r;
    }
    program.close();
    const QString rules = QFileInfo(testsupport::dataPath(QStringLiteral("../../cmake/QuelmoInstall.cmake"))).absoluteFilePath();
    QFile list(QDir(source).filePath(QStringLiteral("CMakeLists.txt")));
    if (!list.open(QIODevice::WriteOnly)) {
        r.error = QStringLiteral("cannot write the project");
        return r;
    }
    list.write(QStringLiteral("cmake_minimum_required(VERSION 3.25)\n"
                              "project(InstallCheck NONE)\n"
                              "set(CMAKE_INSTALL_LIBDIR lib)\n"
                              "add_executable(quelmo IMPORTED)\n"
                              "set_target_properties(quelmo PROPERTIES IMPORTED_LOCATION \"%1\")\n"
                              "include(\"%2\")\n")
                   .arg(standIn, rules)
                   .toUtf8());
    list.close();
    const auto run = [&](const QStringList &args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(cmake, args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            r.error = QStringLiteral("cmake %1: %2").arg(args.join(u' '), QString::fromUtf8(p.readAll()));
            return false;
        }
        return true;
    };
    // The generator the bootstrap installs (CMake's default one needs make, which it does not).
    QStringList configure{QStringLiteral("-S"), source, QStringLiteral("-B"), build,
                          QStringLiteral("-DQUELMO_EDITION=") + edition};
    if (!QStandardPaths::findExecutable(QStringLiteral("ninja")).isEmpty())
        configure << QStringLiteral("-G") << QStringLiteral("Ninja");
    if (!run(configure) ||
        !run({QStringLiteral("--install"), build, QStringLiteral("--prefix"), r.prefix}))
        return r;
    QFile manifest(QDir(build).filePath(QStringLiteral("install_manifest.txt")));
    if (!manifest.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("no install manifest");
        return r;
    }
    for (const QByteArray &line : manifest.readAll().split('\n'))
        if (!line.isEmpty())
            r.files << QDir(r.prefix).relativeFilePath(QString::fromUtf8(line));
    return r;
}

// The icons a MIME package file gives its type: its own and the theme's generic one.
struct TypeIcons {
    QString icon, generic;
};

TypeIcons typeIcons(const QByteArray &package)
{
    TypeIcons r;
    QXmlStreamReader xml(package);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("icon"))
            r.icon = xml.attributes().value("name").toString();
        else if (xml.name() == QLatin1String("generic-icon"))
            r.generic = xml.attributes().value("name").toString();
    }
    return r;
}

QString entryValue(const QString &entry, const QString &key)
{
    for (const QString &line : entry.split(u'\n'))
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return QString();
}

} // namespace

TEST(DesktopEntryTest, BothEditionsInstallSideBySideEachWithItsOwnNamesAndIconsAndOneDocumentType)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QSet<QString> taken;
    const QString type = QString::fromLatin1(FileTypes::kDocumentMimeType);
    // The document type's definition, the one file both install: the second install writes the
    // same bytes over the first one's.
    const QString package = QStringLiteral("share/mime/packages/application-x-quelmo.xml");
    QByteArray definition;
    for (const Edition value : {Edition::MultiLine, Edition::SingleLine}) {
        const QString edition = AppHost::editionName(value);
        const Installed in = installEdition(edition, work.path());
        if (in.error == QStringLiteral("no cmake"))
            GTEST_SKIP() << "needs cmake";
        ASSERT_TRUE(in.error.isEmpty()) << in.error.toStdString();
        for (const QString &f : in.files) {
            EXPECT_TRUE(!taken.contains(f) || f == package) << f.toStdString() << " is installed by both editions";
            taken << f;
        }
        const QString name = App::programName(value);
        const QString bin = QStringLiteral("bin/") + name;
        const QString desktop = QStringLiteral("share/applications/%1.desktop").arg(name);
        EXPECT_TRUE(in.files.contains(bin)) << in.files.join(u' ').toStdString();
        EXPECT_TRUE(QFileInfo(QDir(in.prefix).filePath(bin)).isExecutable());
        ASSERT_TRUE(in.files.contains(package)) << in.files.join(u' ').toStdString();
        const QByteArray installed = readAll(QDir(in.prefix).filePath(package));
        EXPECT_TRUE(installed.contains(type.toLatin1()));
        if (definition.isNull())
            definition = installed;
        EXPECT_EQ(installed, definition) << "the editions define the document type differently";
        ASSERT_TRUE(in.files.contains(desktop));
        const QString entry = QString::fromUtf8(readAll(QDir(in.prefix).filePath(desktop)));
        EXPECT_EQ(entryValue(entry, QStringLiteral("Name")), edition);
        EXPECT_EQ(entryValue(entry, QStringLiteral("Exec")), name + QStringLiteral(" %F"));
        EXPECT_EQ(entryValue(entry, QStringLiteral("Icon")), name);
        // The icon the entry names, at the sizes of the freedesktop icon theme and drawn to scale.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString icon = QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(name);
            ASSERT_TRUE(in.files.contains(icon)) << icon.toStdString();
            EXPECT_EQ(QImage(QDir(in.prefix).filePath(icon)).size(), QSize(size, size)) << icon.toStdString();
        }
        const QString svg = QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(name);
        ASSERT_TRUE(in.files.contains(svg));
        EXPECT_TRUE(readAll(QDir(in.prefix).filePath(svg)).contains("<svg"));
        // A ".qlm" file shows the theme's spreadsheet icon rather than a blank page, and no
        // edition's own icon, which would be missing where only the other edition is installed.
        const TypeIcons icons = typeIcons(installed);
        EXPECT_EQ(icons.icon, QString());
        EXPECT_EQ(icons.generic, QStringLiteral("x-office-spreadsheet"));
        // And so says the database the desktop reads, where the install could build it.
        if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
            const QString database = QDir(in.prefix).filePath(QStringLiteral("share/mime/"));
            EXPECT_FALSE(QString::fromUtf8(readAll(database + QStringLiteral("icons"))).contains(type));
            EXPECT_TRUE(QString::fromUtf8(readAll(database + QStringLiteral("generic-icons")))
                            .split(u'\n')
                            .contains(type + QStringLiteral(":x-office-spreadsheet")));
        }
    }
}
