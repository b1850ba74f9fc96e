/*
 * Runs the option window that sets one kind of livestock on a farm against a group of livestock
 * enterprises. The farm's livestock rows are read once per dialog; the year fills the box of
 * kinds, and a kind fills the enterprises and also replaces the size groups and units, which
 * differ by kind. A run encodes the controls, remembers and summarises them, and stores the farm's
 * choice in m_choice. The run's hooks then gather the farm's figures for that choice into
 * m_gathering and merge them into the result lines. Restoring saved choices follows the same path
 * in code, from year to kind to enterprise.
 */
#include "frmSummLvstOpt.h"

#include "ui_frmSummLvstOpt.h"

#include "ClientDataSet.h"
#include "KornstatText.h"
#include "Messenger.h"
#include "OptionPages.h"
#include "OptionsPickLists.h"
#include "PickListModel.h"
#include "ResultMerge.h"
#include "TlProgramVars.h"
#include "ZephNumberUtils.h"
#include "dmHdbClient.h"
#include "dmOptionsDb.h"

#include <QButtonGroup>
#include <QDebug>
#include <QListView>

namespace {

constexpr int kLvstSpecialSorts = 3;
// Profitability fills the net income list and size the enterprise size list; the size list is
// replaced again once a kind is known.
constexpr int kProfitabilityCategory = 303;
constexpr int kSizeCategory = 304;

// The first number of a remembered comma list (0 when there is none).
int firstNumber(const QString &text)
{
    // A missing number and a stored 0 look the same to the caller, so an absent code matches
    // records whose code is 0.
    int index = 0;
    return GetNextCommaInt(text, index);
}

} // namespace

// The livestock part of the comparison road: the farm's livestock figures
// from the farm file before the request, merged into the lines after it.
class TfrmSummLvstOpt::RunHooks final : public ComparisonRun::Hooks
{
public:
    explicit RunHooks(TfrmSummLvstOpt &window) : m_window(window) {}

    std::optional<ComparisonRun::Outcome> gather(const ComparisonRequest &) override
    {
        TfrmSummLvstOpt &w = m_window;
        // Cleared before the checks, so that a failed gathering leaves no figures of an earlier
        // run behind.
        w.m_gathering = {};
        // Declared outside the block below because other may point into it, and it must live until
        // GatherFarmerData has returned.
        std::unique_ptr<SetupLvstOtherOutput> setup;
        ILvstOtherOutputSource *other = w.m_otherOutput;
        // A source already set on the window takes precedence. Otherwise one is built on the setup
        // database, if the program variables exist and have one; failing that, other stays null
        // and the check below ends the gathering.
        if (!other && TlProgramVars && TlProgramVars->SetupDB()) {
            setup = std::make_unique<SetupLvstOtherOutput>(*TlProgramVars->SetupDB());
            other = setup.get();
        }
        if (!w.m_masterLists || !w.m_tilloraHdb || !other) {
            return ComparisonRun::farmFiguresMissing(QStringLiteral(
                "Livestock report: no master lists, farm file or setup database to work with"));
        }
        // Uses m_choice, which makeRequest sets, rather than the request passed in.
        LvstData::GatherResult r =
            LvstData::GatherFarmerData(*w.m_masterLists, *w.m_tilloraHdb, *other, w.m_choice);
        if (!r.ok()) {
            // Without the farm's figures there is nothing to compare.
            return ComparisonRun::farmFiguresMissing(
                QStringLiteral("Livestock report: the farm's livestock figures were not gathered: ") +
                r.detail);
        }
        w.m_gathering = std::move(r.data);
        return std::nullopt;
    }

    // Depends on the items gather stored in the window, so a successful gather has to come first.
    void merge(ClientDataSet &lines) override { ResultMerge::mergeItems(lines, m_window.m_gathering.items); }

private:
    TfrmSummLvstOpt &m_window;
};

TfrmSummLvstOpt::TfrmSummLvstOpt(QWidget *AOwner, const QString &sFarmerName, TdmHdbClient *dmFarmInfo,
                                 TdmKornstatDb *dmKornstatInfo, TdmOptionsDb *dmOptionInfo)
    : OptionWindow(AOwner, sFarmerName, dmFarmInfo, dmKornstatInfo, dmOptionInfo, kHelpContext,
                   kCharacteristicsHelpContext),
      m_ui(std::make_unique<Ui::frmSummLvstOpt>())
{
    m_ui->setupUi(this);
    createLists();
    connect(m_ui->cbxFarmYear, &QComboBox::activated, this, &TfrmSummLvstOpt::cbxFarmYearSelect);
    connect(m_ui->cbxMyLvst, &QComboBox::activated, this, &TfrmSummLvstOpt::cbxMyLvstSelect);
    // The unit list's model is made in createLists, so this connection cannot be set up before it.
    connect(m_controls.chklstLvstUnit, &PickListModel::userTicked, this, &TfrmSummLvstOpt::onUnitTicked);
}

