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
    {"FarmYear", &Values::FarmYear},
    {"ReportCode", &Values::ReportCode},
    {"State", &Values::State},
    {"GroupName", &Values::GroupName},
    {"Region", &Values::Region},
    {"County", &Values::County},
    {"Years", &Values::Years},
    {"FarmType", &Values::FarmType},
    {"CropAcres", &Values::CropAcres},
    {"GrossFarmInc", &Values::GrossFarmInc},
    {"NetFarmIncome", &Values::NetFarmIncome},
    {"TotalFmAssets", &Values::TotalFmAssets},
    {"DebtToAssetRatio", &Values::DebtToAssetRatio},
    {"AgeOfOperator", &Values::AgeOfOperator},
    {"YearsFarming", &Values::YearsFarming},
    {"FmBusTypeList", &Values::FmBusTypeList},
    {"SpInclude", &Values::SpInclude},
    {"SpExclude", &Values::SpExclude},
};

} // namespace

QString DefaultPath()
{
    // The program's own folder among the user's documents.
    const QString personal = myKornstatProgramVars && myKornstatProgramVars->Settings()
                                 ? myKornstatProgramVars->Settings()->PersonalDir()
                                 : Paths::personalDir() + QStringLiteral("myKornstat/");
    return Paths::withTrailingSlash(personal) + QStringLiteral("myKornstatFopts.ini");
}

Values FromRecord(const TThermoOptRec &rec)
{
    Values v;
    v.FarmYear = QString::number(rec.FarmYrToCompare);
    v.ReportCode = QString::number(rec.ReportType);
    v.State = rec.State;
    v.GroupName = rec.GroupName;
    v.Region = rec.Region;
    v.County = rec.County;
    v.Years = rec.Years;
    v.FarmType = rec.FarmType;
    v.CropAcres = rec.CropAcres;
    v.GrossFarmInc = rec.GrossFarmInc;
    v.NetFarmIncome = rec.NetFarmIncome;
    v.TotalFmAssets = rec.TotalFmAssets;
    v.DebtToAssetRatio = rec.DebtToAssetRatio;
    v.AgeOfOperator = rec.AgeOfOperator;
    v.YearsFarming = rec.YearsFarming;
    v.FmBusTypeList = rec.FmBusTypeList;
    v.SpInclude = rec.SpSortsToInc;
    v.SpExclude = rec.SpSortsToExc;
    return v;
}

bool Save(const QString &path, const Values &values)
{
    IniFile ini(path);
    const QString section = QString::fromLatin1(kSection);
    bool ok = true;
    for (const auto &[key, member] : kKeys)
        ok = ini.writeString(section, QString::fromLatin1(key), values.*member) && ok;
    return ok;
}

std::optional<Values> Load(const QString &path)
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
