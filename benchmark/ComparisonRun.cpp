/*
 * Runs one comparison from the prepared request to the finished report, and tells the caller
 * through an Outcome how it ended. The caller's hooks gather the farm's figures, merge them into
 * the lines the service returned, and may put a report of their own in place of the thermometer
 * report. Each step either returns an Outcome, which ends the run, or an empty optional, which
 * lets the next step go on. The please-wait window is up from the start of the run and comes down
 * at the first message or, failing that, when the run ends.
 */
#include "ComparisonRun.h"

#include "ClientDataSet.h"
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

// Takes the please-wait window down one level however the run ends, or at
// once (down, not merely behind) before the first message of the run: a
// modal box over a window that cannot repaint leaves a blank square on
// screen.
class PleaseWaitLevel
{
public:
    PleaseWaitLevel() { ShowPleaseWait(); }
    // Hides only a level that is still up; after takeDown() a second hide would take away a level
    // this object does not own.
    ~PleaseWaitLevel()
    {
        if (m_up)
            HidePleaseWait(false);
    }
    PleaseWaitLevel(const PleaseWaitLevel &) = delete;
    PleaseWaitLevel &operator=(const PleaseWaitLevel &) = delete;

    // Works once; later messages of the same run find m_up false, and nothing here raises the
    // window again.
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

// The default for m_wait: false from the dialog ends the run as WaitEnded, without fetching
// results.
bool waitWithDialog(TdmKornstatDb &kornstat)
{
    TfrmCallKornstat wait(nullptr, &kornstat);
    return wait.Execute();
}

} // namespace

ComparisonRun::ComparisonRun(Sources sources) : m_sources(sources), m_wait(waitWithDialog)
{}

QString ComparisonRun::loginFailedMessage()
{
    return KornstatText::tr("Unable to log into Kornstat");
}

QString ComparisonRun::timingIssueMessage()
{
    return KornstatText::tr("There was a server/timing issue creating your report.");
}

QString ComparisonRun::farmFiguresMissingMessage()
{
    return KornstatText::tr("Your figures for this comparison could not be read from the farm file, so no "
                            "report was made.");
}

// The cause goes to the log only; the user sees the general text.
ComparisonRun::Outcome ComparisonRun::farmFiguresMissing(const QString &cause)
{
    qWarning().noquote() << cause;
    Messenger::current().warning(farmFiguresMissingMessage());
    return Outcome::GatherFailed;
}

QString ComparisonRun::notEnoughDataMessage()
{
    return KornstatText::tr("Kornstat did not have enough data for the options you selected.");
}

QString ComparisonRun::storeFailedMessage()
{
    return KornstatText::tr("Unable to send your request to Kornstat.");
}

QString ComparisonRun::serviceErrorMessage(const QString &server, const QString &cause)
{
    return KornstatText::tr("Kornstat at %1 could not complete your request:\n%2").arg(server, cause);
}

ComparisonRun::Outcome ComparisonRun::run(const std::function<ComparisonRequest()> &prepare, Hooks &hooks)
{
    // Cleared first so that a run ending before the report does not leave the figures of an
    // earlier one; -1 then means that no report was executed.
    m_reportResult = -1;
    m_printCancelled = false;
    PleaseWaitLevel pleaseWait;
    // The current messenger is taken as the target before the scope puts this one in its place;
    // the other way round it would forward to itself. The three locals are destroyed in reverse,
    // so the scope ends while the messenger and the wait level it relies on still exist.
    MessengerClearingPleaseWait messenger(Messenger::current(), pleaseWait);
    const MessengerScope messengerScope(messenger);
    const ComparisonRequest request = prepare();
    return runSteps(request, hooks);
}

ComparisonRun::Outcome ComparisonRun::runSteps(const ComparisonRequest &request, Hooks &hooks)
{
    if (const std::optional<Outcome> ended = hooks.gather(request))
        return *ended;
    if (!m_sources.kornstat) {
        qWarning() << "Comparison: no service client to work with";
        return Outcome::GatherFailed;
    }

    TdmKornstatDb &kornstat = *m_sources.kornstat;
    ClientDataSet *lines = nullptr;
    // Only the service steps are guarded; an exception from a hook or from the report goes on to
    // the caller.
    try {
        if (const std::optional<Outcome> ended = fetchLines(request, lines))
            return *ended;
    } catch (const std::exception &e) {
        // An answer with an HTTP error, a SOAP fault or a packet that cannot
        // be used is the service's failure, not the program's: say which
        // server and why, and end the run.
        const auto *serviceError = dynamic_cast<const KornstatServiceError *>(&e);
        const QString cause = serviceError ? serviceError->message() : QString::fromLocal8Bit(e.what());
        qWarning() << "Comparison: the service failed:" << cause;
        Messenger::current().error(serviceErrorMessage(kornstat.serverUrlFromSettings(), cause));
        return Outcome::ServiceFailed;
    }

    // The lines are not null here, since fetchLines() returns an empty optional only after
    // checking them. The merge may move the cursor, hence the return to the first line.
    hooks.merge(*lines);
    lines->first();
    if (const std::optional<Outcome> own = hooks.reportOwn(request))
        return *own;
    return report(request, *lines);
}

// On an empty result, lines points to the data set obtained from the service client; nothing here
// frees it.
std::optional<ComparisonRun::Outcome> ComparisonRun::fetchLines(const ComparisonRequest &request,
                                                                ClientDataSet *&lines)
{
    TdmKornstatDb &kornstat = *m_sources.kornstat;
    if (!kornstat.ServerIsConnected() && !kornstat.LogIntoServer()) {
        Messenger::current().error(loginFailedMessage());
        return Outcome::LoginFailed;
    }

    // Negative means the options could not be stored, zero that a new report must be launched and
    // waited for. A positive answer, say 57, skips both and goes straight to the results.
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
    // These checks must precede the cursor move and the field access below. The run ends here
    // without a message, as it does when the wait ends.
    if (!lines || !lines->isActive() || lines->isEmpty())
        return Outcome::NoLines;
    lines->first();
    // The service reports too little data as an ordinary line with a special title, so the first
    // line is tested before any merging.
    if (lines->fieldByName(QStringLiteral("LineTitle")).asString() == QLatin1String(kNoDataLineTitle)) {
        Messenger::current().information(notEnoughDataMessage());
        return Outcome::NoData;
    }

    return std::nullopt;
}

ComparisonRun::Outcome ComparisonRun::report(const ComparisonRequest &request, ClientDataSet &lines)
{
    TDataForThermoGrid grid;
    QString error;
    const bool filled = FillThermoGridFromResults(lines, grid, &error);
    // The cursor goes back to the first line whether or not the fill succeeded.
    lines.first();
    if (!filled) {
        Messenger::current().error(error);
        return Outcome::TooManyLines;
    }
    TfrmPDFThermoComparePc thermo(m_sources.reportOwner);
    if (m_configure)
        m_configure(thermo);
    // The grid is a local passed by address, so it has to outlive this call. Reported is returned
    // even after a cancelled print; the result and the cancel flag are kept separately in the
    // members.
    m_reportResult = thermo.Execute(false, request.summary.reportDescLine, QString(), QString(), QString(),
                                    request.summary.farmInfoLine, request.summary.allOptions,
                                    request.destFileName, request.destination, nullptr, &grid);
    m_printCancelled = thermo.PrintCancelled();
    return Outcome::Reported;
}
