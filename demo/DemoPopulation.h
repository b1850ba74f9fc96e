#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <array>

// The farm population of the demo and of our benchmark service's tests and
// benchmarks: farm-years over several states, counties, groups and years,
// with a value for every variable code of DemoReportLines. The generator is
// deterministic: the same options give the same farm-years on every run (its
// own seeded pseudo-random sequence, never the clock).
//
// The pick lists the demo's options database offers are listed here too, so
// that the codes a user can tick are codes the population holds.
namespace DemoData {

// --- pick lists --------------------------------------------------------------

struct StateItem
{
    int stateCode = 0;
    QString name;
};

struct CountyItem
{
    int combinedCode = 0; // state code * 1000 + county code (CountyNames.CountyId)
    QString name;
};

struct GroupItem
{
    QString organizationId; // upper-case braced GUID (AssociationNames.Tlplus_OrganizationId)
    QString name;
    int stateCode = 0;
    bool tiny = false; // holds fewer farm-years than the service's minimum group on purpose
};

struct RegionItem
{
    int regionId = 0;
    QString name;
    int stateCode = 0;
    QList<int> countyCodes; // combined county codes
};

struct CategoryItem
{
    int categoryId = 0;   // 103 .. 110 for the eight farm characteristics
    QString title;        // selector entry ("Farm Type", ...)
    QList<QString> items; // item 0 is "All"; positions 1.. are what requests carry
};

struct SpecialSortItem
{
    int enterprise = 1; // 1 farm, 2 crop, 3 livestock
    int itemCode = 0;
    QString fullDesc;
    QString shortDesc;
};

struct EnterpriseItem
{
    int historicCode = 0;
    QString name;
};

// The states (the first row, code 0, stands for all), counties, regions,
// groups, years, characteristic categories, special sorts, crops and
// livestock kinds of the demo.
const QList<StateItem> &states();
const QList<CountyItem> &counties();
const QList<RegionItem> &regions();
const QList<GroupItem> &groups();
QList<int> years(); // ascending
const QList<CategoryItem> &farmCategories();
const QList<SpecialSortItem> &specialSorts();
const QList<EnterpriseItem> &crops();
const QList<EnterpriseItem> &livestockKinds();
// The upper bounds of size groups 1..4 of a livestock kind (group 5 lies
// above the last), in its head unit: cows, pigs sold a year.
QList<int> livestockSizeRanges(int livestockCode);

// --- farm-years --------------------------------------------------------------

// Positions (1-based, as requests carry them) of the eight farm
// characteristics, in the order of the request columns FarmType, CropAcres,
// GrossFarmIncome, NetFarmIncome, TotalFarmAssets, DebtToAssetRatio,
// AgeOfOperator, YearsFarming.
inline constexpr int kCharacteristicCount = 8;
enum Characteristic {
    FarmType = 0,
    CropAcres,
    GrossFarmIncome,
    NetFarmIncome,
    TotalFarmAssets,
    DebtToAssetRatio,
    AgeOfOperator,
    YearsFarming
};

// One crop or livestock enterprise of a farm-year. Livestock values are per
// head (cow, pig sold), except the cost-of-production lines (54010..54040,
// per hundredweight) and the other-output lines (57001..61999, per
// enterprise).
struct EnterpriseRecord
{
    int enterprise = 0;     // 5 crop, 6 livestock
    int historicCode = 0;   // crop or livestock code
    bool isOrganic = false; // crops only
    // Livestock only: 0 contractor (independent), 1 contract grower, 2 no
    // contract; gender type (-1 none); kept by a share arrangement; size
    // group (1..5, livestockSizeRanges) and the hundredweights a head gives,
    // by which the per-head values become per-hundredweight ones.
    int contractCode = -1;
    int genderType = -1;
    bool shared = false;
    int sizeGroup = 0;
    double weightPerHead = 0;
    QList<int> specialSorts;
    QHash<int, double> values; // variable code -> value
};

struct FarmYear
{
    int farmId = 0; // 1.. ; a farm appears once per year it took part
    int year = 0;
    int stateCode = 0;
    int countyCode = 0;     // combined code
    QString organizationId; // the farm's group
    int businessType = 1;   // 1 .. 4
    std::array<int, kCharacteristicCount> characteristics{};
    QList<int> specialSorts;   // farm special-sort item codes
    QHash<int, double> values; // farm variable code -> value
    QList<EnterpriseRecord> enterprises;
};

struct PopulationOptions
{
    quint64 seed = 20240611;
    int farmYears = 2000; // exactly this many, plus the tiny groups' three farms in every year
    bool withEnterprises = true;
};

// The population; farm-years are ordered by farmId, then year.
QList<FarmYear> generatePopulation(const PopulationOptions &options = {});

} // namespace DemoData
