#include "frmSummFarmOpt.h"

#include "ui_frmSummFarmOpt.h"

#include "ClientDataSet.h"
#include "FarmDataGathering.h"
#include "FarmOptMemory.h"
#include "Field.h"
#include "OptionsPickLists.h"
#include "TlProgramVars.h"
#include "dmHdbClient.h"
#include "dmOptionsDb.h"

#include <QDebug>
#include <QScopedValueRollback>

namespace {

enum LocationRow { StatesRow = 0, GroupsRow = 1, RegionsRow = 2, CountiesRow = 3 };
enum Page { MyFarmPage = 0, LocationPage = 1, CharacteristicsPage = 2, RunReportPage = 3 };
constexpr int kFirstFarmCategory = 103;
constexpr int kFarmSpecialSorts = 1;

} // namespace

TfrmSummFarmOpt::TfrmSummFarmOpt(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                                 TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo)
    : QDialog(AOwner), ui(std::make_unique<Ui::frmSummFarmOpt>()), FsFarmerName(sFarmerName),
      FdmTilloraHdb(dmFarmInfo), FdmKornstatInfo(dmKornstatInfo), FdmOptionInfo(dmOptionInfo)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setProperty("helpContext", kHelpContext);
    if (TlProgramVars)
        m_masterLists = TlProgramVars->MasterListsDB();

    m_controls.cbxFarmYear = ui->cbxFarmYear;
    m_controls.cbxFarmReport = ui->cbxFarmReport;
    m_controls.chklstStates = ui->chklstStates;
    m_controls.chklstGroups = ui->chklstGroups;
    m_controls.chklstRegions = ui->chklstRegions;
    m_controls.chklstCounties = ui->chklstCounties;
    m_controls.chklstYears = ui->chklstYears;
    m_controls.characteristics = {ui->chklstFarmType, ui->chklstCropAcres,  ui->chklstGrossInc,
                                  ui->chklstNetInc,   ui->chklstFarmAssets, ui->chklstDebtAsset,
                                  ui->chklstOperAge,  ui->chklstYearsFarm};
    m_controls.chklstSpecialInclude = ui->chklstSpecialInclude;
    m_controls.chklstSpecialExclude = ui->chklstSpecialExclude;
    wireControls();
}

TfrmSummFarmOpt::~TfrmSummFarmOpt() = default;

void TfrmSummFarmOpt::wireControls()
{
    const QList<QListWidget *> lists = ui->stkLocation->findChildren<QListWidget *>() +
                                       ui->stkCharacteristics->findChildren<QListWidget *>();
    for (QListWidget *list : lists) {
        connect(list, &QListWidget::itemChanged, this,
                [this, list](QListWidgetItem *item) { onItemChanged(list, item); });
    }
    connect(ui->lstbxLocation, &QListWidget::currentRowChanged, this, &TfrmSummFarmOpt::onLocationSelected);
    connect(ui->lstbxSelector, &QListWidget::currentRowChanged, this,
            &TfrmSummFarmOpt::onCharacteristicSelected);
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, &TfrmSummFarmOpt::onPageChanged);
    connect(ui->btnViewOutput, &QPushButton::clicked, this, &TfrmSummFarmOpt::btnViewOutputClick);
    connect(ui->btnPrintOutput, &QPushButton::clicked, this, &TfrmSummFarmOpt::btnPrintOutputClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmSummFarmOpt::btnCancelClick);
    connect(ui->btnDefault, &QPushButton::clicked, this, &TfrmSummFarmOpt::btnDefaultClick);
}

void TfrmSummFarmOpt::Execute()
{
    PrepareDialog();
    m_dest = rdNone;
    exec();
    RunChosenReport();
    ReleaseLists();
}

