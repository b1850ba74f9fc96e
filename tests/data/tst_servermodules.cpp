/*
 * Checks that server data modules are found by name, share one database connection and live as
 * long as a client needs them. The first slot writes a fixture file, opens the shared connection
 * on it and fills the process-wide registry. The later tests ask short-lived module lists over
 * that connection for modules. Qt Test runs the slots in declaration order, and a name registered
 * by one test is used again by a later one, so their order matters.
 */
#include "DataProvider.h"
#include "DbConnection.h"
#include "testsupport_example.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Example;

class TestServerModules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void registeredNames();
    void unknownNamesThrow_data();
    void unknownNamesThrow();
    void eachCallMakesANewModuleOnTheSharedConnection();
    void baseHasNoLocalRemoteServer();
    void serverLivesAsLongAsItsClient();

private:
    // Declared before the connection, so on destruction the connection is released first and the
    // folder with its file is removed after it.
    QTemporaryDir m_dir;
    std::shared_ptr<DbConnection> m_connection;
};

void TestServerModules::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString file = m_dir.filePath(QStringLiteral("farm.TLD"));
    QString error;
    QVERIFY2(createFixture(file, &error), qPrintable(error));
    m_connection = std::make_shared<DbConnection>();
    QVERIFY(m_connection->openFile(file));
    registerTlServerDataModules();
    // A registered name whose module is not a server data module; the row of that kind in
    // unknownNamesThrow_data() needs it.
    ServerModuleRegistry::instance().registerModule(QStringLiteral("IdmPlainModule"),
                                                    [] { return std::make_shared<ServerModule>(); });
}

void TestServerModules::registeredNames()
{
    QVERIFY(ServerModuleRegistry::instance().contains(TlServerInterfaces::IdmTlCustomServer));
    // Only ever made directly, never by name.
    QVERIFY(!ServerModuleRegistry::instance().contains(TlServerInterfaces::IdmTlPlusLocalDbServer));
}

void TestServerModules::unknownNamesThrow_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << QStringLiteral("Nope");
    // Refused by the list because the name is not registered, as registeredNames() shows.
    QTest::newRow("local file database") << TlServerInterfaces::IdmTlPlusLocalDbServer;
    QTest::newRow("not a server data module") << QStringLiteral("IdmPlainModule");
    QTest::newRow("case matters") << QStringLiteral("idmtlcustomserver");
}

void TestServerModules::unknownNamesThrow()
{
    QFETCH(QString, name);
    TTlServerDMList list(m_connection);
    try {
        list.GetServerDataModule(name);
        // Reached when the call returns normally, so a quiet null result fails the test too.
        QFAIL("no exception");
    } catch (const TlServerDmError &error) {
        QCOMPARE(error.message(), QStringLiteral("Unable to create server data module (%1).").arg(name));
    }
}

void TestServerModules::eachCallMakesANewModuleOnTheSharedConnection()
{
    // The registration outlasts this test, and serverLivesAsLongAsItsClient() depends on it.
    ServerModuleRegistry::instance().registerModule(QStringLiteral("IdmSharedExample"),
                                                    [] { return std::make_shared<TdmExampleServer>(); });
    TTlServerDMList list(m_connection);
    const auto first = list.GetServerDataModule(QStringLiteral("IdmSharedExample"));
    const auto second = list.GetServerDataModule(QStringLiteral("IdmSharedExample"));
    QVERIFY(first && second);
    // Compares the pointers: the factory runs again for the second request instead of handing out
    // a cached module.
    QVERIFY(first != second);
    QCOMPARE(first->sqlConnection(), m_connection);
    // Over the shared connection the providers only read.
    QVERIFY(first->provider(QStringLiteral("dspFarms")));
    QCOMPARE(first->provider(QStringLiteral("dspFarms"))->connection(), m_connection);
    QVERIFY(first->provider(QStringLiteral("dspFarms"))->readOnly());
    QVERIFY(second->provider(QStringLiteral("dspGeneric"))->readOnly());
    QVERIFY(list.GetServerDataModule(TlServerInterfaces::IdmTlCustomServer));
}

void TestServerModules::baseHasNoLocalRemoteServer()
{
    TTlServerDMList list(m_connection);
    QCOMPARE(list.GetServerDataModule(TlServerInterfaces::IdmTlCustomServer)->GetLocalRemoteServer(),
             nullptr);
}

void TestServerModules::serverLivesAsLongAsItsClient()
{
    // Watches the server without owning it, so the test itself does not prolong its life.
    std::weak_ptr<TdmTlCustomServer> watch;
    {
        auto client = [&] {
            TTlServerDMList list(m_connection);
            auto server = list.GetServerDataModule(QStringLiteral("IdmSharedExample"));
            watch = server;
            return std::make_unique<TdmExampleClient>(server->GetLocalRemoteServer(), server);
        }();
        // The list and the creator's reference are gone; the client holds the server.
        QVERIFY(!watch.expired());
        QCOMPARE(client->GetTlSOAPServer(), watch.lock());
        QVERIFY(client->LoadData(QStringLiteral("{A}")));
    }
    // Neither the registry nor the list kept a reference; destroying the client released the last
    // one.
    QVERIFY(watch.expired());
}

QTEST_GUILESS_MAIN(TestServerModules)
#include "tst_servermodules.moc"
