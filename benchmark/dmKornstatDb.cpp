/*
 * Stores report requests with the Kornstat SOAP service, finds the id given to them, triggers the
 * report run and fetches its result lines. Storing a request notes its time stamp, and the
 * read-back uses that stamp together with the machine number to find the new row, so it has to
 * come second. Either step can set the current report id, which then decides what the result fetch
 * asks for. Service calls share one link, whose address comes from the settings file. The result
 * lines stay cached until the id changes, the data set is closed or the last answer was empty.
 */
#include "dmKornstatDb.h"

#include "Clock.h"
#include "DataPacketXml.h"
#include "FieldDef.h"
#include "LaunchKornstat.h"
#include "Messenger.h"
#include "NetworkSoapTransport.h"
#include "SystemIdentity.h"
#include "frmReconcileError.h"
#include "myKornstatProgramVars.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>

namespace {

// A service call may run for a while on a busy server; the wait for the
// report itself is the wait dialog's business, not this one's.
constexpr int kCallTimeoutMs = 120000;
// Three tries have two pauses between them, so a row that never shows up costs 10 seconds of sleep
// on top of the calls.
constexpr int kReadBackAttempts = 3;
constexpr std::chrono::milliseconds kReadBackWait{5000};
// Used both for the bounds in the query and for the check on the rows that come back; the two have
// to agree, or rows would be fetched that cannot match or missed that could.
constexpr qint64 kReadBackWindowMs = 2000;

// The first name is spelled with a different prefix from the other two. They go to the service as
// they stand, so making them alike would change which provider is asked for.
const QString kMatchingProvider = QStringLiteral("dspvdrMatchingOptions");
const QString kMyOptionsProvider = QStringLiteral("dsprvdrMyOptions");
const QString kResultsProvider = QStringLiteral("dsprvdrPercentileResults");

// Request rows carry wall-clock times without a zone, as the packets do.
QDateTime wallClock(const QDateTime &local)
{
    // Keeps the clock reading and changes only the zone: 14:05 local becomes 14:05 UTC, not the
    // converted instant. Two stamps treated this way can be subtracted without a zone offset
    // getting in.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

// Builds the name for both the placeholder in the query text and the entry in the parameter list,
// so the two cannot drift apart.
QString paramName(const char *column)
{
    return QStringLiteral("p") + QString::fromLatin1(column);
}

std::unique_ptr<ClientDataSet> makeDataSet(const char *name)
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->setObjectName(QString::fromLatin1(name));
    return ds;
}

} // namespace

// A transport passed in is used but not owned, so it must outlive this object; without one, a
// network transport is created here. m_ownTransport is built on m_network and m_link refers to
// m_ownTransport, so the class has to declare these members in that order, which is the order they
// are initialised in.
TdmKornstatDb::TdmKornstatDb(QObject *parent, SoapTransport *transport, QString iniPath)
    : QObject(parent), m_network(transport ? nullptr : std::make_unique<QNetworkAccessManager>()),
      m_ownTransport(transport ? nullptr
                               : std::make_unique<NetworkSoapTransport>(*m_network, kCallTimeoutMs)),
      m_link(transport ? *transport : *m_ownTransport),
      m_cdsMatchingOptions(makeDataSet("cdsMatchingOptions")), m_cdsMyOptions(makeDataSet("cdsMyOptions")),
      m_cdsPercRankResults(makeDataSet("cdsPercRankResults")),
      m_cdsTestDataDef(makeDataSet("cdsTestDataDef")), m_iniPath(std::move(iniPath))
{
    setObjectName(QStringLiteral("dmKornstatDb"));
    m_machineId = QString::number(SystemIdentity::machineNumber(QByteArray(kMachinePurpose)));

    m_cdsPercRankResults->setFieldDefs(ThermoChartResultsFieldDefs());
    // A null that still has the type int, so the parameter exists with its type before the first
    // fetch fills it in.
    m_cdsPercRankResults->params().setValue(QStringLiteral("ReportID"), QVariant(QMetaType(QMetaType::Int)));
    // Whoever closes the result lines makes the next fetch ask the service again.
    connect(m_cdsPercRankResults.get(), &ClientDataSet::changed, this, [this](ClientDataSet::Change change) {
        if (change == ClientDataSet::Change::Layout && !m_cdsPercRankResults->isActive())
            m_tryResultsAgain = true;
    });
    m_cdsTestDataDef->setFieldDefs(ThermoChartResultsFieldDefs());

    m_reconcile = [](ClientDataSet &dataSet, UpdateKind kind, ReconcileError &error) {
        return ShowReconcileError(dataSet, kind, error);
    };
    m_launcher = [this](const QUrl &url) { defaultLaunch(url); };
}

