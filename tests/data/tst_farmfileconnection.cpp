/*
 * Opens generated farm files through TDmFarmFileSql and checks which statements and files the
 * connection refuses, and what state an open, a failed open, a lock and a close leave behind.
 * initTestCase writes one demo farm into a temporary folder, and the tests open it or other files
 * there through a module of their own. Because that demo file is shared, the test that tries to
 * write to it compares a hash of its bytes before and after, and the one that needs write access
 * works on a copy.
 */
#include "DbConnection.h"
#include "DmFarmFileSql.h"
#include "FarmFileBuilder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Jet = QStringLiteral("Microsoft.Jet.OLEDB.4.0");

// SHA-256 of the whole content, so a single changed byte shows. A file that cannot be read gives
// an empty array, which no real hash equals.
QByteArray digest(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Only the read-only flag varies, and it can be passed as false in spite of the name. With the
// other flags fixed as here, openQuiet and skipPassword both answer true after the open.
bool openReadOnly(TDmFarmFileSql &farm, const QString &file, bool readOnly = true)
{
    return farm.OpenDataFile(file, QStringLiteral("short"), Jet, true, true, false, readOnly, false);
}

} // namespace

// The farm-file connection: read-only at the database level, clear errors
// for files it cannot open and nothing created, state after open and close.
class TestFarmFileConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensTheDemoFarmForReadingOnly();
    void writesThroughTheConnectionFail();
    void filesItCannotOpen_data();
    void filesItCannotOpen();
    void negativeFilesOpenButCarryTheirOwnCustomerInfo_data();
    void negativeFilesOpenButCarryTheirOwnCustomerInfo();
    void aWriteProtectedFileIsReadOnlyEvenWhenWritingWasAsked();
    void aFailedSecondOpenLeavesNothingOpen();
    void closeAndLockKeepWhatTheyShould();

private:
    QTemporaryDir m_dir;
    QString m_demo;
};

void TestFarmFileConnection::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    m_demo = FarmFileBuilder::writeDemoFarm(m_dir.path(), &error);
    QVERIFY2(!m_demo.isEmpty(), qPrintable(error));
}

void TestFarmFileConnection::opensTheDemoFarmForReadingOnly()
{
    TDmFarmFileSql farm;
    QVERIFY(!farm.IsFileOpen());
    // -1 is the status as long as no lock has been tried; TryFileLock in the last test turns it
    // into 2.
    QCOMPARE(farm.LockStatus(), -1);
    QVERIFY2(openReadOnly(farm, m_demo), qPrintable(farm.LastError()));
    QVERIFY(farm.IsFileOpen());
    QVERIFY(farm.ReadOnly());
    QVERIFY(farm.GetSQLConnection()->isReadOnly());
    QCOMPARE(farm.FullFileName(), m_demo);
    QCOMPARE(farm.ShortFileName(), QStringLiteral("short"));
    QVERIFY(farm.openQuiet());
    QVERIFY(farm.skipPassword());

    QVERIFY2(farm.openGeneric(QStringLiteral("select Version, FileType from CustomerInfo")),
             qPrintable(farm.LastError()));
    QVERIFY(farm.sdsGeneric().isForwardOnly());
    QVERIFY(farm.sdsGeneric().next());
    QCOMPARE(farm.sdsGeneric().value(QStringLiteral("Version")).toInt(), FarmFileBuilder::defaultVersion());
    QCOMPARE(farm.sdsGeneric().value(QStringLiteral("FileType")).toInt(), 1);
    // CustomerInfo holds one row only. The result is forward-only, so a further read needs a new
    // openGeneric rather than a step back.
    QVERIFY(!farm.sdsGeneric().next());

    QVERIFY(farm.openGeneric(QStringLiteral("select * from CustomerInfo")));
    QVERIFY(farm.sdsGeneric().next());
    QCOMPARE(farm.sdsGeneric().value(QStringLiteral("BusinessName")).toString(), FarmFileBuilder::farmName());
    QCOMPARE(farm.sdsGeneric().value(QStringLiteral("BusinessType")).toString(), QStringLiteral("2"));

    // A statement that does not read names the file.
    QVERIFY(!farm.openGeneric(QStringLiteral("select * from NoSuchTable")));
    QVERIFY(farm.LastError().contains(m_demo));
}