// Defined here, where the form's type is complete, as the unique_ptr needs that to delete it.
TfrmSummLvstOpt::~TfrmSummLvstOpt() = default;

QString TfrmSummLvstOpt::noLivestockMessage()
{
    return tr("Please select a Year and Livestock to compare");
}

QString TfrmSummLvstOpt::noUnitMessage()
{
    return tr("Please select a Livestock Unit for report results");
}

void TfrmSummLvstOpt::createLists()
{
    using Kind = PickListModel::Kind;
    auto *locationPage =
        new LocationPage(m_ui->lstbxLocation, m_ui->stkLocation, m_ui->chklstYears, m_optionInfo, this);
    setUpFrame({m_ui->PageControl1, m_ui->lstbxSelector, m_ui->stkCharacteristics, m_ui->lstbxLocation,
                m_ui->btnViewOutput, m_ui->btnPrintOutput, m_ui->btnCancel, m_ui->btnDefault,
                m_ui->reditCurrOpts},
               locationPage);
    LvstOptControls &c = m_controls;
    c.cbxFarmYear = m_ui->cbxFarmYear;
    c.cbxMyLvst = m_ui->cbxMyLvst;
    c.cbxMyEnterprise = m_ui->cbxMyEnterprise;
    c.chkbxShowAllExpenses = m_ui->chkbxShowAllExpenses;
    c.location = locationPage->lists();
    c.chklstLvstUnit = OptionPages::makeList(m_ui->chklstLvstUnit, Kind::Plain, this);
    c.chklstNetInc = OptionPages::makeList(m_ui->chklstNetInc, Kind::AllFirst, this);
    c.chklstEntSize = OptionPages::makeList(m_ui->chklstEntSize, Kind::AllFirst, this);
    c.chklstSpecialInclude = OptionPages::makeList(m_ui->chklstSpecialInclude, Kind::Plain, this);
    c.chklstSpecialExclude = OptionPages::makeList(m_ui->chklstSpecialExclude, Kind::Plain, this);
    // What the lists show until a kind is chosen.
    c.chklstLvstUnit->setItems({{tr("Sales Unit"), {}}, {tr("Production Unit"), {}}});
    // Builds six rows, "All" and then "Size Group 1" to "Size Group 5", as placeholders without
    // data. fillLists and setUpKind fill this list again with real size groups when option tables
    // are there.
    std::vector<PickItem> sizes{{tr("All"), {}}};
    for (int i = 1; i <= 5; ++i)
        sizes.push_back({tr("Size Group %1").arg(i), {}});
    c.chklstEntSize->setItems(std::move(sizes));

    // A button's position becomes its id, so the order in these three lists must agree with the
    // LvstRadio values. In the shared group, for example, the buttons get 0 for all, 1 for shared
    // only and 2 for non-shared only.
    c.rgrpContract = makeRadioGroup(
        {m_ui->rbContractNoAnswer, m_ui->rbContractContractor, m_ui->rbContractGrower}, LvstRadio::NoAnswer);
    c.rgrpShared = makeRadioGroup({m_ui->rbSharedAll, m_ui->rbSharedOnly, m_ui->rbNonshareOnly},
                                  LvstRadio::NonshareOnly);
    c.rgrpGender = makeRadioGroup({m_ui->rbGenderAll, m_ui->rbGenderFemales, m_ui->rbGenderMales},
                                  LvstRadio::AllGenders);
}

QButtonGroup *TfrmSummLvstOpt::makeRadioGroup(const std::vector<QAbstractButton *> &buttons, int checkedId)
{
    auto *group = new QButtonGroup(this);
    for (size_t i = 0; i < buttons.size(); ++i)
        group->addButton(buttons[i], int(i));
    // checkedId must be the position of one of the buttons: for another id QButtonGroup returns
    // null, and this line would dereference it. The group is exclusive by default, so exactly one
    // button is on from the start.
    group->button(checkedId)->setChecked(true);
    return group;
}

