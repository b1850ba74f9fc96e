/*
 * Runs the option window that compares a whole farm in one year with a group of farms. Preparing
 * the dialog shows the farm's history rows directly in the year box, fills the report, location
 * and characteristic lists, and then lays the remembered choices over them. m_controls gathers the
 * boxes and list models, and encoding, memory and summary work through it. A run makes its request
 * from those controls in a fixed order: encode, save, summarise.
 */
#include "frmSummFarmOpt.h"

#include "ui_frmSummFarmOpt.h"

#include "ClientDataSet.h"
#include "ClientDataSetModel.h"
#include "FarmDataGathering.h"
#include "FarmOptMemory.h"
#include "Field.h"
#include "Messenger.h"
#include "OptionPages.h"
#include "OptionsPickLists.h"
#include "PickListModel.h"
#include "TlProgramVars.h"
#include "dmHdbClient.h"
#include "dmOptionsDb.h"

#include <QDebug>
#include <QListView>

#include <algorithm>

namespace {

// The farm categories are numbered in sequence from here, one for each characteristic list: list 0
// gets 103, list 2 (gross income) gets 105.
constexpr int kFirstFarmCategory = 103;
constexpr int kFarmSpecialSorts = 1;

} // namespace

TfrmSummFarmOpt::TfrmSummFarmOpt(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                                 TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo)
    : OptionWindow(AOwner, sFarmerName, dmFarmInfo, dmKornstatInfo, dmOptionInfo, kHelpContext,
                   kCharacteristicsHelpContext),
      m_ui(std::make_unique<Ui::frmSummFarmOpt>())
{
    m_ui->setupUi(this);
    createLists();
}

// Defined here because deleting the form needs its complete type, which the header only declares.
TfrmSummFarmOpt::~TfrmSummFarmOpt() = default;

void TfrmSummFarmOpt::createLists()
{
    using Kind = PickListModel::Kind;
    // Starts without a data set; prepareDialog attaches the farm's history each time the dialog is
    // prepared.
    m_farmYears = new ClientDataSetModel(nullptr, this);
    m_ui->cbxFarmYear->setModel(m_farmYears);
    m_reportList = new PickListModel(Kind::NotCheckable, this);
    m_ui->cbxFarmReport->setModel(m_reportList);
    auto *locationPage =
        new LocationPage(m_ui->lstbxLocation, m_ui->stkLocation, m_ui->chklstYears, m_optionInfo, this);
    setUpFrame({m_ui->PageControl1, m_ui->lstbxSelector, m_ui->stkCharacteristics, m_ui->lstbxLocation,
                m_ui->btnViewOutput, m_ui->btnPrintOutput, m_ui->btnCancel, m_ui->btnDefault,
                m_ui->reditCurrOpts},
               locationPage);

    const LocationControls &location = locationPage->lists();
    m_controls.cbxFarmYear = m_ui->cbxFarmYear;
    m_controls.cbxFarmReport = m_ui->cbxFarmReport;
    // The same models the location page works on, not copies, so ticks made there are seen by the
    // encoding.
    m_controls.chklstStates = location.chklstStates;
    m_controls.chklstGroups = location.chklstGroups;
    m_controls.chklstRegions = location.chklstRegions;
    m_controls.chklstCounties = location.chklstCounties;
    m_controls.chklstYears = location.chklstYears;
    // The position in this array decides the category a list is filled with, as fillLists adds the
    // index to kFirstFarmCategory. A list inserted in the middle would shift the categories of
    // those after it.
    QListView *const characteristics[] = {m_ui->chklstFarmType, m_ui->chklstCropAcres,  m_ui->chklstGrossInc,
                                          m_ui->chklstNetInc,   m_ui->chklstFarmAssets, m_ui->chklstDebtAsset,
                                          m_ui->chklstOperAge,  m_ui->chklstYearsFarm};
    for (int i = 0; i < FarmOptControls::kCharacteristicCount; ++i)
        m_controls.characteristics[size_t(i)] =
            OptionPages::makeList(characteristics[i], Kind::AllFirst, this);
    m_controls.chklstSpecialInclude = OptionPages::makeList(m_ui->chklstSpecialInclude, Kind::Plain, this);
    m_controls.chklstSpecialExclude = OptionPages::makeList(m_ui->chklstSpecialExclude, Kind::Plain, this);
}

bool TfrmSummFarmOpt::canShow()
{
    // Counts the rows of the model that prepareDialog attaches, so the answer means something only
    // after that call.
    if (m_ui->cbxFarmYear->count() > 0)
        return true;
    // Without a year-end analysis there is nothing to compare: say so
    // before the user spends time on choices that cannot be run.
    Messenger::current().warning(FarmReportRun::noYearEndAnalysisMessage());
    return false;
}

