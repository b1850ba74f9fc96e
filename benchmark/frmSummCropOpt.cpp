/*
 * Runs the option window that sets one crop of a farm against a group of crop enterprises.
 * Preparing the dialog reads the farm's crop rows once into m_cropRows, and four boxes then narrow
 * them in turn: year, crop, tenure, field. When a run starts, the controls are encoded into the
 * option record, remembered and summarised, and the farm's own choice is kept in m_choice. The
 * run's hooks then use that choice to gather the farm's figures into m_gathering and to merge them
 * into the result lines. The steps depend on this order, because the record feeds both the memory
 * and the choice.
 */
#include "frmSummCropOpt.h"

#include "ui_frmSummCropOpt.h"

#include "ClientDataSet.h"
#include "Messenger.h"
#include "OptionPages.h"
#include "OptionsPickLists.h"
#include "PickListModel.h"
#include "ResultMerge.h"
#include "TlProgramVars.h"
#include "dmHdbClient.h"
#include "dmOptionsDb.h"

#include <QDebug>
#include <QListView>

namespace {

// Passed for the include list and the exclude list alike, so both offer the same special sorts.
constexpr int kCropSpecialSorts = 2;

} // namespace

// The crop's part of the comparison road: the farm's crop figures from the
// farm file before the request, merged into the lines after it.
class TfrmSummCropOpt::RunHooks final : public ComparisonRun::Hooks
{
public:
    explicit RunHooks(TfrmSummCropOpt &window) : m_window(window) {}

    std::optional<ComparisonRun::Outcome> gather(const ComparisonRequest &) override
    {
        TfrmSummCropOpt &w = m_window;
        // Emptied before the checks, so that after a failed gathering gathering() shows no figures
        // rather than those of an earlier run.
        w.m_gathering = {};
        if (!w.m_masterLists || !w.m_tilloraHdb) {
            return ComparisonRun::farmFiguresMissing(
                QStringLiteral("Crop report: no master lists or farm file to work with"));
        }
        // Works from m_choice, not from the request passed in, so makeRequest must have set
        // m_choice first.
        CropData::GatherResult r = CropData::GatherFarmerData(*w.m_masterLists, *w.m_tilloraHdb, w.m_choice);
        if (!r.ok()) {
            // Without the farm's figures there is nothing to compare.
            return ComparisonRun::farmFiguresMissing(
                QStringLiteral("Crop report: the farm's crop figures were not gathered: ") + r.detail);
        }
        // Reached only with a good result; the empty return value then reports that nothing was
        // missing.
        w.m_gathering = std::move(r.data);
        return std::nullopt;
    }

    // Takes the items that gather left in the window, so it belongs after a successful gather of
    // the same run.
    void merge(ClientDataSet &lines) override { ResultMerge::mergeItems(lines, m_window.m_gathering.items); }

private:
    // A reference only: the window has to outlive the hooks, which runReport ensures by keeping
    // them on its own stack.
    TfrmSummCropOpt &m_window;
};

TfrmSummCropOpt::TfrmSummCropOpt(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                                 TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo)
    : OptionWindow(AOwner, sFarmerName, dmFarmInfo, dmKornstatInfo, dmOptionInfo, kHelpContext,
                   kCharacteristicsHelpContext),
      m_ui(std::make_unique<Ui::frmSummCropOpt>())
{
    // The widgets exist only after setupUi. createLists hands them on and wireControls connects
    // them, so neither can come earlier.
    m_ui->setupUi(this);
    createLists();
    wireControls();
}

// Defined here, where ui_frmSummCropOpt.h is included, because the unique_ptr needs the complete
// form type to delete it; the header only declares that type.
TfrmSummCropOpt::~TfrmSummCropOpt() = default;

QString TfrmSummCropOpt::noCropMessage()
{
    return tr("Please select a Year and Crop to compare");
}

QString TfrmSummCropOpt::noTenureMessage()
{
    return tr("Please select a Tenure Type to compare");
}

