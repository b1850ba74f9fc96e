#include "ReportComputation.h"

#include "DemoReportLines.h"
#include "KornstatTables.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <utility>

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

constexpr uint64_t kSignBit = uint64_t(1) << 63;

// A double as an unsigned integer that orders the way the value does (NaN
// never gets here): a negative value has every bit flipped, any other only
// its sign bit. `flip` (all ones) turns the order round, so that the line's
// best value always comes first. -0 and +0 become neighbouring keys.
inline uint64_t keyOf(double x, uint64_t flip)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits ^ ((uint64_t(0) - (bits >> 63)) | kSignBit) ^ flip;
}

inline double valueOf(uint64_t key, uint64_t flip)
{
    key ^= flip;
    const uint64_t bits = key ^ (((key >> 63) - 1) | kSignBit);
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Where a line's values come from, in population order: a column read
// through the group's rows (or the values themselves), optionally divided by
// each enterprise's hundredweights a head.
struct LineSource
{
    const double *values = nullptr;
    const int *rows = nullptr;                              // none: `values` in order
    const Population::EnterpriseRow *enterprises = nullptr; // set: per hundredweight
    size_t count = 0;

    double at(size_t i) const
    {
        const size_t row = rows ? size_t(rows[i]) : i;
        double v = values[row];
        if (enterprises) {
            const double weight = enterprises[row].weightPerHead;
            v = weight > 0 ? v / weight : std::numeric_limits<double>::quiet_NaN();
        }
        return v;
    }
};

// Buffers a worker reuses for every line it computes: a report allocates
// them once, not once per line and decile (large blocks are mapped afresh
// on every allocation and fault in page by page).
struct LineScratch
{
    std::vector<uint64_t> keys, spare;
    std::vector<unsigned char> zeroSigns;
};

// Eleven bits a digit: six passes cover a key, fewer than eight bytes would
// take, while a digit's counts (8 KB) still sit in the first-level cache.
constexpr int kDigitBits = 11;

// Sorts the n keys at `keys`, all in [lo, lo + 2^(Digits kDigitBits)), by
// their bits, kDigitBits at a time from the lowest: counting every digit in
// one sweep and skipping the digits all keys share. Returns where the
// sorted keys lie: at `keys` or at `spare`.
template <int Digits> const uint64_t *sortKeysByDigits(uint64_t *keys, size_t n, uint64_t lo, uint64_t *spare)
{
    constexpr size_t kRadix = size_t(1) << kDigitBits;
    std::array<std::array<uint32_t, kRadix>, Digits> count{};
    for (size_t i = 0; i < n; ++i) {
        const uint64_t k = keys[i] - lo;
        for (int d = 0; d < Digits; ++d)
            ++count[size_t(d)][(k >> (kDigitBits * d)) & (kRadix - 1)];
    }
    uint64_t *from = keys, *to = spare;
    for (int d = 0; d < Digits; ++d) {
        std::array<uint32_t, kRadix> &c = count[size_t(d)];
        const int shift = kDigitBits * d;
        if (c[((from[0] - lo) >> shift) & (kRadix - 1)] == n)
            continue; // every key has this digit alike
        uint32_t at = 0;
        for (uint32_t &slot : c) {
            const uint32_t here = slot;
            slot = at;
            at += here;
        }
        for (size_t i = 0; i < n; ++i) {
            const uint64_t k = from[i];
            to[c[((k - lo) >> shift) & (kRadix - 1)]++] = k;
        }
        std::swap(from, to);
    }
    return from;
}

// Sorts the n keys at `keys`, all in [lo, hi], using `spare` (n keys) and
// returns where the sorted keys lie. By their bits: far cheaper than
// comparisons for a large line, and linear in its size.
const uint64_t *sortKeys(uint64_t *keys, size_t n, uint64_t lo, uint64_t hi, uint64_t *spare)
{
    if (n < 256) {
        std::sort(keys, keys + n);
        return keys;
    }
    const int digits = (std::bit_width(hi - lo) + kDigitBits - 1) / kDigitBits;
    if (digits == 0)
        return keys; // all equal
    // The digit count fixed at compile time lets the counting sweep unroll.
    return [&]<size_t... D>(std::index_sequence<D...>)
    {
        using Sort = const uint64_t *(*)(uint64_t *, size_t, uint64_t, uint64_t *);
        constexpr Sort bySize[] = {&sortKeysByDigits<int(D) + 1>...};
        return bySize[digits - 1](keys, n, lo, spare);
    }
    (std::make_index_sequence<(64 + kDigitBits - 1) / kDigitBits>());
}

ResultLine computeLineFrom(const ReportLineSpec &spec, const LineSource &source, LineScratch &scratch)
{
    ResultLine l;
    l.lineNumber = spec.lineNumber;
    l.title = spec.title;
    l.variableCode = spec.variableCode;
    l.sectionNumber = spec.sectionNumber;
    l.decimals = spec.decimals;

    // Decile 1 holds the line's best values: the highest ones when a high
    // value is good. The keys put them first either way.
    const uint64_t flip = spec.sortAscending ? ~uint64_t(0) : 0;
    if (scratch.keys.size() < source.count)
        scratch.keys.resize(source.count);
    uint64_t *const keys = scratch.keys.data();
    size_t n = 0;
    uint64_t lowest = ~uint64_t(0), highest = 0;
    const auto gather = [&](const auto &valueAt) {
        for (size_t i = 0; i < source.count; ++i) {
            const double x = valueAt(i);
            const uint64_t key = keyOf(x, flip);
            const uint64_t valid = uint64_t(0) - uint64_t(!std::isnan(x)); // all ones unless NaN
            keys[n] = key;
            n += valid & 1;
            lowest = std::min(lowest, key | ~valid);
            highest = std::max(highest, key & valid);
        }
    };
    // One loop per kind of source, so that none asks per value which it is.
    if (!source.rows)
        gather([&](size_t i) { return source.values[i]; });
    else if (!source.enterprises)
        gather([&](size_t i) { return source.values[size_t(source.rows[i])]; });
    else
        gather([&](size_t i) { return source.at(i); });
    l.groupCount = int(n);
    if (n == 0) {
        l.groupValue = KornstatTables::kNotAvailable;
        for (auto &d : l.decileValue)
            d = KornstatTables::kNotAvailable;
        return l;
    }
    // Sorted by the keys, the line's values lie as a full sort puts them,
    // but for the order among equal values. That matters for zeros alone,
    // handled below: equal values add up alike in any order (a sum that
    // starts at +0 never becomes -0), so every decile's sum is taken in the
    // order a sort gives and its mean keeps its last bit.
    if (scratch.spare.size() < n)
        scratch.spare.resize(n);
    const uint64_t *const sorted = sortKeys(keys, n, lowest, highest, scratch.spare.data());

    // A full sort keeps equal values in population order, and -0 equals +0:
    // a reported zero takes the sign of the zero at its place in that order.
    // The two zeros have neighbouring keys, whichever the direction.
    const uint64_t *const zerosBegin = std::lower_bound(sorted, sorted + n, kSignBit - 1);
    const uint64_t *const zerosEnd = std::upper_bound(zerosBegin, sorted + n, kSignBit);
    const size_t zerosFrom = size_t(zerosBegin - sorted);
    const bool mixedZeros = zerosBegin != zerosEnd && *zerosBegin != *(zerosEnd - 1);
    std::vector<unsigned char> &zeroSigns = scratch.zeroSigns;
    zeroSigns.clear();
    const auto reported = [&](size_t position) {
        const double x = valueOf(sorted[position], flip);
        if (x != 0 || !mixedZeros)
            return x;
        if (zeroSigns.empty()) {
            for (size_t i = 0; i < source.count; ++i) {
                const double y = source.at(i);
                if (y == 0)
                    zeroSigns.push_back(std::signbit(y) ? 1 : 0);
            }
        }
        return zeroSigns[position - zerosFrom] ? -0.0 : 0.0;
    };
    // The median does not depend on the direction.
    l.groupValue = n % 2 ? reported(n / 2) : (reported(n / 2 - 1) + reported(n / 2)) / 2.0;

    std::array<double, 10> sum{};
    std::array<size_t, 10> begin{}, count{};
    std::array<double, 10> first{}, last{};
    for (size_t d = 0; d < 10; ++d) {
        // Position i falls in decile (10 i) / n: the first is ceil(d n / 10).
        begin[d] = (d * n + 9) / 10;
        count[d] = ((d + 1) * n + 9) / 10 - begin[d];
        if (count[d] > 0) {
            first[d] = reported(begin[d]);
            last[d] = reported(begin[d] + count[d] - 1);
        }
    }
    // Each decile is summed in its own order, the ten side by side: one
    // running sum waits for every addition, ten keep the adder busy.
    const size_t shortest = *std::min_element(count.begin(), count.end());
    for (size_t i = 0; i < shortest; ++i)
        for (size_t d = 0; d < 10; ++d)
            sum[d] += valueOf(sorted[begin[d] + i], flip);
    for (size_t d = 0; d < 10; ++d)
        for (size_t i = shortest; i < count[d]; ++i)
            sum[d] += valueOf(sorted[begin[d] + i], flip);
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

// Below this many values a line costs less than handing it to another thread.
constexpr size_t kParallelFromValues = 5000;

// Runs job(i, scratch) for every i in [0, count), on the calling thread and
// on up to `helpers` threads of Qt's global pool. A helper starts only where
// the pool has a thread free at once, so a busy pool (or a call from one of
// its own threads) slows the work down but never leaves it waiting for a
// thread. The state the helpers share outlives the last of them.
template <typename Job> void forEachIndex(size_t count, size_t helpers, const Job &job)
{
    struct Shared
    {
        std::atomic<size_t> next{0};
        QSemaphore finished;
        std::mutex errorLock;
        std::exception_ptr error;
    };
    const auto shared = std::make_shared<Shared>();
    const auto work = [count, &job](Shared &s) {
        LineScratch scratch;
        try {
            for (size_t i; (i = s.next.fetch_add(1)) < count;)
                job(i, scratch);
        } catch (...) {
            s.next = count;
            const std::lock_guard<std::mutex> lock(s.errorLock);
            if (!s.error)
                s.error = std::current_exception();
        }
    };
    int started = 0;
    QThreadPool *const pool = QThreadPool::globalInstance();
    for (size_t h = 0; h < helpers; ++h) {
        // `work` and `job` live on the caller's stack, which waits below
        // until every started helper has let go of them; so nothing may
        // leave this function between a start and that wait.
        bool helping = false;
        try {
            helping = pool->tryStart([shared, &work] {
                work(*shared);
                shared->finished.release();
            });
        } catch (...) {
        }
        if (!helping)
            break;
        ++started;
    }
    work(*shared);
    shared->finished.acquire(started);
    if (shared->error)
        std::rethrow_exception(shared->error);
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
    LineScratch scratch;
    return computeLineFrom(spec, {values.data(), nullptr, nullptr, values.size()}, scratch);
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
    const auto sourceOf = [&](const ReportLineSpec &spec) {
        LineSource source;
        const std::vector<double> *column =
            farm ? population.farmValues(spec.variableCode) : population.enterpriseValues(spec.variableCode);
        if (!column)
            return source;
        source.values = column->data();
        source.rows = group.data();
        source.count = group.size();
        if (filter.enterprise() == DemoData::kEnterpriseLivestock && filter.perWeight() &&
            isPerUnitLivestockLine(spec.variableCode))
            source.enterprises = population.enterprises().data();
        return source;
    };
    std::vector<ResultLine> results(size_t(lines.size()));
    const size_t workers = group.size() < kParallelFromValues
                               ? 1
                               : std::min(size_t(std::max(1, QThread::idealThreadCount())), results.size());
    forEachIndex(results.size(), workers - 1, [&](size_t i, LineScratch &scratch) {
        const ReportLineSpec &spec = lines.at(qsizetype(i));
        results[i] = computeLineFrom(spec, sourceOf(spec), scratch);
    });
    return QList<ResultLine>(std::make_move_iterator(results.begin()),
                             std::make_move_iterator(results.end()));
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