void TfrmSummFarmOpt::prepareDialog()
{
    // The year box shows the Year of every row of the farm's history, in
    // the history's order, with its filter off.
    ClientDataSet *history = m_tilloraHdb ? m_tilloraHdb->cdsFmGeneric : nullptr;
    // A closed data set is treated like a missing one, which leaves the year box empty and makes
    // canShow refuse.
    if (history && !history->isActive())
        history = nullptr;
    if (history)
        history->setFiltered(false);
    m_farmYears->setDataSet(history);
    const int yearColumn = m_farmYears->columnOf(QStringLiteral("Year"));
    // Relies on the model having no rows without a data set, since history is used here with no
    // null test of its own.
    if (yearColumn < 0 && m_farmYears->rowCount() > 0)
        history->fieldByName(QStringLiteral("Year")); // a history without years: the dataset's own error
    // A missing year column is -1; column 0 stands in for it, to keep the box on a real column.
    m_ui->cbxFarmYear->setModelColumn(std::max(yearColumn, 0));
    // Preselects the last row of the history; with no rows this is -1, no selection.
    m_ui->cbxFarmYear->setCurrentIndex(m_ui->cbxFarmYear->count() - 1);
    fillLists();

    m_ui->stkCharacteristics->setCurrentWidget(m_ui->chklstYears);
    // Must precede the next line: it disables the whole stack, and the years list on show has to
    // be usable again.
    DisableCharacterCheckLists();
    m_ui->chklstYears->setEnabled(true);
    m_ui->lstbxSelector->setCurrentRow(0);
    location()->showStates();
    m_ui->PageControl1->setCurrentIndex(MyDataPage);
    // Comes last, so that saved choices replace the defaults set above and find their lists
    // already filled.
    ReadOptFromFile();
}

void TfrmSummFarmOpt::fillLists()
{
    // Without option tables nothing here is filled, the location lists included.
    if (!m_optionInfo)
        return;
    const TdmOptionsDb &options = *m_optionInfo;
    const FarmOptControls &c = m_controls;
    options.FillFarmReportComboBox(m_reportList);
    // Gives a default report, which a remembered choice may replace later in prepareDialog.
    if (m_reportList->count() > 0)
        m_ui->cbxFarmReport->setCurrentIndex(0);
    location()->fill();
    for (int i = 0; i < FarmOptControls::kCharacteristicCount; ++i)
        options.FillKornstatFarmCatCheckList(kFirstFarmCategory + i, c.characteristics[size_t(i)]);
    options.FillKornstatSpecialSortList(kFarmSpecialSorts, c.chklstSpecialInclude);
    options.FillKornstatSpecialSortList(kFarmSpecialSorts, c.chklstSpecialExclude);
}

void TfrmSummFarmOpt::clearLists()
{
    location()->clearLists();
    for (PickListModel *list :
         {m_controls.chklstSpecialInclude, m_controls.chklstSpecialExclude, m_reportList})
        list->clear();
}

OptionWindow::Outcome TfrmSummFarmOpt::runReport()
{
    FarmReportRun run({m_masterLists, m_tilloraHdb, m_kornstatInfo, this});
    // The waiting and report set-up functions are handed on only when they are set; otherwise the
    // run keeps its own.
    if (m_wait)
        run.setWaitForLines(m_wait);
    if (m_configure)
        run.setConfigureReport(m_configure);
    // The request is made inside the run through this callback, which refers to the window and so
    // must not outlive it.
    return run.run([this] { return makeRequest(); });
}

FarmReportRequest TfrmSummFarmOpt::makeRequest()
{
    // The record has to be filled first, because SaveOptToFile stores m_reportOpts and not the
    // controls.
    FillOptRecord();
    SaveOptToFile();
    ScanReportOptions();
    return request();
}

// ---- buttons -------------------------------------------------------------------

TReportDest TfrmSummFarmOpt::previewDestination() const
{
    // The plan-on-a-page report is previewed as a PDF; other reports go to the ordinary screen
    // preview.
    return FarmOptEncoding::chosenReportCode(m_controls) == FarmData::kPlanOnAPageReport ? rdPDFScreen
                                                                                         : rdScreen;
}

void TfrmSummFarmOpt::resetChoices()
{
    FarmOptEncoding::resetChoices(m_controls);
}

// ---- the lists -------------------------------------------------------------------

void TfrmSummFarmOpt::CheckListForAllSelection(PickListModel *TheCheckList, int clickedRow)
{
    // A null list is ignored, so callers need no test.
    if (TheCheckList)
        TheCheckList->applyAllRule(clickedRow);
}

void TfrmSummFarmOpt::DisableLocationCheckLists()
{
    OptionPages::disableLists(m_ui->stkLocation);
}

void TfrmSummFarmOpt::DisableCharacterCheckLists()
{
    OptionPages::disableLists(m_ui->stkCharacteristics);
}

// ---- encoding, memory, summary -----------------------------------------------------

void TfrmSummFarmOpt::FillOptRecord()
{
    // Lists that hang on other location choices are updated before encoding, or the record could
    // hold selections that no longer apply.
    location()->refreshDependentLists();
    FarmOptEncoding::fillOptRecord(m_controls, m_reportOpts);
}

QString TfrmSummFarmOpt::defaultMemoryPath() const
{
    return FarmOptMemory::defaultPath();
}

void TfrmSummFarmOpt::SaveOptToFile()
{
    // Failure costs only the memory of these choices: it is logged and the run continues.
    if (!FarmOptMemory::save(optionMemoryPath(), FarmOptMemory::fromRecord(m_reportOpts)))
        qWarning() << "The farm report options could not be remembered in" << optionMemoryPath();
}

void TfrmSummFarmOpt::ReadOptFromFile()
{
    const std::optional<FarmOptMemory::Values> saved = FarmOptMemory::load(optionMemoryPath());
    // With nothing saved, the defaults stay: the last year and the first report.
    if (saved)
        restoreChoices(*saved);
}

void TfrmSummFarmOpt::restoreChoices(const FarmOptMemory::Values &values)
{
    // The refill function goes along so that dependent location lists can be filled again while
    // the choices are put back.
    FarmOptEncoding::restoreChoices(values, m_controls, location()->refill());
}

void TfrmSummFarmOpt::ScanReportOptions()
{
    // Does no refresh of the location lists itself; in makeRequest, FillOptRecord has done that
    // just before.
    m_summary = OptionsSummary::describe(m_controls, m_farmerName);
    showSummary();
}
