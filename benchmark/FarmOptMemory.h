#pragma once

#include <QString>

#include <optional>

struct TThermoOptRec;

// The farm window's memory of the last choices: myKornstatFopts.ini in the
// personal folder, section FARM, every value as the text the request
// carries (comma lists included, which is why this is an IniFile and not
// QSettings). Written on every run, never on cancel.
namespace FarmOptMemory {

struct Values
{
    QString FarmYear;
    QString ReportCode;
    QString State;
    QString GroupName;
    QString Region;
    QString County;
    QString Years;
    QString FarmType;
    QString CropAcres;
    QString GrossFarmInc;
    QString NetFarmIncome;
    QString TotalFmAssets;
    QString DebtToAssetRatio;
    QString AgeOfOperator;
    QString YearsFarming;
    QString FmBusTypeList; // kept for the file's sake; nothing reads it back
    QString SpInclude;
    QString SpExclude;
};

inline constexpr char kSection[] = "FARM";

// myKornstatFopts.ini in the program settings' personal folder.
QString DefaultPath();

Values FromRecord(const TThermoOptRec &rec);

// False when the file could not be written.
bool Save(const QString &path, const Values &values);

// The remembered choices; nothing when the file has no FarmYear (or an
// empty one), whatever else it holds.
std::optional<Values> Load(const QString &path);

} // namespace FarmOptMemory
