/*
 * Sends SOAP requests straight to a dispatcher over a demo store and checks the answers, the
 * faults for what must be refused, and what the tables hold afterwards. One store and one
 * dispatcher serve all tests, and stored requests remain for the tests that follow, so refusals
 * are judged by comparing row counts before and after. Reports are run by calling the store with
 * the Id of a stored request; their lines are then read back through a provider. The last test
 * does this on a second thread while the first keeps polling.
 */
#include "DataPacketXml.h"
#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "DemoSeed.h"
#include "KornstatTables.h"
#include "testsupport_kornstat.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace KornstatTest;

// The providers run only the statement shapes the program sends, the insert
// takes only whitelisted columns, and the trigger writes a report in one
// transaction. Everything through the SOAP dispatcher, as the client sends it.
class TestKornstatProviders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void echoOperations();
    void storeFindAndReadBack();
    void refusedStatements_data();
    void refusedStatements();
    void refusedRequests_data();
    void refusedRequests();
    void refusedInserts_data();
    void refusedInserts();
    void rejectedRowIsAReconcileErrorAndStoresNothing();
    void triggerWritesLinesAndFilename();
    void triggerEdgeCases();
    void pollNeverSeesHalfAReport();

private:
    // Counts through the store itself, bypassing the dispatcher. A failed select gives -1, which
    // keeps it apart from an empty result.
    int countRows(const QString &sql);

    // Destruction runs from last to first, so the dispatcher goes before its store, and the store
    // before the directory that holds its file.
    QTemporaryDir m_tmp;
    std::unique_ptr<KornstatStore> m_store;
    std::unique_ptr<KornstatSoapDispatcher> m_dispatcher;
};

void TestKornstatProviders::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    KornstatStore::Options o;
    o.fileName = m_tmp.filePath(QStringLiteral("kornstat.db"));
    m_store = std::make_unique<KornstatStore>(o);
    QString error;
    QVERIFY2(m_store->open(&error), qPrintable(error));
    DemoData::PopulationOptions demo;
    // Large enough that the report lines checked in triggerWritesLinesAndFilename each have a
    // GroupCount of at least 10.
    demo.farmYears = 800;
    QVERIFY2(DemoSeed::initDemo(*m_store, demo, &error), qPrintable(error));
    // The oversized row of refusedRequests_data counts on its 300 KiB of padding going past this
    // 256 KiB.
    m_dispatcher = std::make_unique<KornstatSoapDispatcher>(*m_store, 256 * 1024);
}

int TestKornstatProviders::countRows(const QString &sql)
{
    KornstatStore::Failure failure;
    // A provider reads only its own table, so the one to ask follows from the table named in the
    // statement.
    const QString provider = sql.contains(QLatin1String("ThermoChartResults"))
                                 ? QStringLiteral("dsprvdrPercentileResults")
                                 : QStringLiteral("dsprvdrMyOptions");
    const auto rows = m_store->select(provider, sql, {}, &failure);
    return rows ? rows->liveCount() : -1;
}

void TestKornstatProviders::echoOperations()
{
    // The text holds characters that XML reserves, so it comes back unchanged only if both
    // directions escape and unescape it.
    Answer a =
        call(*m_dispatcher, Soap::buildRequest(QStringLiteral("EchoString"),
                                               {Soap::Parameter::string(QStringLiteral("aInputString"),
                                                                        QStringLiteral("myKornstat <&>"))}));
    QCOMPARE(a.status, 200);
    QCOMPARE(a.message.operation, QStringLiteral("EchoStringResponse"));
    QCOMPARE(a.message.value(QStringLiteral("return"))->text, QStringLiteral("myKornstat <&>"));
    a = call(*m_dispatcher,
             Soap::buildRequest(QStringLiteral("EchoInteger"),
                                {Soap::Parameter::integer(QStringLiteral("aInputInteger"), -17)}));
    QCOMPARE(a.message.value(QStringLiteral("return"))->toInt().value(), -17);
}

