#include "FarmReportRun.h"

#include "ClientDataSet.h"
#include "FarmDataGathering.h"
#include "KornstatText.h"
#include "Messenger.h"

#include <QDebug>

namespace {

// The farm's part of the comparison road.
class FarmRunHooks final : public ComparisonRun::Hooks
{
public:
    explicit FarmRunHooks(const FarmReportRun::Sources &sources) : m_sources(sources) {}

    std::optional<ComparisonRun::Outcome> gather(const ComparisonRequest &request) override
    {
        using Outcome = ComparisonRun::Outcome;
        const int reportCode = request.options.ReportType;
        if (reportCode == FarmData::kPlanOnAPageReport) {
            // The plan needs its own report engine, which this program does
            // not have; better no report than a thermometer that pretends to
            // be one.
            Messenger::current().information(FarmReportRun::planNotAvailableMessage());
            return Outcome::PlanNotAvailable;
        }

        const int year = request.options.FarmYrToCompare;
        if (year <= 0) {
            // No year to compare means no analysis in the file; a request
            // for year 0 would only come back empty.
            Messenger::current().warning(FarmReportRun::noYearEndAnalysisMessage());
            return Outcome::NoFarmYear;
        }
        if (!m_sources.masterLists || !m_sources.history || !m_sources.kornstat) {
            qWarning() << "Farm report: no master lists, farm file or service client to work with";
            return Outcome::GatherFailed;
        }
        FarmData::GatherResult gathered =
            FarmData::GatherFarmerData(*m_sources.masterLists, *m_sources.history, reportCode, year);
        if (!gathered.ok()) {
            qWarning() << "Farm report: the farm's values were not gathered:" << gathered.detail;
            if (gathered.failure == FarmData::GatherResult::Failure::NoFarmRow)
                Messenger::current().information(FarmReportRun::noFarmDataMessage(year));
            return Outcome::GatherFailed;
        }
        m_gathered = std::move(gathered.data);
        return std::nullopt;
    }

    void merge(ClientDataSet &lines) override
    {
        FarmData::MergeFarmerData(lines, m_gathered.vars, m_gathered.farmRow, m_gathered.valueColumnOffset);
    }

private:
    FarmReportRun::Sources m_sources;
    FarmData::GatheredFarmData m_gathered;
};

} // namespace

FarmReportRun::FarmReportRun(Sources sources) : m_sources(sources)
{}

QString FarmReportRun::planNotAvailableMessage()
{
    return KornstatText::tr("The plan on a page report is not available in this version of myKornstat.");
}

QString FarmReportRun::noYearEndAnalysisMessage()
{
    return KornstatText::tr("This farm file holds no year-end analysis to compare with Kornstat. "
                            "Complete a year-end analysis for the farm first.");
}

QString FarmReportRun::noFarmDataMessage(int year)
{
    return KornstatText::tr("No farm data was found for %1.").arg(year);
}

FarmReportRun::Outcome FarmReportRun::run(const std::function<FarmReportRequest()> &prepare)
{
    ComparisonRun road({m_sources.kornstat, m_sources.reportOwner});
    if (m_wait)
        road.setWaitForLines(m_wait);
    if (m_configure)
        road.setConfigureReport(m_configure);
    FarmRunHooks hooks(m_sources);
    const Outcome outcome = road.run(prepare, hooks);
    m_reportResult = road.reportResult();
    m_printCancelled = road.printCancelled();
    return outcome;
}