void TfrmSummCropOpt::createLists()
{
    using Kind = PickListModel::Kind;
    // The years list is a page of the characteristics stack, yet the location page manages it
    // together with the places.
    auto *locationPage =
        new LocationPage(m_ui->lstbxLocation, m_ui->stkLocation, m_ui->chklstYears, m_optionInfo, this);
    setUpFrame({m_ui->PageControl1, m_ui->lstbxSelector, m_ui->stkCharacteristics, m_ui->lstbxLocation,
                m_ui->btnViewOutput, m_ui->btnPrintOutput, m_ui->btnCancel, m_ui->btnDefault,
                m_ui->reditCurrOpts},
               locationPage);
    m_controls.cbxFarmYear = m_ui->cbxFarmYear;
    m_controls.cbxMyCrop = m_ui->cbxMyCrop;
    m_controls.cbxMyTenure = m_ui->cbxMyTenure;
    m_controls.cbxMyField = m_ui->cbxMyField;
    m_controls.chkbxShowAllExpenses = m_ui->chkbxShowAllExpenses;
    // These are the location page's own lists, so ticks made on that page are what the encoding
    // later reads.
    m_controls.location = locationPage->lists();
    // The order is a contract with cropCharacteristics(): fillLists fills list i with the category
    // of table entry i. Moving one entry here without the other would put, say, tillage choices in
    // the row width list. A new list also needs kCharacteristicCount to grow.
    QListView *const characteristics[] = {
        m_ui->chklstLandTenure, m_ui->chklstNetInc,    m_ui->chklstFarmPractice, m_ui->chklstEntSize,
        m_ui->chklstTillage,    m_ui->chklstRowWidth,  m_ui->chklstGmoTech,      m_ui->chklstOrganic,
        m_ui->chklstManure,     m_ui->chklstCoverCrop, m_ui->chklstGrownAfterCC};
    for (int i = 0; i < CropOptControls::kCharacteristicCount; ++i)
        m_controls.characteristics[size_t(i)] =
            OptionPages::makeList(characteristics[i], Kind::AllFirst, this);
    m_controls.chklstSpecialInclude = OptionPages::makeList(m_ui->chklstSpecialInclude, Kind::Plain, this);
    m_controls.chklstSpecialExclude = OptionPages::makeList(m_ui->chklstSpecialExclude, Kind::Plain, this);
}

void TfrmSummCropOpt::wireControls()
{
    // activated, not currentIndexChanged: the cascade follows the user's
    // choices; fills and restores refill what they need themselves.
    connect(m_ui->cbxFarmYear, &QComboBox::activated, this, &TfrmSummCropOpt::cbxFarmYearSelect);
    connect(m_ui->cbxMyCrop, &QComboBox::activated, this, &TfrmSummCropOpt::cbxMyCropSelect);
    // The field box needs no handler, as no other box depends on it; its text is read when the
    // request is made.
    connect(m_ui->cbxMyTenure, &QComboBox::activated, this, &TfrmSummCropOpt::cbxMyTenureSelect);
}

void TfrmSummCropOpt::prepareDialog()
{
    // Without a farm file or its crop data set the rows are simply empty, and the boxes built from
    // them have nothing to offer.
    m_cropRows = m_tilloraHdb && m_tilloraHdb->cdsCpGeneric
                     ? CropPickLists::readRows(*m_tilloraHdb->cdsCpGeneric)
                     : std::vector<CropHistRow>{};
    FillCropYearComboBox();
    // Preselects the last year listed: with three years the index is 2. With none it is -1, which
    // means no selection.
    m_ui->cbxFarmYear->setCurrentIndex(m_ui->cbxFarmYear->count() - 1);
    fillLists();

    m_ui->stkCharacteristics->setCurrentWidget(m_ui->chklstYears);
    // Disables the whole stack first; the years list, the page being shown, is enabled again right
    // after. In the reverse order it would end up disabled.
    OptionPages::disableLists(m_ui->stkCharacteristics);
    m_ui->chklstYears->setEnabled(true);
    m_ui->lstbxSelector->setCurrentRow(0);
    location()->showStates();
    m_ui->PageControl1->setCurrentIndex(MyDataPage);
    // Has to follow fillLists and the year preselection: saved ticks need rows to land on, and
    // with no saved year the crops are filled for the year already chosen.
    ReadOptFromFile();
    m_dest = rdNone;
}