void TestKornstatProviders::storeFindAndReadBack()
{
    const QString groups =
        QStringLiteral("{5EED0001-4B1D-4C2E-9A3F-000000000001},{5EED0002-4B1D-4C2E-9A3F-000000000002}");
    // The find below expects exactly one match. No other test here stores a request with the years
    // "2022, 2023", so keep that text unique when adding tests.
    const auto request =
        farmRequest(2, QStringLiteral("2022, 2023"),
                    {{QStringLiteral("State"), QStringLiteral("27,19")},
                     {QStringLiteral("GroupName"), groups},
                     {QStringLiteral("QueryDesc"), QStringLiteral("it's a \"quoted\" text")}});
    Answer a =
        call(*m_dispatcher, applyUpdates(QStringLiteral("dspvdrMatchingOptions"), insertDelta(request)));
    QCOMPARE(a.status, 200);
    QCOMPARE(a.message.value(QStringLiteral("ErrorCount"))->toInt().value(), 0);
    // A stored row leaves nothing to reconcile, so the returned packet is nil;
    // rejectedRowIsAReconcileErrorAndStoresNothing shows the other case.
    QVERIFY(a.message.value(QStringLiteral("return"))->nil);

    // The find query of the client: texts as parameters, integers as literals.
    a = call(*m_dispatcher,
             getRecords(
                 QStringLiteral("dspvdrMatchingOptions"),
                 QStringLiteral("Select * from KornstatUserQuery where (Enterprise = 4) AND (ReportType = 2) "
                                "AND (State = :pState) AND (GroupName = :pGroupName) AND (Years = :pYears)"),
                 {{QStringLiteral("pState"), QStringLiteral("27,19")},
                  {QStringLiteral(":pGroupName"), groups},
                  {QStringLiteral("pYears"), QStringLiteral("2022, 2023")}}));
    // One of the three parameters was sent with its leading colon and two without; both spellings
    // have to bind.
    QVERIFY2(a.faultString.isEmpty(), qPrintable(a.faultString));
    QVERIFY(a.rows);
    QCOMPARE(a.rows->liveCount(), 1);
    QCOMPARE(a.message.value(QStringLiteral("RecsOut"))->toInt().value(), 1);
    QCOMPARE(int(a.rows->fieldDefs().size()), 65);
    // Both kinds of quotes survive because the text travels as a value and is never made part of a
    // statement.
    QCOMPARE(cell(*a.rows, 0, QStringLiteral("QueryDesc")).toString(),
             QStringLiteral("it's a \"quoted\" text"));
    // Filename stays null until a report has been run for the request.
    QVERIFY(cell(*a.rows, 0, QStringLiteral("Filename")).isNull());
    // A client may not send an Id itself, see refusedInserts_data; the store assigns it.
    QVERIFY(cell(*a.rows, 0, QStringLiteral("Id")).toInt() > 0);

    // A different text value does not match.
    a = call(*m_dispatcher,
             getRecords(QStringLiteral("dspvdrMatchingOptions"),
                        QStringLiteral("Select * from KornstatUserQuery where (State = :pState)"),
                        {{QStringLiteral("pState"), QStringLiteral("27")}}));
    // "27" is the beginning of the stored "27,19" but not equal to it: the whole text is compared.
    QCOMPARE(a.rows->liveCount(), 0);

    // The read-back: RecDate comes back exactly as sent.
    a = call(*m_dispatcher,
             getRecords(QStringLiteral("dsprvdrMyOptions"),
                        QStringLiteral(
                            "Select * from KornstatUserQuery where IP = '123456' order by RecDate desc;")));
    // One trailing semicolon is accepted, unlike the second statement after it in the stacked rows
    // of refusedStatements_data.
    QVERIFY2(a.faultString.isEmpty(), qPrintable(a.faultString));
    QVERIFY(a.rows->liveCount() >= 1);
    // Descending order puts the newest request first, so row 0 is the one stored above.
    QCOMPARE(cell(*a.rows, 0, QStringLiteral("RecDate")).toDateTime(),
             request.value(QStringLiteral("RecDate")).toDateTime());
}

