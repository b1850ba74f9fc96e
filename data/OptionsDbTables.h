#pragma once

#include <QString>

#include <vector>

class DbConnection;

// The rows of the options database myKornstatOpts.mdb, read once at open
// with the module's fixed statements (the tables are small and never
// change while the program runs). The pick-list filters are predicates over
// these rows, so no filter or statement text is ever built from a value.
namespace OptionsDb {

struct FarmReportRow
{
    int id = 0;
    int reportId = 0;
    QString reportDesc;
};

struct AssociationRow
{
    int id = 0;
    QString associationName;
    QString organizationId; // Tlplus_OrganizationId, braced GUID text
    int stateCode = 0;
};

struct StateRow
{
    int stateId = 0;
    QString stateName;
};

struct RegionRow
{
    int id = 0;
    int regionId = 0;
    QString regionName;
    QString countyIdList; // CountyId: comma-separated combined county codes
    int stateId = 0;
};

struct CountyRow
{
    int countyId = 0; // state * 1000 + county
    QString countyName;
};

// YearsAvailable, FarmCategories, CropCategories, LivestockCategories.
struct CategoryRow
{
    int categoryId = 0; // 0 for YearsAvailable, which has no category
    int subCategoryId = 0;
    QString subCategory;
};

struct CropRow
{
    int cropHistoricCode = 0; // "Crop Historic Code"
    QString cropName;         // "Crop Name"
    int historicCode = 0;
    bool isOrganic = false;
    QString cbxDescription; // cbx_Description: the crop window's list text
    QString unitDesc;       // UnitDesc
};

struct LivestockRow
{
    int historicCode = 0;
    int contractCode = 0;
    QString description;
    int range[4] = {0, 0, 0, 0}; // Range1 .. Range4; NULL reads as 0
    QString divisor1;
    QString divisor2;
};

struct SpecialSortRow
{
    int enterprise = 0; // 1 farm, 2 crop, 3 livestock
    int itemCode = 0;
    QString itemFullDesc;
    QString itemShortDesc;
};

struct Tables
{
    std::vector<FarmReportRow> farmReports;
    std::vector<AssociationRow> associationNames;
    std::vector<CountyRow> countyNames;
    std::vector<StateRow> states;
    std::vector<LivestockRow> livestock;
    std::vector<CategoryRow> cropCategories;
    std::vector<RegionRow> regionNames;
    std::vector<SpecialSortRow> specialSorts;
    std::vector<CropRow> crops;
    std::vector<CategoryRow> livestockCategories;
    std::vector<CategoryRow> years;
    std::vector<CategoryRow> farmCategories;

    void clear();
};

// Reads every table with its fixed statement, in the module's opening
// order (reports, association names, county names, states, livestock, crop
// categories, region names, special sorts, crops, livestock categories,
// years, farm categories). False with *error naming the table when a
// statement fails or a column the program reads is missing; *out is then
// empty.
bool load(DbConnection &connection, Tables *out, QString *error);

} // namespace OptionsDb
