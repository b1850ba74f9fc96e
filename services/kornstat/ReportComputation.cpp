#include "ReportComputation.h"

#include "DemoReportLines.h"
#include "KornstatTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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

// Puts the elements at the given ranks (ascending, unique) where a sort by
// `before` would put them, each range between two of them holding the
// elements a sort would put there: one selection per rank, each on the part
// its neighbours leave.
template <typename Before>
void selectRanks(std::vector<double> &v, const std::vector<size_t> &ranks, Before before)
{
    struct Span
    {
        size_t lo, hi;              // element range [lo, hi)
        size_t firstRank, lastRank; // ranks [firstRank, lastRank) inside it
    };
    std::vector<Span> todo{{0, v.size(), 0, ranks.size()}};
    while (!todo.empty()) {
        const Span s = todo.back();
        todo.pop_back();
        if (s.firstRank >= s.lastRank)
            continue;
        const size_t mid = s.firstRank + (s.lastRank - s.firstRank) / 2;
        const size_t at = ranks[mid];
        std::nth_element(v.begin() + std::ptrdiff_t(s.lo), v.begin() + std::ptrdiff_t(at),
                         v.begin() + std::ptrdiff_t(s.hi), before);
        todo.push_back({s.lo, at, s.firstRank, mid});
        todo.push_back({at + 1, s.hi, mid + 1, s.lastRank});
    }
}

// True when no partial sum of [b, e) can round whatever the order: every
// value is a whole multiple of the smallest unit in the last place among
// them, so every partial sum is one too, and none can reach 2^53 units.
bool sumIsExactInAnyOrder(std::vector<double>::const_iterator b, std::vector<double>::const_iterator e)
{
    int unitExponent = std::numeric_limits<int>::max();
    double largest = 0;
    for (auto it = b; it != e; ++it) {
        const double x = *it;
        if (x == 0)
            continue;
        if (!std::isfinite(x))
            return false;
        unitExponent = std::min(unitExponent, std::max(std::ilogb(x) - 52, -1074));
        largest = std::max(largest, std::fabs(x));
    }
    if (largest == 0)
        return true;
    // count * largest bounds every partial sum; the product may round, so
    // the bound is 2^52 units rather than 2^53.
    return double(e - b) * largest < std::ldexp(1.0, 52 + unitExponent);
}