void TfrmSummFarmOpt::PrepareDialog()
{
    {
        const QScopedValueRollback<bool> ours(m_programmatic, true);
        OptionsPickLists::setCountyListTag(ui->chklstCounties, 0);
        ui->cbxFarmYear->clear();
        if (FdmTilloraHdb && FdmTilloraHdb->cdsFmGeneric && FdmTilloraHdb->cdsFmGeneric->isActive()) {
            ClientDataSet &years = *FdmTilloraHdb->cdsFmGeneric;
            years.setFiltered(false);
            for (years.first(); !years.eof(); years.next())
                ui->cbxFarmYear->addItem(years.fieldByName(QStringLiteral("Year")).asString());
        }
        ui->cbxFarmYear->setCurrentIndex(ui->cbxFarmYear->count() - 1);
        fillLists();

        ui->stkLocation->setCurrentWidget(ui->chklstStates);
        ui->stkCharacteristics->setCurrentWidget(ui->chklstYears);
        DisableLocationCheckLists();
        DisableCharacterCheckLists();
        ui->chklstStates->setEnabled(true);
        ui->chklstYears->setEnabled(true);
    }
    ui->lstbxLocation->setCurrentRow(StatesRow);
    ui->lstbxSelector->setCurrentRow(0);
    ui->PageControl1->setCurrentIndex(MyFarmPage);
    FbStateChanged = false;
    FbRegionChanged = false;
    ReadOptFromFile();
}

void TfrmSummFarmOpt::fillLists()
{
    if (!FdmOptionInfo)
        return;
    const TdmOptionsDb &options = *FdmOptionInfo;
    options.FillFarmReportComboBox(ui->cbxFarmReport);
    options.FillKornstatStateCheckList(ui->chklstStates);
    options.FillKornstatRegionCheckList(ui->chklstStates, ui->chklstRegions);
    options.FillKornstatGroupCheckList(ui->chklstStates, ui->chklstGroups);
    options.FillKornstatCountyCheckList(ui->chklstStates, ui->chklstRegions, ui->chklstCounties);
    options.FillKornstatYearsCheckList(ui->chklstYears);
    for (int i = 0; i < FarmOptControls::kCharacteristicCount; ++i)
        options.FillKornstatFarmCatCheckList(kFirstFarmCategory + i, m_controls.characteristics[size_t(i)]);
    options.FillKornstatSpecialSortList(kFarmSpecialSorts, ui->chklstSpecialInclude);
    options.FillKornstatSpecialSortList(kFarmSpecialSorts, ui->chklstSpecialExclude);
}

void TfrmSummFarmOpt::ReleaseLists()
{
    TdmOptionsDb::FreeKornstatStateCheckList(ui->chklstStates);
    TdmOptionsDb::FreeKornstatRegionCheckList(ui->chklstRegions);
    TdmOptionsDb::FreeKornstatGroupCheckList(ui->chklstGroups);
    TdmOptionsDb::FreeKornstatCountyCheckList(ui->chklstCounties);
    TdmOptionsDb::FreeKornstatSpecialSortList(ui->chklstSpecialInclude);
    TdmOptionsDb::FreeKornstatSpecialSortList(ui->chklstSpecialExclude);
    TdmOptionsDb::FreeFarmReportComboBox(ui->cbxFarmReport);
}

std::optional<FarmReportRun::Outcome> TfrmSummFarmOpt::RunChosenReport()
{
    if (m_dest == rdNone)
        return std::nullopt;
    FarmReportRun run({m_masterLists, FdmTilloraHdb, FdmKornstatInfo, this});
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
    request.options = rReportOpts;
    request.summary = m_summary;
    request.destination = m_dest;
    request.destFileName = m_destFileName;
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
    m_dest = FarmOptEncoding::ChosenReportCode(m_controls) == FarmData::kPlanOnAPageReport ? rdPDFScreen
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
    const QScopedValueRollback<bool> ours(m_programmatic, true);
    FarmOptEncoding::ResetChoices(m_controls);
}

// ---- the lists -------------------------------------------------------------------

void TfrmSummFarmOpt::CheckListForAllSelection(QListWidget *TheCheckList, int clickedRow)
{
    FarmOptEncoding::CheckListForAllSelection(TheCheckList, clickedRow);
}

void TfrmSummFarmOpt::onItemChanged(QListWidget *list, QListWidgetItem *item)
{
    if (m_programmatic)
        return;
    const bool hasAll = list != ui->chklstSpecialInclude && list != ui->chklstSpecialExclude;
    if (hasAll)
        CheckListForAllSelection(list, list->row(item));
    if (list == ui->chklstStates)
        FbStateChanged = true;
    else if (list == ui->chklstRegions)
        FbRegionChanged = true;
}

void TfrmSummFarmOpt::refillGroupsAndRegions()
{
    if (!FdmOptionInfo)
        return;
    const QScopedValueRollback<bool> ours(m_programmatic, true);
    FdmOptionInfo->FillKornstatGroupCheckList(ui->chklstStates, ui->chklstGroups);
    FdmOptionInfo->FillKornstatRegionCheckList(ui->chklstStates, ui->chklstRegions);
}

