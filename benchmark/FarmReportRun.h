#pragma once

#include "OptionsSummary.h"
#include "ThermoOptRec.h"
#include "ZephTypes.h"

#include <QString>

#include <functional>
#include <optional>

class ClientDataSet;
class QObject;
class TdmHdbClient;
class TdmKornstatDb;
class TdmMSTFileClient;
class TfrmPDFThermoComparePc;

// What the farm window hands to a run: the encoded request, the texts of
// the report and where it goes.
struct FarmReportRequest
{
    TThermoOptRec options;
    FarmOptionsSummary summary;
    TReportDest destination = rdScreen;
    QString destFileName; // for the file destinations
};

// One run of a farm comparison after Preview or Print: gather the farm's
// own values, log in, find or store the request, trigger it and wait, fetch
// the lines, merge the farm's value and decile into them and hand them to
// the thermometer report. GUI thread only; the please-wait window is up for
// the whole run and down again when it ends, however it ends.
class FarmReportRun
{
public:
    enum class Outcome {
        Reported,         // the report went to its destination
        PlanNotAvailable, // report 29 is not part of this program
        GatherFailed,     // no variables, a bad variable or no farm row
        LoginFailed,
        StoreFailed,    // the request could not be stored (-1)
        ReadBackFailed, // the stored request's identifier did not come back
        WaitEnded,      // the wait was cancelled or abandoned
        NoLines,        // the service answered no lines
        NoData,         // the group was too small
        TooManyLines,   // more lines than the report holds
        NoFarmYear,     // the farm file holds no year-end analysis
        ServiceFailed,  // the service answered with an error or a fault
    };

    struct Sources
    {
        TdmMSTFileClient *masterLists = nullptr;
        TdmHdbClient *history = nullptr;
        TdmKornstatDb *kornstat = nullptr;
        QObject *reportOwner = nullptr; // owns the report window
    };

    // Waits until the triggered request's lines are there; true when they
    // arrived. The default is the modal wait dialog.
    using WaitForLines = std::function<bool(TdmKornstatDb &)>;
    // Last say over the report window before it runs (tests, previews).
    using ConfigureReport = std::function<void(TfrmPDFThermoComparePc &)>;

    explicit FarmReportRun(Sources sources);

    void setWaitForLines(WaitForLines wait) { m_wait = std::move(wait); }
    void setConfigureReport(ConfigureReport configure) { m_configure = std::move(configure); }

    // prepare encodes and remembers the window's choices (it runs with the
    // please-wait window already up, before anything else).
    Outcome run(const std::function<FarmReportRequest()> &prepare);

    // The report window's answer of the last run (page count for a stream,
    // else -1).
    int reportResult() const { return m_reportResult; }
    bool printCancelled() const { return m_printCancelled; }

    static QString planNotAvailableMessage();
    static QString loginFailedMessage();
    static QString timingIssueMessage();
    static QString notEnoughDataMessage();
    static QString storeFailedMessage();
    static QString noFarmDataMessage(int year);
    static QString noYearEndAnalysisMessage();
    static QString serviceErrorMessage(const QString &server, const QString &cause);

private:
    Outcome runSteps(const FarmReportRequest &request);
    // Log-in to fetched lines; nothing when the lines are there to report.
    // Service failures come out as exceptions.
    std::optional<Outcome> fetchLines(const FarmReportRequest &request, ClientDataSet *&lines);
    Outcome report(const FarmReportRequest &request, ClientDataSet &lines);

    Sources m_sources;
    WaitForLines m_wait;
    ConfigureReport m_configure;
    int m_reportResult = -1;
    bool m_printCancelled = false;
};