void TfrmSummCropOpt::fillLists()
{
    // Done before the test for option tables, which guards only the category and special sort
    // lists below.
    location()->fill();
    if (!m_optionInfo)
        return;
    const auto &table = cropCharacteristics();
    // Pairs by position: table entry 0 fills the first list set up in createLists, entry 1 the
    // second, and so on.
    for (size_t i = 0; i < table.size(); ++i)
        m_optionInfo->FillKornstatCropCatCheckList(table[i].category, m_controls.characteristics[i]);
    m_optionInfo->FillKornstatSpecialSortList(kCropSpecialSorts, m_controls.chklstSpecialInclude);
    m_optionInfo->FillKornstatSpecialSortList(kCropSpecialSorts, m_controls.chklstSpecialExclude);
}

void TfrmSummCropOpt::clearLists()
{
    location()->clearLists();
    m_controls.chklstSpecialInclude->clear();
    m_controls.chklstSpecialExclude->clear();
    // Clearing a box also drops the records stored with its items, so chosenCrop and chosenTenure
    // find nothing afterwards.
    m_ui->cbxMyCrop->clear();
    m_ui->cbxMyTenure->clear();
    m_ui->cbxMyField->clear();
}

// ---- the first page --------------------------------------------------------------

void TfrmSummCropOpt::FillCropYearComboBox()
{
    m_ui->cbxFarmYear->clear();
    m_ui->cbxFarmYear->addItems(CropPickLists::years(m_cropRows));
    // Qt selects the first item by itself when an empty box is filled. The selection is taken back
    // here so that the caller decides.
    m_ui->cbxFarmYear->setCurrentIndex(-1);
}

void TfrmSummCropOpt::FillCropComboBox(int year)
{
    m_ui->cbxMyCrop->clear();
    const TdmOptionsDb *options = m_optionInfo;
    // Gives the pick list code the name and unit of a crop from the option tables. It returns
    // false, with both outputs untouched, when the crop is unknown or there are no option tables.
    const auto lookup = [options](int code, bool organic, QString *name, QString *unit) {
        const OptionsDb::CropRow *row = options ? options->findCrop(code, organic) : nullptr;
        if (!row)
            return false;
        *name = row->cbxDescription;
        *unit = row->unitDesc;
        return true;
    };
    // The whole record travels with the item, so the code and organic flag can be read back
    // without parsing the shown name.
    for (const TCropNameCbxRec &rec : CropPickLists::crops(m_cropRows, year, lookup))
        m_ui->cbxMyCrop->addItem(rec.sCropName, QVariant::fromValue(rec));
    // Left unselected on purpose: choicesComplete can tell that the user has not yet picked a
    // crop.
    m_ui->cbxMyCrop->setCurrentIndex(-1);
}

void TfrmSummCropOpt::FillCropTenureComboBox(int year, int cropCode, bool isOrganic)
{
    m_ui->cbxMyTenure->clear();
    // Code and organic flag together identify the crop, so the organic and conventional rows of
    // one code keep separate tenures.
    for (const TCropTenureCbxRec &rec : CropPickLists::tenures(m_cropRows, year, cropCode, isOrganic))
        m_ui->cbxMyTenure->addItem(rec.sCropTenureName, QVariant::fromValue(rec));
    m_ui->cbxMyTenure->setCurrentIndex(-1);
}

void TfrmSummCropOpt::FillFieldComboBox(int year, int cropCode, bool isOrganic, const QString &tenureSet)
{
    m_ui->cbxMyField->clear();
    m_ui->cbxMyField->addItems(CropPickLists::fields(m_cropRows, year, cropCode, isOrganic, tenureSet));
    // Unlike the boxes above it, this one starts on its first row, and choicesComplete does not
    // ask for a field.
    m_ui->cbxMyField->setCurrentIndex(0);
}

