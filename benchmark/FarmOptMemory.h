#pragma once

#include <QString>

#include <optional>

struct TThermoOptRec;

// The farm window's memory of the last choices: myKornstatFopts.ini in the
// personal folder, section FARM, every value as the text the request
// carries (comma lists included, which is why this is an IniFile and not
// QSettings). Written on every run, never on cancel.
namespace FarmOptMemory {

// The values by their keys' names.
struct Values
{
    QString farmYear;
    QString reportCode;
    QString state;
    QString groupName;
    QString region;
    QString county;
    QString years;
    QString farmType;
    QString cropAcres;
    QString grossFarmInc;
    QString netFarmIncome;
    QString totalFmAssets;
    QString debtToAssetRatio;
    QString ageOfOperator;
    QString yearsFarming;
    QString fmBusTypeList; // kept for the file's sake; nothing reads it back
    QString spInclude;
    QString spExclude;
};

inline constexpr char kSection[] = "FARM";

// myKornstatFopts.ini in the program settings' personal folder.
QString defaultPath();

Values fromRecord(const TThermoOptRec &rec);

// False when the file could not be written.
bool save(const QString &path, const Values &values);

// The remembered choices; nothing when the file has no FarmYear (or an
// empty one), whatever else it holds.
std::optional<Values> load(const QString &path);

} // namespace FarmOptMemory
