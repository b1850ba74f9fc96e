#pragma once

#include "Population.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

// One line of a report as the service defines it (SvcReportLines).
struct ReportLineSpec
{
    int lineNumber = 0;
    QString title;
    int variableCode = 0;
    int sectionNumber = 0;
    int decimals = 0;
    bool sortAscending = true; // a high value is good: decile 1 holds the highest values
};

// One computed line, as it goes into ThermoChartResults. A missing optional
// is NULL.
struct ResultLine
{
    int lineNumber = 0;
    QString title;
    std::optional<int> variableCode, sectionNumber, decimals;
    std::optional<double> groupValue;
    std::optional<int> groupCount;
    std::array<std::optional<double>, 10> decileValue, leftValue, rightValue;
};

// The filters of one request row (KornstatUserQuery columns by name).
class RequestFilter
{
public:
    static RequestFilter fromRow(const QHash<QString, QVariant> &row);

    int enterprise() const { return m_enterprise; }
    int reportType() const { return m_reportType; }
    int cropCode() const { return m_cropCode; }
    bool cropOrganic() const { return m_cropOrganic; }
    // The livestock code the population is looked up with (the combined
    // dairy code answered by the dairy code).
    int livestockCode() const { return m_livestockCode; }
    // The report of a livestock request: a contract grower's request
    // (LvstContractCode 1) of a kind whose contract growers have a report of
    // their own asks for that one (the code + 1).
    int livestockReportCode() const { return m_livestockReportCode; }
    // Livestock figures per hundredweight (LvstPerUnitCode 0) instead of per head.
    bool perWeight() const { return m_perWeight; }

    bool passes(const Population::FarmYearRow &row) const;
    bool passes(const Population::EnterpriseRow &row) const;

private:
    // An empty list means "no condition".
    struct IntSet
    {
        bool all = true;
        std::vector<int> values;
        bool contains(int v) const;
    };
    static IntSet parseList(const QVariant &text, bool emptyMeansNone = false);

    int m_enterprise = 4;
    int m_reportType = 0;
    int m_cropCode = 0;
    bool m_cropOrganic = false;
    int m_livestockCode = 0;
    int m_livestockReportCode = 0;
    int m_contractCode = -1; // -1: any
    bool m_perWeight = false;
    IntSet m_genders, m_shares, m_sizes;
    IntSet m_years, m_states, m_counties, m_businessTypes;
    std::array<IntSet, Population::kCharacteristics> m_characteristics;
    bool m_allGroups = true;
    QList<QString> m_groups; // upper case
    IntSet m_include, m_exclude, m_entInclude, m_entExclude;
};

namespace ReportComputation {

// The line of a group too small for a report.
ResultLine noDataLine();

// Count, median, decile means and bounds of one line over values given in
// population order (NaN values are skipped). See the README.
ResultLine computeLine(const ReportLineSpec &spec, const std::vector<double> &values);

// True for a livestock line whose per-head value the hundredweights a head
// give turn into a per-hundredweight one: every line but the
// cost-of-production ones (54010..54040, already per hundredweight) and the
// other-output ones (57001..61999, per enterprise).
bool isPerUnitLivestockLine(int variableCode);

// The rows of the request's group: farm-year indexes for a farm request,
// enterprise indexes for a crop or livestock request.
std::vector<int> selectGroup(const RequestFilter &filter, const Population &population);

// Every line of the report over the group, or the single "No Data" line when
// the group has fewer than minGroup members. A large group shares its lines
// with whatever threads of Qt's global pool are free; the lines keep their
// order.
QList<ResultLine> computeReport(const RequestFilter &filter, const QList<ReportLineSpec> &lines,
                                const Population &population, int minGroup);

// The decile the client's merge gives a farm value (for tests and the demo):
// the first k of 1..9 whose right bound passes the value, else 10.
int clientDecile(const ResultLine &line, bool sortAscending, double value);

} // namespace ReportComputation
