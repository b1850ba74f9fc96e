// The dataset layer is on every road: loading a provider's rows, walking
// them and moving them as XML packets. The bare QSqlQuery walk over the same
// rows is the yardstick for the load (target: within 3x).
//
// Packets have two yardsticks, measured in the same run:
// - export against writing the same bytes directly: a lean pass that walks
//   the same rows, turns each cell into its text with the plainest standard
//   conversions and appends it to one buffer (target: within 1.5x);
// - import against the bare QXmlStreamReader pass over the packet plus the
//   row store's appends of the same values, texts made anew as any reader
//   must make them (target: within 1.2x).
// Every benchmark runs three rounds and reports min and median.
#include "DataPacketXml.h"
#include "DataProvider.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>

namespace {

// ColumnCount must equal the number of columns of table Big: the walks use it as their loop bound,
// and the INSERT has one placeholder for each.
constexpr int RowCount = 100000;
constexpr int ColumnCount = 20;

// The data shared by the benchmarks, each part made from the one before: a database file of
// RowCount rows, a read-only connection to it, the dataset loaded through that connection, and the
// packet exported from that dataset. The benchmarks read these members and do not change the rows.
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
            // One transaction holds all the inserts. Without it SQLite would commit each of the
            // 100000 rows by itself, and the set-up would take far longer.
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO Big VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
            for (int i = 0; i < RowCount; ++i) {
                // The row number becomes the first eight hex digits, which keeps the key unique:
                // row 255 gives {000000FF-0000-0000-0000-000000000000}.
                q.addBindValue(QStringLiteral("{%1-0000-0000-0000-000000000000}")
                                   .arg(i, 8, 16, QLatin1Char('0'))
                                   .toUpper());
                q.addBindValue(QStringLiteral("Farm number %1").arg(i));
                q.addBindValue(QStringLiteral("C%1").arg(i % 1000));
                q.addBindValue(QStringLiteral("Description of row %1").arg(i));
                // Nine rows in ten have a null note, so the load and the packets also meet empty
                // cells.
                q.addBindValue(i % 10 ? QVariant()
                                      : QVariant(QStringLiteral("A longer note for every tenth row")));
                q.addBindValue(i);
                q.addBindValue(i * 7);
                q.addBindValue(i % 300);
                q.addBindValue(i % 2);
                // Here true is stored as -1, while Flag1 stores it as 1; the load meets both
                // forms.
                q.addBindValue(i % 3 ? -1 : 0);
                q.addBindValue(i * 1.25);
                // Thirds mostly have no short decimal form, so they give the number conversions
                // long texts to write and read.
                q.addBindValue(i / 3.0);
                q.addBindValue(1000.0 - i);
                q.addBindValue(i % 17 ? QVariant(i * 0.01) : QVariant());
                q.addBindValue(19.99);
                // Days stop at 28, so every month gets a valid date: row 13 gives
                // 2023-02-14T10:20:30.000.
                q.addBindValue(QStringLiteral("2023-%1-%2T10:20:30.000")
                                   .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                   .arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
                // Written with a blank and without milliseconds, unlike Created, so that both
                // spellings of a date and time are loaded.
                q.addBindValue(QStringLiteral("2024-01-01 08:00:00"));
                q.addBindValue(2000 + i % 25);
                q.addBindValue(QStringLiteral("Region %1").arg(i % 40));
                // The remainder is taken first, then divided as a double: row 250 gives 50 / 100.0
                // = 0.5.
                q.addBindValue(i % 100 / 100.0);
                q.exec();
            }
            db.commit();
            // The query holds on to the connection, so it is emptied before the close. The block
            // then ends the life of db, because removeDatabase expects that no handle to the
            // connection is left.
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-build"));
        connection = std::make_shared<DbConnection>();
        // Opened only after the building connection is gone; the measurements just read the file.
        connection->openFile(file, DbConnection::OpenMode::ReadOnly);
        DataProvider provider(connection, QStringLiteral("SELECT * FROM Big"));
        provider.fetch(loaded);
        packet = DataPacketXml::write(loaded);
    }
};

// Built on the first call and kept until the program ends. main makes that call before the
// benchmarks run, so the set-up is in no timing.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The yardstick for LoadIntoClientDataSet: it runs the same statement and takes every cell as a
// QVariant, but stores nothing.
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
        // A wrong count marks the run as failed, so that a time for too little work is not taken
        // for a result.
        if (rows != RowCount)
            state.SkipWithError("row count");
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// The provider is made once, the dataset anew in each iteration. The time therefore includes
// creating and destroying the dataset as well as filling it.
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
    // One iteration loads all 60 lists through the same provider, each into a fresh dataset.
    for (auto _ : state) {
        for (int i = 0; i < Lists; ++i) {
            ClientDataSet ds;
            if (!provider.fetch(ds) || ds.recordCount() != Rows)
                state.SkipWithError("fetch");
            benchmark::DoNotOptimize(ds.store().get());
        }
    }
    // The items counted are lists, not rows, so this rate cannot be compared with those of the row
    // benchmarks.
    state.SetItemsProcessed(state.iterations() * Lists);
}