// Waits for the triggers one after another, up to 5 seconds each, so two stuck ones can hold up
// the shutdown for 10. Threads that have already freed themselves show up as null pointers and are
// skipped.
TdmKornstatDb::~TdmKornstatDb()
{
    // Triggers still in flight are told to give up; the service keeps
    // running the report either way.
    for (const QPointer<TLaunchKornstat> &launch : std::as_const(m_launches)) {
        if (launch) {
            launch->requestInterruption();
            launch->wait(5000);
        }
    }
}

// The path is settled on the first call and kept: one given to the constructor wins, then the
// running program's settings, then default settings. Later changes to those settings do not move
// the file.
IniFile &TdmKornstatDb::AppIniFile()
{
    if (!m_appIniFile) {
        QString path = m_iniPath;
        if (path.isEmpty()) {
            // Always the file in the common data folder, also for a network installation.
            if (myKornstatProgramVars && myKornstatProgramVars->Settings()) {
                const auto *s = myKornstatProgramVars->Settings();
                path = s->CommonAppDir() + s->LocalINIFileName();
            } else {
                const TmyKornstatProgramSettings s;
                path = s.CommonAppDir() + s.LocalINIFileName();
            }
        }
        m_appIniFile = std::make_unique<IniFile>(path);
    }
    return *m_appIniFile;
}

bool TdmKornstatDb::ServerIsConnected() const
{
    return m_connected;
}

// Answers false, after showing a message, only when the service cannot be reached; other service
// errors leave as exceptions. Either way m_connected stays false, since it is set only after the
// echo came back unchanged.
bool TdmKornstatDb::LogIntoServer()
{
    const QString server = serverUrlFromSettings();
    m_connected = false;
    m_link.setUrl(QUrl(server));
    // Opening a SOAP connection sends nothing; one real call tells whether
    // the service is there at all.
    const QString probe = QStringLiteral("myKornstat");
    try {
        const QString echoed = m_link.EchoString(probe);
        if (echoed != probe)
            throw KornstatServiceError(tr("The service at %1 did not echo the log-in text.").arg(server),
                                       false);
    } catch (const KornstatServiceError &e) {
        if (!e.unreachable())
            throw;
        qWarning() << "Kornstat log-in:" << e.message();
        // The address and the transport's cause tell a wrong setting from a
        // server that is down or a certificate that is not trusted.
        Messenger::current().error(tr("A connection with Kornstat could not be established") +
                                   QStringLiteral("\n\n") + tr("Kornstat at %1: %2").arg(server, e.cause()));
        return false;
    }
    m_connected = true;
    return true;
}

// Joins one equality term per option column. A text column T, a matchAsZero column Z and a number
// column N holding 7 give "(T = :pT) AND (Z = 0) AND (N = 7)". Text never enters the SQL itself,
// so quotes in a value cannot break the statement; numbers pass through toInt first.
QString TdmKornstatDb::matchingQueryText(const TThermoOptRec &rec)
{
    QStringList terms;
    for (const ThermoOptColumn &c : ThermoOptColumns()) {
        const QString column = QString::fromLatin1(c.column);
        QString operand;
        if (ThermoOptColumnIsText(c))
            operand = QLatin1Char(':') + paramName(c.column);
        else if (c.matchAsZero)
            operand = QStringLiteral("0");
        else
            operand = QString::number(ThermoOptColumnValue(rec, c).toInt());
        terms << QStringLiteral("(%1 = %2)").arg(column, operand);
    }
    return QStringLiteral("Select * from KornstatUserQuery where ") + terms.join(QStringLiteral(" AND "));
}

// Has to pick its columns by the same test as matchingQueryText, or a placeholder would be left
// without a value.
ParamList TdmKornstatDb::matchingQueryParams(const TThermoOptRec &rec)
{
    ParamList params;
    for (const ThermoOptColumn &c : ThermoOptColumns()) {
        if (ThermoOptColumnIsText(c))
            params.setValue(paramName(c.column), ThermoOptColumnValue(rec, c).toString());
    }
    return params;
}

