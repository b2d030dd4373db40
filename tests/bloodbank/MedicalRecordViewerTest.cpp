/*
 * Exercises the inpatient record window: searching for stays, building a stay's record tree, and
 * writing a stored document to a private file that is handed to an opener. The fixture redirects
 * three process-wide settings, the document folder, the opener and the current directory, and
 * resets them in TearDown. Its opener only records the path and reports success, so no outside
 * program starts. Window tests go through showRecord, node and open, then look at the recorded
 * paths and the files on disk; the last two tests call the file functions directly.
 */
#include "bloodbank/patients/RowsTableModel.h"
#include "bloodbank/records/MedicalRecordFiles.h"
#include "bloodbank/records/UnitYJ_ZYBLCX.h"
#include "controls/ExpandComboBox.h"
#include "tests/bloodbank/BloodBankWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

class MedicalRecordViewerTest : public BloodBankWindowTest {
protected:
    void SetUp() override {
        BloodBankWindowTest::SetUp();
        // A subfolder that is not created here, so its permissions come from the code under test.
        SetPrivateDocumentFolder(m_docs.path() + QStringLiteral("/records"));
        m_savedOpener = DocumentOpener();
        // The lambda captures this, so the saved opener must be back in place before the fixture
        // is destroyed.
        DocumentOpener() = [this](const QString& path) {
            opened << path;
            return true;
        };
        // The fallback document is looked for in the current directory; an empty one makes sure
        // that no stray copy is found.
        m_cwd = QDir::currentPath();
        QDir::setCurrent(m_work.path());
    }
    void TearDown() override {
        // Leave the work directory before its QTemporaryDir removes it; some platforms refuse to
        // delete a process's current directory.
        QDir::setCurrent(m_cwd);
        DocumentOpener() = m_savedOpener;
        SetPrivateDocumentFolder({});
        BloodBankWindowTest::TearDown();
    }
    // Finds the stay of an inpatient number and shows its record tree.
    static void showRecord(TfrmYJ_ZYBLCX& w, const QString& number) {
        w.edtZYH000->setText(number);
        w.BtnSearchClick();
        // The double-click below relies on a single hit. A failed ASSERT leaves only this helper,
        // and the calling test goes on.
        ASSERT_EQ(w.patients()->rowCount(), 1);
        w.grdBaseInfoDblClick();
    }
    // Returns the item's own node for doc = -1, otherwise its document at that zero-based index: 1
    // gives the second one. The result is null for an empty tree, an unknown item or an index out
    // of range.
    static QTreeWidgetItem* node(TfrmYJ_ZYBLCX& w, const QString& item, int doc = -1) {
        QTreeWidgetItem* root = w.TrvBLXX00->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0) == item)
                return doc < 0 ? root->child(i) : root->child(i)->child(doc);
        return nullptr;
    }
    static void open(TfrmYJ_ZYBLCX& w, QTreeWidgetItem* n) {
        ASSERT_NE(n, nullptr);
        // N1Click takes no argument and works on the tree's current item, so the selection comes
        // first.
        w.TrvBLXX00->setCurrentItem(n);
        w.N1Click();
    }
    // A file that can't be opened reads as empty bytes, the same as an empty file.
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList opened;
    QTemporaryDir m_docs, m_work;
    QString m_cwd;
    DocumentOpenFn m_savedOpener;
};

TEST_F(MedicalRecordViewerTest, SearchListsAtMostNineteenInpatients) {
    // 25 stays are more than the limit, so the limit of 19 and not the amount of data decides the
    // count.
    for (int i = 0; i < 25; ++i)
        conn().exec("INSERT INTO ZY_BRXXB0 (ZYID00, BRID00, ZYH000, XM0000, XB0000, RYKS00, RYCWH0, RYRQ00) "
                    "VALUES (:ID, :ID, :NO, '测试患者', '女', 203, '30', '20261201')",
                    {{"ID", 910000 + i}, {"NO", QString::number(270000 + i)}});
    conn().commit();
    TfrmYJ_ZYBLCX w;
    w.show();
    w.BtnSearchClick();
    EXPECT_EQ(w.patients()->rowCount(), 19);
    w.edtXM0000->setText(QStringLiteral("张建国"));
    w.BtnSearchClick();
    ASSERT_EQ(w.patients()->rowCount(), 1);
    EXPECT_EQ(w.patients()->text(0, "ZYH000"), QStringLiteral("260001"));
    EXPECT_EQ(w.patients()->text(0, "RYRQ00").size(), 10); // shown as YYYY.MM.DD
    w.edtXB0000->setCurrentIndex(2); // 女: no one of that name
    w.BtnSearchClick();
    EXPECT_EQ(w.patients()->rowCount(), 0);
}

TEST_F(MedicalRecordViewerTest, TreeShowsTheItemsAndTheStaysDocuments) {
    TfrmYJ_ZYBLCX w;
    w.show();
    showRecord(w, "260001");
    QTreeWidgetItem* root = w.TrvBLXX00->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->text(0).startsWith(QStringLiteral("张建国：")));
    EXPECT_TRUE(root->text(0).endsWith(QLatin1Char('-'))); // not discharged
    EXPECT_EQ(root->childCount(), 5);
    QTreeWidgetItem* course = node(w, QStringLiteral("病程记录"));
    ASSERT_NE(course, nullptr);
    ASSERT_EQ(course->childCount(), 2);
    EXPECT_EQ(course->child(0)->text(0), QStringLiteral("首次病程记录-周磊"));
    // An item without documents keeps its node, just with no children.
    EXPECT_EQ(node(w, QStringLiteral("出院记录"))->childCount(), 0);
}

