#include "frmSummFarmOpt.h"

#include "ui_frmSummFarmOpt.h"

#include "ClientDataSet.h"
#include "ClientDataSetModel.h"
#include "FarmDataGathering.h"
#include "FarmOptMemory.h"
#include "Field.h"
#include "Messenger.h"
#include "OptionsPickLists.h"
#include "PickListModel.h"
#include "TlProgramVars.h"
#include "dmHdbClient.h"
#include "dmOptionsDb.h"

#include <QDebug>
#include <QListView>

#include <algorithm>

namespace {

enum LocationRow { StatesRow = 0, GroupsRow = 1, RegionsRow = 2, CountiesRow = 3 };
enum Page { MyFarmPage = 0, LocationPage = 1, CharacteristicsPage = 2, RunReportPage = 3 };
constexpr int kFirstFarmCategory = 103;
constexpr int kFarmSpecialSorts = 1;

} // namespace

TfrmSummFarmOpt::TfrmSummFarmOpt(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                                 TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo)
    : QDialog(AOwner), m_ui(std::make_unique<Ui::frmSummFarmOpt>()), m_farmerName(sFarmerName),
      m_tilloraHdb(dmFarmInfo), m_kornstatInfo(dmKornstatInfo), m_optionInfo(dmOptionInfo)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setProperty("helpContext", kHelpContext);
    if (TlProgramVars)
        m_masterLists = TlProgramVars->MasterListsDB();
    createLists();
    wireControls();
}

TfrmSummFarmOpt::~TfrmSummFarmOpt() = default;

void TfrmSummFarmOpt::createLists()
{
    const auto makeList = [this](QListView *view, PickListModel::Kind kind) {
        auto *model = new PickListModel(kind, this);
        view->setModel(model);
        connect(model, &PickListModel::userTicked, this, [this, model] { onUserTicked(model); });
        return model;
    };
    using Kind = PickListModel::Kind;
    m_farmYears = new ClientDataSetModel(nullptr, this);
    m_ui->cbxFarmYear->setModel(m_farmYears);
    m_reportList = new PickListModel(Kind::NotCheckable, this);
    m_ui->cbxFarmReport->setModel(m_reportList);

    m_controls.cbxFarmYear = m_ui->cbxFarmYear;
    m_controls.cbxFarmReport = m_ui->cbxFarmReport;
    m_controls.chklstStates = makeList(m_ui->chklstStates, Kind::AllFirst);
    m_controls.chklstGroups = makeList(m_ui->chklstGroups, Kind::AllFirst);
    m_controls.chklstRegions = makeList(m_ui->chklstRegions, Kind::AllFirst);
    m_controls.chklstCounties = makeList(m_ui->chklstCounties, Kind::AllFirst);
    m_controls.chklstYears = makeList(m_ui->chklstYears, Kind::AllFirst);
    QListView *const characteristics[] = {m_ui->chklstFarmType, m_ui->chklstCropAcres,  m_ui->chklstGrossInc,
                                          m_ui->chklstNetInc,   m_ui->chklstFarmAssets, m_ui->chklstDebtAsset,
                                          m_ui->chklstOperAge,  m_ui->chklstYearsFarm};
    for (int i = 0; i < FarmOptControls::kCharacteristicCount; ++i)
        m_controls.characteristics[size_t(i)] = makeList(characteristics[i], Kind::AllFirst);
    m_controls.chklstSpecialInclude = makeList(m_ui->chklstSpecialInclude, Kind::Plain);
    m_controls.chklstSpecialExclude = makeList(m_ui->chklstSpecialExclude, Kind::Plain);
}

void TfrmSummFarmOpt::wireControls()
{
    connect(m_ui->lstbxLocation, &QListWidget::currentRowChanged, this, &TfrmSummFarmOpt::onLocationSelected);
    connect(m_ui->lstbxSelector, &QListWidget::currentRowChanged, this,
            &TfrmSummFarmOpt::onCharacteristicSelected);
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, &TfrmSummFarmOpt::onPageChanged);
    connect(m_ui->btnViewOutput, &QPushButton::clicked, this, &TfrmSummFarmOpt::btnViewOutputClick);
    connect(m_ui->btnPrintOutput, &QPushButton::clicked, this, &TfrmSummFarmOpt::btnPrintOutputClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &TfrmSummFarmOpt::btnCancelClick);
    connect(m_ui->btnDefault, &QPushButton::clicked, this, &TfrmSummFarmOpt::btnDefaultClick);
}

void TfrmSummFarmOpt::Execute()
{
    prepareDialog();
    m_dest = rdNone;
    if (m_ui->cbxFarmYear->count() == 0) {
        // Without a year-end analysis there is nothing to compare: say so
        // before the user spends time on choices that cannot be run.
        Messenger::current().warning(FarmReportRun::noYearEndAnalysisMessage());
        clearLists();
        return;
    }
    exec();
    runChosenReport();
    clearLists();
}

