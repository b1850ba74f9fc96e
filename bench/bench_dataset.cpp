// The dataset layer is on every road: loading a provider's rows, walking
// them and moving them as XML packets. The bare QSqlQuery walk over the same
// rows is the yardstick for the load (target: within 3x).
#include "DataPacketXml.h"
#include "DataProvider.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int RowCount = 100000;
constexpr int ColumnCount = 20;

struct Fixture
{
    QTemporaryDir dir;
    QString file;
    std::shared_ptr<DbConnection> connection;
    ClientDataSet loaded;
    QByteArray packet;

    Fixture()
    {
        file = dir.filePath("Bench.TLD");
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-build"));
            db.setDatabaseName(file);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral(
                "CREATE TABLE Big (Id GUID PRIMARY KEY, Name VARCHAR(40), Code TEXT(10), Descr TEXT, Notes "
                "MEMO, "
                "Count1 INTEGER, Count2 INTEGER, Count3 SMALLINT, Flag1 BIT, Flag2 BIT, "
                "Amount1 REAL, Amount2 REAL, Amount3 REAL, Amount4 REAL, Price CURRENCY, "
                "Created DATETIME, Changed DATETIME, Year INTEGER, Region VARCHAR(20), Ratio REAL)"));
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO Big VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
            for (int i = 0; i < RowCount; ++i) {
                q.addBindValue(QStringLiteral("{%1-0000-0000-0000-000000000000}")
                                   .arg(i, 8, 16, QLatin1Char('0'))
                                   .toUpper());
                q.addBindValue(QStringLiteral("Farm number %1").arg(i));
                q.addBindValue(QStringLiteral("C%1").arg(i % 1000));
                q.addBindValue(QStringLiteral("Description of row %1").arg(i));
                q.addBindValue(i % 10 ? QVariant()
                                      : QVariant(QStringLiteral("A longer note for every tenth row")));
                q.addBindValue(i);
                q.addBindValue(i * 7);
                q.addBindValue(i % 300);
                q.addBindValue(i % 2);
                q.addBindValue(i % 3 ? -1 : 0);
                q.addBindValue(i * 1.25);
                q.addBindValue(i / 3.0);
                q.addBindValue(1000.0 - i);
                q.addBindValue(i % 17 ? QVariant(i * 0.01) : QVariant());
                q.addBindValue(19.99);
                q.addBindValue(QStringLiteral("2023-%1-%2T10:20:30.000")
                                   .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                   .arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("2024-01-01 08:00:00"));
                q.addBindValue(2000 + i % 25);
                q.addBindValue(QStringLiteral("Region %1").arg(i % 40));
                q.addBindValue(i % 100 / 100.0);
                q.exec();
            }
            db.commit();
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-build"));
        connection = std::make_shared<DbConnection>();
        connection->openFile(file, DbConnection::OpenMode::ReadOnly);
        DataProvider provider(connection, QStringLiteral("SELECT * FROM Big"));
        provider.fetch(loaded);
        packet = DataPacketXml::write(loaded);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BareQSqlQueryWalk(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QSqlQuery q(f.connection->database());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM Big"));
        int rows = 0;
        while (q.next()) {
            for (int i = 0; i < ColumnCount; ++i) {
                QVariant v = q.value(i);
                benchmark::DoNotOptimize(v);
            }
            ++rows;
        }
        if (rows != RowCount)
            state.SkipWithError("row count");
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void LoadIntoClientDataSet(benchmark::State &state)
{
    Fixture &f = fixture();
    DataProvider provider(f.connection, QStringLiteral("SELECT * FROM Big"));
    for (auto _ : state) {
        ClientDataSet ds;
        if (!provider.fetch(ds) || ds.recordCount() != RowCount)
            state.SkipWithError("fetch");
        benchmark::DoNotOptimize(ds.store().get());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// Start-up opens some sixty small lists (a dozen rows each): the per-dataset
// cost, not the per-row cost, decides that road.
void LoadSmallLists(benchmark::State &state)
{
    constexpr int Lists = 60;
    constexpr int Rows = 12;
    Fixture &f = fixture();
    DataProvider provider(f.connection,
                          QStringLiteral("SELECT Id, Name, Code, Count1, Flag1, Amount1, Created, Region "
                                         "FROM Big LIMIT %1")
                              .arg(Rows));
    for (auto _ : state) {
        for (int i = 0; i < Lists; ++i) {
            ClientDataSet ds;
            if (!provider.fetch(ds) || ds.recordCount() != Rows)
                state.SkipWithError("fetch");
            benchmark::DoNotOptimize(ds.store().get());
        }
    }
    state.SetItemsProcessed(state.iterations() * Lists);
}

void WalkClientDataSet(benchmark::State &state)
{
    ClientDataSet &ds = fixture().loaded;
    for (auto _ : state) {
        ds.first();
        while (!ds.eof()) {
            for (int i = 0; i < ColumnCount; ++i) {
                QVariant v = ds.value(i);
                benchmark::DoNotOptimize(v);
            }
            ds.next();
        }
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void ExportXmlPacket(benchmark::State &state)
{
    ClientDataSet &ds = fixture().loaded;
    for (auto _ : state) {
        QByteArray xml = DataPacketXml::write(ds);
        benchmark::DoNotOptimize(xml.data());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void ImportXmlPacket(benchmark::State &state)
{
    const QByteArray &packet = fixture().packet;
    for (auto _ : state) {
        ClientDataSet ds;
        QString error;
        if (!DataPacketXml::read(ds, packet, &error) || ds.recordCount() != RowCount)
            state.SkipWithError("import");
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
    state.counters["packet_MB"] = double(packet.size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BareQSqlQueryWalk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoadIntoClientDataSet)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoadSmallLists)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(WalkClientDataSet)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ExportXmlPacket)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ImportXmlPacket)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