void TdmKornstatDb::openFromService(ClientDataSet &dataSet, const QString &provider,
                                    const QString &commandText, const ParamList &params)
{
    dataSet.close();
    dataSet.setCommandText(commandText);
    dataSet.params() = params;
    const QByteArray packet = link().GetRecords(provider, commandText, params);
    QString why;
    if (!DataPacketXml::read(dataSet, packet, &why))
        throw KornstatServiceError(tr("The service sent a data packet that cannot be read: %1").arg(why),
                                   false);
}

// Answers the id of a finished request with the same options, 0 when there is none but the new
// request was stored, or -1 when storing failed. With 0 the caller still lacks the new row's id,
// which GetCurrReportIDBackFromDB looks up.
int TdmKornstatDb::PutOptionsAndGetReportID(const TThermoOptRec &rTheOptions)
{
    const TThermoOptRec rec = applyLivestockCodeRule(rTheOptions);
    ClientDataSet &cds = *m_cdsMatchingOptions;
    int result = 0;
    try {
        openFromService(cds, kMatchingProvider, matchingQueryText(rec), matchingQueryParams(rec));
        // The first finished match in the service's order wins; rows without an id or not yet
        // finished are passed over.
        for (cds.first(); !cds.eof(); cds.next()) {
            const Field id = cds.fieldByName(QStringLiteral("Id"));
            if (!id.isNull() &&
                isFinishedRequest(cds.fieldByName(QStringLiteral("Filename")).value(), id.asInteger())) {
                result = id.asInteger();
                m_currentReportId = result;
                break;
            }
        }
        // Runs even when a finished match was found, so each request leaves a row of its own. It
        // needs the data set opened above, whose fields it fills.
        appendRequestRow(rec);
        if (!applyRequestRow())
            result = -1;
    } catch (const std::exception &e) {
        qWarning() << "Kornstat request not stored:" << e.what();
        result = -1;
    }
    // Lets pending events such as repaints run after the blocking work, while clicks and keys are
    // held back so that the user cannot start another request from inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    cds.close();
    return result;
}

void TdmKornstatDb::appendRequestRow(const TThermoOptRec &rec)
{
    ClientDataSet &cds = *m_cdsMatchingOptions;
    // Kept in a member because this stamp, with the machine number, is what the read-back
    // recognises the row by; a second call to the clock there would give a different time.
    m_currentReportTime = wallClock(Clock::current().now());
    const auto set = [&cds](const QString &column, const QVariant &value) {
        cds.fieldByName(column).setValue(value);
    };
    cds.append();
    set(QStringLiteral("RecDate"), m_currentReportTime);
    set(QStringLiteral("UserName"), QStringLiteral("myKornstat"));
    set(QStringLiteral("IP"), m_machineId);
    set(QStringLiteral("PossibleError"), rec.PossibleError);
    set(QStringLiteral("RunComplete"), rec.RunComplete);
    set(QStringLiteral("StartTime"), QVariant());
    set(QStringLiteral("DoneTime"), QVariant());
    set(QStringLiteral("Filename"), QVariant());
    // Unlike the match, the stored row keeps the record's panel values.
    for (const ThermoOptColumn &c : ThermoOptColumns())
        set(QString::fromLatin1(c.column), ThermoOptColumnValue(rec, c));
    set(QStringLiteral("QueryDesc"), rec.QueryDesc);
    // Posting moves the row into the change log, which is what applyRequestRow sends.
    cds.post();
}

