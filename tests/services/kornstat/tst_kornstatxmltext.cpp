/*
 * Stores one request through KornstatStore, spoils its description over a separate Qt SQL
 * connection to the same file, and then queries the store through KornstatSoapDispatcher. The
 * first select meets the spoiled row and the second filters it out.
 */
#include "testsupport_kornstat.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace KornstatTest;

// Text the store holds that XML cannot carry (a control character written
// by another program) gives a fault, never a 200 answer no one can parse.
class TestKornstatXmlText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unwritableRowsGiveAFault();
};

void TestKornstatXmlText::unwritableRowsGiveAFault()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    KornstatStore::Options options;
    options.fileName = tmp.filePath(QStringLiteral("kornstat.db"));
    KornstatStore store(options);
    QString error;
    QVERIFY2(store.open(&error), qPrintable(error));
    const qint64 id = storeRequest(
        store, farmRequest(2, QStringLiteral("2023"), {{QStringLiteral("IP"), QStringLiteral("77")}}));
    QVERIFY(id > 0);
    {
        // The block ends the life of q and db before removeDatabase(), because Qt warns about a
        // connection that is still in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(options.fileName);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // char(1) gives U+0001, which XML 1.0 forbids even as a character reference, so escaping
        // cannot help.
        QVERIFY(q.prepare(
            QStringLiteral("update KornstatUserQuery set QueryDesc = 'a' || char(1) || 'b' where Id = ?")));
        q.addBindValue(id);
        QVERIFY(q.exec());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));

    KornstatSoapDispatcher dispatcher(store);
    const Answer a =
        call(dispatcher, getRecords(QStringLiteral("dsprvdrMyOptions"),
                                    QStringLiteral("select * from KornstatUserQuery where IP = '77'")));
    QCOMPARE(a.status, 500);
    QVERIFY2(a.faultString.contains(QLatin1String("cannot be written")), qPrintable(a.faultString));
    // No part of a row set may come along with the fault.
    QVERIFY(!a.rows);

    // The other rows are still served.
    const Answer others =
        call(dispatcher, getRecords(QStringLiteral("dsprvdrMyOptions"),
                                    QStringLiteral("select * from KornstatUserQuery where IP = '78'")));
    // The spoiled row is still in the table. Only the filter on IP keeps it out, so one failed
    // answer must not affect the next call on the same dispatcher.
    QCOMPARE(others.status, 200);
    QVERIFY(others.rows);
}

QTEST_GUILESS_MAIN(TestKornstatXmlText)
#include "tst_kornstatxmltext.moc"