void TfrmSummFarmOpt::prepareDialog()
{
    m_controls.chklstCounties->setTag(0);
    // The year box shows the Year of every row of the farm's history, in
    // the history's order, with its filter off.
    ClientDataSet *history = m_tilloraHdb ? m_tilloraHdb->cdsFmGeneric : nullptr;
    if (history && !history->isActive())
        history = nullptr;
    if (history)
        history->setFiltered(false);
    m_farmYears->setDataSet(history);
    const int yearColumn = m_farmYears->columnOf(QStringLiteral("Year"));
    if (yearColumn < 0 && m_farmYears->rowCount() > 0)
        history->fieldByName(QStringLiteral("Year")); // a history without years: the dataset's own error
    m_ui->cbxFarmYear->setModelColumn(std::max(yearColumn, 0));
    m_ui->cbxFarmYear->setCurrentIndex(m_ui->cbxFarmYear->count() - 1);
    fillLists();

    m_ui->stkLocation->setCurrentWidget(m_ui->chklstStates);
    m_ui->stkCharacteristics->setCurrentWidget(m_ui->chklstYears);
    DisableLocationCheckLists();
    DisableCharacterCheckLists();
    m_ui->chklstStates->setEnabled(true);
    m_ui->chklstYears->setEnabled(true);
    m_ui->lstbxLocation->setCurrentRow(StatesRow);
    m_ui->lstbxSelector->setCurrentRow(0);
    m_ui->PageControl1->setCurrentIndex(MyFarmPage);
    m_stateChanged = false;
    m_regionChanged = false;
    ReadOptFromFile();
}

void TfrmSummFarmOpt::fillLists()
{
    if (!m_optionInfo)
        return;
    const TdmOptionsDb &options = *m_optionInfo;
    const FarmOptControls &c = m_controls;
    options.FillFarmReportComboBox(m_reportList);
    if (m_reportList->count() > 0)
        m_ui->cbxFarmReport->setCurrentIndex(0);
    options.FillKornstatStateCheckList(c.chklstStates);
    options.FillKornstatRegionCheckList(c.chklstStates, c.chklstRegions);
    options.FillKornstatGroupCheckList(c.chklstStates, c.chklstGroups);
    options.FillKornstatCountyCheckList(c.chklstStates, c.chklstRegions, c.chklstCounties);
    options.FillKornstatYearsCheckList(c.chklstYears);
    for (int i = 0; i < FarmOptControls::kCharacteristicCount; ++i)
        options.FillKornstatFarmCatCheckList(kFirstFarmCategory + i, c.characteristics[size_t(i)]);
    options.FillKornstatSpecialSortList(kFarmSpecialSorts, c.chklstSpecialInclude);
    options.FillKornstatSpecialSortList(kFarmSpecialSorts, c.chklstSpecialExclude);
}

void TfrmSummFarmOpt::clearLists()
{
    const FarmOptControls &c = m_controls;
    for (PickListModel *list : {c.chklstStates, c.chklstRegions, c.chklstGroups, c.chklstCounties,
                                c.chklstSpecialInclude, c.chklstSpecialExclude, m_reportList})
        list->clear();
}

std::optional<FarmReportRun::Outcome> TfrmSummFarmOpt::runChosenReport()
{
    if (m_dest == rdNone)
        return std::nullopt;
    FarmReportRun run({m_masterLists, m_tilloraHdb, m_kornstatInfo, this});
    if (m_wait)
        run.setWaitForLines(m_wait);
    if (m_configure)
        run.setConfigureReport(m_configure);
    return run.run([this] { return makeRequest(); });
}

FarmReportRequest TfrmSummFarmOpt::makeRequest()
{
    FillOptRecord();
    SaveOptToFile();
    ScanReportOptions();
    FarmReportRequest request;
    request.options = m_reportOpts;
    request.summary = m_summary;
    request.destination = m_dest;
    request.destFileName = m_destFileName;
    request.farmName = m_farmerName;
    return request;
}

void TfrmSummFarmOpt::setDestination(TReportDest dest, const QString &fileName)
{
    m_dest = dest;
    m_destFileName = fileName;
}

// ---- buttons -------------------------------------------------------------------

void TfrmSummFarmOpt::btnViewOutputClick()
{
    m_dest = FarmOptEncoding::chosenReportCode(m_controls) == FarmData::kPlanOnAPageReport ? rdPDFScreen
                                                                                           : rdScreen;
    accept();
}

void TfrmSummFarmOpt::btnPrintOutputClick()
{
    m_dest = rdPrinter;
    accept();
}

void TfrmSummFarmOpt::btnCancelClick()
{
    reject();
}

void TfrmSummFarmOpt::reject()
{
    m_dest = rdNone;
    QDialog::reject();
}

void TfrmSummFarmOpt::btnDefaultClick()
{
    FarmOptEncoding::resetChoices(m_controls);
}

// ---- the lists -------------------------------------------------------------------

