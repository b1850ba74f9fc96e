/*
 * Runs a farm comparison by handing the shared ComparisonRun three farm steps. The first gathers
 * the farm's values and keeps them in the hooks object, the second combines them with the
 * service's lines, and the third reports the one-page plan itself. Whether m_plan is set tells the
 * later steps which kind of report is running, so gathering has to come first. An empty answer
 * from a step leaves the rest to the shared run, while an outcome states how the run ended.
 */
#include "FarmReportRun.h"

#include "ClientDataSet.h"
#include "FarmDataGathering.h"
#include "KornstatText.h"
#include "Messenger.h"
#include "PlanOnAPageGathering.h"
#include "PlanOnAPageOutput.h"

#include <QDate>
#include <QDebug>
#include <QWidget>

namespace {

// The farm's part of the comparison road.
class FarmRunHooks final : public ComparisonRun::Hooks
{
public:
    FarmRunHooks(const FarmReportRun::Sources &sources, FarmReportRun::ConfigureViewer configureViewer)
        : m_sources(sources), m_configureViewer(std::move(configureViewer))
    {}

    std::optional<ComparisonRun::Outcome> gather(const ComparisonRequest &request) override
    {
        using Outcome = ComparisonRun::Outcome;
        const int reportCode = request.options.ReportType;
        const int year = request.options.FarmYrToCompare;
        if (year <= 0) {
            // No year to compare means no analysis in the file; a request
            // for year 0 would only come back empty.
            Messenger::current().warning(FarmReportRun::noYearEndAnalysisMessage());
            return Outcome::NoFarmYear;
        }
        // Each of these pointers is null by default in Sources. The first two are dereferenced
        // just below; the service client is not used in this method but is required along with
        // them.
        if (!m_sources.masterLists || !m_sources.history || !m_sources.kornstat) {
            qWarning() << "Farm report: no master lists, farm file or service client to work with";
            return Outcome::GatherFailed;
        }
        FarmData::GatherResult gathered =
            FarmData::GatherFarmerData(*m_sources.masterLists, *m_sources.history, reportCode, year);
        if (!gathered.ok()) {
            qWarning() << "Farm report: the farm's values were not gathered:" << gathered.detail;
            // A missing farm row is the one gathering failure the user is told of here; the others
            // leave only the log line, and all end as GatherFailed.
            if (gathered.failure == FarmData::GatherResult::Failure::NoFarmRow)
                Messenger::current().information(FarmReportRun::noFarmDataMessage(year));
            return Outcome::GatherFailed;
        }
        // The values move into a member because merge needs them after this method has returned;
        // from here on, gathered.data must not be read.
        m_gathered = std::move(gathered.data);
        if (reportCode == FarmData::kPlanOnAPageReport) {
            // m_plan is set before its failure is checked, so a set m_plan alone does not mean a
            // usable plan; the return below reports that.
            m_plan.emplace(PlanOnAPageGathering::fromGathered(m_gathered, year));
            if (m_plan->failure() != PlanOnAPageGathering::Failure::None) {
                // Too many lines or not one analysis of the year: say which,
                // rather than end without a word.
                Messenger::current().information(m_plan->failureMessage());
                return Outcome::PlanNotFilled;
            }
        }
        return std::nullopt;
    }

    void merge(ClientDataSet &lines) override
    {
        // The direction differs: the plan takes the group values out of the lines, whereas the
        // other reports get the farm's values merged into the lines.
        if (m_plan)
            m_plan->mergeGroupValues(lines);
        else
            FarmData::MergeFarmerData(lines, m_gathered.vars, m_gathered.farmRow,
                                      m_gathered.valueColumnOffset);
    }

    std::optional<ComparisonRun::Outcome> reportOwn(const ComparisonRequest &request) override
    {
        if (!m_plan)
            return std::nullopt;
        // The viewer belongs to the main window, the option window's owner.
        auto *optionWindow = qobject_cast<QWidget *>(m_sources.reportOwner);
        // With a parent, the parent's top-level window is taken; without one, the option window
        // itself. An owner that is no widget makes the cast null, and the output then gets a null
        // window.
        QWidget *mainWindow = optionWindow && optionWindow->parentWidget()
                                  ? optionWindow->parentWidget()->window()
                                  : optionWindow;
        PlanOnAPageOutput output(mainWindow);
        output.setConfigureViewer(m_configureViewer);
        const PlanOnAPageContext context{request.farmName, request.summary.allOptions, QDate::currentDate()};
        const PlanOnAPageOutput::Result result =
            output.run(m_plan->data(), context, request.destination, request.destFileName);
        // Only a failed write or save counts as PlanNotWritten; every other result of the output
        // ends as Reported.
        if (result == PlanOnAPageOutput::Result::WriteFailed ||
            result == PlanOnAPageOutput::Result::SaveFailed)
            return ComparisonRun::Outcome::PlanNotWritten;
        return ComparisonRun::Outcome::Reported;
    }

private:
    FarmReportRun::Sources m_sources;
    FarmReportRun::ConfigureViewer m_configureViewer;
    FarmData::GatheredFarmData m_gathered;
    std::optional<PlanOnAPageGathering> m_plan;
};

} // namespace

FarmReportRun::FarmReportRun(Sources sources) : m_sources(sources)
{}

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
    FarmRunHooks hooks(m_sources, m_configureViewer);
    const Outcome outcome = road.run(prepare, hooks);
    // The road ends with this call, so its answers are copied for the getters. If run throws, they
    // keep the values from before.
    m_reportResult = road.reportResult();
    m_printCancelled = road.printCancelled();
    return outcome;
}