void TestFarmFileConnection::writesThroughTheConnectionFail()
{
    const QByteArray before = digest(m_demo);
    {
        // The module lives in an inner block so that its connection is gone before the file is
        // hashed again.
        TDmFarmFileSql farm;
        QVERIFY(openReadOnly(farm, m_demo));
        QVERIFY(!farm.openGeneric(QStringLiteral("update CustomerInfo set FirstName = 'Changed'")));
        QVERIFY(!farm.openGeneric(QStringLiteral("delete from HdbMainData")));
        QVERIFY(!farm.openGeneric(QStringLiteral("create table Extra (Id int)")));
        // Straight through the shared connection, as a borrowing module would.
        QCOMPARE(farm.GetSQLConnection()->execute(QStringLiteral("delete from CP_GENIN")), -1);
        // A query on the bare QSqlDatabase goes round the module's own methods; the refusal then
        // comes from the database itself, as its error text shows.
        QSqlQuery direct(farm.GetSQLConnection()->database());
        QVERIFY(!direct.exec(QStringLiteral("insert into CustomerInfo (CustomerInfo_Guid) values ('{X}')")));
        QVERIFY(direct.lastError().text().contains(QStringLiteral("readonly"), Qt::CaseInsensitive));
        QVERIFY(farm.openGeneric(QStringLiteral("select FirstName from CustomerInfo")));
        QVERIFY(farm.sdsGeneric().next());
        QCOMPARE(farm.sdsGeneric().value(0).toString(), QStringLiteral("Dana"));
    }
    QCOMPARE(digest(m_demo), before);
}

// exists says whether the file is there beforehand: such a file must keep its bytes, a missing one
// must not be created.
void TestFarmFileConnection::filesItCannotOpen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("exists");
    QString error;
    const QString notDb = FarmFileBuilder::writeNotADatabase(m_dir.path(), &error);
    QVERIFY2(!notDb.isEmpty(), qPrintable(error));
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("Missing.TLD")) << Jet << false;
    QTest::newRow("not a database") << notDb << Jet << true;
    // The file is a good one here and only the provider is refused, yet the error still has to
    // name the file.
    QTest::newRow("unknown provider") << m_demo << QStringLiteral("SQLOLEDB") << true;
    // A name that would have broken the family's connection text.
    QTest::newRow("quote in name") << m_dir.filePath(QStringLiteral("a\";Mode=Write.TLD")) << Jet << false;
}

void TestFarmFileConnection::filesItCannotOpen()
{
    QFETCH(QString, file);
    QFETCH(QString, provider);
    QFETCH(bool, exists);
    const QByteArray before = exists ? digest(file) : QByteArray();
    TDmFarmFileSql farm;
    // Read after the module is constructed, so the comparison at the end shows only what the
    // failed open itself adds or leaves.
    const QStringList connectionsBefore = QSqlDatabase::connectionNames();
    QVERIFY(!farm.OpenDataFile(file, QStringLiteral("x"), provider, true, true, false, true, false));
    QVERIFY(!farm.IsFileOpen());
    QVERIFY(farm.FullFileName().isEmpty());
    QVERIFY2(farm.LastError().contains(file), qPrintable(farm.LastError()));
    QCOMPARE(QFile::exists(file), exists); // nothing created
    if (exists)
        QCOMPARE(digest(file), before);
    QCOMPARE(QSqlDatabase::connectionNames(), connectionsBefore);
}

void TestFarmFileConnection::negativeFilesOpenButCarryTheirOwnCustomerInfo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("fileType");
    QString error;
    const QString old = FarmFileBuilder::writeOldVersion(m_dir.path(), &error);
    QVERIFY2(!old.isEmpty(), qPrintable(error));
    const QString other = FarmFileBuilder::writeWrongFileType(m_dir.path(), &error);
    QVERIFY2(!other.isEmpty(), qPrintable(error));
    // Each file differs from the demo farm in one value: this one is a version lower with the same
    // file type 1, the other has the current version but file type 2.
    QTest::newRow("old version") << old << FarmFileBuilder::defaultVersion() - 1 << 1;
    QTest::newRow("wrong file type") << other << FarmFileBuilder::defaultVersion() << 2;
}

