/*
 * Swaps the global ExePath for a temporary folder around each test and leaves the window unbuilt
 * until open(), so a test can first place files with writeIni().
 */
#pragma once

#include "app/Globals.h"
#include "lab/UnitJY_jyjgcl_NEW.h"
#include "tests/support/DbFixture.h"

#include <QFile>
#include <QTemporaryDir>

// The lab-result window on the demo database, opened on a folder of its own for "LOGIN.INI".
class LabWindow : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        ASSERT_TRUE(m_iniDir.isValid());
        m_savedExePath = ExePath;
        ExePath = m_iniDir.path() + u'/';
    }
    void TearDown() override {
        // Deleted before the path and the base fixture are undone; w is still null, which delete
        // accepts, if open() never ran.
        delete w;
        ExePath = m_savedExePath;
        DbTest::TearDown();
    }
    void writeIni(const QString& name, const QByteArray& text) {
        QFile f(m_iniDir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void open() {
        w = new TFrmJY_jyjgcl_NEW;
        // Closing must not free the window, because TearDown deletes it through w.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(1200, 760);
        w->show();
    }
    QStringList listed() {
        QStringList out;
        for (int r = 0; r < w->listRowCount(); ++r)
            out << w->listValue(r, QStringLiteral("YBH000"));
        return out;
    }
    // Gives the first matching row, or -1 when no result has that item.
    int rowOf(int item) {
        for (int r = 0; r < w->results()->rowCount(); ++r)
            if (w->results()->row(r).rec.BGXMID.toInt() == item)
                return r;
        return -1;
    }
    TFrmJY_jyjgcl_NEW* w = nullptr;
    QTemporaryDir m_iniDir;
    QString m_savedExePath;
};

