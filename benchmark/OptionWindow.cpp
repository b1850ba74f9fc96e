/*
 * Carries an option dialog from its filled lists to a finished comparison. Execute prepares, shows
 * and runs, and the steps that differ between windows are virtual calls into the subclass. m_dest
 * links the halves: Preview and Print set it through choose before accepting, reject puts it back
 * to rdNone, and runChosenReport takes rdNone to mean no run. A subclass has to call setUpFrame
 * once its form exists, since the page and button handlers read m_frame and m_location.
 */
#include "OptionWindow.h"

#include "OptionPages.h"
#include "TlProgramVars.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

OptionWindow::OptionWindow(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                           TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo, int helpContext,
                           int characteristicsHelpContext)
    : QDialog(AOwner), m_farmerName(sFarmerName), m_tilloraHdb(dmFarmInfo), m_kornstatInfo(dmKornstatInfo),
      m_optionInfo(dmOptionInfo), m_helpContext(helpContext),
      m_characteristicsHelpContext(characteristicsHelpContext)
{
    setProperty("helpContext", m_helpContext);
    if (TlProgramVars)
        m_masterLists = TlProgramVars->MasterListsDB();
}

OptionWindow::~OptionWindow() = default;

void OptionWindow::setUpFrame(const Frame &frame, LocationPage *location)
{
    m_frame = frame;
    m_location = location;
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // The lambda reads m_frame rather than frame, because the caller's reference may be gone by
    // the time a row changes. Row -1, which the list reports when it has no current row, is
    // skipped.
    connect(frame.lstbxSelector, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            OptionPages::showEntry(m_frame.stkCharacteristics, row);
    });
    connect(frame.pages, &QTabWidget::currentChanged, this, &OptionWindow::onPageChanged);
    connect(frame.btnViewOutput, &QPushButton::clicked, this, &OptionWindow::btnViewOutputClick);
    connect(frame.btnPrintOutput, &QPushButton::clicked, this, &OptionWindow::btnPrintOutputClick);
    connect(frame.btnCancel, &QPushButton::clicked, this, &OptionWindow::btnCancelClick);
    connect(frame.btnDefault, &QPushButton::clicked, this, &OptionWindow::btnDefaultClick);
}

void OptionWindow::Execute()
{
    prepareDialog();
    // Reset after prepareDialog, so a destination set before Execute does not survive it; closing
    // the dialog without Preview or Print then runs nothing.
    m_dest = rdNone;
    if (!canShow()) {
        clearLists();
        return;
    }
    exec();
    // exec returns once the dialog is closed. The lists are emptied only after the run, so
    // runReport can still read them.
    runChosenReport();
    clearLists();
}

std::optional<OptionWindow::Outcome> OptionWindow::runChosenReport()
{
    if (m_dest == rdNone)
        return std::nullopt;
    return runReport();
}

OptionWindow::Outcome OptionWindow::runRoad(const std::function<ComparisonRequest()> &prepare,
                                            ComparisonRun::Hooks &hooks)
{
    ComparisonRun road({m_kornstatInfo, this});
    // A seam that was not set is not passed on, so the run keeps its own behaviour there.
    if (m_wait)
        road.setWaitForLines(m_wait);
    if (m_configure)
        road.setConfigureReport(m_configure);
    return road.run(prepare, hooks);
}

ComparisonRequest OptionWindow::request() const
{
    ComparisonRequest r;
    r.options = m_reportOpts;
    r.summary = m_summary;
    r.destination = m_dest;
    r.destFileName = m_destFileName;
    r.farmName = m_farmerName;
    return r;
}

void OptionWindow::setDestination(TReportDest dest, const QString &fileName)
{
    m_dest = dest;
    m_destFileName = fileName;
}

QString OptionWindow::optionMemoryPath() const
{
    return m_memoryPath.isEmpty() ? defaultMemoryPath() : m_memoryPath;
}

void OptionWindow::showSummary()
{
    if (!m_frame.reditCurrOpts)
        return;
    m_frame.reditCurrOpts->clear();
    m_frame.reditCurrOpts->setPlainText(m_summary.boxLines.join(QLatin1Char('\n')));
}

// ---- buttons -------------------------------------------------------------------

void OptionWindow::choose(TReportDest dest)
{
    if (!choicesComplete())
        return;
    m_dest = dest;
    accept();
}

void OptionWindow::btnViewOutputClick()
{
    choose(previewDestination());
}

void OptionWindow::btnPrintOutputClick()
{
    choose(rdPrinter);
}

void OptionWindow::btnCancelClick()
{
    reject();
}

void OptionWindow::reject()
{
    m_dest = rdNone;
    QDialog::reject();
}

void OptionWindow::btnDefaultClick()
{
    resetChoices();
    // The summary on the last page tells what a run would ask for.
    if (m_frame.pages && m_frame.pages->currentIndex() == RunReportPage)
        ScanReportOptions();
}

void OptionWindow::onPageChanged(int page)
{
    // Comes first: the refill can change the group, region and county lists, and ScanReportOptions
    // below has to describe them as they are afterwards.
    if (m_location)
        m_location->refreshDependentLists();
    setProperty("helpContext", page == CharacteristicsPage ? m_characteristicsHelpContext : m_helpContext);
    // A row is selected only while there is no current one; that fires currentRowChanged and so
    // shows the first list. Later visits keep the user's row.
    if (page == CharacteristicsPage && m_frame.lstbxSelector->currentRow() < 0)
        m_frame.lstbxSelector->setCurrentRow(0);
    if (page == KornstatLocationPage && m_frame.lstbxLocation->currentRow() < 0)
        m_frame.lstbxLocation->setCurrentRow(LocationPage::StatesRow);
    if (page == RunReportPage)
        ScanReportOptions();
}
