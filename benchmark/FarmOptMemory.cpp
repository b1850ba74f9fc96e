/*
 * Turns a farm request into named text values and keeps them in an ini file through OptionMemory.
 * Saving and loading share the table kKeys, so a value written under a key returns to the same
 * member. A new value therefore needs a member in Values, a row in that table and a line in
 * fromRecord.
 */
#include "FarmOptMemory.h"

#include "OptionMemory.h"
#include "ThermoOptRec.h"

namespace FarmOptMemory {

namespace {

// Key and member, in the order the file is written.
const OptionMemory::Key<Values> kKeys[] = {
    {"FarmYear", &Values::farmYear},
    {"ReportCode", &Values::reportCode},
    {"State", &Values::state},
    {"GroupName", &Values::groupName},
    {"Region", &Values::region},
    {"County", &Values::county},
    {"Years", &Values::years},
    {"FarmType", &Values::farmType},
    {"CropAcres", &Values::cropAcres},
    {"GrossFarmInc", &Values::grossFarmInc},
    {"NetFarmIncome", &Values::netFarmIncome},
    {"TotalFmAssets", &Values::totalFmAssets},
    {"DebtToAssetRatio", &Values::debtToAssetRatio},
    {"AgeOfOperator", &Values::ageOfOperator},
    {"YearsFarming", &Values::yearsFarming},
    {"FmBusTypeList", &Values::fmBusTypeList},
    {"SpInclude", &Values::spInclude},
    {"SpExclude", &Values::spExclude},
};

} // namespace

QString defaultPath()
{
    return OptionMemory::personalPath(QStringLiteral("myKornstatFopts.ini"));
}

Values fromRecord(const TThermoOptRec &rec)
{
    Values v;
    // Year 0 becomes the text "0", which is not empty, so it does not fall under load's rule about
    // an empty FarmYear.
    v.farmYear = QString::number(rec.FarmYrToCompare);
    v.reportCode = QString::number(rec.ReportType);
    v.state = rec.State;
    v.groupName = rec.GroupName;
    v.region = rec.Region;
    v.county = rec.County;
    v.years = rec.Years;
    v.farmType = rec.FarmType;
    v.cropAcres = rec.CropAcres;
    v.grossFarmInc = rec.GrossFarmInc;
    v.netFarmIncome = rec.NetFarmIncome;
    v.totalFmAssets = rec.TotalFmAssets;
    v.debtToAssetRatio = rec.DebtToAssetRatio;
    v.ageOfOperator = rec.AgeOfOperator;
    v.yearsFarming = rec.YearsFarming;
    // FarmOptEncoding::fillOptRecord does not set this field itself, so a record filled there
    // carries what farmWindowDefaults gave it.
    v.fmBusTypeList = rec.FmBusTypeList;
    v.spInclude = rec.SpSortsToInc;
    v.spExclude = rec.SpSortsToExc;
    return v;
}

bool save(const QString &path, const Values &values)
{
    return OptionMemory::save<Values>(path, kKeys, values);
}

std::optional<Values> load(const QString &path)
{
    return OptionMemory::load<Values>(path, kKeys);
}

} // namespace FarmOptMemory
