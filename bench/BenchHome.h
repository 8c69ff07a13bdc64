#pragma once
// A benchmark runs the program against a home folder of its own, so the user's preferences,
// key assignments and add-ons neither slow it nor change what it measures.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

struct BenchHome {
    QTemporaryDir home;
    BenchHome()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QString filePath(const QString &name) const { return home.filePath(name); }
};