void WalkClientDataSet(benchmark::State &state)
{
    ClientDataSet &ds = fixture().loaded;
    for (auto _ : state) {
        // The walk before left the shared dataset at its end; without going back to the first row,
        // later iterations would measure nothing.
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

// Exports the loaded dataset whole. Its floor is ExportFloorSameBytesDirectly, which writes the
// same rows.
void ExportXmlPacket(benchmark::State &state)
{
    ClientDataSet &ds = fixture().loaded;
    for (auto _ : state) {
        QByteArray xml = DataPacketXml::write(ds);
        benchmark::DoNotOptimize(xml.data());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// Reads the shared packet into a fresh dataset each time. The check covers success and the number
// of rows, not the values.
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
    // The size in units of 1024 * 1024 bytes, for turning the time into a throughput.
    state.counters["packet_MB"] = double(packet.size()) / (1024.0 * 1024.0);
}

// --- the packet yardsticks -------------------------------------------------------

void appendNumber(QByteArray &out, auto value)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no closing zero, so the length comes from the end pointer.
    out.append(buf, r.ptr - buf);
}

// Writes a double either with the fewest digits that read back to the same value or with up to 17
// significant digits: 0.1 becomes 0.1 or 0.10000000000000001. PacketFixture finds out which form
// the exporter uses.
void appendDouble(QByteArray &out, double value, bool shortest)
{
    char buf[32];
    const auto r = shortest ? std::to_chars(buf, buf + sizeof buf, value)
                            : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
    out.append(buf, r.ptr - buf);
}

// Writes exactly width digits with leading zeros: 7 in width 2 gives 07. The width must not exceed
// the 8 bytes of the buffer.
void appendDigits(QByteArray &out, int value, int width)
{
    char buf[8];
    // Filled from the right, since the remainder by ten gives the last digit first.
    for (int i = width - 1; i >= 0; --i, value /= 10)
        buf[i] = char('0' + value % 10);
    out.append(buf, width);
}

// Year, month and day without separators: 14 February 2023 gives 20230214.
void appendDate(QByteArray &out, QDate d)
{
    appendDigits(out, d.year(), 4);
    appendDigits(out, d.month(), 2);
    appendDigits(out, d.day(), 2);
}

// The milliseconds follow the seconds without a separator: 10:20:30.000 gives 10:20:30000.
void appendTime(QByteArray &out, QTime t)
{
    appendDigits(out, t.hour(), 2);
    out.append(':');
    appendDigits(out, t.minute(), 2);
    out.append(':');
    appendDigits(out, t.second(), 2);
    appendDigits(out, t.msec(), 3);
}

// Texts stand inside attributes, so the quote is escaped as well. Line breaks and tabs become
// character references because an XML reader would otherwise turn them into blanks.
void appendEscaped(QByteArray &out, const QString &text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': out.append("&amp;"); break;
        case u'<': out.append("&lt;"); break;
        case u'>': out.append("&gt;"); break;
        case u'"': out.append("&quot;"); break;
        case u'\n': out.append("&#10;"); break;
        case u'\r': out.append("&#13;"); break;
        case u'\t': out.append("&#9;"); break;
        default:
            if (c.unicode() < 0x80)
                out.append(char(c.unicode()));
            else
                out.append(QString(c).toUtf8());
        }
    }
}

// The rows of the fixture (unchanged rows, no nested fields) as packet rows,
// written straight into one buffer; doubles in the form the exporter uses.
QByteArray writeRowsDirectly(const RowStore &store, const QByteArray &head, const QByteArray &tail,
                             bool shortestDoubles)
{
    const FieldDefs &defs = store.fieldDefs();
    // The blank, the name, the equals sign and the opening quote are joined once per field, so
    // each cell costs only one append for them.
    std::vector<QByteArray> names;
    for (const FieldDef &d : defs)
        names.push_back(' ' + d.name.toUtf8() + "=\"");
    QByteArray out;
    // 400 bytes per row is an estimate that saves regrowing the buffer; a longer row still fits,
    // as the array grows when needed.
    out.reserve(head.size() + tail.size() + qsizetype(store.order().size()) * 400);
    out.append(head);
    for (int id : store.order()) {
        const QVariant *row = store.row(id);
        out.append("<ROW");
        for (size_t i = 0; i < defs.size(); ++i) {
            const QVariant &v = row[i];
            // An empty cell is left out altogether: it gets no attribute, not an empty one.
            if (!v.isValid())
                continue;
            out.append(names[i]);
            switch (defs[i].type) {
            case FieldType::Boolean: out.append(v.toBool() ? "TRUE" : "FALSE"); break;
            case FieldType::Integer:
            case FieldType::SmallInt: appendNumber(out, v.toInt()); break;
            case FieldType::Float:
            case FieldType::Currency: appendDouble(out, v.toDouble(), shortestDoubles); break;
            // Date and time are joined by a T: 20230214T10:20:30000.
            case FieldType::DateTime: {
                const QDateTime dt = v.toDateTime();
                appendDate(out, dt.date());
                out.append('T');
                appendTime(out, dt.time());
                break;
            }
            case FieldType::Date: appendDate(out, v.toDate()); break;
            case FieldType::Time: appendTime(out, v.toTime()); break;
            case FieldType::Blob: out.append(v.toByteArray().toBase64()); break;
            default: appendEscaped(out, v.toString()); break;
            }
            out.append('"');
        }
        out.append("/>");
    }
    out.append(tail);
    return out;
}