void TfrmSummLvstOpt::prepareDialog()
{
    // A missing farm file or livestock data set gives an empty list of rows instead of an error.
    m_lvstRows = m_tilloraHdb && m_tilloraHdb->cdsLvGeneric
                     ? LvstPickLists::readRows(*m_tilloraHdb->cdsLvGeneric)
                     : std::vector<LvstHistRow>{};
    FillLvstYearComboBox();
    // Picks the last year listed; an empty box gives -1, no selection.
    m_ui->cbxFarmYear->setCurrentIndex(m_ui->cbxFarmYear->count() - 1);
    fillLists();

    m_ui->stkCharacteristics->setCurrentWidget(m_ui->chklstYears);
    OptionPages::disableLists(m_ui->stkCharacteristics);
    // Enabled again after the whole stack was disabled, since the years list is the page on show.
    m_ui->chklstYears->setEnabled(true);
    m_ui->lstbxSelector->setCurrentRow(0);
    location()->showStates();
    m_ui->PageControl1->setCurrentIndex(MyDataPage);
    // Needs the year preselected and the lists filled: it either offers the kinds for that year or
    // replaces the year and ticks with the saved ones.
    ReadOptFromFile();
    m_dest = rdNone;
}

void TfrmSummLvstOpt::fillLists()
{
    // Runs even without option tables; only the category and special sort lists below depend on
    // them.
    location()->fill();
    if (!m_optionInfo)
        return;
    m_optionInfo->FillKornstatLvstCatCheckList(kProfitabilityCategory, m_controls.chklstNetInc);
    m_optionInfo->FillKornstatLvstCatCheckList(kSizeCategory, m_controls.chklstEntSize);
    m_optionInfo->FillKornstatSpecialSortList(kLvstSpecialSorts, m_controls.chklstSpecialInclude);
    m_optionInfo->FillKornstatSpecialSortList(kLvstSpecialSorts, m_controls.chklstSpecialExclude);
}

void TfrmSummLvstOpt::clearLists()
{
    location()->clearLists();
    m_controls.chklstSpecialInclude->clear();
    m_controls.chklstSpecialExclude->clear();
    // The kind records stored with the items go too, so chosenKind has nothing to return
    // afterwards.
    m_ui->cbxMyLvst->clear();
    m_ui->cbxMyEnterprise->clear();
}

// ---- the first page --------------------------------------------------------------

void TfrmSummLvstOpt::FillLvstYearComboBox()
{
    m_ui->cbxFarmYear->clear();
    m_ui->cbxFarmYear->addItems(LvstPickLists::years(m_lvstRows));
    // Undoes the selection Qt makes when items enter an empty box, leaving the choice to the
    // caller.
    m_ui->cbxFarmYear->setCurrentIndex(-1);
}

void TfrmSummLvstOpt::FillLvstComboBox(int year)
{
    m_ui->cbxMyLvst->clear();
    const TdmOptionsDb *options = m_optionInfo;
    // Names a kind by its code together with its contract code. It returns false and leaves the
    // name alone when the option tables are absent or have no such row.
    const auto lookup = [options](int code, int contractCode, QString *name) {
        const OptionsDb::LivestockRow *row = options ? options->findLivestock(code, contractCode) : nullptr;
        if (!row)
            return false;
        *name = row->description;
        return true;
    };
    for (const TLvstNameCbxRec &rec : LvstPickLists::kinds(m_lvstRows, year, lookup))
        m_ui->cbxMyLvst->addItem(rec.sComboBoxDesc, QVariant::fromValue(rec));
    // No kind is preselected, so choicesComplete can insist that the user picks one.
    m_ui->cbxMyLvst->setCurrentIndex(-1);
}

void TfrmSummLvstOpt::FillEnterpriseComboBox(int year, int farmHistCode, int combinedCode)
{
    m_ui->cbxMyEnterprise->clear();
    m_ui->cbxMyEnterprise->addItems(LvstPickLists::enterprises(m_lvstRows, year, farmHistCode, combinedCode));
    // The first enterprise is the default; choicesComplete does not ask about it.
    m_ui->cbxMyEnterprise->setCurrentIndex(0);
}

void TfrmSummLvstOpt::cbxFarmYearSelect()
{
    FillLvstComboBox(chosenYear());
    // The enterprises belonged to a kind of the old year, and the refilled kind box has no
    // selection yet.
    m_ui->cbxMyEnterprise->clear();
}

void TfrmSummLvstOpt::cbxMyLvstSelect()
{
    const auto kind = chosenKind();
    if (!kind) {
        m_ui->cbxMyEnterprise->clear();
        return;
    }
    FillEnterpriseComboBox(chosenYear(), kind->iFarmHistCode, kind->iCombinedCode);
    // A new kind also changes its size groups and units, so ticks made in those lists for the
    // previous kind do not carry over.
    setUpKind(*kind);
}