void TestKornstatProviders::refusedStatements_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("sql");
    // The first provider reads KornstatUserQuery, the second ThermoChartResults. Several rows
    // below pair a provider with a table that only the other one may read.
    const QString q = QStringLiteral("dsprvdrMyOptions");
    const QString r = QStringLiteral("dsprvdrPercentileResults");
    QTest::newRow("stacked delete") << q << "select * from KornstatUserQuery; delete from KornstatUserQuery";
    // The second statement would be harmless by itself; it is refused because there are two.
    QTest::newRow("stacked select") << q << "select * from KornstatUserQuery;select * from KornstatUserQuery";
    QTest::newRow("other table") << q << "select * from ThermoChartResults";
    QTest::newRow("service table") << r << "select * from SvcFarmValues";
    // The outer table is the one this provider may read, so checking only the first table named
    // would let the statement through.
    QTest::newRow("subquery on other table")
        << r << "select * from ThermoChartResults where ReportID in (select Id from KornstatUserQuery)";
    QTest::newRow("join") << q << "select * from KornstatUserQuery, ThermoChartResults";
    QTest::newRow("schema") << q << "select * from sqlite_master";
    QTest::newRow("delete") << q << "delete from KornstatUserQuery";
    QTest::newRow("update") << r << "update ThermoChartResults set GroupValue = 0";
    QTest::newRow("insert") << q << "insert into KornstatUserQuery (IP) values ('x')";
    QTest::newRow("drop") << q << "drop table KornstatUserQuery";
    QTest::newRow("pragma") << q << "pragma query_only = off";
    QTest::newRow("attach") << q << "attach database '/tmp/x.db' as x";
    // Selected columns have to be plain names: neither a function call nor, in the next row,
    // arithmetic on a permitted column is accepted.
    QTest::newRow("function") << q << "select randomblob(100000000) from KornstatUserQuery";
    QTest::newRow("expression column") << q << "select Id + 1 from KornstatUserQuery";
    // Values are matched by name, and a question mark has none.
    QTest::newRow("unnamed parameter") << q << "select * from KornstatUserQuery where IP = ?";
    // Here the name is there but the request brings no value, and the statement is refused instead
    // of being run with nothing bound.
    QTest::newRow("parameter without value") << q << "select * from KornstatUserQuery where IP = :pIP";
    QTest::newRow("empty") << q << "   ";
    QTest::newRow("not sql") << q << "hello world";
    // The statement is valid for a known provider, so only the provider name can be the reason for
    // the refusal.
    QTest::newRow("unknown provider") << "dspSecrets"
                                      << "select * from KornstatUserQuery";
}

void TestKornstatProviders::refusedStatements()
{
    QFETCH(QString, provider);
    QFETCH(QString, sql);
    // Counted again at the end: a fault alone would not show whether the statement had already
    // changed the table before it was answered.
    const int before = countRows(QStringLiteral("select Id from KornstatUserQuery"));
    const Answer a = call(*m_dispatcher, getRecords(provider, sql));
    QCOMPARE(a.status, 500);
    QVERIFY(a.message.isFault());
    QCOMPARE(a.message.fault->code, QStringLiteral("SOAP-ENV:Client"));
    QVERIFY(!a.faultString.isEmpty());
    QVERIFY(!a.rows);
    QCOMPARE(countRows(QStringLiteral("select Id from KornstatUserQuery")), before);
}

