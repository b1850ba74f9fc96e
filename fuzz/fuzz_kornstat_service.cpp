// The benchmark service's request handler over a real store in a temporary
// folder: every answer is a SOAP message (a fault exactly when the status is
// 500), and no request but SAS_ApplyUpdates changes the store's tables.
#include "DemoPopulation.h"
#include "DemoSeed.h"
#include "FuzzCheck.h"
#include "KornstatSoapDispatcher.h"
#include "KornstatStore.h"
#include "SoapCodec.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// The members are destroyed in reverse order, so the dispatcher goes before the store it refers
// to, and the store before the temporary folder that holds its file.
struct Service
{
    QTemporaryDir dir;
    std::unique_ptr<KornstatStore> store;
    std::unique_ptr<KornstatSoapDispatcher> dispatcher;
    sqlite3 *watch = nullptr; // a connection of our own: sees every commit of the store's

    Service()
    {
        FUZZ_CHECK(dir.isValid(), "a temporary folder");
        KornstatStore::Options options;
        options.fileName = dir.filePath(QStringLiteral("kornstat.db"));
        options.maxResultRows = 20000;
        store = std::make_unique<KornstatStore>(options);
        QString error;
        FUZZ_CHECK(store->open(&error), "the store opens");
        DemoData::PopulationOptions demo;
        demo.farmYears = 60;
        FUZZ_CHECK(DemoSeed::initDemo(*store, demo, &error), "the demo population is stored");
        dispatcher = std::make_unique<KornstatSoapDispatcher>(*store, 256 * 1024);
        // Opened last because a read-only connection does not create the file; the store must have
        // done so already.
        FUZZ_CHECK(sqlite3_open_v2(options.fileName.toUtf8().constData(), &watch, SQLITE_OPEN_READONLY,
                                   nullptr) == SQLITE_OK,
                   "the watching connection opens");
    }

    // Changes whenever another connection has committed a change.
    qint64 dataVersion() const
    {
        // SQLite's number means something only against an earlier reading on the same connection,
        // so watch stays open for the whole run. A failed query gives -1.
        sqlite3_stmt *st = nullptr;
        qint64 version = -1;
        if (sqlite3_prepare_v2(watch, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return version;
    }
};

Service &service()
{
    // Built on the first call and shared by all later inputs, so what one input writes is still
    // there for the next.
    static Service s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Created before the service and static like it, so the application object also outlives it at
    // exit.
    static QCoreApplication app(*argc, *argv);
    service();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Service &s = service();
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const qint64 before = s.dataVersion();
    // The action header is the same for each input; only the body varies.
    const KornstatSoapDispatcher::Reply reply =
        s.dispatcher->handle(QByteArrayLiteral("\"urn:sdmMain-ISOAPdmMain#EchoMessage\""),
                             QByteArrayLiteral("text/xml; charset=utf-8"), body);
    const Soap::ParseResult answer = Soap::parse(reply.body);
    FUZZ_CHECK(answer.ok, "every answer is a SOAP message");
    FUZZ_CHECK(reply.status == 200 || reply.status == 500, "the status is 200 or 500");
    FUZZ_CHECK(answer.message.isFault() == (reply.status == 500), "a fault exactly when the status is 500");
    // The body is parsed here independently of the handler to learn which operation it names. A
    // body that cannot be parsed counts as one that must not write.
    const Soap::ParseResult request = Soap::parse(body);
    const bool mayWrite = request.ok && request.message.operation == QLatin1String("SAS_ApplyUpdates");
    if (!mayWrite)
        FUZZ_CHECK(s.dataVersion() == before, "the tables never change through a read");
    return 0;
}