// Fits the size and unit lists to one kind. The first call fills both and the unit's name; the
// loop then sets the units again from the option row, this time with the data the encoding needs,
// and ticks the first one. If no row has the kind's code, the units from the first call stay.
// Without option tables the lists are left alone.
void TfrmSummLvstOpt::setUpKind(const TLvstNameCbxRec &kind)
{
    if (!m_optionInfo)
        return;
    m_optionInfo->ResetSizeAndUnit(kind.iLvstHistCode, m_controls.chklstEntSize, m_unitDesc,
                                   m_controls.chklstLvstUnit);
    // The same row the size and unit lists came from: its units carry which
    // divisor they are, so the request follows the unit shown.
    for (const OptionsDb::LivestockRow &row : m_optionInfo->tables().livestock) {
        if (row.historicCode == kind.iLvstHistCode) {
            m_controls.chklstLvstUnit->setItems(LvstOptEncoding::unitItems(row));
            m_controls.chklstLvstUnit->tickOnly(0);
            // The first row with the code decides; later rows with the same code are not looked
            // at.
            break;
        }
    }
    // Shows the unit in the selector: with unit "Head" the entry reads "Enterprise Size
    // (Unit:Head)". The test covers a selector without that entry.
    if (QListWidgetItem *entry = m_ui->lstbxSelector->item(kEntSizeEntry))
        entry->setText(tr("Enterprise Size (Unit:") + m_unitDesc + QLatin1Char(')'));
}

void TfrmSummLvstOpt::onUnitTicked(int row)
{
    // Two units are either-or; a single one is left as the user sets it.
    PickListModel *units = m_controls.chklstLvstUnit;
    // With two rows, 1 - row is the other one: ticking row 1 unticks row 0. Unticking a row does
    // not tick its partner, so both can end up off, and choicesComplete checks for that.
    if (units->count() == 2 && units->isTicked(row))
        units->setTicked(1 - row, false);
}

QString TfrmSummLvstOpt::selectorText(int entry) const
{
    const QListWidgetItem *item = m_ui->lstbxSelector->item(entry);
    // An entry outside the list has no item and gives an empty string.
    return item ? item->text() : QString();
}

int TfrmSummLvstOpt::chosenYear() const
{
    // Gives 0 when the box is empty or its text is not a number.
    return m_ui->cbxFarmYear->currentText().trimmed().toInt();
}

std::optional<TLvstNameCbxRec> TfrmSummLvstOpt::chosenKind() const
{
    return OptionsPickLists::record<TLvstNameCbxRec>(m_ui->cbxMyLvst, m_ui->cbxMyLvst->currentIndex());
}

// ---- buttons -------------------------------------------------------------------

bool TfrmSummLvstOpt::choicesComplete()
{
    if (!chosenKind()) {
        Messenger::current().information(noLivestockMessage());
        return false;
    }
    // Needed because a user can untick the last unit, and a request needs a unit to report in.
    if (m_controls.chklstLvstUnit->tickedCount() == 0) {
        Messenger::current().information(noUnitMessage());
        return false;
    }
    return true;
}

void TfrmSummLvstOpt::resetChoices()
{
    LvstOptEncoding::resetChoices(m_controls);
}

// ---- the run -------------------------------------------------------------------

OptionWindow::Outcome TfrmSummLvstOpt::runReport()
{
    // Lives on this stack frame and refers to the window, so it is good only for the length of
    // this call.
    RunHooks hooks(*this);
    return runRoad([this] { return makeRequest(); }, hooks);
}

ComparisonRequest TfrmSummLvstOpt::makeRequest()
{
    // First, because the save and most of m_choice are taken from the record it fills.
    FillOptRecord();
    SaveOptToFile();
    ScanReportOptions();
    const auto kind = chosenKind();
    // Reset as a whole, so that a field not set below cannot keep a value from the last run.
    m_choice = {};
    m_choice.year = m_reportOpts.FarmYrToCompare;
    m_choice.itemCode = m_reportOpts.LvHistCode;
    // The kind's own farm code is preferred; without a selected kind it is worked out from the
    // item code. The contract code has no such source and falls back to 0.
    m_choice.farmCode = kind ? kind->iFarmHistCode : LvstData::farmFileCode(m_reportOpts.LvHistCode);
    m_choice.combinedCode = m_reportOpts.LvCombinedCode;
    m_choice.contractCode = kind ? kind->iContractCode : 0;
    m_choice.enterprise = m_ui->cbxMyEnterprise->currentText();
    m_choice.perUnitCode = m_reportOpts.LvPerUnitCode;
    return request();
}

