/*
 * Turns the livestock option window's choices into a request record, into text values remembered
 * between runs, and into summary lines for the report. On the way out, fillOptRecord reads the
 * controls into the record, and fromRecord joins a filled record with the radio positions to make
 * the values that save writes. On the way back, restoreCharacteristics sets the controls from
 * loaded values. Unit items carry a payload of 0 or 1 saying which divisor they are, so a row
 * number alone is not the unit code. No state is kept here between calls; it lives in the controls
 * and the record passed in.
 */
#include "LvstOptEncoding.h"

#include "LvstPickLists.h"
#include "OptionMemory.h"
#include "OptionsDbTables.h"
#include "OptionsPickLists.h"
#include "PickListModel.h"
#include "ThermoOptRec.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>

namespace LvstOptMemory {

namespace {

using Key = OptionMemory::Key<Values>;
// In the order the file is written.
const Key kKeys[] = {
    {"FarmYear", &Values::farmYear},
    {"MyLvstCode", &Values::myLvstCode},
    {"MyEnterprise", &Values::myEnterprise},
    {"MyCombinedCode", &Values::myCombinedCode},
    {"MyContract", &Values::myContract},
    {"MyShared", &Values::myShared},
    {"MyGender", &Values::myGender},
    {"State", &Values::state},
    {"GroupName", &Values::groupName},
    {"Region", &Values::region},
    {"County", &Values::county},
    {"Years", &Values::years},
    {"UnitCode", &Values::unitCode},
    {"EntSize", &Values::entSize},
    {"NetInc", &Values::netInc},
    {"Contract", &Values::contract},
    {"Shared", &Values::shared},
    {"Gender", &Values::gender},
    {"SpInclude", &Values::spInclude},
    {"SpExclude", &Values::spExclude},
    {"ShowAllExp", &Values::showAllExp, "F"},
};

QString position(const QButtonGroup *group)
{
    // checkedId is -1 while no button is checked; that is stored as position 0.
    return QString::number(std::max(group->checkedId(), 0));
}

} // namespace

QString defaultPath()
{
    return OptionMemory::personalPath(QStringLiteral("myKornstatLopts.ini"));
}

// Copies the record's fields as they stand, so the record has to be filled from the window before
// this is called.
Values fromRecord(const TThermoOptRec &rec, const TLvstNameCbxRec *kind, const QString &enterprise,
                  const LvstOptControls &c)
{
    Values v;
    v.farmYear = QString::number(rec.FarmYrToCompare);
    v.myLvstCode = QString::number(rec.LvHistCode);
    v.myEnterprise = enterprise;
    // Without a chosen kind the combined, contract and gender codes are all written as 0 and the
    // shared flag as "False".
    v.myCombinedCode = QString::number(kind ? kind->iCombinedCode : 0);
    v.myContract = QString::number(kind ? kind->iContractCode : 0);
    v.myShared = kind && kind->bShared ? QStringLiteral("True") : QStringLiteral("False");
    v.myGender = QString::number(kind ? kind->iGenderType : 0);
    v.state = rec.State;
    v.groupName = rec.GroupName;
    v.region = rec.Region;
    v.county = rec.County;
    v.years = rec.Years;
    v.unitCode = QString::number(rec.LvPerUnitCode);
    v.entSize = rec.LvSize;
    v.netInc = rec.LvProfitabilty;
    // The radio choices are stored as positions, not as the record's codes, because
    // restoreCharacteristics compares against positions. Shared Only, for example, is "1" here but
    // "-1" in the record's LvShareList.
    v.contract = position(c.rgrpContract);
    v.shared = position(c.rgrpShared);
    v.gender = position(c.rgrpGender);
    v.spInclude = rec.LvSpSortsToInc;
    v.spExclude = rec.LvSpSortsToExc;
    v.showAllExp = rec.ShowAllExpenses == 1 ? QStringLiteral("T") : QStringLiteral("F");
    return v;
}

bool save(const QString &path, const Values &values)
{
    return OptionMemory::save<Values>(path, kKeys, values);
}

Values load(const QString &path)
{
    return *OptionMemory::load<Values>(path, kKeys, OptionMemory::FirstKey::Optional);
}

} // namespace LvstOptMemory