void TestFarmFileConnection::negativeFilesOpenButCarryTheirOwnCustomerInfo()
{
    // The connection opens them; the caller's version check refuses them on
    // what they say about themselves.
    QFETCH(QString, file);
    QFETCH(int, version);
    QFETCH(int, fileType);
    TDmFarmFileSql farm;
    QVERIFY(openReadOnly(farm, file));
    QVERIFY(farm.openGeneric(QStringLiteral("select Version, FileType from CustomerInfo")));
    QVERIFY(farm.sdsGeneric().next());
    QCOMPARE(farm.sdsGeneric().value(0).toInt(), version);
    QCOMPARE(farm.sdsGeneric().value(1).toInt(), fileType);
}

void TestFarmFileConnection::aWriteProtectedFileIsReadOnlyEvenWhenWritingWasAsked()
{
    const QString copy = m_dir.filePath(QStringLiteral("Protected.TLD"));
    QVERIFY(QFile::copy(m_demo, copy));
    {
        // First the proof that the copy opens for writing while it may be written; the read-only
        // answer further down is then due to the permissions alone. The block closes this
        // connection before they change.
        TDmFarmFileSql farm;
        QVERIFY(openReadOnly(farm, copy, false));
        QVERIFY(!farm.ReadOnly());
        QVERIFY(!farm.GetSQLConnection()->isReadOnly());
    }
    // 0444: read-only whoever runs the test, root included.
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    TDmFarmFileSql farm;
    QVERIFY(openReadOnly(farm, copy, false));
    QVERIFY(farm.ReadOnly());
    QCOMPARE(farm.GetSQLConnection()->execute(QStringLiteral("delete from HdbMainData")), -1);
}

void TestFarmFileConnection::aFailedSecondOpenLeavesNothingOpen()
{
    TDmFarmFileSql farm;
    QVERIFY(openReadOnly(farm, m_demo));
    // Kept now, because after the failed open there is no connection left to ask for its name.
    const QString connectionName = farm.GetSQLConnection()->connectionName();
    // The open on a missing file closes the demo farm too: a failure does not fall back to the
    // file that was open before.
    QVERIFY(!openReadOnly(farm, m_dir.filePath(QStringLiteral("Gone.TLD"))));
    QVERIFY(!farm.IsFileOpen());
    QVERIFY(farm.FullFileName().isEmpty());
    QVERIFY(farm.ShortFileName().isEmpty());
    QVERIFY(!QSqlDatabase::connectionNames().contains(connectionName));
    // The same module opens again.
    QVERIFY(openReadOnly(farm, m_demo));
    QVERIFY(farm.IsFileOpen());
}

void TestFarmFileConnection::closeAndLockKeepWhatTheyShould()
{
    TDmFarmFileSql farm;
    farm.TryFileLock(); // closed: only the lock status and the read-only flag
    QCOMPARE(farm.LockStatus(), 2);
    QVERIFY(farm.ReadOnly());
    QVERIFY(!farm.IsFileOpen());

    QVERIFY(openReadOnly(farm, m_demo)); // an open starts with no lock
    QCOMPARE(farm.LockStatus(), -1);
    farm.StartMonitor();
    QVERIFY(farm.isMonitorOn());
    farm.TryFileLock();
    QCOMPARE(farm.LockStatus(), 2);
    QVERIFY(farm.IsFileOpen());
    QCOMPARE(farm.FullFileName(), m_demo);

    // Leaves a result set open, so the first close below meets a query still in use.
    QVERIFY(farm.openGeneric(QStringLiteral("select * from HdbMainData")));
    // The second round closes a module that is already closed. With either argument LockStatus
    // stays 2 and skipPassword stays true, while the names, the quiet and read-only flags and the
    // monitor are reset.
    for (const bool clearLock : {true, false}) {
        farm.CloseDataFile(clearLock);
        QVERIFY(!farm.IsFileOpen());
        QVERIFY(farm.FullFileName().isEmpty());
        QVERIFY(farm.ShortFileName().isEmpty());
        QVERIFY(!farm.ReadOnly());
        QVERIFY(!farm.openQuiet());
        QVERIFY(!farm.isMonitorOn());
        QCOMPARE(farm.LockStatus(), 2);
        QVERIFY(farm.skipPassword());
    }
}

QTEST_GUILESS_MAIN(TestFarmFileConnection)
#include "tst_farmfileconnection.moc"
