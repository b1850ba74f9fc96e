/*
 * Moves the crop window's choices between its controls, the request record, the remembered values
 * and the report's description. One table of characteristics ties these together: a row's position
 * is the index of its list in the controls, its member pointer names the record field and its key
 * the remembered value. Encoding fills the record from the controls, and the values to remember
 * are then taken from that record, so it has to be filled first. On the way back the
 * characteristic lists, special sorts and the expense check box are restored from loaded values.
 */
#include "CropOptEncoding.h"

#include "CropPickLists.h"
#include "OptionMemory.h"
#include "OptionsPickLists.h"
#include "PickListModel.h"
#include "ThermoOptRec.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

// The order is a contract: row i belongs to characteristics[i] of the controls, and resetChoices
// picks rows 7, 9 and 10 by number. The leading numbers do not follow it (207 stands before 206),
// so sorting by them would attach lists to the wrong fields. The memory key must match a name in
// kKeys letter for letter.
const std::array<CropCharacteristic, CropOptControls::kCharacteristicCount> &cropCharacteristics()
{
    static const std::array<CropCharacteristic, CropOptControls::kCharacteristicCount> table = {{
        {204, &TThermoOptRec::CpTenureType, "LandTenure", "Crop Tenure Type"},
        {205, &TThermoOptRec::CpProfitabilty, "NetInc", "Profitability Group"},
        {207, &TThermoOptRec::CpType, "FarmPractice", "Farming Practice"},
        {206, &TThermoOptRec::CpEntAcres, "EntSize", "Enterprise Size"},
        {208, &TThermoOptRec::CpTillageSystem, "Tillage", "Tillage System"},
        {209, &TThermoOptRec::CpRowWidth, "RowWidth", "Row Width"},
        {210, &TThermoOptRec::CpGmoTech, "GmoTech", "GMO Technology"},
        {211, &TThermoOptRec::CpOrganic, "Organic", "Organic transistion"},
        {212, &TThermoOptRec::CpManure, "Manure", "Manure Application"},
        {213, &TThermoOptRec::CpCoverCrop, "CoverCrop", "Cover crop"},
        {214, &TThermoOptRec::CpGrownAfterCC, "GrownAfterCC", "Grown after Cover crop"},
    }};
    return table;
}

namespace CropOptMemory {

namespace {

using Key = OptionMemory::Key<Values>;
// In the order the file is written.
const Key kKeys[] = {
    {"FarmYear", &Values::farmYear},
    {"MyCropCode", &Values::myCropCode},
    {"MyCropOrg", &Values::myCropOrg},
    {"MyTenureSet", &Values::myTenureSet},
    {"MyFieldDesc", &Values::myFieldDesc},
    {"State", &Values::state},
    {"GroupName", &Values::groupName},
    {"Region", &Values::region},
    {"County", &Values::county},
    {"Years", &Values::years},
    {"NetInc", &Values::netInc},
    {"LandTenure", &Values::landTenure},
    {"FarmPractice", &Values::farmPractice},
    {"EntSize", &Values::entSize},
    {"Tillage", &Values::tillage},
    {"RowWidth", &Values::rowWidth},
    {"GmoTech", &Values::gmoTech, "0"},
    {"Organic", &Values::organic, "2, 3"},
    {"Manure", &Values::manure},
    {"CoverCrop", &Values::coverCrop, "2, 3"},
    {"GrownAfterCC", &Values::grownAfterCC, "2, 3"},
    {"SpInclude", &Values::spInclude},
    {"SpExclude", &Values::spExclude},
    {"ShowAllExp", &Values::showAllExp, "F"},
};

} // namespace

// Returns a reference into this object, so it must not outlive it. An unknown key gives a shared
// empty text rather than a failure, so a misspelt key shows up only as a choice that is not
// restored.
const QString &Values::characteristic(const char *memoryKey) const
{
    for (const Key &k : kKeys) {
        if (qstrcmp(k.name, memoryKey) == 0)
            return this->*k.member;
    }
    static const QString none;
    return none;
}

QString defaultPath()
{
    return OptionMemory::personalPath(QStringLiteral("myKornstatCopts.ini"));
}

// Tenure set and field text come as separate arguments because fillOptRecord does not put them
// into the record. The characteristics are copied in their encoded form, ready for
// restoreCharacteristics.
Values fromRecord(const TThermoOptRec &rec, const QString &tenureSet, const QString &fieldText)
{
    Values v;
    v.farmYear = QString::number(rec.FarmYrToCompare);
    v.myCropCode = QString::number(rec.CpHistCode);
    v.myCropOrg = rec.CpIsOrganic ? QStringLiteral("True") : QStringLiteral("False");
    v.myTenureSet = tenureSet;
    v.myFieldDesc = fieldText;
    v.state = rec.State;
    v.groupName = rec.GroupName;
    v.region = rec.Region;
    v.county = rec.County;
    v.years = rec.Years;
    for (const CropCharacteristic &ch : cropCharacteristics()) {
        // Pairs the two tables by name, not by position: the key "LandTenure" leads from
        // CpTenureType in the record to landTenure in the values. A characteristic whose key is
        // not in kKeys would be skipped silently.
        for (const Key &k : kKeys) {
            if (qstrcmp(k.name, ch.memoryKey) == 0)
                v.*k.member = rec.*ch.field;
        }
    }
    v.spInclude = rec.CpSpSortsToInc;
    v.spExclude = rec.CpSpSortsToExc;
    v.showAllExp = rec.ShowAllExpenses == 1 ? QStringLiteral("T") : QStringLiteral("F");
    return v;
}

// Uses the same key list as load, so a value added to kKeys is both written and read back.
bool save(const QString &path, const Values &values)
{
    return OptionMemory::save<Values>(path, kKeys, values);
}

Values load(const QString &path)
{
    return *OptionMemory::load<Values>(path, kKeys, OptionMemory::FirstKey::Optional);
}

} // namespace CropOptMemory