void TestKornstatProviders::refusedRequests_data()
{
    QTest::addColumn<QByteArray>("soapAction");
    QTest::addColumn<QByteArray>("body");
    const QByteArray action = QByteArray("\"") + Soap::kSoapAction + "\"";
    // A request that would succeed. Rows built from it alter one thing each, so the refusal can be
    // traced to that change.
    const QByteArray good =
        getRecords(QStringLiteral("dsprvdrMyOptions"), QStringLiteral("select * from KornstatUserQuery"));
    QTest::newRow("wrong action") << QByteArray("\"urn:other#Op\"") << good;
    QTest::newRow("malformed xml") << action << QByteArray("<SOAP-ENV:Envelope><unclosed>");
    QTest::newRow("not soap") << action << QByteArray("<a/>");
    // The declaration goes in front of the envelope. The start of `good` is cut off first, since
    // an XML document may have only one XML declaration, at its very beginning.
    QTest::newRow("dtd") << action
                         << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"boom\">]>") +
                                good.mid(good.indexOf("<SOAP-ENV:Envelope"));
    // Blanks after the root element are still well-formed XML, which leaves the size as the only
    // fault.
    QTest::newRow("oversized") << action << good + QByteArray(300 * 1024, ' ');
    QTest::newRow("other namespace") << action
                                     << Soap::buildRequest(QStringLiteral("EchoString"), {},
                                                           QStringLiteral("urn:someone-else"));
    QTest::newRow("unknown operation") << action << Soap::buildRequest(QStringLiteral("SAS_Execute"), {});
    // The parameter has the right name but holds a text that is no number.
    QTest::newRow("echo without integer")
        << action
        << Soap::buildRequest(
               QStringLiteral("EchoInteger"),
               {Soap::Parameter::string(QStringLiteral("aInputInteger"), QStringLiteral("x"))});
    // The operation and provider are valid; the Delta cannot be decoded.
    QTest::newRow("bad base64") << action
                                << Soap::buildRequest(
                                       QStringLiteral("SAS_ApplyUpdates"),
                                       {Soap::Parameter::string(QStringLiteral("ProviderName"),
                                                                QStringLiteral("dspvdrMatchingOptions")),
                                        Soap::Parameter::string(QStringLiteral("Delta"),
                                                                QStringLiteral("@@not base64@@"))});
    // One step further than the row before: the delta is passed through the usual helper, but its
    // XML breaks off in the middle of a tag.
    QTest::newRow("base64 of garbage")
        << action
        << applyUpdates(QStringLiteral("dspvdrMatchingOptions"), QByteArray("<DATAPACKET><ROWDATA><ROW"));
    QByteArray badParams = good;
    badParams.replace("<Params", "<Params><x>1</x></Params><Ignored");
    QTest::newRow("params not arrays") << action << badParams;
}

void TestKornstatProviders::refusedRequests()
{
    QFETCH(QByteArray, soapAction);
    QFETCH(QByteArray, body);
    // Calls handle directly because the SOAPAction is part of the test data; the `call` helper
    // takes only a body.
    const KornstatSoapDispatcher::Reply r = m_dispatcher->handle(soapAction, "text/xml", body);
    QCOMPARE(r.status, 500);
    const Answer a = interpret(r.status, r.body);
    QVERIFY(a.message.isFault());
    QCOMPARE(a.message.fault->code, QStringLiteral("SOAP-ENV:Client"));
}

void TestKornstatProviders::refusedInserts_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QByteArray>("delta");
    // Accepted as it stands when sent to dspvdrMatchingOptions, so each row below is refused for
    // the one thing it changes.
    const auto request = farmRequest(3, QStringLiteral("2023"));
    // Same valid delta, but this provider and the next only read.
    QTest::newRow("read provider") << "dsprvdrMyOptions" << insertDelta(request);
    QTest::newRow("results provider") << "dsprvdrPercentileResults" << insertDelta(request);
    // Works on a copy, so that a column set for one row does not carry over into the next.
    auto with = [&](const char *column, const QVariant &value) {
        auto r = request;
        r[QString::fromLatin1(column)] = value;
        return insertDelta(r);
    };
    // Filename, Id and DoneTime are real columns, but the store fills them in: Id on insert, the
    // other two when a report is run. A client may not set them.
    QTest::newRow("Filename") << "dspvdrMatchingOptions" << with("Filename", QStringLiteral("1.pdf"));
    QTest::newRow("Id") << "dspvdrMatchingOptions" << with("Id", 7);
    QTest::newRow("DoneTime") << "dspvdrMatchingOptions" << with("DoneTime", QDateTime::currentDateTimeUtc());

    // A column that is not in the table.
    FieldDefs defs = {FieldDef(QStringLiteral("IP"), FieldType::String, 50),
                      FieldDef(QStringLiteral("IsAdmin"), FieldType::Integer)};
    RowStore foreign(defs);
    // IP is a column of the table and IsAdmin is not, so one unknown column is enough to refuse
    // the row.
    foreign.addRow({QStringLiteral("1"), 1}, RowStatus::Inserted);
    QTest::newRow("unknown column") << "dspvdrMatchingOptions" << DataPacketXml::writeDelta(foreign);

    // A modified and a deleted row: the providers only insert.
    RowStore changed(KornstatTables::userQueryFields());
    // Values go by position in userQueryFields(); the ones not set here stay null.
    std::vector<QVariant> row(KornstatTables::userQueryFields().size());
    row[0] = 1;
    row[4] = QStringLiteral("1");
    // The row has to enter as Unmodified first. Only then does updateRow turn it into a
    // modification in the delta; a row added as Inserted would be sent as an insert.
    const int id = changed.appendLoggedRow(row, RowStatus::Unmodified);
    row[4] = QStringLiteral("2");
    changed.updateRow(id, row);
    QTest::newRow("modify") << "dspvdrMatchingOptions" << DataPacketXml::writeDelta(changed);
    RowStore deleted(KornstatTables::userQueryFields());
    // Deleting a row that was logged as Unmodified is what puts a deletion into the delta.
    deleted.deleteRow(deleted.appendLoggedRow(row, RowStatus::Unmodified));
    QTest::newRow("delete") << "dspvdrMatchingOptions" << DataPacketXml::writeDelta(deleted);
}

