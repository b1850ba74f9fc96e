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
class TfrmPdfViewer;
struct PlanOnAPageData;

// What the farm window hands to a run: the encoded request, the texts of
// the report and where it goes.
struct FarmReportRequest
{
    TThermoOptRec options;
    FarmOptionsSummary summary;
    TReportDest destination = rdScreen;
    QString destFileName; // for the file destinations
    QString farmName;     // the one-page plan's header
};

// One run of a farm comparison after Preview or Print: gather the farm's
// own values, log in, find or store the request, trigger it and wait, fetch
// the lines, merge the farm's value and decile into them and hand them to
// the thermometer report; for the one-page plan, merge the group values into
// the plan's lines, write it and show it in the PDF viewer. GUI thread
// only; the please-wait window is up for the whole run and down again when
// it ends, however it ends.
class FarmReportRun
{
public:
    enum class Outcome {
        Reported,       // the report went to its destination
        GatherFailed,   // no variables, a bad variable or no farm row
        PlanNotFilled,  // the plan's lines or years do not fit it (a message said so)
        PlanNotWritten, // the plan's document could not be made or saved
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
        QObject *reportOwner = nullptr; // owns the report window; its owner owns the plan's viewer
    };

    // Waits until the triggered request's lines are there; true when they
    // arrived. The default is the modal wait dialog.
    using WaitForLines = std::function<bool(TdmKornstatDb &)>;
    // Last say over the report window before it runs (tests, previews).
    using ConfigureReport = std::function<void(TfrmPDFThermoComparePc &)>;
    // Last say over the plan's viewer before it is shown or prints.
    using ConfigureViewer = std::function<void(TfrmPdfViewer &)>;

    explicit FarmReportRun(Sources sources);

    void setWaitForLines(WaitForLines wait) { m_wait = std::move(wait); }
    void setConfigureReport(ConfigureReport configure) { m_configure = std::move(configure); }
    void setConfigureViewer(ConfigureViewer configure) { m_configureViewer = std::move(configure); }

    // prepare encodes and remembers the window's choices (it runs with the
    // please-wait window already up, before anything else).
    Outcome run(const std::function<FarmReportRequest()> &prepare);

    // The report window's answer of the last run (page count for a stream,
    // else -1).
    int reportResult() const { return m_reportResult; }
    bool printCancelled() const { return m_printCancelled; }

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
    Outcome reportPlan(const FarmReportRequest &request, const PlanOnAPageData &plan);

    Sources m_sources;
    WaitForLines m_wait;
    ConfigureReport m_configure;
    ConfigureViewer m_configureViewer;
    int m_reportResult = -1;
    bool m_printCancelled = false;
};
