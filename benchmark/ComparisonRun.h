#pragma once

#include "OptionsSummary.h"
#include "ThermoOptRec.h"
#include "ZephTypes.h"

#include <QString>

#include <functional>
#include <optional>

class ClientDataSet;
class QObject;
class TdmKornstatDb;
class TfrmPDFThermoComparePc;

// What an option window hands to a run: the encoded request, the texts of
// the report and where it goes.
struct ComparisonRequest
{
    TThermoOptRec options;
    ReportOptionsSummary summary;
    TReportDest destination = rdScreen;
    QString destFileName; // for the file destinations
    QString farmName;     // the one-page plan's header
};

// One run of a comparison after Preview or Print, the same for the farm,
// crop and livestock windows: the window's own gathering of the farm's
// values, log in, find or store the request, trigger it and wait, fetch the
// lines, "No Data", the window's merge of the farm's values and deciles,
// and the thermometer report. GUI thread only; the please-wait window is up
// for the whole run and down again when it ends, however it ends.
class ComparisonRun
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

    // What differs between the windows' runs.
    class Hooks
    {
    public:
        virtual ~Hooks() = default;
        // Before the service is asked: the window's own checks and the
        // gathering of the farm's values. An outcome ends the run (the hook
        // has said what it had to say).
        virtual std::optional<Outcome> gather(const ComparisonRequest &request) = 0;
        // Writes the farm's values and deciles into the result lines.
        virtual void merge(ClientDataSet &lines) = 0;
        // A report of the window's own instead of the thermometer, after the
        // merge; nothing means the thermometer.
        virtual std::optional<Outcome> reportOwn(const ComparisonRequest & /*request*/)
        {
            return std::nullopt;
        }
    };

    struct Sources
    {
        TdmKornstatDb *kornstat = nullptr;
        QObject *reportOwner = nullptr; // owns the report window
    };

    // Waits until the triggered request's lines are there; true when they
    // arrived. The default is the modal wait dialog.
    using WaitForLines = std::function<bool(TdmKornstatDb &)>;
    // Last say over the report window before it runs (tests, previews).
    using ConfigureReport = std::function<void(TfrmPDFThermoComparePc &)>;

    explicit ComparisonRun(Sources sources);

    void setWaitForLines(WaitForLines wait) { m_wait = std::move(wait); }
    void setConfigureReport(ConfigureReport configure) { m_configure = std::move(configure); }

    // prepare encodes and remembers the window's choices (it runs with the
    // please-wait window already up, before anything else).
    Outcome run(const std::function<ComparisonRequest()> &prepare, Hooks &hooks);

    // The report window's answer of the last run (page count for a stream,
    // else -1).
    int reportResult() const { return m_reportResult; }
    bool printCancelled() const { return m_printCancelled; }

    static QString loginFailedMessage();
    static QString timingIssueMessage();
    static QString notEnoughDataMessage();
    // The farm's own figures could not be read, so nothing was asked.
    static QString farmFiguresMissingMessage();
    // Says so to the user (the cause, for the log only, goes to the log) and
    // gives the outcome a gather hook returns then.
    static Outcome farmFiguresMissing(const QString &cause);
    static QString storeFailedMessage();
    static QString serviceErrorMessage(const QString &server, const QString &cause);

private:
    Outcome runSteps(const ComparisonRequest &request, Hooks &hooks);
    // Log-in to fetched lines; nothing when the lines are there to report.
    // Service failures come out as exceptions.
    std::optional<Outcome> fetchLines(const ComparisonRequest &request, ClientDataSet *&lines);
    Outcome report(const ComparisonRequest &request, ClientDataSet &lines);

    Sources m_sources;
    WaitForLines m_wait;
    ConfigureReport m_configure;
    int m_reportResult = -1;
    bool m_printCancelled = false;
};