void TestKornstatProviders::refusedInserts()
{
    QFETCH(QString, provider);
    QFETCH(QByteArray, delta);
    const int before = countRows(QStringLiteral("select Id from KornstatUserQuery"));
    const Answer a = call(*m_dispatcher, applyUpdates(provider, delta));
    // A delta that breaks the rules gets a fault for the whole request, unlike the row error in
    // the next test, which is answered with 200.
    QCOMPARE(a.status, 500);
    QVERIFY(a.message.isFault());
    QCOMPARE(countRows(QStringLiteral("select Id from KornstatUserQuery")), before);
}

void TestKornstatProviders::rejectedRowIsAReconcileErrorAndStoresNothing()
{
    const int before = countRows(QStringLiteral("select Id from KornstatUserQuery"));
    const Answer a =
        call(*m_dispatcher,
             applyUpdates(
                 QStringLiteral("dspvdrMatchingOptions"),
                 insertDelta(farmRequest(2, QStringLiteral("2023"),
                                         {{QStringLiteral("FarmType"), QString(51, QLatin1Char('1'))}}))));
    // The delta itself is well formed and only the value is at fault: 51 characters in FarmType.
    // So the call succeeds, and the error is reported for the row through ErrorCount and the
    // returned packet.
    QCOMPARE(a.status, 200);
    QCOMPARE(a.message.value(QStringLiteral("ErrorCount"))->toInt().value(), 1);
    QVERIFY(a.rows);
    QCOMPARE(a.rows->liveCount(), 1);
    QVERIFY(cell(*a.rows, 0, QStringLiteral("ERROR_MESSAGE")).toString().contains(QLatin1String("FarmType")));
    // The rejected row comes back with its own values beside the message, so the client can match
    // it to the row it sent.
    QCOMPARE(cell(*a.rows, 0, QStringLiteral("IP")).toString(), QStringLiteral("123456"));
    QCOMPARE(countRows(QStringLiteral("select Id from KornstatUserQuery")), before);
}

