#pragma once

#include "ClientDataSet.h"
#include "IniFile.h"
#include "KornstatServiceLink.h"
#include "ThermoOptRec.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class TLaunchKornstat;

// The program's only client of the benchmark service: logs in, stores a
// request (after looking for an earlier finished one with the same
// options), reads back the identifier the service gave it, starts the
// report and fetches its result lines. GUI thread only.
class TdmKornstatDb : public QObject
{
    Q_OBJECT
public:
    // Chooses the service module on the service's side; it never travels.
    static constexpr char kServerIdentification[] = "MainSDM - {7A8228BE-A695-4DD8-918A-5F9F0F5B2694}";
    static constexpr char kInterfaceGuid[] = "{7A8228BE-A695-4DD8-918A-5F9F0F5B2694}";
    static constexpr char kParentInterfaceGuid[] = "{C99F4735-D6D2-495C-8CA2-E53E5A439E61}";
    // Built-in addresses; the settings file names the real ones. The default
    // host is reserved and never resolves, so an unconfigured installation
    // sends nothing anywhere.
    static constexpr char kDefaultServer[] = "https://kornstat.invalid/mykornstatisapi.dll/soap/ISOAPdmMain";
    static constexpr char kDefaultReportURL[] = "https://kornstat.invalid/Korn.dll/generate?RecId=";
    // The purpose the request's machine number is derived for.
    static constexpr char kMachinePurpose[] = "myKornstat request machine";

    using ReconcileHandler = std::function<ReconcileAction(ClientDataSet &, UpdateKind, ReconcileError &)>;
    using ReportLauncher = std::function<void(const QUrl &url)>;

    // transport: nullptr for the network; otherwise not owned and must
    // outlive the module (tests pass a fake). iniPath: empty for
    // myKornstat.INI in the common application-data folder.
    explicit TdmKornstatDb(QObject *parent = nullptr, SoapTransport *transport = nullptr,
                           QString iniPath = {});
    ~TdmKornstatDb() override;

    const QString &MyMachineID() const { return m_machineId; }
    int CurrentReportId() const { return m_currentReportId; }
    const QDateTime &CurrentReportTime() const { return m_currentReportTime; }
    IniFile &AppIniFile();

    bool ServerIsConnected() const;
    bool LogIntoServer();
    int PutOptionsAndGetReportID(const TThermoOptRec &rTheOptions);
    int GetCurrReportIDBackFromDB();
    void LaunchKornstatReport(int ReportID);
    // The result lines of the current request, by LineNumber; may be empty.
    // Throws KornstatServiceError (or DataSetError) on failure.
    ClientDataSet *GetReportResults();
    ClientDataSet *ReportResults() { return GetReportResults(); }
    void SetCurrentReportID(int iReportID) { m_currentReportId = iReportID; }

    QString EchoString(const QString &aInputString);
    int EchoInteger(int aInputInteger);

    // Fills cdsTestData with 30 result lines of one sample farm report.
    void LoadTestData();
    ClientDataSet *cdsTestData() const { return m_cdsTestData.get(); }

    ClientDataSet *cdsMatchingOptions() const { return m_cdsMatchingOptions.get(); }
    ClientDataSet *cdsMyOptions() const { return m_cdsMyOptions.get(); }
    ClientDataSet *cdsPercRankResults() const { return m_cdsPercRankResults.get(); }
    ClientDataSet *cdsTestDataDef() const { return m_cdsTestDataDef.get(); }

    // DefaultServer of section LOGIN, trimmed.
    QString serverUrlFromSettings();
    // The trigger URL for a request: ReportURL (trimmed) + the identifier.
    QUrl reportTriggerUrl(int ReportID);
    // The matching query: numbers as decimals, texts as parameters
    // :p<column> whose values matchingQueryParams gives.
    static QString matchingQueryText(const TThermoOptRec &rec);
    static ParamList matchingQueryParams(const TThermoOptRec &rec);
    // The read-back query: this machine's rows whose stamp lies within the
    // read-back window around `requestTime`, newest first.
    static QString readBackQueryText();
    static ParamList readBackQueryParams(const QString &machineId, const QDateTime &requestTime);

    // Seams for tests and for the GUI.
    void setReconcileHandler(ReconcileHandler handler) { m_reconcile = std::move(handler); }
    void setReportLauncher(ReportLauncher launcher) { m_launcher = std::move(launcher); }
    void setMachineID(const QString &machineId) { m_machineId = machineId; }

private:
    void openFromService(ClientDataSet &dataSet, const QString &provider, const QString &commandText,
                         const ParamList &params);
    void appendRequestRow(const TThermoOptRec &rec);
    bool applyRequestRow();
    int scanForCurrentRow();
    void defaultLaunch(const QUrl &url);
    KornstatServiceLink &link();

    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<SoapTransport> m_ownTransport;
    KornstatServiceLink m_link;
    bool m_connected = false;

    std::unique_ptr<ClientDataSet> m_cdsMatchingOptions;
    std::unique_ptr<ClientDataSet> m_cdsMyOptions;
    std::unique_ptr<ClientDataSet> m_cdsPercRankResults;
    std::unique_ptr<ClientDataSet> m_cdsTestDataDef;
    std::unique_ptr<ClientDataSet> m_cdsTestData;

    QString m_machineId;
    int m_currentReportId = 0;
    QDateTime m_currentReportTime;
    int m_percRankResultsId = 0;
    bool m_tryResultsAgain = true;
    QString m_iniPath;
    std::unique_ptr<IniFile> m_appIniFile;

    ReconcileHandler m_reconcile;
    ReportLauncher m_launcher;
    QList<QPointer<TLaunchKornstat>> m_launches;
};