bool TdmKornstatDb::applyRequestRow()
{
    ClientDataSet &cds = *m_cdsMatchingOptions;
    int errors = 0;
    const QByteArray errorPacket =
        link().ApplyUpdates(kMatchingProvider, DataPacketXml::writeDelta(*cds.store()), 0, &errors);
    if (errors <= 0) {
        // Accepts the inserted row as unchanged data, so that a later delta would not send it
        // again.
        cds.mergeChangeLog();
        return true;
    }
    // The service refused the row: show why, and let the caller stop
    // instead of waiting for a row that does not exist.
    ReconcileError error;
    error.updateKind = UpdateKind::Insert;
    error.dataSetName = cds.objectName();
    error.context = QStringLiteral("INSERT KornstatUserQuery");
    error.message = tr("The service refused the request.");
    QString why;
    // An unreadable or empty error packet leaves the general message in place. Looking at the
    // first row is enough, because only one row was sent.
    if (const auto store = DataPacketXml::read(errorPacket, &why); store && !store->order().empty()) {
        const int row = store->order().front();
        const int messageField = FieldTypes::indexOf(store->fieldDefs(), QStringLiteral("ERROR_MESSAGE"));
        const int codeField = FieldTypes::indexOf(store->fieldDefs(), QStringLiteral("ERROR_CODE"));
        if (messageField >= 0 && !store->cell(row, messageField).toString().isEmpty())
            error.message = store->cell(row, messageField).toString();
        if (codeField >= 0)
            error.errorCode = store->cell(row, codeField).toInt();
    }
    // The refused row is still the current one, so its values can be listed as the new ones; an
    // insert has no old values to show.
    for (int i = 0; i < cds.fieldCount(); ++i) {
        ReconcileField f;
        f.name = cds.fieldDefs()[size_t(i)].name;
        f.type = cds.fieldDefs()[size_t(i)].type;
        f.newValue = cds.value(i);
        f.hasNewValue = true;
        error.fields.append(f);
    }
    // The handler only informs: whatever it answers, the request counts as not stored.
    if (m_reconcile)
        m_reconcile(cds, UpdateKind::Insert, error);
    return false;
}

int TdmKornstatDb::scanForCurrentRow()
{
    ClientDataSet &cds = *m_cdsMyOptions;
    for (cds.first(); !cds.eof(); cds.next()) {
        const QDateTime stamp = cds.fieldByName(QStringLiteral("RecDate")).asDateTime();
        const Field id = cds.fieldByName(QStringLiteral("Id"));
        if (!stamp.isValid() || id.isNull())
            continue;
        // Whole milliseconds: a day-fraction difference can make 2 s look like 1.999.
        const qint64 ms = wallClock(stamp).toMSecsSinceEpoch() - m_currentReportTime.toMSecsSinceEpoch();
        if (qAbs(ms) < kReadBackWindowMs)
            return id.asInteger();
    }
    return -1;
}

QString TdmKornstatDb::readBackQueryText()
{
    // The machine number is a value like any other: it travels as a parameter.
    // The stamps bound the answer to the rows the window can match, instead
    // of every request this machine ever made; stamps are stored as
    // fixed-width ISO text, so the text comparison is the time comparison.
    return QStringLiteral("Select * from KornstatUserQuery where IP = :pIP and RecDate > :pFrom and "
                          "RecDate < :pTo order by RecDate desc");
}

// A request at 10:00:05 gives the bounds 10:00:03 and 10:00:07. Both are excluded by the query,
// just as scanForCurrentRow excludes a difference of exactly 2000 ms.
ParamList TdmKornstatDb::readBackQueryParams(const QString &machineId, const QDateTime &requestTime)
{
    return ParamList{
        {QStringLiteral("pIP"), machineId},
        {QStringLiteral("pFrom"), FieldTypes::isoDateTimeText(requestTime.addMSecs(-kReadBackWindowMs))},
        {QStringLiteral("pTo"), FieldTypes::isoDateTimeText(requestTime.addMSecs(kReadBackWindowMs))}};
}

// Relies on the stamp set by PutOptionsAndGetReportID. Only an answer without a matching row is
// tried again; an exception ends the search at once with -1. The current report id changes only
// when a row was found.
int TdmKornstatDb::GetCurrReportIDBackFromDB()
{
    ClientDataSet &cds = *m_cdsMyOptions;
    int result = -1;
    const QString sql = readBackQueryText();
    const ParamList params = readBackQueryParams(m_machineId, m_currentReportTime);
    try {
        for (int attempt = 0; attempt < kReadBackAttempts && result < 0; ++attempt) {
            if (attempt > 0) {
                cds.close();
                Clock::current().sleep(kReadBackWait);
            }
            openFromService(cds, kMyOptionsProvider, sql, params);
            result = scanForCurrentRow();
        }
        if (result >= 0)
            m_currentReportId = result;
    } catch (const std::exception &e) {
        qWarning() << "Kornstat read-back failed:" << e.what();
        result = -1;
    }
    cds.close();
    return result;
}