namespace LvstOptEncoding {

namespace {

// Which divisor a unit item stands for; without a payload (the form's own
// items), its position.
int payload(const PickListModel *units, int row)
{
    // The type is tested first because toInt on an empty variant also gives 0, which would pass
    // for the first divisor's payload.
    const QVariant v = units->record(row);
    if (v.metaType() == QMetaType::fromType<int>())
        return v.toInt();
    // Without payloads, a lone item counts as code 1, the same code perUnitCode gives for an empty
    // list; with more items the row is the code.
    return units->count() == 1 ? 1 : row;
}

void check(QButtonGroup *group, int id)
{
    // An id that has no button leaves the present choice as it is.
    if (QAbstractButton *button = group->button(id))
        button->setChecked(true);
}

int checked(const QButtonGroup *group)
{
    return std::max(group->checkedId(), 0);
}

} // namespace

std::vector<PickItem> unitItems(const OptionsDb::LivestockRow &row)
{
    std::vector<PickItem> items;
    if (!row.divisor1.isEmpty())
        items.push_back({row.divisor1, QVariant(0)});
    // When divisor1 is empty this item lands on row 0 but still carries 1, so the per-unit code
    // stays that of the second divisor.
    if (!row.divisor2.isEmpty())
        items.push_back({row.divisor2, QVariant(1)});
    return items;
}

int perUnitCode(const PickListModel *units)
{
    // A lone item is the unit whether or not it is ticked.
    if (units->count() == 1)
        return payload(units, 0);
    if (units->count() > 0 && units->isTicked(0))
        return payload(units, 0);
    // With item 0 unticked, item 1 is taken without looking at its own tick. An empty list gives
    // 1.
    return units->count() > 1 ? payload(units, 1) : 1;
}

void fillOptRecord(const LvstOptControls &c, TThermoOptRec &rec)
{
    // The farm window's request is the base: its crop fields are the
    // livestock request's too.
    const bool cropIsOrganic = rec.CpIsOrganic;
    // This assignment replaces the whole record, so a field that must survive has to be copied out
    // before it, as the organic flag is. Everything set below overrides the farm window's defaults
    // and must stay after it.
    rec = TThermoOptRec::farmWindowDefaults();
    rec.CpIsOrganic = cropIsOrganic;
    rec.Enterprise = 6;
    rec.ReportType = 0;
    rec.FarmOption = 0;
    rec.CropOption = 0;
    rec.LvstOption = 1;
    OptionLists::encodeLocation(c.location, rec);
    rec.SpSortsToInc = QStringLiteral("0");
    rec.SpSortsToExc = QStringLiteral("0");
    for (QString *farm :
         {&rec.FarmType, &rec.CropAcres, &rec.GrossFarmInc, &rec.NetFarmIncome, &rec.TotalFmAssets,
          &rec.DebtToAssetRatio, &rec.AgeOfOperator, &rec.YearsFarming, &rec.FmBusTypeList})
        *farm = QStringLiteral("0");

    // When the box yields no record for its current index, both the history code and the combined
    // code become 0.
    const auto kind = OptionsPickLists::record<TLvstNameCbxRec>(c.cbxMyLvst, c.cbxMyLvst->currentIndex());
    rec.LvHistCode = kind ? kind->iLvstHistCode : 0;
    rec.LvCombinedCode = kind ? kind->iCombinedCode : 0;
    rec.LvPerUnitCode = perUnitCode(c.chklstLvstUnit);
    rec.LvSize = OptionLists::positionsOrAll(c.chklstEntSize);
    rec.LvProfitabilty = OptionLists::positionsOrAll(c.chklstNetInc);
    rec.LvProfitMeasure = 1;
    static const char *const genders[] = {"-1", "0", "1"};
    // The radio position indexes the table: 0 (all) gives "-1", 1 (females) gives "0" and 2
    // (males) gives "1". These match the kind record's gender codes, 0 for females and 1 for
    // males. The remainder keeps the index inside the three entries.
    rec.LvGenderList = QString::fromLatin1(genders[checked(c.rgrpGender) % 3]);
    static const char *const shares[] = {"-1, 0", "-1", "0"};
    // Position 0 (all) asks for both values "-1, 0", position 1 (shared) for "-1" and position 2
    // (nonshare) for "0".
    rec.LvShareList = QString::fromLatin1(shares[checked(c.rgrpShared) % 3]);
    // Shifts the positions 0, 1, 2 to -1, 0, 1, so Contractor becomes 0 and Contract Grower 1, the
    // contract codes that the kind records use.
    rec.LvContractCode = checked(c.rgrpContract) - 1;
    rec.LvSpSortsToInc = OptionLists::specialSortCodes(c.chklstSpecialInclude);
    rec.LvSpSortsToExc = OptionLists::specialSortCodes(c.chklstSpecialExclude);

    rec.PanelDataReport = 0;
    rec.PanelDataYear = 0;
    rec.ShowAllExpenses = c.chkbxShowAllExpenses->isChecked() ? 1 : 0;
    rec.QueryDesc.clear();
    bool isNumber = false;
    // Text that is not a whole number, an empty box included, makes the year to compare 0.
    const int year = c.cbxFarmYear->currentText().trimmed().toInt(&isNumber);
    rec.FarmYrToCompare = isNumber ? year : 0;
}

void resetChoices(const LvstOptControls &c)
{
    // The last item is the latest year as long as the box is filled in the ascending order of
    // LvstPickLists::years.
    if (c.cbxFarmYear->count() > 0)
        c.cbxFarmYear->setCurrentIndex(c.cbxFarmYear->count() - 1);
    c.cbxMyLvst->setCurrentIndex(-1);
    c.cbxMyEnterprise->setCurrentIndex(-1);
    OptionLists::resetLocation(c.location);
    if (c.chklstLvstUnit->count() > 0)
        c.chklstLvstUnit->setTicked(0, true);
    // Item 1 is unticked explicitly, so that a two-item list ends with item 0 as its single tick.
    if (c.chklstLvstUnit->count() == 2)
        c.chklstLvstUnit->setTicked(1, false);
    c.chklstEntSize->tickOnly(0);
    c.chklstNetInc->tickOnly(0);
    c.chklstSpecialInclude->untickAll();
    c.chklstSpecialExclude->untickAll();
}

void restoreUnit(const QString &unitCode, PickListModel *units)
{
    bool isNumber = false;
    // Empty or non-numeric text counts as code 0; a number other than 0 or 1 leaves the ticks
    // untouched.
    int code = unitCode.trimmed().toInt(&isNumber);
    if (!isNumber)
        code = 0;
    if (code != 0 && code != 1)
        return;
    // Finds the first row whose payload is the code, since rows and codes can differ. If "0" is
    // remembered but the list holds just the second divisor, with payload 1, no row matches; row 0
    // is ticked instead, and the next request carries code 1.
    int row = -1;
    for (int i = 0; i < units->count() && row < 0; ++i) {
        if (payload(units, i) == code)
            row = i;
    }
    if (row < 0) // the other unit is gone: the one that is left
        row = 0;
    // Row 0 does not exist in an empty list, so nothing is ticked then.
    if (row < units->count())
        units->tickOnly(row);
}

void restoreCharacteristics(const LvstOptMemory::Values &v, const LvstOptControls &c, bool kindRestored)
{
    if (kindRestored) {
        restoreUnit(v.unitCode, c.chklstLvstUnit);
        OptionLists::restorePositions(v.entSize, c.chklstEntSize);
    }
    OptionLists::restorePositions(v.netInc, c.chklstNetInc);
    const QString contract = v.contract.trimmed();
    // A value other than "1" or "2", such as an empty one, falls back to No Answer.
    check(c.rgrpContract, contract == QLatin1String("1")   ? LvstRadio::Contractor
                          : contract == QLatin1String("2") ? LvstRadio::ContractGrower
                                                           : LvstRadio::NoAnswer);
    const QString shared = v.shared.trimmed();
    // The fallback here is the last position, not the first: "0" must be present to select All,
    // and an empty value selects Nonshare Only.
    check(c.rgrpShared, shared == QLatin1String("0")   ? LvstRadio::AllShared
                        : shared == QLatin1String("1") ? LvstRadio::SharedOnly
                                                       : LvstRadio::NonshareOnly);
    const QString gender = v.gender.trimmed();
    check(c.rgrpGender, gender == QLatin1String("1")   ? LvstRadio::FemalesOnly
                        : gender == QLatin1String("2") ? LvstRadio::MalesOnly
                                                       : LvstRadio::AllGenders);
    OptionLists::restoreSpecialSorts(v.spInclude, c.chklstSpecialInclude);
    OptionLists::restoreSpecialSorts(v.spExclude, c.chklstSpecialExclude);
    // The comparison is exact and untrimmed, so anything but "T" clears the box.
    c.chkbxShowAllExpenses->setChecked(v.showAllExp == QLatin1String("T"));
}

QString unitText(const PickListModel *units)
{
    if (units->count() == 0)
        return {};
    // With two items and no tick on item 0 the answer is item 1, the same choice as in
    // perUnitCode, so the text in the report and the code in the request name the same unit.
    if (units->count() < 2 || units->isTicked(0))
        return units->text(0);
    return units->text(1);
}

ReportOptionsSummary describe(const LvstOptControls &c, const QString &farmerName)
{
    using OptionsSummary::addLine;
    using OptionsSummary::kIndent;
    const QString itemIndent = kIndent + kIndent;
    ReportOptionsSummary s;
    const QString year = c.cbxFarmYear->currentText();
    const QString kind = c.cbxMyLvst->currentText();
    const QString enterprise = c.cbxMyEnterprise->currentText();
    const QString unit = unitText(c.chklstLvstUnit);
    const int contract = checked(c.rgrpContract);
    const int shared = checked(c.rgrpShared);
    const int gender = checked(c.rgrpGender);

    s.farmInfoLine = farmerName + QStringLiteral("; ") + year + QStringLiteral("; ") + kind;
    if (!enterprise.isEmpty())
        s.farmInfoLine += QStringLiteral("; Enterprise:") + enterprise;
    // Only choices that narrow the report add words. A kind "Hogs" with unit "Head", Contractor,
    // Nonshare Only and Females gives "Hogs per Head; Contractor; Females"; No Answer, Nonshare
    // Only and All Genders add nothing.
    s.reportDescLine = kind + QStringLiteral(" per ") + unit;
    if (contract == LvstRadio::Contractor)
        s.reportDescLine += QStringLiteral("; Contractor");
    else if (contract == LvstRadio::ContractGrower)
        s.reportDescLine += QStringLiteral("; Contract Grower");
    if (shared == LvstRadio::AllShared)
        s.reportDescLine += QStringLiteral("; Shared & Non-Shared");
    else if (shared == LvstRadio::SharedOnly)
        s.reportDescLine += QStringLiteral("; Shared");
    if (gender == LvstRadio::FemalesOnly)
        s.reportDescLine += QStringLiteral("; Females");
    else if (gender == LvstRadio::MalesOnly)
        s.reportDescLine += QStringLiteral("; Males");

    addLine(s, QStringLiteral("My Information"));
    addLine(s, kIndent + QStringLiteral("Year to compare: ") + year);
    addLine(s, kIndent + QStringLiteral("Livestock:     ") + kind);
    addLine(s, kIndent + QStringLiteral("Enterprise(s): ") + enterprise);
    // A line holding just the indent separates the sections.
    addLine(s, kIndent);
    addLine(s, QStringLiteral("Kornstat Location"));
    // This window's location titles carry their own colon.
    OptionsSummary::addList(s, QStringLiteral("State(s):"), c.location.chklstStates);
    OptionsSummary::addList(s, QStringLiteral("Region(s):"), c.location.chklstRegions);
    OptionsSummary::addList(s, QStringLiteral("Group(s):"), c.location.chklstGroups);
    OptionsSummary::addList(s, QStringLiteral("County(s):"), c.location.chklstCounties);
    addLine(s, kIndent);
    addLine(s, QStringLiteral("Kornstat Farm Characteristics"));
    OptionsSummary::addList(s, QStringLiteral("Years"), c.location.chklstYears);
    addLine(s, kIndent + QStringLiteral("Livestock Report Unit"));
    addLine(s, itemIndent + unit);
    OptionsSummary::addList(s, QStringLiteral("Profitability Group"), c.chklstNetInc);
    OptionsSummary::addList(s, QStringLiteral("Enterprise Size"), c.chklstEntSize);

    // The two lists are filled directly because their layouts differ: boxLines gets the heading
    // and the type on separate lines, allOptions gets both on one line.
    if (contract == LvstRadio::Contractor || contract == LvstRadio::ContractGrower) {
        const QString type = contract == LvstRadio::Contractor ? QStringLiteral("Contractor")
                                                               : QStringLiteral("Contract Grower");
        s.boxLines << kIndent + QStringLiteral("Contract Type") << itemIndent + type;
        s.allOptions << kIndent + QStringLiteral("Contract Type: ") + type;
    }
    if (shared == LvstRadio::AllShared)
        addLine(s, kIndent + QStringLiteral("Shared and Non-Shared Enterprises"));
    else if (shared == LvstRadio::SharedOnly)
        addLine(s, kIndent + QStringLiteral("Shared Enterprises"));
    if (gender == LvstRadio::FemalesOnly || gender == LvstRadio::MalesOnly)
        s.boxLines << kIndent + QStringLiteral("Gender Type")
                   << itemIndent + (gender == LvstRadio::FemalesOnly ? QStringLiteral("Females")
                                                                     : QStringLiteral("Males"));
    OptionsSummary::addSpecialSorts(s, c.chklstSpecialInclude, c.chklstSpecialExclude);
    return s;
}

} // namespace LvstOptEncoding
