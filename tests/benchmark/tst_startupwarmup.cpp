#include "StartupWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The start-up's worker that loads the database driver and the font list
// while the GUI thread goes on: the GUI thread uses both at the same time,
// and no connection of the worker's is left behind.
class TestStartupWarmUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guiThreadWorksAlongsideAndNothingStays();
};

void TestStartupWarmUp::guiThreadWorksAlongsideAndNothingStays()
{
    const QString connection = QStringLiteral("tst_startupwarmup");
    for (int round = 0; round < 3; ++round) {
        {
            StartupWarmUp warmUp;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
                db.setDatabaseName(QStringLiteral(":memory:"));
                QVERIFY2(db.open(), qPrintable(db.lastError().text()));
                QSqlQuery query(db);
                QVERIFY(query.exec(QStringLiteral("SELECT 6 * 7")));
                QVERIFY(query.next());
                QCOMPARE(query.value(0).toInt(), 42);
            }
            QSqlDatabase::removeDatabase(connection);
            const QFontMetrics metrics(QGuiApplication::font());
            QVERIFY(metrics.horizontalAdvance(QStringLiteral("Producer Information")) > 0);
        }
        QVERIFY(!QSqlDatabase::connectionNames().contains(StartupWarmUp::connectionName()));
        QVERIFY(!QFontDatabase::families().isEmpty());
    }
}

QTEST_MAIN(TestStartupWarmUp)
#include "tst_startupwarmup.moc"
