/*
 * Drives the farm option window from code, where order matters: master lists and memory path go in
 * before prepareDialog, explicit choices after it so that they have the last word, and the results
 * are copied out before clearLists.
 */
#include "FarmReportHeadless.h"

#include "frmCallKornstat.h"
#include "frmSummFarmOpt.h"

#include <QTimer>

HeadlessFarmReportResult FarmReportHeadless::run(const HeadlessFarmReport &job)
{
    HeadlessFarmReportResult result;
    TfrmSummFarmOpt window(nullptr, job.farmerName, job.history, job.kornstat, job.options);
    if (job.masterLists)
        window.setMasterLists(job.masterLists);
    if (!job.memoryPath.isEmpty())
        window.setOptionMemoryPath(job.memoryPath);
    window.prepareDialog();
    if (job.choices)
        window.restoreChoices(*job.choices);

    // The callback holds result by reference; window is declared later and so destroyed first.
    const int tick = job.waitTickMs;
    window.setWaitForLines([&result, tick](TdmKornstatDb &kornstat) {
        ++result.waits;
        TfrmCallKornstat wait(nullptr, &kornstat);
        wait.Timer1()->setInterval(tick);
        return wait.Execute();
    });
    window.setDestination(rdPDFFile, job.pdfFile);
    result.outcome = window.runChosenReport();
    result.request = window.reportOpts();
    result.summary = window.summary();
    window.clearLists();
    return result;
}
