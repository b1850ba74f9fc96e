#include "FarmReportRun.h"

#include "ClientDataSet.h"
#include "FarmDataGathering.h"
#include "Field.h"
#include "KornstatText.h"
#include "Messenger.h"
#include "PlanOnAPageGathering.h"
#include "PlanOnAPageOutput.h"
#include "ThermoGrid.h"
#include "dmKornstatDb.h"
#include "frmCallKornstat.h"
#include "frmPDFThermoComparePc.h"
#include "frmPleaseWait.h"

#include <QDate>
#include <QDebug>
#include <QWidget>

namespace {

// Takes the please-wait window down one level however the run ends, or at
// once (down, not merely behind) before the first message of the run: a
// modal box over a window that cannot repaint leaves a blank square on
// screen.
class PleaseWaitLevel
{
public:
    PleaseWaitLevel() { ShowPleaseWait(); }
    ~PleaseWaitLevel()
    {
        if (m_up)
            HidePleaseWait(false);
    }
    PleaseWaitLevel(const PleaseWaitLevel &) = delete;
    PleaseWaitLevel &operator=(const PleaseWaitLevel &) = delete;

    void takeDown()
    {
        if (!m_up)
            return;
        m_up = false;
        HidePleaseWait(true);
    }

private:
    bool m_up = true;
};

// Every box the run shows, also from the service client and the wait
// dialog, passes here first and finds the please-wait window gone.
class MessengerClearingPleaseWait final : public Messenger
{
public:
    MessengerClearingPleaseWait(Messenger &target, PleaseWaitLevel &pleaseWait)
        : m_target(target), m_pleaseWait(pleaseWait)
    {}
    Button show(const Message &message) override
    {
        m_pleaseWait.takeDown();
        return m_target.show(message);
    }

private:
    Messenger &m_target;
    PleaseWaitLevel &m_pleaseWait;
};

bool waitWithDialog(TdmKornstatDb &kornstat)
{
    TfrmCallKornstat wait(nullptr, &kornstat);
    return wait.Execute();
}

} // namespace

FarmReportRun::FarmReportRun(Sources sources) : m_sources(sources), m_wait(waitWithDialog)
{}

QString FarmReportRun::loginFailedMessage()
{
    return KornstatText::tr("Unable to log into Kornstat");
}

QString FarmReportRun::timingIssueMessage()
{
    return KornstatText::tr("There was a server/timing issue creating your report.");
}

QString FarmReportRun::notEnoughDataMessage()
{
    return KornstatText::tr("Kornstat did not have enough data for the options you selected.");
}

QString FarmReportRun::storeFailedMessage()
{
    return KornstatText::tr("Unable to send your request to Kornstat.");
}

QString FarmReportRun::noYearEndAnalysisMessage()
{
    return KornstatText::tr("This farm file holds no year-end analysis to compare with Kornstat. "
                            "Complete a year-end analysis for the farm first.");
}

QString FarmReportRun::serviceErrorMessage(const QString &server, const QString &cause)
{
    return KornstatText::tr("Kornstat at %1 could not complete your request:\n%2").arg(server, cause);
}

QString FarmReportRun::noFarmDataMessage(int year)
{
    return KornstatText::tr("No farm data was found for %1.").arg(year);
}

FarmReportRun::Outcome FarmReportRun::run(const std::function<FarmReportRequest()> &prepare)
{
    m_reportResult = -1;
    m_printCancelled = false;
    PleaseWaitLevel pleaseWait;
    MessengerClearingPleaseWait messenger(Messenger::current(), pleaseWait);
    const MessengerScope messengerScope(messenger);
    const FarmReportRequest request = prepare();
    return runSteps(request);
}