// ---- encoding, memory, summary -----------------------------------------------------

void TfrmSummLvstOpt::FillOptRecord()
{
    // Dependent location lists are refreshed before encoding, so the record matches the choices
    // they hang on.
    location()->refreshDependentLists();
    LvstOptEncoding::fillOptRecord(m_controls, m_reportOpts);
}

QString TfrmSummLvstOpt::defaultMemoryPath() const
{
    return LvstOptMemory::defaultPath();
}

void TfrmSummLvstOpt::SaveOptToFile()
{
    const auto kind = chosenKind();
    const LvstOptMemory::Values values = LvstOptMemory::fromRecord(
        m_reportOpts, kind ? &*kind : nullptr, m_ui->cbxMyEnterprise->currentText(), m_controls);
    if (!LvstOptMemory::save(optionMemoryPath(), values))
        qWarning() << "The livestock report options could not be remembered in" << optionMemoryPath();
}

// Puts the remembered choices back in the order of the cascade, filling the boxes itself because
// index changes made in code do not emit activated. If the year or kind is gone from the farm
// file, the first page stops there, but location and characteristics are still restored.
void TfrmSummLvstOpt::ReadOptFromFile()
{
    const LvstOptMemory::Values v = LvstOptMemory::load(optionMemoryPath());
    // An empty year means nothing was remembered: the kinds of the preselected year are offered,
    // and only the expenses box is set.
    if (v.farmYear.trimmed().isEmpty()) {
        FillLvstComboBox(chosenYear());
        m_controls.chkbxShowAllExpenses->setChecked(v.showAllExp == QLatin1String("T"));
        return;
    }
    // The result is -1 when the farm file no longer has the year, which skips the kind and
    // enterprise below.
    m_ui->cbxFarmYear->setCurrentIndex(m_ui->cbxFarmYear->findText(v.farmYear.trimmed(), Qt::MatchExactly));
    m_ui->cbxMyLvst->clear();
    m_ui->cbxMyEnterprise->clear();
    bool kindRestored = false;
    if (m_ui->cbxFarmYear->currentIndex() >= 0) {
        const int year = chosenYear();
        FillLvstComboBox(year);
        const int code = firstNumber(v.myLvstCode);
        const int combined = firstNumber(v.myCombinedCode);
        const int contract = firstNumber(v.myContract);
        const int gender = firstNumber(v.myGender);
        const bool shared = v.myShared.trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
        int kindRow = -1;
        for (int i = 0; i < m_ui->cbxMyLvst->count() && kindRow < 0; ++i) {
            const auto rec = OptionsPickLists::record<TLvstNameCbxRec>(m_ui->cbxMyLvst, i);
            // All five values must agree, since one livestock code can appear with different
            // contracts, genders or sharing. Code 20 saved as shared, for instance, does not match
            // a row for 20 that is not shared.
            if (rec && rec->iLvstHistCode == code && rec->iCombinedCode == combined &&
                rec->iContractCode == contract && rec->iGenderType == gender && rec->bShared == shared)
                kindRow = i;
        }
        if (kindRow >= 0) {
            m_ui->cbxMyLvst->setCurrentIndex(kindRow);
            // Can be dereferenced without a test: kindRow is set only for a row whose record was
            // found.
            const TLvstNameCbxRec kind = *chosenKind();
            FillEnterpriseComboBox(year, kind.iFarmHistCode, kind.iCombinedCode);
            // The size and unit lists belong to the kind, whether or not its
            // enterprise is still there: otherwise the request would carry
            // another kind's (or the form's) sizes and units.
            setUpKind(kind);
            const int enterpriseRow = m_ui->cbxMyEnterprise->findText(v.myEnterprise, Qt::MatchExactly);
            // An enterprise that is gone falls back to the first one.
            m_ui->cbxMyEnterprise->setCurrentIndex(enterpriseRow >= 0 ? enterpriseRow : 0);
            kindRestored = true;
        }
    }
    OptionLists::restoreLocation({v.state, v.groupName, v.region, v.county, v.years}, m_controls.location,
                                 location()->refill());
    // Comes after setUpKind, which replaces the unit and size lists and would wipe restored ticks.
    // The flag tells whether those lists now belong to the saved kind.
    LvstOptEncoding::restoreCharacteristics(v, m_controls, kindRestored);
}

void TfrmSummLvstOpt::ScanReportOptions()
{
    // Refreshes for itself, so the summary is also right when it is asked for without
    // FillOptRecord.
    location()->refreshDependentLists();
    m_summary = LvstOptEncoding::describe(m_controls, m_farmerName);
    showSummary();
}
