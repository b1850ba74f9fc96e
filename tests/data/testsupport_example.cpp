/*
 * Builds a small farm database and the server and client modules that work on it, so tests can run
 * the framework against a real SQLite file. createFixture writes the file, TdmExampleServer opens
 * it and offers its tables through named providers, and TdmExampleClient ties its data sets to
 * those names. readRow goes past both modules and reads the file directly, which lets a test
 * compare what was stored with what the client believes.
 */
#include "testsupport_example.h"

#include "DataProvider.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace Example {

namespace {

// Stops at the first statement that fails and puts the database's text in error, which must not be
// null. No transaction is opened here, so statements before the failing one stay in effect.
bool run(QSqlDatabase &db, const QStringList &statements, QString *error)
{
    for (const QString &sql : statements) {
        QSqlQuery query(db);
        if (!query.exec(sql)) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace

bool createFixture(const QString &fileName, QString *error)
{
    const QString name = QStringLiteral("fixture-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            // The rows differ on purpose. Active is stored as 1, 0 and -1, {C} is already locked
            // with -1 by someone else, and {B} and {C} have null dates or counts. Name is unique
            // without regard to case, so "north farm" collides with "North Farm".
            ok = run(
                db,
                {QStringLiteral("CREATE TABLE Farms (FarmGuid GUID PRIMARY KEY, Name VARCHAR(40) COLLATE "
                                "NOCASE NOT NULL UNIQUE, Acres FLOAT, Active BIT, Created DATETIME, Visits "
                                "INTEGER, Locked BIT, LockedBy VARCHAR(60), DateLocked DATETIME)"),
                 QStringLiteral("INSERT INTO Farms VALUES ('{A}', 'North Farm', 120.5, 1, "
                                "'2023-04-01T10:00:00.000', 3, 0, NULL, NULL)"),
                 QStringLiteral("INSERT INTO Farms VALUES ('{B}', 'South Farm', 80, 0, NULL, 1, 0, NULL, "
                                "NULL)"),
                 QStringLiteral("INSERT INTO Farms VALUES ('{C}', 'East Farm', 42.25, -1, NULL, NULL, -1, "
                                "'someone else', '2024-01-01T08:00:00.000')")},
                error);
            db.close();
        }
    }
    // Runs after the block above has destroyed db, since a connection must not be removed while it
    // is in use.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QVariantMap readRow(const QString &fileName, const QString &key)
{
    const QString name = QStringLiteral("reader-") + QUuid::createUuid().toString();
    QVariantMap row;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(fileName);
        // Reading must not alter the file under test, and in this mode SQLite does not create a
        // file that is missing.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT * FROM Farms WHERE FarmGuid = :k"));
            query.bindValue(QStringLiteral(":k"), key);
            // A key without a row leaves the map empty, as does a file that cannot be opened;
            // callers test for a missing row with isEmpty().
            if (query.exec() && query.next()) {
                const QSqlRecord record = query.record();
                for (int i = 0; i < record.count(); ++i)
                    row.insert(record.fieldName(i), query.value(i));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return row;
}

// With a file name the server opens its own connection and sets up the providers at once. Without
// one, or when opening fails, m_ownsConnection stays false and SetSQLConnection can still supply a
// connection later.
TdmExampleServer::TdmExampleServer(const QString &fileName)
{
    if (!fileName.isEmpty()) {
        auto connection = std::make_shared<DbConnection>();
        if (connection->openFile(fileName)) {
            setConnection(connection);
            createProviders(connection);
            m_ownsConnection = true;
        }
    }
}

void TdmExampleServer::SetSQLConnection(const std::shared_ptr<DbConnection> &ASqlConnection)
{
    if (!m_ownsConnection)
        TdmTlCustomServer::SetSQLConnection(ASqlConnection);
}

void TdmExampleServer::createProviders(const std::shared_ptr<DbConnection> &connection)
{
    // The parameter is named after the key field. The second provider gets no SELECT of its own.
    auto farms = std::make_shared<DataProvider>(
        connection, QStringLiteral("SELECT * FROM Farms WHERE FarmGuid = :FarmGuid"),
        QStringLiteral("Farms"));
    farms->setKeyFields({QStringLiteral("FarmGuid")});
    addProvider(QStringLiteral("dspFarms"), farms);
    addProvider(QStringLiteral("dspGeneric"), std::make_shared<DataProvider>(connection));
}

// The provider names registered here must be the ones createProviders adds, or the data sets have
// nothing to fetch from.
TdmExampleClient::TdmExampleClient(ServerModule *remoteServer, std::shared_ptr<TdmTlCustomServer> server)
    : TdmTlCustomClient(nullptr, remoteServer, std::move(server))
{
    cdsFarms = new ClientDataSet(this);
    cdsFarms->setObjectName(QStringLiteral("cdsFarms"));
    cdsGeneric = new ClientDataSet(this);
    cdsGeneric->setObjectName(QStringLiteral("cdsGeneric"));
    registerClientDataSet(cdsFarms, QStringLiteral("dspFarms"));
    registerClientDataSet(cdsGeneric, QStringLiteral("dspGeneric"));
    setGenericCDS(cdsGeneric);
    AddEventHandler(cdsFarms, ehtOnNewRecord, EventHandler::bind(this, &TdmExampleClient::FarmsNewRecord));
}

void TdmExampleClient::FarmsNewRecord(ClientDataSet *DataSet)
{
    // Counts each call, even when the key is null and Visits is left alone. Field 0 is the key
    // because FarmGuid is the table's first column and the provider selects *.
    ++ownNewRecordCalls;
    // Runs after the generic defaults: the key is already there.
    if (!DataSet->field(0).isNull())
        DataSet->fieldByName(QStringLiteral("Visits")).setValue(0);
}

} // namespace Example
