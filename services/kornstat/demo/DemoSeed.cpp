/*
 * Converts generated farm-years into the row and column form of Population and stores it with the
 * demo's report lines. population() walks the farm-years once, appending a row for each and for
 * each of their enterprises, while setValue spreads their values over one column per code.
 * initDemo then hands the result to the store.
 */
#include "DemoSeed.h"

#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "KornstatStore.h"

#include <limits>

namespace {

using Columns = QHash<int, std::vector<double>>;

// Creates a column at full length on first use, with NaN for rows that have no value. A code first
// set at row 2 of 5 gives NaN, NaN, value, NaN, NaN.
void setValue(Columns &columns, int code, size_t row, size_t rows, double value)
{
    std::vector<double> &col = columns[code];
    if (col.size() < rows)
        col.resize(rows, std::numeric_limits<double>::quiet_NaN());
    col[row] = value;
}

} // namespace

namespace DemoSeed {

Population population(const QList<DemoData::FarmYear> &farmYears)
{
    const size_t rows = size_t(farmYears.size());
    std::vector<Population::FarmYearRow> farmRows;
    farmRows.reserve(rows);
    // Counted ahead because every enterprise column needs its final length when its first value
    // arrives.
    size_t enterpriseRows = 0;
    for (const auto &fy : farmYears)
        enterpriseRows += size_t(fy.enterprises.size());
    std::vector<Population::EnterpriseRow> enterprises;
    enterprises.reserve(enterpriseRows);
    Columns farmValues;
    Columns enterpriseValues;
    for (size_t i = 0; i < rows; ++i) {
        const DemoData::FarmYear &fy = farmYears[qsizetype(i)];
        Population::FarmYearRow r;
        r.farmYearId = int(i) + 1;
        r.farmId = fy.farmId;
        r.year = fy.year;
        r.stateCode = fy.stateCode;
        r.countyCode = fy.countyCode;
        r.organizationId = fy.organizationId.toUpper();
        r.businessType = fy.businessType;
        for (int c = 0; c < Population::kCharacteristics; ++c)
            r.characteristics[size_t(c)] = fy.characteristics[size_t(c)];
        r.specialSorts.assign(fy.specialSorts.begin(), fy.specialSorts.end());
        farmRows.push_back(std::move(r));
        for (auto it = fy.values.cbegin(); it != fy.values.cend(); ++it)
            setValue(farmValues, it.key(), i, rows, it.value());
        for (const DemoData::EnterpriseRecord &e : fy.enterprises) {
            Population::EnterpriseRow er;
            // The zero-based position in farmRows, not the farm-year id, which is one higher.
            er.farmYearIndex = int(i);
            er.enterprise = e.enterprise;
            er.historicCode = e.historicCode;
            er.isOrganic = e.isOrganic;
            er.specialSorts.assign(e.specialSorts.begin(), e.specialSorts.end());
            er.contractCode = e.contractCode;
            er.genderType = e.genderType;
            er.shared = e.shared;
            er.sizeGroup = e.sizeGroup;
            er.weightPerHead = e.weightPerHead;
            // Taken before the push, so it is the index the new row gets and its values land
            // beside it.
            const size_t row = enterprises.size();
            enterprises.push_back(std::move(er));
            for (auto it = e.values.cbegin(); it != e.values.cend(); ++it)
                setValue(enterpriseValues, it.key(), row, enterpriseRows, it.value());
        }
    }
    return Population::fromColumns(std::move(farmRows), std::move(enterprises), std::move(farmValues),
                                   std::move(enterpriseValues));
}

bool initDemo(KornstatStore &store, const DemoData::PopulationOptions &options, QString *error)
{
    // The population is generated only once the report lines are saved.
    return store.saveReportLines(DemoData::reports(), error) &&
           store.savePopulation(population(DemoData::generatePopulation(options)), error);
}

} // namespace DemoSeed