void TfrmSummCropOpt::cbxFarmYearSelect()
{
    m_ui->cbxMyCrop->clear();
    m_ui->cbxMyTenure->clear();
    m_ui->cbxMyField->clear();
    // The crop box comes back filled but unselected, so tenure and field stay empty until a crop
    // is picked.
    FillCropComboBox(chosenYear());
}

void TfrmSummCropOpt::cbxMyCropSelect()
{
    // The old fields go in either case, since the refilled tenure box has no selection for them to
    // belong to.
    m_ui->cbxMyField->clear();
    if (const auto crop = chosenCrop())
        FillCropTenureComboBox(chosenYear(), crop->iCropHistCode, crop->bIsOrganic);
    else
        m_ui->cbxMyTenure->clear();
}

void TfrmSummCropOpt::cbxMyTenureSelect()
{
    const auto crop = chosenCrop();
    const auto tenure = chosenTenure();
    if (crop && tenure)
        FillFieldComboBox(chosenYear(), crop->iCropHistCode, crop->bIsOrganic, tenure->sCropTenureSet);
}

int TfrmSummCropOpt::chosenYear() const
{
    // An empty box or text that is not a number gives year 0.
    return m_ui->cbxFarmYear->currentText().trimmed().toInt();
}

std::optional<TCropNameCbxRec> TfrmSummCropOpt::chosenCrop() const
{
    return OptionsPickLists::record<TCropNameCbxRec>(m_ui->cbxMyCrop, m_ui->cbxMyCrop->currentIndex());
}

std::optional<TCropTenureCbxRec> TfrmSummCropOpt::chosenTenure() const
{
    return OptionsPickLists::record<TCropTenureCbxRec>(m_ui->cbxMyTenure, m_ui->cbxMyTenure->currentIndex());
}

// ---- buttons -------------------------------------------------------------------

bool TfrmSummCropOpt::choicesComplete()
{
    // Crop comes before tenure because the tenure box is filled only once a crop is chosen. The
    // first gap found ends the check, so the user sees one message at a time.
    if (!chosenCrop()) {
        Messenger::current().information(noCropMessage());
        return false;
    }
    if (!chosenTenure()) {
        Messenger::current().information(noTenureMessage());
        return false;
    }
    return true;
}

void TfrmSummCropOpt::resetChoices()
{
    CropOptEncoding::resetChoices(m_controls);
}

// ---- the run -------------------------------------------------------------------

OptionWindow::Outcome TfrmSummCropOpt::runReport()
{
    // The hooks and the lambda both point back to this window and are valid only until this call
    // returns.
    RunHooks hooks(*this);
    return runRoad([this] { return makeRequest(); }, hooks);
}

// Turns the window's state into the request. FillOptRecord must come first, since saving reads
// m_reportOpts and so does m_choice below. Tenure set and field are taken straight from the boxes;
// without a tenure the set is an empty string.
ComparisonRequest TfrmSummCropOpt::makeRequest()
{
    FillOptRecord();
    SaveOptToFile();
    ScanReportOptions();
    const auto tenure = chosenTenure();
    m_choice = {m_reportOpts.FarmYrToCompare, m_reportOpts.CpHistCode, m_reportOpts.CpIsOrganic,
                tenure ? tenure->sCropTenureSet : QString(), m_ui->cbxMyField->currentText()};
    return request();
}

// ---- encoding, memory, summary -----------------------------------------------------

void TfrmSummCropOpt::FillOptRecord()
{
    // Brings the lists that depend on other location choices up to date before they are encoded,
    // so that the record does not describe a stale selection.
    location()->refreshDependentLists();
    CropOptEncoding::fillOptRecord(m_controls, m_reportOpts);
}

QString TfrmSummCropOpt::defaultMemoryPath() const
{
    return CropOptMemory::defaultPath();
}