void TfrmSummFarmOpt::CheckListForAllSelection(PickListModel *TheCheckList, int clickedRow)
{
    if (TheCheckList)
        TheCheckList->applyAllRule(clickedRow);
}

// A click has changed a list's ticks (and the list has applied the "All"
// rule); the lists that depend on the states and regions are refilled once
// the user leaves the list.
void TfrmSummFarmOpt::onUserTicked(const PickListModel *list)
{
    if (list == m_controls.chklstStates)
        m_stateChanged = true;
    else if (list == m_controls.chklstRegions)
        m_regionChanged = true;
}

void TfrmSummFarmOpt::refillGroupsAndRegions()
{
    if (!m_optionInfo)
        return;
    const FarmOptControls &c = m_controls;
    m_optionInfo->FillKornstatGroupCheckList(c.chklstStates, c.chklstGroups);
    m_optionInfo->FillKornstatRegionCheckList(c.chklstStates, c.chklstRegions);
}

void TfrmSummFarmOpt::refillCounties()
{
    if (!m_optionInfo)
        return;
    const FarmOptControls &c = m_controls;
    m_optionInfo->FillKornstatCountyCheckList(c.chklstStates, c.chklstRegions, c.chklstCounties);
}

// The lists that follow the states and regions are refilled once the user
// has left the list that changed: on another location entry, another page
// and before the choices are encoded.
void TfrmSummFarmOpt::refreshDependentLists()
{
    if (m_stateChanged) {
        refillGroupsAndRegions();
        refillCounties();
        m_stateChanged = false;
        m_regionChanged = false;
    }
    if (m_regionChanged) {
        refillCounties();
        m_regionChanged = false;
    }
}

void TfrmSummFarmOpt::DisableLocationCheckLists()
{
    for (QListView *list : m_ui->stkLocation->findChildren<QListView *>())
        list->setEnabled(false);
}

void TfrmSummFarmOpt::DisableCharacterCheckLists()
{
    for (QListView *list : m_ui->stkCharacteristics->findChildren<QListView *>())
        list->setEnabled(false);
}

void TfrmSummFarmOpt::onLocationSelected(int row)
{
    if (row < 0 || row == m_locationRow)
        return;
    refreshDependentLists();
    m_locationRow = row;
    if (row == StatesRow)
        m_stateChanged = false;
    else if (row == RegionsRow)
        m_regionChanged = false;
    DisableLocationCheckLists();
    QWidget *chosen = m_ui->stkLocation->widget(row);
    m_ui->stkLocation->setCurrentWidget(chosen);
    chosen->setEnabled(true);
}

void TfrmSummFarmOpt::onCharacteristicSelected(int row)
{
    if (row < 0)
        return;
    DisableCharacterCheckLists();
    QWidget *chosen = m_ui->stkCharacteristics->widget(row);
    m_ui->stkCharacteristics->setCurrentWidget(chosen);
    chosen->setEnabled(true);
}

void TfrmSummFarmOpt::onPageChanged(int page)
{
    refreshDependentLists();
    setProperty("helpContext", page == CharacteristicsPage ? kCharacteristicsHelpContext : kHelpContext);
    if (page == CharacteristicsPage && m_ui->lstbxSelector->currentRow() < 0)
        m_ui->lstbxSelector->setCurrentRow(0);
    if (page == LocationPage && m_ui->lstbxLocation->currentRow() < 0)
        m_ui->lstbxLocation->setCurrentRow(StatesRow);
    if (page == RunReportPage)
        ScanReportOptions();
}

// ---- encoding, memory, summary -----------------------------------------------------

void TfrmSummFarmOpt::FillOptRecord()
{
    refreshDependentLists();
    FarmOptEncoding::fillOptRecord(m_controls, m_reportOpts);
}

QString TfrmSummFarmOpt::optionMemoryPath() const
{
    return m_memoryPath.isEmpty() ? FarmOptMemory::defaultPath() : m_memoryPath;
}

void TfrmSummFarmOpt::SaveOptToFile()
{
    if (!FarmOptMemory::save(optionMemoryPath(), FarmOptMemory::fromRecord(m_reportOpts)))
        qWarning() << "The farm report options could not be remembered in" << optionMemoryPath();
}

void TfrmSummFarmOpt::ReadOptFromFile()
{
    const std::optional<FarmOptMemory::Values> saved = FarmOptMemory::load(optionMemoryPath());
    if (saved)
        restoreChoices(*saved);
}

void TfrmSummFarmOpt::restoreChoices(const FarmOptMemory::Values &values)
{
    FarmOptEncoding::restoreChoices(values, m_controls,
                                    {[this] { refillGroupsAndRegions(); }, [this] { refillCounties(); }});
}

void TfrmSummFarmOpt::ScanReportOptions()
{
    m_summary = OptionsSummary::describe(m_controls, m_farmerName);
    m_ui->reditCurrOpts->clear();
    m_ui->reditCurrOpts->setPlainText(m_summary.boxLines.join(QLatin1Char('\n')));
}