// Prepares the direct export: it keeps the exporter's own text before and after the rows, and
// checks by a trial run that the direct pass can reproduce the whole packet byte for byte.
struct PacketFixture
{
    QByteArray head;
    QByteArray tail;
    bool shortestDoubles = true;
    bool sameBytes = false;

    PacketFixture()
    {
        const QByteArray &packet = fixture().packet;
        const qsizetype rows = packet.indexOf("<ROWDATA>");
        const qsizetype end = packet.lastIndexOf("</ROWDATA>");
        // Without both tags sameBytes stays false, and the export floor then reports an error
        // instead of a time.
        if (rows < 0 || end < 0)
            return;
        // The 9 is the length of the opening tag, so head ends right after it, while tail begins
        // with the closing tag.
        head = packet.left(rows + 9);
        tail = packet.mid(end);
        const RowStore &store = *fixture().loaded.store();
        // Both forms of doubles are tried against the packet. Values such as 1 / 3.0 differ
        // between the two, so only one of them can match.
        for (bool shortest : {true, false}) {
            if (writeRowsDirectly(store, head, tail, shortest) == packet) {
                shortestDoubles = shortest;
                sameBytes = true;
            }
        }
    }
};

// Needs fixture() and builds it if necessary. main calls this before the run, which keeps the
// trial writes out of the timings.
PacketFixture &packetFixture()
{
    static PacketFixture f;
    return f;
}

void ExportFloorSameBytesDirectly(benchmark::State &state)
{
    const PacketFixture &p = packetFixture();
    // The floor means something only if it produces the same bytes as the exporter; otherwise the
    // two times would stand for different work.
    if (!p.sameBytes) {
        state.SkipWithError("the direct pass does not give the exporter's bytes");
        return;
    }
    const RowStore &store = *fixture().loaded.store();
    for (auto _ : state) {
        QByteArray xml = writeRowsDirectly(store, p.head, p.tail, p.shortestDoubles);
        benchmark::DoNotOptimize(xml.data());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// Adds up two separate costs of an import: reading through the packet's tokens, and appending the
// rows to a new store. The values come from the loaded dataset, not from the tokens, so converting
// text into values is not part of the floor.
void ImportFloorTokenizerPlusAppends(benchmark::State &state)
{
    const QByteArray &packet = fixture().packet;
    const RowStore &source = *fixture().loaded.store();
    for (auto _ : state) {
        QXmlStreamReader reader(packet);
        qint64 elements = 0;
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement)
                ++elements;
        if (reader.hasError())
            state.SkipWithError("tokenizer");
        auto store = std::make_shared<RowStore>(source.fieldDefs());
        for (int id : source.order()) {
            const QVariant *from = source.row(id);
            // Copying a QVariant shares its text with the source, hence the loop below that
            // replaces each string with a deep copy.
            std::vector<QVariant> values(from, from + source.fieldCount());
            // A reader makes its texts anew: no import can share them.
            for (QVariant &v : values)
                if (v.typeId() == QMetaType::QString)
                    v = QString(static_cast<const QString *>(v.constData())->constData(),
                                static_cast<const QString *>(v.constData())->size());
            // The row is moved into the call, so its values are not copied a second time.
            store->appendLoggedRow(std::move(values), RowStatus::Unmodified);
        }
        store->touch();
        benchmark::DoNotOptimize(elements);
        benchmark::DoNotOptimize(store.get());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

// Gets one value per repetition from the benchmark library and returns the smallest, the one least
// disturbed by other load. An empty list gives 0, since there is no element to read.
double minimumOf(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

} // namespace

// The iteration count is fixed, so the library does not search for one; each iteration already
// covers 100000 rows.
BENCHMARK(BareQSqlQueryWalk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoadIntoClientDataSet)->Unit(benchmark::kMillisecond)->Iterations(5);
// 20 iterations of 60 lists make 1200 loads.
BENCHMARK(LoadSmallLists)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(WalkClientDataSet)->Unit(benchmark::kMillisecond)->Iterations(5);
// Packets: three rounds each, floor and subject interleaved in one run.
BENCHMARK(ExportFloorSameBytesDirectly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", minimumOf);
// Each repetition is a single export, so min is the fastest of three exports; the library adds the
// median by itself.
BENCHMARK(ExportXmlPacket)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", minimumOf);
BENCHMARK(ImportFloorTokenizerPlusAppends)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", minimumOf);
BENCHMARK(ImportXmlPacket)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", minimumOf);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Both fixtures are built after the application object, which Qt's SQL plugins need, and
    // before the run, so that the first benchmark does not pay for them.
    fixture();
    packetFixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