void TfrmSummFarmOpt::refillCounties()
{
    if (!FdmOptionInfo)
        return;
    const QScopedValueRollback<bool> ours(m_programmatic, true);
    FdmOptionInfo->FillKornstatCountyCheckList(ui->chklstStates, ui->chklstRegions, ui->chklstCounties);
}

// The lists that follow the states and regions are refilled once the user
// has left the list that changed: on another location entry, another page
// and before the choices are encoded.
void TfrmSummFarmOpt::refreshDependentLists()
{
    if (FbStateChanged) {
        refillGroupsAndRegions();
        refillCounties();
        FbStateChanged = false;
        FbRegionChanged = false;
    }
    if (FbRegionChanged) {
        refillCounties();
        FbRegionChanged = false;
    }
}

void TfrmSummFarmOpt::DisableLocationCheckLists()
{
    for (QListWidget *list : ui->stkLocation->findChildren<QListWidget *>())
        list->setEnabled(false);
}

void TfrmSummFarmOpt::DisableCharacterCheckLists()
{
    for (QListWidget *list : ui->stkCharacteristics->findChildren<QListWidget *>())
        list->setEnabled(false);
}

void TfrmSummFarmOpt::onLocationSelected(int row)
{
    if (row < 0 || row == m_locationRow)
        return;
    refreshDependentLists();
    m_locationRow = row;
    if (row == StatesRow)
        FbStateChanged = false;
    else if (row == RegionsRow)
        FbRegionChanged = false;
    DisableLocationCheckLists();
    QWidget *chosen = ui->stkLocation->widget(row);
    ui->stkLocation->setCurrentWidget(chosen);
    chosen->setEnabled(true);
}

void TfrmSummFarmOpt::onCharacteristicSelected(int row)
{
    if (row < 0)
        return;
    DisableCharacterCheckLists();
    QWidget *chosen = ui->stkCharacteristics->widget(row);
    ui->stkCharacteristics->setCurrentWidget(chosen);
    chosen->setEnabled(true);
}

void TfrmSummFarmOpt::onPageChanged(int page)
{
    refreshDependentLists();
    setProperty("helpContext", page == CharacteristicsPage ? kCharacteristicsHelpContext : kHelpContext);
    if (page == CharacteristicsPage && ui->lstbxSelector->currentRow() < 0)
        ui->lstbxSelector->setCurrentRow(0);
    if (page == LocationPage && ui->lstbxLocation->currentRow() < 0)
        ui->lstbxLocation->setCurrentRow(StatesRow);
    if (page == RunReportPage)
        ScanReportOptions();
}

// ---- encoding, memory, summary -----------------------------------------------------

void TfrmSummFarmOpt::FillOptRecord()
{
    refreshDependentLists();
    FarmOptEncoding::FillOptRecord(m_controls, rReportOpts);
}

QString TfrmSummFarmOpt::OptionMemoryPath() const
{
    return m_memoryPath.isEmpty() ? FarmOptMemory::DefaultPath() : m_memoryPath;
}

void TfrmSummFarmOpt::SaveOptToFile()
{
    if (!FarmOptMemory::Save(OptionMemoryPath(), FarmOptMemory::FromRecord(rReportOpts)))
        qWarning() << "The farm report options could not be remembered in" << OptionMemoryPath();
}

void TfrmSummFarmOpt::ReadOptFromFile()
{
    const std::optional<FarmOptMemory::Values> saved = FarmOptMemory::Load(OptionMemoryPath());
    if (saved)
        RestoreChoices(*saved);
}

void TfrmSummFarmOpt::RestoreChoices(const FarmOptMemory::Values &values)
{
    const QScopedValueRollback<bool> ours(m_programmatic, true);
    FarmOptEncoding::RestoreChoices(values, m_controls,
                                    {[this] { refillGroupsAndRegions(); }, [this] { refillCounties(); }});
}

void TfrmSummFarmOpt::ScanReportOptions()
{
    m_summary = ::ScanReportOptions(m_controls, FsFarmerName);
    ui->reditCurrOpts->clear();
    ui->reditCurrOpts->setPlainText(m_summary.boxLines.join(QLatin1Char('\n')));
}
