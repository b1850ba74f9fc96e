#include "ReportComputation.h"

#include "DemoReportLines.h"
#include "KornstatTables.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString kAllGroups = QStringLiteral("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");

const char *const kCharacteristicColumns[Population::kCharacteristics] = {
    "FarmType",        "CropAcres",        "GrossFarmIncome", "NetFarmIncome",
    "TotalFarmAssets", "DebtToAssetRatio", "AgeOfOperator",   "YearsFarming"};

bool hasAny(const std::vector<int> &have, const std::vector<int> &wanted)
{
    for (int w : wanted)
        if (std::find(have.begin(), have.end(), w) != have.end())
            return true;
    return false;
}

} // namespace

bool RequestFilter::IntSet::contains(int v) const
{
    return all || std::find(values.begin(), values.end(), v) != values.end();
}

RequestFilter::IntSet RequestFilter::parseList(const QVariant &text, bool emptyMeansNone)
{
    IntSet s;
    const QString t = text.toString().trimmed();
    if (t.isEmpty()) {
        s.all = !emptyMeansNone;
        return s;
    }
    if (!emptyMeansNone && t == u"0")
        return s;
    s.all = false;
    for (const QString &part : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok);
        if (ok)
            s.values.push_back(v);
    }
    return s;
}

RequestFilter RequestFilter::fromRow(const QHash<QString, QVariant> &row)
{
    RequestFilter f;
    auto value = [&row](const char *name) { return row.value(QString::fromLatin1(name)); };
    f.m_enterprise = value("Enterprise").toInt();
    f.m_reportType = value("ReportType").toInt();
    f.m_cropCode = value("CropHistCode").toInt();
    f.m_cropOrganic = value("CropIsOrganic").toInt() != 0;
    const int lvst = value("LvstHistCode").toInt();
    f.m_livestockCode = lvst == DemoData::kCombinedDairyCode ? DemoData::kDairyLivestockCode : lvst;
    f.m_years = parseList(value("Years"), true);
    f.m_states = parseList(value("State"));
    f.m_counties = parseList(value("County"));
    f.m_businessTypes = parseList(value("FmBusTypeList"));
    for (int c = 0; c < Population::kCharacteristics; ++c)
        f.m_characteristics[size_t(c)] = parseList(value(kCharacteristicColumns[c]));
    const QString groups = value("GroupName").toString().trimmed();
    f.m_allGroups =
        groups.isEmpty() || groups == u"0" || groups.compare(kAllGroups, Qt::CaseInsensitive) == 0;
    if (!f.m_allGroups) {
        for (const QString &g : groups.split(QLatin1Char(','), Qt::SkipEmptyParts))
            f.m_groups << g.trimmed().toUpper();
    }
    f.m_include = parseList(value("SpecialSortsToInclude"));
    f.m_exclude = parseList(value("SpecialSortsToExclude"));
    if (f.m_enterprise == DemoData::kEnterpriseCrop) {
        f.m_entInclude = parseList(value("CropSpecialSortsToInclude"));
        f.m_entExclude = parseList(value("CropSpecialSortsToExclude"));
    } else if (f.m_enterprise == DemoData::kEnterpriseLivestock) {
        f.m_entInclude = parseList(value("LvstSpecialSortsToInclude"));
        f.m_entExclude = parseList(value("LvstSpecialSortsToExclude"));
    }
    return f;
}

bool RequestFilter::passes(const Population::FarmYearRow &r) const
{
    if (!m_years.contains(r.year) || !m_states.contains(r.stateCode) || !m_counties.contains(r.countyCode) ||
        !m_businessTypes.contains(r.businessType))
        return false;
    for (int c = 0; c < Population::kCharacteristics; ++c)
        if (!m_characteristics[size_t(c)].contains(r.characteristics[size_t(c)]))
            return false;
    if (!m_allGroups && !m_groups.contains(r.organizationId))
        return false;
    if (!m_include.all && !hasAny(r.specialSorts, m_include.values))
        return false;
    if (!m_exclude.all && hasAny(r.specialSorts, m_exclude.values))
        return false;
    return true;
}

bool RequestFilter::passes(const Population::EnterpriseRow &e) const
{
    if (e.enterprise != m_enterprise)
        return false;
    if (m_enterprise == DemoData::kEnterpriseCrop) {
        if (e.historicCode != m_cropCode || e.isOrganic != m_cropOrganic)
            return false;
    } else if (e.historicCode != m_livestockCode) {
        return false;
    }
    if (!m_entInclude.all && !hasAny(e.specialSorts, m_entInclude.values))
        return false;
    if (!m_entExclude.all && hasAny(e.specialSorts, m_entExclude.values))
        return false;
    return true;
}