void TestKornstatProviders::triggerWritesLinesAndFilename()
{
    const qint64 id = storeRequest(*m_store, farmRequest(2, QStringLiteral("2021, 2022, 2023")));
    QVERIFY(id > 0);
    QString error;
    QCOMPARE(m_store->runReport(id, &error), KornstatStore::TriggerResult::Done);

    const QString sql =
        QStringLiteral("select * from ThermoChartResults where ReportID = %1 order by LineNumber").arg(id);
    // The statement does not use the ReportID parameter sent along with a null value; a parameter
    // too many is no error, while a missing one is.
    Answer a = call(*m_dispatcher, getRecords(QStringLiteral("dsprvdrPercentileResults"), sql,
                                              {{QStringLiteral("ReportID"), QVariant()}}));
    QVERIFY2(a.faultString.isEmpty(), qPrintable(a.faultString));
    // Enterprise 4 and report type 2, the same pair the stored request carries.
    const DemoData::ReportDef *report = DemoData::findReport(4, 2);
    QCOMPARE(a.rows->liveCount(), int(report->lines.size()));
    QCOMPARE(int(a.rows->fieldDefs().size()), 41);
    for (int i = 0; i < a.rows->liveCount(); ++i) {
        const auto &line = report->lines[i];
        // The rows were read in order of LineNumber and are compared by index, so the report
        // definition has to list its lines in ascending order too.
        QCOMPARE(cell(*a.rows, i, QStringLiteral("LineNumber")).toInt(), line.lineNumber);
        QCOMPARE(cell(*a.rows, i, QStringLiteral("LineVariableCode")).toInt(), line.variableCode);
        QCOMPARE(cell(*a.rows, i, QStringLiteral("LineTitle")).toString(), line.description);
        QCOMPARE(cell(*a.rows, i, QStringLiteral("DecimalPoints")).toInt(), line.decimals);
        // No farm's own values are expected for this request, only those of the group.
        QVERIFY(cell(*a.rows, i, QStringLiteral("FarmValue")).isNull());
        QVERIFY(cell(*a.rows, i, QStringLiteral("FarmDecile")).isNull());
        QVERIFY(cell(*a.rows, i, QStringLiteral("GroupCount")).toInt() >= 10);
        const double r1 = cell(*a.rows, i, QStringLiteral("RightValue01")).toDouble();
        const double r9 = cell(*a.rows, i, QStringLiteral("RightValue09")).toDouble();
        // With sortAscending set the values have to fall from RightValue01 to RightValue09,
        // otherwise they have to rise. Equal values fail in both cases, so the demo data must
        // spread within every line.
        QVERIFY(line.sortAscending ? r1 > r9 : r1 < r9);
    }
    // The row is finished: Filename "<Id>.pdf", times and status set.
    a = call(*m_dispatcher,
             getRecords(QStringLiteral("dsprvdrMyOptions"),
                        QStringLiteral("select * from KornstatUserQuery where Id = %1").arg(id)));
    QCOMPARE(cell(*a.rows, 0, QStringLiteral("Filename")).toString(), QStringLiteral("%1.pdf").arg(id));
    QCOMPARE(cell(*a.rows, 0, QStringLiteral("RunComplete")).toInt(), 1);
    QCOMPARE(cell(*a.rows, 0, QStringLiteral("PossibleError")).toInt(), 0);
    QVERIFY(cell(*a.rows, 0, QStringLiteral("DoneTime")).toDateTime().isValid());

    // Running it again replaces the lines with the same lines.
    QCOMPARE(m_store->runReport(id, &error), KornstatStore::TriggerResult::Done);
    // A second run that only added its lines would give twice this number.
    QCOMPARE(countRows(sql), int(report->lines.size()));
}

