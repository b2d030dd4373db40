#pragma once

#include "app/SiteSettings.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// A site file ("site.ini") in force while it lives: written to a folder of its own and named
// by XK_SITE_INI; the settings in force before come back when it goes.
class SiteFile {
public:
    explicit SiteFile(const QByteArray& text) : m_saved(qgetenv("XK_SITE_INI")) {
        QFile f(m_dir.filePath(QStringLiteral("site.ini")));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        f.close();
        qputenv("XK_SITE_INI", f.fileName().toLocal8Bit());
        SiteSettings::reload();
    }
    ~SiteFile() {
        if (m_saved.isNull())
            qunsetenv("XK_SITE_INI");
        else
            qputenv("XK_SITE_INI", m_saved);
        SiteSettings::reload();
    }
    SiteFile(const SiteFile&) = delete;
    SiteFile& operator=(const SiteFile&) = delete;

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};