namespace ReportComputation {

ResultLine noDataLine()
{
    ResultLine l;
    l.lineNumber = 1;
    l.title = QStringLiteral("No Data");
    return l;
}

ResultLine computeLine(const ReportLineSpec &spec, const std::vector<double> &values)
{
    ResultLine l;
    l.lineNumber = spec.lineNumber;
    l.title = spec.title;
    l.variableCode = spec.variableCode;
    l.sectionNumber = spec.sectionNumber;
    l.decimals = spec.decimals;

    std::vector<double> v;
    v.reserve(values.size());
    for (double x : values)
        if (!std::isnan(x))
            v.push_back(x);
    const size_t n = v.size();
    l.groupCount = int(n);
    if (n == 0) {
        l.groupValue = KornstatTables::kNotAvailable;
        for (auto &d : l.decileValue)
            d = KornstatTables::kNotAvailable;
        return l;
    }
    // Stable: equal values keep the population's order.
    if (spec.sortAscending)
        std::stable_sort(v.begin(), v.end(), std::greater<double>());
    else
        std::stable_sort(v.begin(), v.end());
    // The median does not depend on the direction.
    l.groupValue = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;

    std::array<double, 10> sum{};
    std::array<size_t, 10> count{};
    std::array<double, 10> first{}, last{};
    for (size_t i = 0; i < n; ++i) {
        const size_t d = (10 * i) / n; // 0-based decile
        if (count[d] == 0)
            first[d] = v[i];
        last[d] = v[i];
        sum[d] += v[i];
        ++count[d];
    }
    std::optional<double> previousRight;
    for (size_t k = 0; k < 10; ++k) {
        if (count[k] > 0) {
            l.decileValue[k] = sum[k] / double(count[k]);
            l.leftValue[k] = first[k];
            l.rightValue[k] = last[k];
            previousRight = last[k];
        } else {
            // Only when n < 10; decile 1 is never empty, so a bound exists.
            l.decileValue[k] = KornstatTables::kNotAvailable;
            l.leftValue[k] = previousRight;
            l.rightValue[k] = previousRight;
        }
    }
    return l;
}

std::vector<int> selectGroup(const RequestFilter &filter, const Population &population)
{
    std::vector<int> out;
    const auto &farms = population.farmYears();
    if (filter.enterprise() == DemoData::kEnterpriseFarm) {
        for (size_t i = 0; i < farms.size(); ++i)
            if (filter.passes(farms[i]))
                out.push_back(int(i));
        return out;
    }
    std::vector<signed char> farmPasses(farms.size(), -1); // -1 unknown
    const auto &ents = population.enterprises();
    for (size_t i = 0; i < ents.size(); ++i) {
        const Population::EnterpriseRow &e = ents[i];
        if (!filter.passes(e))
            continue;
        signed char &p = farmPasses[size_t(e.farmYearIndex)];
        if (p < 0)
            p = filter.passes(farms[size_t(e.farmYearIndex)]) ? 1 : 0;
        if (p)
            out.push_back(int(i));
    }
    return out;
}

QList<ResultLine> computeReport(const RequestFilter &filter, const QList<ReportLineSpec> &lines,
                                const Population &population, int minGroup)
{
    const std::vector<int> group = selectGroup(filter, population);
    if (lines.isEmpty() || int(group.size()) < std::max(1, minGroup))
        return {noDataLine()};
    const bool farm = filter.enterprise() == DemoData::kEnterpriseFarm;
    QList<ResultLine> out;
    out.reserve(lines.size());
    std::vector<double> values;
    values.reserve(group.size());
    for (const ReportLineSpec &spec : lines) {
        values.clear();
        const std::vector<double> *column =
            farm ? population.farmValues(spec.variableCode) : population.enterpriseValues(spec.variableCode);
        if (column) {
            for (int row : group)
                values.push_back((*column)[size_t(row)]);
        }
        out.append(computeLine(spec, values));
    }
    return out;
}

int clientDecile(const ResultLine &line, bool sortAscending, double value)
{
    for (int k = 0; k < 9; ++k) {
        const std::optional<double> &bound = line.rightValue[size_t(k)];
        if (!bound)
            return k + 1; // not a number: selects its decile
        if (sortAscending ? *bound <= value : value <= *bound)
            return k + 1;
    }
    return 10;
}

} // namespace ReportComputation