void TestKornstatProviders::triggerEdgeCases()
{
    QString error;
    // An Id without a request is told apart from a request without data: the latter still gives
    // Done, as shown next.
    QCOMPARE(m_store->runReport(999999, &error), KornstatStore::TriggerResult::NotFound);

    // The tiny group: one "No Data" line, and still a finished request.
    QString tiny;
    // `tiny` stays empty if no group is marked, and the last one wins if several are.
    for (const auto &g : DemoData::groups())
        if (g.tiny)
            tiny = g.organizationId;
    qint64 id =
        storeRequest(*m_store, farmRequest(3, QStringLiteral("2022"), {{QStringLiteral("GroupName"), tiny}}));
    QCOMPARE(m_store->runReport(id, &error), KornstatStore::TriggerResult::Done);
    Answer a =
        call(*m_dispatcher,
             getRecords(QStringLiteral("dsprvdrPercentileResults"),
                        QStringLiteral("select * from ThermoChartResults where ReportID = %1").arg(id)));
    // An empty result is one row, not none, so a reader can tell it from a report that has not
    // been written yet.
    QCOMPARE(a.rows->liveCount(), 1);
    QCOMPARE(cell(*a.rows, 0, QStringLiteral("LineTitle")).toString(), QStringLiteral("No Data"));
    QVERIFY(cell(*a.rows, 0, QStringLiteral("GroupValue")).isNull());

    // An unknown report: "No Data", PossibleError 1, and never a finished match.
    id = storeRequest(*m_store, farmRequest(77, QStringLiteral("2022")));
    // Done says that the request was processed, not that it has a report. The failure shows in
    // PossibleError and in the Filename that stays null.
    QCOMPARE(m_store->runReport(id, &error), KornstatStore::TriggerResult::Done);
    a = call(*m_dispatcher,
             getRecords(QStringLiteral("dsprvdrMyOptions"),
                        QStringLiteral("select * from KornstatUserQuery where Id = %1").arg(id)));
    QCOMPARE(cell(*a.rows, 0, QStringLiteral("PossibleError")).toInt(), 1);
    QVERIFY(cell(*a.rows, 0, QStringLiteral("Filename")).isNull());
    QCOMPARE(countRows(QStringLiteral("select * from ThermoChartResults where ReportID = %1").arg(id)), 1);

    // Crop and livestock requests use their enterprise's report.
    id = storeRequest(
        *m_store, farmRequest(0, QStringLiteral("2021, 2022, 2023"),
                              {{QStringLiteral("Enterprise"), 5}, {QStringLiteral("CropHistCode"), 125}}));
    // With Enterprise 5 the line count has to be that of the crop report, found under (5, 0).
    QCOMPARE(m_store->runReport(id, &error), KornstatStore::TriggerResult::Done);
    QCOMPARE(countRows(QStringLiteral("select * from ThermoChartResults where ReportID = %1").arg(id)),
             int(DemoData::findReport(5, 0)->lines.size()));
    id = storeRequest(
        *m_store, farmRequest(0, QStringLiteral("2021, 2022, 2023"),
                              {{QStringLiteral("Enterprise"), 6}, {QStringLiteral("LvstHistCode"), 101}}));
    QCOMPARE(m_store->runReport(id, &error), KornstatStore::TriggerResult::Done);
    // The request carries livestock code 101, while the expected report is looked up under 2420:
    // the two codes need not be equal for the report to be found.
    QCOMPARE(countRows(QStringLiteral("select * from ThermoChartResults where ReportID = %1").arg(id)),
             int(DemoData::findReport(6, 0, 2420)->lines.size()));
    // A contract grower's request gets the contract growers' report (its
    // contract income line among them) over the kind's contract growers.
    id = storeRequest(*m_store, farmRequest(0, QStringLiteral("2021, 2022, 2023"),
                                            {{QStringLiteral("Enterprise"), 6},
                                             {QStringLiteral("LvstHistCode"), 2020},
                                             {QStringLiteral("LvstContractCode"), 1}}));
    QCOMPARE(m_store->runReport(id, &error), KornstatStore::TriggerResult::Done);
    const DemoData::ReportDef *contractee = DemoData::findReport(6, 0, 2020, 1);
    // Checks the pointer before its first use. The code 2021 also shows that contract code 1 leads
    // to a report of its own, not to one numbered 2020 like the kind asked for.
    QVERIFY(contractee && contractee->reportCode == 2021);
    QCOMPARE(countRows(QStringLiteral("select * from ThermoChartResults where ReportID = %1").arg(id)),
             int(contractee->lines.size()));
    QCOMPARE(countRows(QStringLiteral("select * from ThermoChartResults where ReportID = %1 and "
                                      "LineVariableCode = 55010 and GroupCount >= 10")
                           .arg(id)),
             1);
}

void TestKornstatProviders::pollNeverSeesHalfAReport()
{
    const qint64 id = storeRequest(*m_store, farmRequest(2, QStringLiteral("2019, 2020, 2021, 2022, 2023")));
    const int full = int(DemoData::findReport(4, 2)->lines.size());
    // Written by the writer thread and read by this one, hence atomic.
    std::atomic<bool> stop{false};
    // Replaces the same report 15 times, so the polling below meets the moments between removing
    // the old lines and writing the new ones.
    std::thread writer([&] {
        QString error;
        for (int i = 0; i < 15; ++i)
            m_store->runReport(id, &error);
        stop = true;
    });
    int polls = 0, bad = 0;
    const QString sql = QStringLiteral("select * from ThermoChartResults where ReportID = %1").arg(id);
    while (!stop) {
        const int n = countRows(sql);
        // Zero is right before the first run has committed, and the full count after it. Anything
        // else is half a report or, as -1, a failed read.
        if (n != 0 && n != full)
            ++bad;
        ++polls;
    }
    // Joined before any check: a failing QCOMPARE returns at once, and destroying a thread that is
    // still joinable ends the program. That is also why bad polls are counted in the loop and not
    // checked there.
    writer.join();
    QCOMPARE(bad, 0);
    // Without a single poll, zero bad ones would prove nothing.
    QVERIFY(polls > 0);
    // The final count also shows that the repeated runs left one set of lines behind.
    QCOMPARE(countRows(sql), full);
}

QTEST_GUILESS_MAIN(TestKornstatProviders)
#include "tst_kornstatproviders.moc"