namespace CropOptEncoding {

// Replaces the whole record first, so anything the caller had set in it is lost. The assignments
// below must stay after that line, or the defaults would overwrite them.
void fillOptRecord(const CropOptControls &c, TThermoOptRec &rec)
{
    // The farm window's request is the base: its livestock fields are the
    // crop request's too.
    rec = TThermoOptRec::farmWindowDefaults();
    rec.Enterprise = 5;
    rec.ReportType = 0;
    rec.FarmOption = 0;
    rec.CropOption = 1;
    rec.LvstOption = 0;
    OptionLists::encodeLocation(c.location, rec);
    rec.SpSortsToInc = QStringLiteral("0");
    rec.SpSortsToExc = QStringLiteral("0");
    // These farm characteristics have no list in the table above, so they get a fixed text
    // whatever the base record holds.
    for (QString *farm :
         {&rec.FarmType, &rec.CropAcres, &rec.GrossFarmInc, &rec.NetFarmIncome, &rec.TotalFmAssets,
          &rec.DebtToAssetRatio, &rec.AgeOfOperator, &rec.YearsFarming, &rec.FmBusTypeList})
        *farm = QStringLiteral("0");

    // There may be no crop record, for instance after resetChoices has set the box to -1; the
    // request then carries crop code 0 and is not organic.
    const auto crop = OptionsPickLists::record<TCropNameCbxRec>(c.cbxMyCrop, c.cbxMyCrop->currentIndex());
    rec.CpHistCode = crop ? crop->iCropHistCode : 0;
    rec.CpIsOrganic = crop && crop->bIsOrganic;
    const auto &table = cropCharacteristics();
    // Writes through the table's member pointers, so list 7 lands in CpOrganic and list 9 in
    // CpCoverCrop without a line for each.
    for (size_t i = 0; i < table.size(); ++i)
        rec.*table[i].field = OptionLists::positionsOrAll(c.characteristics[i]);
    rec.CpProfitMeasure = 1;
    rec.CpDefaultPrice = 0;
    rec.CpPrevCropCode = 0;
    rec.CpSpSortsToInc = OptionLists::specialSortCodes(c.chklstSpecialInclude);
    rec.CpSpSortsToExc = OptionLists::specialSortCodes(c.chklstSpecialExclude);

    rec.PanelDataReport = 0;
    rec.PanelDataYear = 0;
    rec.ShowAllExpenses = c.chkbxShowAllExpenses->isChecked() ? 1 : 0;
    rec.QueryDesc.clear();
    bool isNumber = false;
    // The year is read from the box's text, not its index: "2023" gives 2023, while an empty or
    // non-numeric text gives 0.
    const int year = c.cbxFarmYear->currentText().trimmed().toInt(&isNumber);
    rec.FarmYrToCompare = isNumber ? year : 0;
}

void resetChoices(const CropOptControls &c)
{
    // Selects the last year in the list; an empty list is left alone.
    if (c.cbxFarmYear->count() > 0)
        c.cbxFarmYear->setCurrentIndex(c.cbxFarmYear->count() - 1);
    // -1 means nothing is selected, so the user has to choose crop, tenure and field anew.
    for (QComboBox *box : {c.cbxMyCrop, c.cbxMyTenure, c.cbxMyField})
        box->setCurrentIndex(-1);
    OptionLists::resetLocation(c.location);
    // Organic (7), cover crop (9) and grown after cover crop (10) start
    // with their items 2 and 3; the others with "All".
    for (size_t i = 0; i < c.characteristics.size(); ++i) {
        PickListModel *list = c.characteristics[i];
        if (i == 7 || i == 9 || i == 10) {
            // Sets rows 0 to 3 one by one: 0 and 1 off, 2 and 3 on. The limit keeps a shorter list
            // in range, so one of three rows gets just row 2 ticked. Rows from 4 on are not
            // touched. The result matches the "2, 3" defaults in kKeys.
            for (int row = 0; row < std::min(4, list->count()); ++row)
                list->setTicked(row, row >= 2);
        } else {
            list->tickOnly(0);
        }
    }
    c.chklstSpecialInclude->untickAll();
    c.chklstSpecialExclude->untickAll();
}

// Looks each list's value up by its memory key. The year, crop, tenure, field and location choices
// are not handled here and have to be restored by the caller.
void restoreCharacteristics(const CropOptMemory::Values &v, const CropOptControls &c)
{
    const auto &table = cropCharacteristics();
    for (size_t i = 0; i < table.size(); ++i)
        OptionLists::restorePositions(v.characteristic(table[i].memoryKey), c.characteristics[i]);
    OptionLists::restoreSpecialSorts(v.spInclude, c.chklstSpecialInclude);
    OptionLists::restoreSpecialSorts(v.spExclude, c.chklstSpecialExclude);
    // Only the exact text "T", as fromRecord writes it, ticks the box; an empty or different value
    // clears it.
    c.chkbxShowAllExpenses->setChecked(v.showAllExp == QLatin1String("T"));
}

// Reads the texts the controls show at this moment, so it has to run while they still hold the
// choices of the request. A box without a selection contributes an empty text.
ReportOptionsSummary describe(const CropOptControls &c, const QString &farmerName)
{
    using OptionsSummary::addLine;
    using OptionsSummary::kIndent;
    ReportOptionsSummary s;
    const QString year = c.cbxFarmYear->currentText();
    const QString crop = c.cbxMyCrop->currentText();
    const QString tenure = c.cbxMyTenure->currentText();
    const QString field = c.cbxMyField->currentText();
    // For the year 2023 and the field All, the name is followed by "; 2023 analysis; Tenure:", the
    // tenure text and "; Field:All".
    s.farmInfoLine = farmerName + QStringLiteral("; ") + year + QStringLiteral(" analysis; Tenure:") +
                     tenure + QStringLiteral("; Field:") + field;
    s.reportDescLine = crop + QStringLiteral(" per acre");

    addLine(s, QStringLiteral("My Information"));
    addLine(s, kIndent + QStringLiteral("Year to compare: ") + year);
    addLine(s, kIndent + QStringLiteral("Crop:      ") + crop);
    addLine(s, kIndent + QStringLiteral("Tenure(s): ") + tenure);
    addLine(s, kIndent + QStringLiteral("Field(s):  ") + field);
    // A line holding just the indent serves as the gap between two sections.
    addLine(s, kIndent);
    addLine(s, QStringLiteral("Kornstat Location"));
    OptionsSummary::addLocation(s, c.location);
    addLine(s, kIndent);
    addLine(s, QStringLiteral("Kornstat Farm Characteristics"));
    // The years list belongs to the location controls, not to the characteristics table, so it is
    // added by hand ahead of the loop.
    OptionsSummary::addList(s, QStringLiteral("Years"), c.location.chklstYears);
    const auto &table = cropCharacteristics();
    for (size_t i = 0; i < table.size(); ++i)
        OptionsSummary::addList(s, QString::fromLatin1(table[i].summaryTitle), c.characteristics[i]);
    OptionsSummary::addSpecialSorts(s, c.chklstSpecialInclude, c.chklstSpecialExclude);
    return s;
}

} // namespace CropOptEncoding