void TfrmSummCropOpt::SaveOptToFile()
{
    const auto tenure = chosenTenure();
    const CropOptMemory::Values values = CropOptMemory::fromRecord(
        m_reportOpts, tenure ? tenure->sCropTenureSet : QString(), m_ui->cbxMyField->currentText());
    // A failed save is only logged; the run goes on, and the choices are merely not remembered.
    if (!CropOptMemory::save(optionMemoryPath(), values))
        qWarning() << "The crop report options could not be remembered in" << optionMemoryPath();
}

// Replays the cascade by hand, since setting an index in code does not emit activated. It restores
// as far as the farm file still matches: year, then crop, then tenure, then field, stopping at the
// first that is gone. Location and characteristics are restored regardless, once a year was saved.
void TfrmSummCropOpt::ReadOptFromFile()
{
    const CropOptMemory::Values v = CropOptMemory::load(optionMemoryPath());
    // No saved year counts as no saved choices: the crops of the preselected year are offered and
    // only the expenses box is set.
    if (v.farmYear.trimmed().isEmpty()) {
        FillCropComboBox(chosenYear());
        m_controls.chkbxShowAllExpenses->setChecked(v.showAllExp == QLatin1String("T"));
        return;
    }
    // A year that is no longer in the farm file gives -1, which leaves the first page without a
    // selection.
    m_ui->cbxFarmYear->setCurrentIndex(m_ui->cbxFarmYear->findText(v.farmYear.trimmed(), Qt::MatchExactly));
    m_ui->cbxMyCrop->clear();
    m_ui->cbxMyTenure->clear();
    m_ui->cbxMyField->clear();
    if (m_ui->cbxFarmYear->currentIndex() >= 0) {
        const int year = chosenYear();
        FillCropComboBox(year);
        const QList<int> code = OptionLists::commaInts(v.myCropCode);
        const bool organic = v.myCropOrg.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        int cropRow = -1;
        for (int i = 0; i < m_ui->cbxMyCrop->count() && !code.isEmpty(); ++i) {
            const auto rec = OptionsPickLists::record<TCropNameCbxRec>(m_ui->cbxMyCrop, i);
            // Both parts must match: a saved code 12 with "true" finds the organic row of crop 12
            // and passes over the conventional one.
            if (rec && rec->iCropHistCode == code.first() && rec->bIsOrganic == organic) {
                cropRow = i;
                break;
            }
        }
        if (cropRow >= 0) {
            m_ui->cbxMyCrop->setCurrentIndex(cropRow);
            FillCropTenureComboBox(year, code.first(), organic);
            int tenureRow = -1;
            for (int i = 0; i < m_ui->cbxMyTenure->count(); ++i) {
                const auto rec = OptionsPickLists::record<TCropTenureCbxRec>(m_ui->cbxMyTenure, i);
                if (rec && rec->sCropTenureSet == v.myTenureSet.trimmed()) {
                    tenureRow = i;
                    break;
                }
            }
            if (tenureRow >= 0) {
                m_ui->cbxMyTenure->setCurrentIndex(tenureRow);
                FillFieldComboBox(year, code.first(), organic, v.myTenureSet.trimmed());
                const int fieldRow = m_ui->cbxMyField->findText(v.myFieldDesc, Qt::MatchExactly);
                // A field that is gone leaves the first row, already selected by
                // FillFieldComboBox.
                if (fieldRow >= 0)
                    m_ui->cbxMyField->setCurrentIndex(fieldRow);
            }
        }
    }
    OptionLists::restoreLocation({v.state, v.groupName, v.region, v.county, v.years}, m_controls.location,
                                 location()->refill());
    CropOptEncoding::restoreCharacteristics(v, m_controls);
}

void TfrmSummCropOpt::ScanReportOptions()
{
    // Refreshes on its own account, so the summary also fits the lists when no FillOptRecord came
    // before it.
    location()->refreshDependentLists();
    m_summary = CropOptEncoding::describe(m_controls, m_farmerName);
    showSummary();
}