TEST_F(MedicalRecordViewerTest, EachOpenWritesAPrivateFileOfItsOwnRemovedWithTheWindow) {
    // Declared outside the block, so that the paths outlive the window whose destruction has to
    // delete the files.
    QStringList files;
    {
        TfrmYJ_ZYBLCX w;
        w.show();
        showRecord(w, "260001");
        open(w, node(w, QStringLiteral("病程记录"), 1));
        open(w, node(w, QStringLiteral("病程记录"), 1));
        ASSERT_EQ(opened.size(), 2);
        EXPECT_NE(opened[0], opened[1]); // a new name for every open
        // Child index 1 in the tree is the row with XH0000 = 2; the file must equal it byte for
        // byte.
        const QByteArray stored =
            conn().scalar("SELECT JLNR00 FROM ZS_BLJL00 WHERE LSH000 = 900001 AND BLXMID = 2 AND XH0000 = 2").toByteArray();
        for (const QString& f : opened) {
            EXPECT_TRUE(f.startsWith(m_docs.path() + QStringLiteral("/records/")));
            EXPECT_TRUE(f.endsWith(QStringLiteral(".rtf")));
            EXPECT_EQ(contents(f), stored);
            // The mask keeps only the read and write bits of group and others, and none of them
            // may be set.
            EXPECT_EQ(QFile::permissions(f) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                               QFileDevice::WriteOther),
                      QFileDevice::Permissions());
        }
        EXPECT_EQ(QFile::permissions(m_docs.path() + QStringLiteral("/records")) & (QFileDevice::ReadOther | QFileDevice::ExeOther),
                  QFileDevice::Permissions());
        // Another patient's document is another file.
        showRecord(w, "260002");
        open(w, node(w, QStringLiteral("入院记录"), 0));
        ASSERT_EQ(opened.size(), 3);
        // RTF writes a non-ASCII character as its decimal code: 26446 is 0x674E.
        EXPECT_TRUE(contents(opened[2]).contains("\\u26446?")); // 李
        files = w.openedFiles();
    }
    for (const QString& f : files)
        EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
}

TEST_F(MedicalRecordViewerTest, OnlyADocumentNodeOpens) {
    TfrmYJ_ZYBLCX w;
    w.show();
    showRecord(w, "260001");
    // The root and an item node only group documents, so opening them must not reach the opener.
    open(w, w.TrvBLXX00->topLevelItem(0));
    open(w, node(w, QStringLiteral("入院记录")));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MedicalRecordViewerTest, DocumentThatCannotBeWrittenOpensTheFallback) {
    TfrmYJ_ZYBLCX w;
    w.show();
    showRecord(w, "260001");
    // Without a fallback document nothing opens.
    open(w, node(w, QStringLiteral("知情同意书"), 0));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages().last(), QStringLiteral("病历文档无法打开!"));
    // SetUp made m_work the current directory, so this is where the window finds the fallback.
    QFile fallback(m_work.filePath("DZBL00.DOC"));
    ASSERT_TRUE(fallback.open(QIODevice::WriteOnly));
    fallback.write("{\\rtf1 fallback}");
    fallback.close();
    open(w, node(w, QStringLiteral("知情同意书"), 0));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(contents(opened[0]), QByteArray("{\\rtf1 fallback}"));
    // The fallback too is opened as a copy in the private folder, not in its original place.
    EXPECT_TRUE(opened[0].startsWith(m_docs.path()));
}

TEST_F(MedicalRecordViewerTest, DocumentFilesAreTypedByTheirContent) {
    // The leading bytes decide: the RTF header, the ZIP signature of a docx, the compound-file
    // signature of a doc.
    EXPECT_EQ(DocumentSuffix("{\\rtf1\\ansi}"), QStringLiteral("rtf"));
    EXPECT_EQ(DocumentSuffix(QByteArray("PK\x03\x04rest", 8)), QStringLiteral("docx"));
    EXPECT_EQ(DocumentSuffix(QByteArray("\xD0\xCF\x11\xE0", 4)), QStringLiteral("doc"));
    // Without content no file is written, and the empty path says so.
    EXPECT_TRUE(WriteDocumentFile({}).isEmpty());
}

TEST_F(MedicalRecordViewerTest, FolderPutInPlaceByALinkIsNeverWrittenInto) {
    QTemporaryDir elsewhere;
    const QString link = m_docs.path() + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(elsewhere.path(), link));
    SetPrivateDocumentFolder(link);
    // A link is refused even though its target is an existing, writable directory; writing then
    // fails instead of following it.
    EXPECT_TRUE(PrivateDocumentFolder().isEmpty());
    EXPECT_TRUE(WriteDocumentFile("{\\rtf1 x}").isEmpty());
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
}
