#include "FarmReportRun.h"

#include "ClientDataSet.h"
#include "FarmDataGathering.h"
#include "Field.h"
#include "KornstatText.h"
#include "Messenger.h"
#include "ThermoGrid.h"
#include "dmKornstatDb.h"
#include "frmCallKornstat.h"
#include "frmPDFThermoComparePc.h"
#include "frmPleaseWait.h"

#include <QDebug>

namespace {

// Takes the please-wait window down one level however the run ends.
class PleaseWaitLevel
{
public:
    PleaseWaitLevel() { ShowPleaseWait(); }
    ~PleaseWaitLevel() { HidePleaseWait(false); }
    PleaseWaitLevel(const PleaseWaitLevel &) = delete;
    PleaseWaitLevel &operator=(const PleaseWaitLevel &) = delete;
};

bool waitWithDialog(TdmKornstatDb &kornstat)
{
    TfrmCallKornstat wait(nullptr, &kornstat);
    return wait.Execute();
}

} // namespace

FarmReportRun::FarmReportRun(Sources sources) : m_sources(sources), m_wait(waitWithDialog)
{}

QString FarmReportRun::planNotAvailableMessage()
{
    return KornstatText::tr("The plan on a page report is not available in this version of myKornstat.");
}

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

QString FarmReportRun::noFarmDataMessage(int year)
{
    return KornstatText::tr("No farm data was found for %1.").arg(year);
}

FarmReportRun::Outcome FarmReportRun::run(const std::function<FarmReportRequest()> &prepare)
{
    m_reportResult = -1;
    m_printCancelled = false;
    const PleaseWaitLevel pleaseWait;
    const FarmReportRequest request = prepare();
    return runSteps(request);
}

FarmReportRun::Outcome FarmReportRun::runSteps(const FarmReportRequest &request)
{
    const int reportCode = request.options.ReportType;
    if (reportCode == FarmData::kPlanOnAPageReport) {
        // The plan needs its own report engine, which this program does not
        // have; better no report than a thermometer that pretends to be one.
        Messenger::current().information(planNotAvailableMessage());
        return Outcome::PlanNotAvailable;
    }

    const int year = request.options.FarmYrToCompare;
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

    ClientDataSet *lines = kornstat.GetReportResults();
    if (!lines || !lines->isActive() || lines->isEmpty())
        return Outcome::NoLines;
    lines->first();
    if (lines->fieldByName(QStringLiteral("LineTitle")).asString() == QLatin1String(kNoDataLineTitle)) {
        Messenger::current().information(notEnoughDataMessage());
        return Outcome::NoData;
    }

    FarmData::MergeFarmerData(*lines, gathered.data.vars, gathered.data.farmRow,
                              gathered.data.valueColumnOffset);
    return report(request, *lines);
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