// Sorts [b, e) from the highest value (highFirst) or the lowest. Equal
// values add up alike in any order, so the order among them does not matter
// (a sum that starts at +0 never becomes -0). Large ranges go by their bits,
// eight at a time: far cheaper than comparisons for the deciles of a large group.
void sortByValue(std::vector<double>::iterator b, std::vector<double>::iterator e, bool highFirst)
{
    const size_t n = size_t(e - b);
    if (n < 512) {
        if (highFirst)
            std::sort(b, e, std::greater<double>());
        else
            std::sort(b, e);
        return;
    }
    // Keys that order as unsigned integers the way the values order (no NaN here).
    std::vector<uint64_t> keys(n), spare(n);
    for (size_t i = 0; i < n; ++i) {
        uint64_t bits = 0;
        std::memcpy(&bits, &*(b + std::ptrdiff_t(i)), sizeof bits);
        bits = (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
        keys[i] = highFirst ? ~bits : bits;
    }
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<size_t, 257> start{};
        for (uint64_t k : keys)
            ++start[size_t((k >> shift) & 0xff) + 1];
        if (start[size_t((keys[0] >> shift) & 0xff) + 1] == n)
            continue; // every key has this byte alike
        for (size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (uint64_t k : keys)
            spare[start[size_t((k >> shift) & 0xff)]++] = k;
        keys.swap(spare);
    }
    for (size_t i = 0; i < n; ++i) {
        uint64_t bits = highFirst ? ~keys[i] : keys[i];
        bits = (bits >> 63) ? bits & ~(uint64_t(1) << 63) : ~bits;
        std::memcpy(&*(b + std::ptrdiff_t(i)), &bits, sizeof bits);
    }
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
    const QVariant contract = value("LvstContractCode");
    f.m_contractCode = contract.isNull() ? -1 : contract.toInt();
    f.m_livestockReportCode = DemoData::livestockReportCode(lvst, f.m_contractCode);
    const QVariant perUnit = value("LvstPerUnitCode");
    f.m_perWeight = !perUnit.isNull() && perUnit.toInt() == 0;
    // "-1" is every gender (and the shared flag's True), so these lists
    // have no "all" of their own: empty means no condition.
    const auto codeList = [](const QVariant &text, bool minusOneIsAll) {
        IntSet s;
        const QString t = text.toString().trimmed();
        if (t.isEmpty() || (minusOneIsAll && t == u"-1"))
            return s;
        s.all = false;
        for (const QString &part : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int v = part.trimmed().toInt(&ok);
            if (ok)
                s.values.push_back(v);
        }
        return s;
    };
    f.m_genders = codeList(value("LvstGenderList"), true);
    f.m_shares = codeList(value("LvstShareList"), false);
    f.m_sizes = parseList(value("LvstSize"));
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
    } else if (e.historicCode != m_livestockCode ||
               (m_contractCode >= 0 && m_contractCode <= 1 && e.contractCode != m_contractCode) ||
               !m_genders.contains(e.genderType) || !m_shares.contains(e.shared ? -1 : 0) ||
               !m_sizes.contains(e.sizeGroup)) {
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
    // Only values are reported, never which row holds them, so order
    // statistics by selection give what a full sort would: each decile's
    // first and last position and the median positions are selected, and
    // every decile's members then lie between its bounds. Only a decile
    // whose sum could round is sorted, so its mean keeps its last bit.
    std::array<size_t, 10> begin{}, end{};
    for (size_t d = 0; d < 10; ++d) {
        // Position i falls in decile (10 i) / n: the first is ceil(d n / 10).
        begin[d] = (d * n + 9) / 10;
        end[d] = ((d + 1) * n + 9) / 10;
    }
    std::vector<size_t> ranks;
    ranks.reserve(22);
    for (size_t d = 0; d < 10; ++d) {
        if (begin[d] < end[d]) {
            ranks.push_back(begin[d]);
            ranks.push_back(end[d] - 1);
        }
    }
    ranks.push_back(n / 2);
    if (n % 2 == 0)
        ranks.push_back(n / 2 - 1);
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    if (spec.sortAscending)
        selectRanks(v, ranks, std::greater<double>());
    else
        selectRanks(v, ranks, std::less<double>());
    // The median does not depend on the direction.
    l.groupValue = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;

    std::array<double, 10> sum{};
    std::array<size_t, 10> count{};
    std::array<double, 10> first{}, last{};
    for (size_t d = 0; d < 10; ++d) {
        if (begin[d] == end[d])
            continue;
        first[d] = v[begin[d]];
        last[d] = v[end[d] - 1];
        count[d] = end[d] - begin[d];
        const auto b = v.begin() + std::ptrdiff_t(begin[d]);
        const auto e = v.begin() + std::ptrdiff_t(end[d]);
        // The stored mean must not move by a rounding: a sum that may round
        // is taken in the order a sort gives, as it always was.
        if (!sumIsExactInAnyOrder(b, e))
            sortByValue(b, e, spec.sortAscending);
        double s = 0;
        for (auto it = b; it != e; ++it)
            s += *it;
        sum[d] = s;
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

bool isPerUnitLivestockLine(int variableCode)
{
    return !(variableCode >= 54010 && variableCode <= 54040) &&
           !(variableCode > 57000 && variableCode < 62000);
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
        const bool perWeight = filter.enterprise() == DemoData::kEnterpriseLivestock && filter.perWeight() &&
                               isPerUnitLivestockLine(spec.variableCode);
        if (column) {
            for (int row : group) {
                double v = (*column)[size_t(row)];
                if (perWeight) {
                    const double weight = population.enterprises()[size_t(row)].weightPerHead;
                    v = weight > 0 ? v / weight : std::numeric_limits<double>::quiet_NaN();
                }
                values.push_back(v);
            }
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
