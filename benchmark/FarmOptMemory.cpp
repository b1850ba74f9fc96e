#include "FarmOptMemory.h"

#include "IniFile.h"
#include "Paths.h"
#include "ThermoOptRec.h"
#include "myKornstatProgramVars.h"

#include <utility>

namespace FarmOptMemory {

namespace {

// Key and member, in the order the file is written.
const std::pair<const char *, QString Values::*> kKeys[] = {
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
    // The program's own folder among the user's documents.
    const QString personal = myKornstatProgramVars && myKornstatProgramVars->Settings()
                                 ? myKornstatProgramVars->Settings()->PersonalDir()
                                 : Paths::personalDir() + QStringLiteral("myKornstat/");
    return Paths::withTrailingSlash(personal) + QStringLiteral("myKornstatFopts.ini");
}

Values fromRecord(const TThermoOptRec &rec)
{
    Values v;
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
    v.fmBusTypeList = rec.FmBusTypeList;
    v.spInclude = rec.SpSortsToInc;
    v.spExclude = rec.SpSortsToExc;
    return v;
}

bool save(const QString &path, const Values &values)
{
    IniFile ini(path);
    const QString section = QString::fromLatin1(kSection);
    bool ok = true;
    for (const auto &[key, member] : kKeys)
        ok = ini.writeString(section, QString::fromLatin1(key), values.*member) && ok;
    return ok;
}

std::optional<Values> load(const QString &path)
{
    const IniFile ini(path);
    const QString section = QString::fromLatin1(kSection);
    if (ini.readString(section, QStringLiteral("FarmYear")).isEmpty())
        return std::nullopt;
    Values v;
    for (const auto &[key, member] : kKeys)
        v.*member = ini.readString(section, QString::fromLatin1(key));
    return v;
}

} // namespace FarmOptMemory
