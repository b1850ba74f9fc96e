#pragma once

#include "ComparisonRun.h"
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

// What the farm window hands to a run.
using FarmReportRequest = ComparisonRequest;

// One run of a farm comparison after Preview or Print: the comparison road
// (ComparisonRun) with the farm's own checks, its gathering of the farm's
// values from the farm file and its positional merge; for the one-page plan,
// the group values merged into the plan's lines, the plan written and shown
// in the PDF viewer.
class FarmReportRun
{
public:
    using Outcome = ComparisonRun::Outcome;

    struct Sources
    {
        TdmMSTFileClient *masterLists = nullptr;
        TdmHdbClient *history = nullptr;
        TdmKornstatDb *kornstat = nullptr;
        QObject *reportOwner = nullptr; // owns the report window; its owner owns the plan's viewer
    };

    using WaitForLines = ComparisonRun::WaitForLines;
    using ConfigureReport = ComparisonRun::ConfigureReport;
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

    static QString loginFailedMessage() { return ComparisonRun::loginFailedMessage(); }
    static QString timingIssueMessage() { return ComparisonRun::timingIssueMessage(); }
    static QString notEnoughDataMessage() { return ComparisonRun::notEnoughDataMessage(); }
    static QString storeFailedMessage() { return ComparisonRun::storeFailedMessage(); }
    static QString noFarmDataMessage(int year);
    static QString noYearEndAnalysisMessage();
    static QString serviceErrorMessage(const QString &server, const QString &cause)
    {
        return ComparisonRun::serviceErrorMessage(server, cause);
    }

private:
    Sources m_sources;
    WaitForLines m_wait;
    ConfigureReport m_configure;
    ConfigureViewer m_configureViewer;
    int m_reportResult = -1;
    bool m_printCancelled = false;
};