FarmReportRun::Outcome FarmReportRun::runSteps(const FarmReportRequest &request)
{
    const int reportCode = request.options.ReportType;
    const bool plan = reportCode == FarmData::kPlanOnAPageReport;

    const int year = request.options.FarmYrToCompare;
    if (year <= 0) {
        // No year to compare means no analysis in the file; a request for
        // year 0 would only come back empty.
        Messenger::current().warning(noYearEndAnalysisMessage());
        return Outcome::NoFarmYear;
    }
    if (!m_sources.masterLists || !m_sources.history || !m_sources.kornstat) {
        qWarning() << "Farm report: no master lists, farm file or service client to work with";
        return Outcome::GatherFailed;
    }
    const FarmData::GatherResult gathered =
        FarmData::GatherFarmerData(*m_sources.masterLists, *m_sources.history, reportCode, year);
    if (!gathered.ok()) {
        qWarning() << "Farm report: the farm's values were not gathered:" << gathered.detail;
        if (gathered.failure == FarmData::GatherResult::Failure::NoFarmRow)
            Messenger::current().information(noFarmDataMessage(year));
        return Outcome::GatherFailed;
    }
    std::optional<PlanOnAPageGathering> planData;
    if (plan) {
        planData.emplace(PlanOnAPageGathering::fromGathered(gathered.data, year));
        if (planData->failure() != PlanOnAPageGathering::Failure::None) {
            // Too many lines or not one analysis of the year: say which,
            // rather than end without a word.
            Messenger::current().information(planData->failureMessage());
            return Outcome::PlanNotFilled;
        }
    }

    TdmKornstatDb &kornstat = *m_sources.kornstat;
    ClientDataSet *lines = nullptr;
    try {
        if (const std::optional<Outcome> ended = fetchLines(request, lines))
            return *ended;
    } catch (const std::exception &e) {
        // An answer with an HTTP error, a SOAP fault or a packet that cannot
        // be used is the service's failure, not the program's: say which
        // server and why, and end the run.
        const auto *serviceError = dynamic_cast<const KornstatServiceError *>(&e);
        const QString cause = serviceError ? serviceError->message() : QString::fromLocal8Bit(e.what());
        qWarning() << "Farm report: the service failed:" << cause;
        Messenger::current().error(serviceErrorMessage(kornstat.serverUrlFromSettings(), cause));
        return Outcome::ServiceFailed;
    }

    if (planData) {
        planData->mergeGroupValues(*lines);
        return reportPlan(request, planData->data());
    }
    FarmData::MergeFarmerData(*lines, gathered.data.vars, gathered.data.farmRow,
                              gathered.data.valueColumnOffset);
    return report(request, *lines);
}

std::optional<FarmReportRun::Outcome> FarmReportRun::fetchLines(const FarmReportRequest &request,
                                                                ClientDataSet *&lines)
{
    TdmKornstatDb &kornstat = *m_sources.kornstat;
    if (!kornstat.ServerIsConnected() && !kornstat.LogIntoServer()) {
        Messenger::current().error(loginFailedMessage());
        return Outcome::LoginFailed;
    }

    const int earlier = kornstat.PutOptionsAndGetReportID(request.options);
    if (earlier < 0) {
        Messenger::current().error(storeFailedMessage());
        return Outcome::StoreFailed;
    }
    if (earlier == 0) {
        const int id = kornstat.GetCurrReportIDBackFromDB();
        if (id < 0) {
            Messenger::current().error(timingIssueMessage());
            return Outcome::ReadBackFailed;
        }
        kornstat.LaunchKornstatReport(id);
        if (!m_wait(kornstat))
            return Outcome::WaitEnded;
    }

    lines = kornstat.GetReportResults();
    if (!lines || !lines->isActive() || lines->isEmpty())
        return Outcome::NoLines;
    lines->first();
    if (lines->fieldByName(QStringLiteral("LineTitle")).asString() == QLatin1String(kNoDataLineTitle)) {
        Messenger::current().information(notEnoughDataMessage());
        return Outcome::NoData;
    }

    return std::nullopt;
}

FarmReportRun::Outcome FarmReportRun::report(const FarmReportRequest &request, ClientDataSet &lines)
{
    TDataForThermoGrid grid;
    QString error;
    const bool filled = FillThermoGridFromResults(lines, grid, &error);
    lines.first();
    if (!filled) {
        Messenger::current().error(error);
        return Outcome::TooManyLines;
    }
    TfrmPDFThermoComparePc thermo(m_sources.reportOwner);
    if (m_configure)
        m_configure(thermo);
    m_reportResult = thermo.Execute(false, request.summary.reportDescLine, QString(), QString(), QString(),
                                    request.summary.farmInfoLine, request.summary.allOptions,
                                    request.destFileName, request.destination, nullptr, &grid);
    m_printCancelled = thermo.PrintCancelled();
    return Outcome::Reported;
}

FarmReportRun::Outcome FarmReportRun::reportPlan(const FarmReportRequest &request,
                                                 const PlanOnAPageData &plan)
{
    // The viewer belongs to the main window, the option window's owner.
    auto *optionWindow = qobject_cast<QWidget *>(m_sources.reportOwner);
    QWidget *mainWindow =
        optionWindow && optionWindow->parentWidget() ? optionWindow->parentWidget()->window() : optionWindow;
    PlanOnAPageOutput output(mainWindow);
    output.setConfigureViewer(m_configureViewer);
    const PlanOnAPageContext context{request.farmName, request.summary.allOptions, QDate::currentDate()};
    const PlanOnAPageOutput::Result result =
        output.run(plan, context, request.destination, request.destFileName);
    if (result == PlanOnAPageOutput::Result::WriteFailed || result == PlanOnAPageOutput::Result::SaveFailed)
        return Outcome::PlanNotWritten;
    return Outcome::Reported;
}