// The id is appended directly to the setting, with no separator added: a prefix ending in "id="
// and report 42 end in "id=42". The setting therefore has to end exactly where the number belongs.
QUrl TdmKornstatDb::reportTriggerUrl(int ReportID)
{
    const QString prefix = AppIniFile()
                               .readString(QStringLiteral("KORNSTAT"), QStringLiteral("ReportURL"),
                                           QString::fromLatin1(kDefaultReportURL))
                               .trimmed();
    return QUrl(prefix + QString::number(ReportID));
}

void TdmKornstatDb::LaunchKornstatReport(int ReportID)
{
    const QUrl url = reportTriggerUrl(ReportID);
    if (m_launcher)
        m_launcher(url);
}

void TdmKornstatDb::defaultLaunch(const QUrl &url)
{
    // Fire and forget: the thread frees itself when its one POST is done.
    auto *launch = new TLaunchKornstat(url);
    // Pointers to threads that have freed themselves have become null; dropping them here keeps
    // the list from growing with each report.
    m_launches.removeAll(nullptr);
    m_launches.append(launch);
    launch->Start();
}

// Answers the cached lines only while the data set is open, no retry is pending and they belong to
// the current report; going from report 41 to 42 fetches anew. The data set stays owned by this
// object, so callers must not delete it.
ClientDataSet *TdmKornstatDb::GetReportResults()
{
    ClientDataSet &cds = *m_cdsPercRankResults;
    if (!cds.isActive())
        m_tryResultsAgain = true;
    if (!m_tryResultsAgain && m_percRankResultsId == m_currentReportId)
        return &cds;

    cds.close();
    cds.params().setValue(QStringLiteral("ReportID"), m_currentReportId);
    const QString sql =
        QStringLiteral("select * from ThermoChartResults where ReportID = :ReportID order by LineNumber");
    cds.setCommandText(sql);
    const QByteArray packet = link().GetRecords(kResultsProvider, sql, cds.params());
    QString why;
    // Read into a separate store first, so that the data set stays closed if the packet turns out
    // to be unusable, and the next call then asks again.
    const auto fetched = DataPacketXml::read(packet, &why);
    if (!fetched)
        throw KornstatServiceError(tr("The service sent a data packet that cannot be read: %1").arg(why),
                                   false);

    // The result lines keep their fixed fields whatever order the packet
    // has; a packet that lacks one of them cannot be used.
    const FieldDefs defs = ThermoChartResultsFieldDefs();
    // Holds, for each fixed field, its column in the packet: if the first fixed field is the
    // packet's sixth column, source[0] is 5. Extra columns in the packet are never looked up and
    // so drop out.
    std::vector<int> source;
    for (const FieldDef &def : defs) {
        const int at = FieldTypes::indexOf(fetched->fieldDefs(), def.name);
        if (at < 0)
            throw DataSetError(tr("Field '%1' not found").arg(def.name));
        source.push_back(at);
    }
    auto store = std::make_shared<RowStore>(defs);
    for (const int row : fetched->order()) {
        if (!fetched->isLive(row))
            continue;
        QVariant *cells = store->appendBlankRow();
        for (size_t i = 0; i < defs.size(); ++i)
            FieldTypes::convert(fetched->cell(row, source[i]), defs[i].type, &cells[i]);
    }
    store->touch();
    cds.attachStore(std::move(store));

    // Has to come after the close above, whose change signal can raise this flag. An empty answer
    // keeps it raised, so lines that arrive later are picked up by the next call.
    m_tryResultsAgain = cds.isEmpty();
    if (!m_tryResultsAgain)
        m_percRankResultsId = m_currentReportId;
    return &cds;
}

QString TdmKornstatDb::serverUrlFromSettings()
{
    return AppIniFile()
        .readString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"),
                    QString::fromLatin1(kDefaultServer))
        .trimmed();
}

// Fills in the address only while it is empty, so a changed server setting takes effect at the
// next LogIntoServer, which sets it every time.
KornstatServiceLink &TdmKornstatDb::link()
{
    // Calls before a log-in go to the configured service as well.
    if (m_link.url().isEmpty())
        m_link.setUrl(QUrl(serverUrlFromSettings()));
    return m_link;
}

QString TdmKornstatDb::EchoString(const QString &aInputString)
{
    return link().EchoString(aInputString);
}

int TdmKornstatDb::EchoInteger(int aInputInteger)
{
    return link().EchoInteger(aInputInteger);
}
