/*
 * Builds a made-up but repeatable population of farm-years, together with the lookup lists that
 * describe it. generatePopulation() draws the lasting traits of a farm first, then for each of its
 * years draws the figures through valueFor(), sorts them into category positions and adds crop and
 * livestock records. One Sequence feeds all of it, so the number and order of draws are part of
 * the result: adding, dropping or moving a draw changes what follows for the same seed. The lists
 * are tied to the generator by position and by literal codes, so an edit to one often needs a
 * matching edit to the other.
 */
#include "DemoPopulation.h"

#include "DemoReportLines.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace DemoData {

namespace {

// SplitMix64: small, fast and the same sequence on every platform.
class Sequence
{
public:
    // Any seed works, 0 included, because next() adds a constant to the state before mixing it.
    explicit Sequence(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        // The state moves by a fixed odd step and the mixing works on a copy, so the sequence
        // repeats only after 2^64 calls. The additions and multiplications are meant to wrap,
        // which unsigned arithmetic defines.
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // [0, 1)
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Gives 0 .. n-1 for a positive n; n itself is not reached because uniform() stays below 1.
    int below(int n) { return int(uniform() * n); }
    bool chance(double p) { return uniform() < p; }
    // Standard normal (Box-Muller).
    double normal()
    {
        // The floor keeps log() away from zero and limits the result to about 7.4 either way.
        const double u1 = std::max(uniform(), 1e-12);
        // Drawn in a statement of its own: two uniform() calls within one expression would have no
        // fixed order, and the sequence could differ between compilers.
        const double u2 = uniform();
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
    }
    // Index from cumulative weights.
    int pick(std::initializer_list<double> weights)
    {
        // With weights 0.6, 0.2, 0.08, 0.07, 0.05 a draw of 0.7 passes 0.6, stops at 0.8 and gives
        // index 1. The weights are expected to add up to 1.
        double u = uniform(), acc = 0;
        int i = 0;
        for (double w : weights) {
            acc += w;
            if (u < acc)
                return i;
            ++i;
        }
        // Reached when rounding leaves the sum just below the draw; the last index takes it.
        return i - 1;
    }

private:
    quint64 m_state;
};

// Fixed ids rather than random ones, so they stay the same between runs: guid(0x5EED0001, 1) is
// {5EED0001-4B1D-4C2E-9A3F-000000000001}.
QString guid(int a, int b)
{
    return QStringLiteral("{%1-4B1D-4C2E-9A3F-%2}")
        .arg(a, 8, 16, QLatin1Char('0'))
        .arg(b, 12, 16, QLatin1Char('0'))
        .toUpper();
}

// Selects the distribution valueFor() draws from, and with it which means are allowed: NonNegative
// divides by the mean and so needs one above 0, Percent needs one strictly between 0 and 100.
enum class Range {
    Signed,      // a margin, a return or a change: a loss is a negative figure
    NonNegative, // acres, head, hours, incomes, expenses, assets, debts, most ratios
    Percent      // a share of a whole: 0 .. 100
};

// How a variable's values spread: mean and standard deviation per unit of
// farm size (scaled) or absolute (ratios and per-acre figures).
struct Spread
{
    // For a scaled variable this is the figure of a farm whose size factor is 1, in the first
    // year.
    double mean;
    double sd;
    bool scaled;
    Range range = Range::Signed;
};

// Each variable is drawn on its own, linked to the others by the farm's size and skill alone.
// Related means are therefore chosen to fit, as with 22040, 22060 and 22070: 2900000 - 1050000 =
// 1850000. A code without a case gets 100 with a deviation of 25, so a newly listed variable still
// has figures.
Spread spreadOf(int code)
{
    switch (code) {
    // financial standards
    case 20010: return {2.2, 0.9, false, Range::NonNegative};
    case 20020: return {180000, 120000, true};
    case 20030: return {28, 18, false};
    case 20040: return {0.38, 0.16, false, Range::NonNegative};
    case 20050: return {0.62, 0.16, false, Range::NonNegative};
    case 20060: return {0.7, 0.45, false, Range::NonNegative};
    case 20070: return {6.5, 4.0, false};
    case 20080: return {8.0, 7.0, false};
    case 20090: return {18, 12, false};
    case 20100: return {120000, 95000, true};
    case 20110: return {220000, 120000, true};
    case 20120: return {160000, 90000, true};
    case 20130: return {60000, 70000, true};
    case 20140: return {40000, 65000, true};
    case 20150: return {1.9, 1.1, false, Range::NonNegative};
    case 20160: return {24, 8, false, Range::NonNegative};
    case 20170: return {68, 10, false, Range::NonNegative};
    case 20180: return {7, 3, false, Range::NonNegative};
    case 20190: return {4, 2, false, Range::NonNegative};
    case 20200: return {16, 11, false};
    // income statement
    case 21010: return {650000, 220000, true, Range::NonNegative};
    case 21020: return {420000, 180000, true, Range::NonNegative};
    case 21030: return {180000, 150000, true, Range::NonNegative};
    case 21040: return {50000, 30000, true, Range::NonNegative};
    case 21050: return {520000, 170000, true, Range::NonNegative};
    case 21060: return {26000, 14000, true, Range::NonNegative};
    case 21070: return {48000, 20000, true, Range::NonNegative};
    case 21080: return {130000, 90000, true};
    case 21090: return {12000, 45000, true};
    case 21100: return {120000, 95000, true};
    case 21110: return {560000, 190000, true, Range::NonNegative};
    case 21120: return {72000, 18000, false, Range::NonNegative};
    case 21130: return {35000, 25000, false, Range::NonNegative};
    case 21140: return {4200, 1500, true, Range::NonNegative};
    case 21150: return {95, 35, false, Range::NonNegative};
    // balance sheet and acres
    case 22010: return {520000, 220000, true, Range::NonNegative};
    case 22020: return {780000, 300000, true, Range::NonNegative};
    case 22030: return {1600000, 800000, true, Range::NonNegative};
    case 22040: return {2900000, 1100000, true, Range::NonNegative};
    case 22050: return {240000, 120000, true, Range::NonNegative};
    case 22060: return {1050000, 600000, true, Range::NonNegative};
    case 22070: return {1850000, 900000, true};
    case 22080: return {420, 260, true, Range::NonNegative};
    case 22090: return {900, 350, true, Range::NonNegative};
    case 22100: return {330, 200, true, Range::NonNegative};
    case 22110: return {500, 260, true, Range::NonNegative};
    case 22120: return {70, 60, true, Range::NonNegative};
    case 22130: return {60, 50, true, Range::NonNegative};
    case 22140: return {38, 18, false, Range::Percent};
    case 22150: return {310, 110, false, Range::NonNegative};
    default: return {100, 25, false};
    }
}

// Crops, per acre unless named otherwise: each crop its own yields, prices
// and costs; organic fields yield less and sell dearer.
Spread cropSpreadOf(int code, int cropCode, bool organic)
{
    // The rows below are filled by position, so a new field must go into the same place in each
    // row.
    struct CropSpreads
    {
        int crop;
        Spread acres, yield, price, gross, direct, overDirect, overhead, total, net, directPerUnit,
            totalPerUnit, labor;
    };
    using R = Range;
    static const CropSpreads table[] = {
        {125,
         {280, 160, true, R::NonNegative},
         {178, 28, false, R::NonNegative},
         {4.6, 0.7, false, R::NonNegative},
         {800, 140, false, R::NonNegative},
         {420, 70, false, R::NonNegative},
         {380, 120, false},
         {190, 50, false, R::NonNegative},
         {610, 90, false, R::NonNegative},
         {190, 130, false},
         {2.4, 0.5, false, R::NonNegative},
         {3.5, 0.7, false, R::NonNegative},
         {2.2, 0.8, false, R::NonNegative}},
        {140,
         {240, 140, true, R::NonNegative},
         {54, 8, false, R::NonNegative},
         {11.3, 1.2, false, R::NonNegative},
         {610, 100, false, R::NonNegative},
         {270, 50, false, R::NonNegative},
         {340, 100, false},
         {175, 45, false, R::NonNegative},
         {445, 75, false, R::NonNegative},
         {165, 110, false},
         {5.0, 1.0, false, R::NonNegative},
         {8.3, 1.5, false, R::NonNegative},
         {1.5, 0.5, false, R::NonNegative}},
        {150,
         {170, 110, true, R::NonNegative},
         {62, 11, false, R::NonNegative},
         {6.4, 0.8, false, R::NonNegative},
         {420, 90, false, R::NonNegative},
         {235, 45, false, R::NonNegative},
         {185, 80, false},
         {150, 40, false, R::NonNegative},
         {385, 70, false, R::NonNegative},
         {35, 90, false},
         {3.8, 0.8, false, R::NonNegative},
         {6.2, 1.2, false, R::NonNegative},
         {1.6, 0.5, false, R::NonNegative}},
    };
    // A crop without a row of its own takes the figures of the first one, 125.
    const CropSpreads *c = &table[0];
    for (const CropSpreads &t : table)
        if (t.crop == cropCode)
            c = &t;
    // Organic: about three quarters of the yield at nearly twice the price,
    // more labor and overhead per acre.
    const auto organicOf = [organic](Spread sp, double factor) {
        // Mean and deviation are multiplied alike, which keeps the relative spread: a yield of 178
        // with deviation 28 becomes 133.5 with 21.
        if (organic) {
            sp.mean *= factor;
            sp.sd *= factor;
        }
        return sp;
    };
    // The factors are set by hand but hang together: 0.75 of the yield at 1.9 times the price is
    // 1.425, close to the 1.4 on gross, and costs per unit follow from cost over yield, 0.85 /
    // 0.75 = 1.13 and 1.0 / 0.75 = 1.33. Change one and its partners need another look.
    switch (code) {
    case 41010: return organicOf(c->acres, 0.35);
    case 41030: return organicOf(c->yield, 0.75);
    case 41050: return organicOf(c->price, 1.9);
    case 41130: return organicOf(c->gross, 1.4);
    case 42020: return organicOf(c->direct, 0.85);
    case 42030: return organicOf(c->overDirect, 2.0);
    case 43020: return organicOf(c->overhead, 1.25);
    case 43030: return organicOf(c->total, 1.0);
    case 43040: return organicOf(c->net, 1.9);
    case 45010: return organicOf(c->directPerUnit, 1.15);
    case 45020: return organicOf(c->totalPerUnit, 1.35);
    case 45070: return organicOf(c->labor, 1.5);
    default: return {100, 25, false};
    }
}

// A value that follows the farm's size and skill: skill moves good
// variables up and bad ones (low is good) down.
double valueFor(Sequence &seq, const Spread &s, bool highIsGood, double size, double skill, double yearFactor)
{
    // The weights keep z close to a standard normal, as 0.55² + 0.85² = 1.025. Skill stays the
    // same for all years of a farm and makes up about 30% of the variance, so a good farm tends to
    // stay good while single years still vary.
    const double z = 0.55 * (highIsGood ? skill : -skill) + 0.85 * seq.normal();
    const double factor = s.scaled ? size : 1.0;
    double v = 0;
    switch (s.range) {
    case Range::Signed:
        v = (s.mean + s.sd * z) * factor * yearFactor;
        // A figure lying more than three deviations above zero is not let below 5% of its mean.
        // With 100 and 25 the floor is 5; with 28 and 18 there is none, since 28 - 54 is negative,
        // and losses can appear.
        if (!s.scaled && s.mean > 0 && s.mean - 3 * s.sd > 0)
            v = std::max(v, s.mean * 0.05);
        break;
    case Range::NonNegative: {
        // Log-normal with the same mean and spread: a normal draw this wide
        // gives negative acres or interest, which no adviser would accept.
        const double sigma = std::sqrt(std::log(1.0 + (s.sd / s.mean) * (s.sd / s.mean)));
        // The -0.5 * sigma² term offsets the upward pull of exp(), so the average stays at the
        // mean. For 0.38 with deviation 0.16 sigma is about 0.40, and z = 0 gives 0.35, the
        // median, which lies below the mean.
        v = s.mean * std::exp(sigma * z - 0.5 * sigma * sigma) * factor * yearFactor;
        break;
    }
    case Range::Percent: {
        // Logit-normal around the mean share, so a share never leaves 0 .. 100.
        const double p = s.mean / 100.0;
        // Dividing by p(1 - p), the slope of the logistic curve at p, turns the deviation into
        // logit units. For 38 with 18 the width is 0.18 / 0.2356 = 0.76, so z = 0 gives 38 and z =
        // 1 gives about 56.8. Size and year are left out, as multiplying by them could push a
        // share past 100.
        const double width = (s.sd / 100.0) / (p * (1.0 - p));
        v = 100.0 / (1.0 + std::exp(-(std::log(p / (1.0 - p)) + width * z)));
        break;
    }
    }
    return std::round(v * 100.0) / 100.0;
}

double valueFor(Sequence &seq, int code, bool highIsGood, double size, double skill, double yearFactor)
{
    double v = valueFor(seq, spreadOf(code), highIsGood, size, skill, yearFactor);
    // On a small farm a log-normal draw can come close to zero, so these three are held at 10 or
    // more.
    if (code == 22080 || code == 22090 || code == 21140)
        v = std::max(v, 10.0);
    return v;
}

// Positions start at 1, and a value equal to a bound belongs to the next one: with 250, 500, 1000,
// 2000 a value of 249.99 gives 1, 250 gives 2 and 2000 gives 5. Bounds must be in ascending order.
int positionIn(double v, std::initializer_list<double> upperBounds)
{
    int pos = 1;
    for (double b : upperBounds) {
        if (v < b)
            return pos;
        ++pos;
    }
    return pos;
}

// One livestock enterprise of a farm-year, per head: the parts drawn, the
// totals and margins summed from them so that they agree.
EnterpriseRecord livestockRecord(Sequence &seq, int code, int contractCode, double size, double skill,
                                 double yearFactor)
{
    using R = Range;
    EnterpriseRecord e;
    e.enterprise = kEnterpriseLivestock;
    e.historicCode = code;
    e.contractCode = contractCode;
    // Variable 0 means draw without storing, for amounts that only feed a later calculation. Such
    // a draw moves the sequence on just like a stored one.
    auto draw = [&](int variable, Spread sp, bool highIsGood) {
        const double v = valueFor(seq, sp, highIsGood, size, skill, yearFactor);
        if (variable)
            e.values.insert(variable, v);
        return v;
    };
    // A code with no stored value counts as 0, so the parts must be drawn before they are summed.
    auto sum = [&](std::initializer_list<int> codes) {
        double total = 0;
        for (int c : codes)
            total += e.values.value(c);
        return total;
    };
    const bool dairy = code == kDairyLivestockCode;
    double head = 0, otherRevenue = 0, laborCharge = 0;
    QList<int> direct, overhead;
    if (dairy) {
        head = std::max(20.0, draw(57010, {160, 90, true, R::NonNegative}, true));
        const double milk = draw(57020, {23000, 3000, false, R::NonNegative}, true);
        draw(57030, {33, 7, false, R::Percent}, false);
        // Milk per head in hundreds, so 23000 becomes 230; the per-unit costs further down divide
        // by this.
        e.weightPerHead = milk / 100.0;
        draw(51020, {4300, 700, false, R::NonNegative}, true);
        draw(5781, {780, 250, false, R::NonNegative}, false);
        draw(5791, {640, 200, false, R::NonNegative}, false);
        draw(5821, {230, 150, false, R::NonNegative}, false);
        // A subtotal for display beside its parts. It is kept out of the direct list, where it
        // would count the same amounts twice.
        e.values.insert(62001, sum({5781, 5791, 5821}));
        draw(6011, {40, 15, false, R::NonNegative}, false);
        draw(6021, {170, 60, false, R::NonNegative}, false);
        draw(6061, {600, 300, false, R::NonNegative}, false);
        draw(310, {72, 18, false, R::NonNegative}, false);
        draw(340, {5.5, 1.5, false, R::NonNegative}, false);
        draw(360, {9, 2.5, false, R::NonNegative}, false);
        draw(7062, {190, 70, false, R::NonNegative}, false);
        draw(51070, {38, 12, false, R::NonNegative}, false);
        otherRevenue = draw(0, {500, 150, false, R::NonNegative}, true);
        laborCharge = draw(0, {350, 120, false, R::NonNegative}, false);
        // Some of these codes are drawn only in the loop below. That works because the lists are
        // not summed until both branches have finished.
        direct = {5781, 5791, 5821, 6011, 6021, 6031, 6041, 6051, 6061, 6071};
        overhead = {7022, 7032, 7042, 7062};
        const Spread perCow[] = {{230, 80, false, R::NonNegative},  {100, 35, false, R::NonNegative},
                                 {250, 90, false, R::NonNegative},  {160, 50, false, R::NonNegative},
                                 {400, 120, false, R::NonNegative}, {220, 90, false, R::NonNegative},
                                 {80, 25, false, R::NonNegative}};
        int i = 0;
        // Codes and spreads are paired by position, so the two lists must keep the same length and
        // order.
        for (int c : {6031, 6041, 6051, 6071, 7022, 7032, 7042})
            draw(c, perCow[i++], false);
    } else {
        head = std::max(300.0, draw(0, {4500, 2500, true, R::NonNegative}, true));
        draw(57040, {3.5, 1.2, false, R::NonNegative}, false);
        draw(57050, {2.3, 0.25, false, R::NonNegative}, true);
        e.weightPerHead = draw(0, {2.6, 0.2, false, R::NonNegative}, true);
        // Under contract code 1 revenue is the fee plus a small extra, and 5781, 5791 and 320 are
        // not drawn at all; direct then starts out empty and gets just the four codes appended
        // further down.
        if (contractCode == 1) {
            const double fee = draw(55010, {23, 4, false, R::NonNegative}, true);
            e.values.insert(51020, fee + draw(0, {1.0, 0.5, false, R::NonNegative}, true));
        } else {
            draw(51020, {98, 25, false, R::NonNegative}, true);
            draw(5781, {38, 8, false, R::NonNegative}, false);
            draw(5791, {17, 5, false, R::NonNegative}, false);
            e.values.insert(62001, sum({5781, 5791}));
            draw(320, {9.5, 1.5, false, R::NonNegative}, false);
            direct = {5781, 5791};
        }
        const Spread perPig[] = {{1.6, 0.5, false, R::NonNegative}, {1.4, 0.5, false, R::NonNegative},
                                 {2.0, 0.7, false, R::NonNegative}, {3.4, 1.0, false, R::NonNegative},
                                 {4.5, 1.5, false, R::NonNegative}, {2.4, 0.9, false, R::NonNegative},
                                 {1.1, 0.3, false, R::NonNegative}};
        int i = 0;
        for (int c : {6031, 6041, 6051, 6071, 7022, 7032, 7042})
            draw(c, perPig[i++], false);
        draw(51070, {0.3, 0.1, false, R::NonNegative}, false);
        otherRevenue = draw(0, {1.0, 0.4, false, R::NonNegative}, true);
        laborCharge = draw(0, {2.5, 0.8, false, R::NonNegative}, false);
        direct += QList<int>{6031, 6041, 6051, 6071};
        overhead = {7022, 7032, 7042};
    }
    const auto total = [&](const QList<int> &codes) {
        double t = 0;
        for (int c : codes)
            t += e.values.value(c);
        return std::round(t * 100.0) / 100.0;
    };
    const double directTotal = total(direct);
    const double overheadTotal = total(overhead);
    const double gross = e.values.value(51020);
    // The margins are worked out from the rounded totals so that the lines of one record add up.
    // With the dairy means, direct costs are 3200 and overhead 890, so revenue of 4300 leaves 1100
    // and then 210.
    e.values.insert(51030, directTotal);
    e.values.insert(51040, gross - directTotal);
    e.values.insert(51050, overheadTotal);
    e.values.insert(51060, gross - directTotal - overheadTotal);
    const double cwt = e.weightPerHead;
    // Amount per head over weight per head, to the cent. With the dairy means and 230 units: 3200
    // / 230 = 13.91 and 4090 / 230 = 17.78; less 500 of other revenue 15.61, and with 350 of labor
    // added 17.13.
    const auto perCwt = [cwt](double v) { return std::round(v / cwt * 100.0) / 100.0; };
    e.values.insert(54010, perCwt(directTotal));
    e.values.insert(54020, perCwt(directTotal + overheadTotal));
    if (dairy) {
        e.values.insert(54030, perCwt(directTotal + overheadTotal - otherRevenue));
        e.values.insert(54040, perCwt(directTotal + overheadTotal - otherRevenue + laborCharge));
    }
    const QList<int> ranges = livestockSizeRanges(code);
    int group = 1;
    // The group is one more than the number of bounds passed, so 160 cows pass 50 and 100 and land
    // in group 3. A herd exactly on a bound stays in the lower group, unlike in positionIn().
    for (int bound : ranges)
        if (head > bound)
            ++group;
    e.sizeGroup = group;
    return e;
}

// The report lines' sort flag doubles as the "high is good" flag of valueFor(). If a variable
// stands on several lines the last one decides; one that stands on none counts as high is good
// where the result is looked up.
QHash<int, bool> directionOf()
{
    QHash<int, bool> d;
    for (const ReportDef &r : reports())
        for (const ReportLineDef &l : r.lines)
            d.insert(l.variableCode, l.sortAscending);
    return d;
}

} // namespace

// The order matters: entry 0 is the choice of all states and is skipped when counties, regions and
// groups are built, and generatePopulation() picks a state by its position here.
const QList<StateItem> &states()
{
    static const QList<StateItem> list = {{0, QStringLiteral("All States")},
                                          {19, QStringLiteral("Iowa")},
                                          {27, QStringLiteral("Minnesota")},
                                          {38, QStringLiteral("North Dakota")},
                                          {55, QStringLiteral("Wisconsin")}};
    return list;
}

const QList<CountyItem> &counties()
{
    static const QList<CountyItem> list = [] {
        QList<CountyItem> out;
        const char *names[] = {"North", "East", "South", "West"};
        for (const StateItem &s : states()) {
            if (s.stateCode == 0)
                continue;
            // Codes are the state code times 1000 plus 1, 3, 5 or 7, so state 19 has 19001 to
            // 19007. regions() and generatePopulation() repeat this arithmetic instead of looking
            // the codes up, so all three must change together.
            for (int i = 0; i < 4; ++i)
                out.append({s.stateCode * 1000 + 1 + 2 * i,
                            QStringLiteral("%1 %2 County").arg(s.name, QString::fromLatin1(names[i]))});
        }
        return out;
    }();
    return list;
}

const QList<RegionItem> &regions()
{
    static const QList<RegionItem> list = [] {
        QList<RegionItem> out;
        int id = 1;
        for (const StateItem &s : states()) {
            if (s.stateCode == 0)
                continue;
            // Each region takes two of the four counties, North with East and South with West, so
            // every county belongs to exactly one region.
            const int base = s.stateCode * 1000;
            out.append({id++, s.name + QStringLiteral(" Northeast"), s.stateCode, {base + 1, base + 3}});
            out.append({id++, s.name + QStringLiteral(" Southwest"), s.stateCode, {base + 5, base + 7}});
        }
        return out;
    }();
    return list;
}

const QList<GroupItem> &groups()
{
    static const QList<GroupItem> list = [] {
        QList<GroupItem> out;
        // The running number goes into both ends of the id, two per state and then one for the
        // tiny group. Inserting a state therefore changes the ids of all groups after it.
        int n = 1;
        for (const StateItem &s : states()) {
            if (s.stateCode == 0)
                continue;
            out.append({guid(0x5EED0000 + n, n), s.name + QStringLiteral(" Farm Business Association"),
                        s.stateCode, false});
            ++n;
            out.append({guid(0x5EED0000 + n, n), s.name + QStringLiteral(" Management Education"),
                        s.stateCode, false});
            ++n;
        }
        out.append({guid(0x5EED0000 + n, n), QStringLiteral("Small Valley Growers"), 27, true});
        return out;
    }();
    return list;
}

// Oldest first and without gaps: generatePopulation() measures its trend from the first entry,
// adds one to the operator's age per entry, and gives a farm with fewer years the earliest ones.
QList<int> years()
{
    // Every year the demo farm holds an analysis for, so that its latest
    // year finds a group of the same year.
    return {2019, 2020, 2021, 2022, 2023, 2024};
}

// A label's index is the position stored in a farm-year, with 0 for all. The labels must therefore
// match the bounds given to positionIn() and the order of the farm type weights; the debt ratio is
// stored as a fraction, so "20% - 39%" goes with 0.2 and 0.4.
const QList<CategoryItem> &farmCategories()
{
    static const QList<CategoryItem> list = {
        {103, QStringLiteral("Farm Type"), {"All", "Crop", "Dairy", "Hog", "Beef", "Mixed"}},
        {104,
         QStringLiteral("Total Crop Acres"),
         {"All", "Under 250", "250 - 499", "500 - 999", "1000 - 1999", "2000 and over"}},
        {105,
         QStringLiteral("Gross Farm Income"),
         {"All", "Under 250,000", "250,000 - 499,999", "500,000 - 999,999", "1,000,000 - 1,999,999",
          "2,000,000 and over"}},
        {106,
         QStringLiteral("Profitability Group"),
         {"All", "Loss", "0 - 49,999", "50,000 - 149,999", "150,000 and over"}},
        {107,
         QStringLiteral("Total Farm Assets"),
         {"All", "Under 1,000,000", "1,000,000 - 2,499,999", "2,500,000 - 4,999,999", "5,000,000 and over"}},
        {108,
         QStringLiteral("Debt To Asset Ratio"),
         {"All", "Under 20%", "20% - 39%", "40% - 59%", "60% and over"}},
        {109, QStringLiteral("Age Of Operator"), {"All", "Under 30", "30 - 44", "45 - 59", "60 and over"}},
        {110,
         QStringLiteral("Number Of Years Farming"),
         {"All", "Under 10", "10 - 19", "20 - 29", "30 and over"}},
    };
    return list;
}

// The generator draws these by literal code: 101 to 105 once per farm, 201 and 202 per crop
// record, 301 and 302 per dairy record. An entry added here appears on no record until it is drawn
// there.
const QList<SpecialSortItem> &specialSorts()
{
    static const QList<SpecialSortItem> list = {
        {1, 101, QStringLiteral("Organic farm"), QStringLiteral("Organic")},
        {1, 102, QStringLiteral("Beginning farmer"), QStringLiteral("Beginning")},
        {1, 103, QStringLiteral("Irrigated farm"), QStringLiteral("Irrigated")},
        {1, 104, QStringLiteral("Direct marketing"), QStringLiteral("Direct mkt")},
        {1, 105, QStringLiteral("Custom work income"), QStringLiteral("Custom")},
        {2, 201, QStringLiteral("Irrigated field"), QStringLiteral("Irrigated")},
        {2, 202, QStringLiteral("Strip tillage"), QStringLiteral("Strip till")},
        {3, 301, QStringLiteral("Robotic milking"), QStringLiteral("Robotic")},
        {3, 302, QStringLiteral("Grazing herd"), QStringLiteral("Grazing")},
    };
    return list;
}

const QList<EnterpriseItem> &crops()
{
    static const QList<EnterpriseItem> list = {{125, QStringLiteral("Corn")},
                                               {140, QStringLiteral("Soybeans")},
                                               {150, QStringLiteral("Spring Wheat")}};
    return list;
}

const QList<EnterpriseItem> &livestockKinds()
{
    static const QList<EnterpriseItem> list = {
        {kDairyLivestockCode, QStringLiteral("Dairy Cows")},
        {kCombinedDairyCode, QStringLiteral("Dairy and Replacement Heifers")},
        {kHogLivestockCode, QStringLiteral("Finishing Feeder Pigs")}};
    return list;
}

// Inclusive upper bounds in ascending order; four of them make five groups, the last one open.
// Every code other than the hog code gets the second set.
QList<int> livestockSizeRanges(int livestockCode)
{
    if (livestockCode == kHogLivestockCode)
        return {1000, 2500, 5000, 10000};
    return {50, 100, 200, 500};
}

QList<FarmYear> generatePopulation(const PopulationOptions &options)
{
    Sequence seq(options.seed);
    const QHash<int, bool> direction = directionOf();
    const QList<int> farmCodes = variableCodes(kEnterpriseFarm);
    const QList<int> cropCodes = variableCodes(kEnterpriseCrop);
    const QList<int> yearList = years();
    const int yearsPerFarm = int(yearList.size());

    QList<GroupItem> normalGroups, tinyGroups;
    for (const GroupItem &g : groups())
        (g.tiny ? tinyGroups : normalGroups).append(g);

    QList<FarmYear> out;
    // The spare 32 covers the tiny group, whose three farms with six years each add 18 records on
    // top of the number asked for.
    out.reserve(options.farmYears + 32);

    auto makeFarm = [&](int farmId, int stateCode, const QString &orgId, int yearCount) {
        const int county = stateCode * 1000 + 1 + 2 * seq.below(4);
        // Log-normal around 1: one deviation up is a farm about 1.57 times as large, one down
        // about 0.64 times. It multiplies the scaled variables in every year of the farm.
        const double size = std::exp(0.45 * seq.normal());
        const double skill = seq.normal();
        const int farmType = 1 + seq.pick({0.6, 0.2, 0.08, 0.07, 0.05});
        const int businessType = 1 + seq.pick({0.7, 0.15, 0.1, 0.05});
        // From 25 to 69 in the first year.
        const int firstAge = 25 + seq.below(45);
        // Farming is taken to begin between 20 and 29. A 25-year-old could come out at -4 years,
        // hence the minimum of 1.
        const int firstYearsFarming = std::max(1, firstAge - 20 - seq.below(10));
        QList<int> sorts;
        for (int code = 101; code <= 105; ++code)
            if (seq.chance(0.15))
                sorts.append(code);
        // Farm sort 101 is what makes a farm organic, and that then holds for all its crops in all
        // its years.
        const bool organic = sorts.contains(101);
        // The three crops are drawn independently, so a farm may grow none: 0.15 * 0.3 * 0.75, or
        // about 3% of farms.
        QList<int> farmCrops;
        if (seq.chance(0.85))
            farmCrops.append(125);
        if (seq.chance(0.7))
            farmCrops.append(140);
        if (seq.chance(0.25))
            farmCrops.append(150);
        const bool dairy = farmType == 2;
        // Finishing barns stand on hog farms, on half the mixed farms and on
        // some crop farms; most of them grow pigs under contract.
        const bool hogs =
            farmType == 3 || (farmType == 5 && seq.chance(0.5)) || (farmType == 1 && seq.chance(0.2));
        // Drawn for farms without hogs as well, and like the line below it stays the same for all
        // years of the farm.
        const int hogContract = seq.chance(0.6) ? 1 : 0;
        const bool sharedDairy = seq.chance(0.1);
        for (int y = 0; y < yearCount; ++y) {
            FarmYear fy;
            fy.farmId = farmId;
            // The modulo keeps the index in range. Callers ask for six years at most, so no farm
            // gets the same year twice.
            fy.year = yearList[y % yearsPerFarm];
            fy.stateCode = stateCode;
            fy.countyCode = county;
            fy.organizationId = orgId;
            fy.businessType = businessType;
            fy.specialSorts = sorts;
            // Three percent of the first year's level per year, not compounded: 1.00 in 2019 and
            // 1.15 in 2024.
            const double yearFactor = 1.0 + 0.03 * (fy.year - yearList.first());
            for (int code : farmCodes)
                fy.values.insert(code,
                                 valueFor(seq, code, direction.value(code, true), size, skill, yearFactor));
            const int age = firstAge + y;
            const int farming = firstYearsFarming + y;
            auto &c = fy.characteristics;
            c[FarmType] = farmType;
            // The categories are read from the figures just drawn, so a farm can move between
            // groups from year to year while its type stays fixed.
            c[CropAcres] = positionIn(fy.values.value(22090), {250, 500, 1000, 2000});
            c[GrossFarmIncome] = positionIn(fy.values.value(21010), {250000, 500000, 1000000, 2000000});
            // A result of exactly 0 is position 2, "0 - 49,999"; just a negative one counts as a
            // loss.
            c[NetFarmIncome] = positionIn(fy.values.value(21100), {0, 50000, 150000});
            c[TotalFarmAssets] = positionIn(fy.values.value(22040), {1000000, 2500000, 5000000});
            c[DebtToAssetRatio] = positionIn(fy.values.value(20040), {0.2, 0.4, 0.6});
            c[AgeOfOperator] = positionIn(age, {30, 45, 60});
            c[YearsFarming] = positionIn(farming, {10, 20, 30});
            // These draws come from the same sequence, so switching the option changes the farm
            // figures too, from the first farm-year that has an enterprise onward.
            if (options.withEnterprises) {
                for (int cropCode : farmCrops) {
                    EnterpriseRecord e;
                    e.enterprise = kEnterpriseCrop;
                    e.historicCode = cropCode;
                    e.isOrganic = organic;
                    if (seq.chance(0.2))
                        e.specialSorts.append(201);
                    if (seq.chance(0.2))
                        e.specialSorts.append(202);
                    for (int code : cropCodes) {
                        double v = valueFor(seq, cropSpreadOf(code, cropCode, organic),
                                            direction.value(code, true), size, skill, yearFactor);
                        // Keeps a crop from shrinking to almost no acres, which is likeliest on
                        // organic fields with their factor of 0.35.
                        if (code == 41010)
                            v = std::max(v, 10.0);
                        e.values.insert(code, v);
                    }
                    fy.enterprises.append(e);
                }
                if (dairy) {
                    EnterpriseRecord e =
                        livestockRecord(seq, kDairyLivestockCode, 2, size, skill, yearFactor);
                    e.shared = sharedDairy;
                    if (seq.chance(0.2))
                        e.specialSorts.append(301);
                    if (seq.chance(0.3))
                        e.specialSorts.append(302);
                    fy.enterprises.append(e);
                }
                if (hogs)
                    fy.enterprises.append(
                        livestockRecord(seq, kHogLivestockCode, hogContract, size, skill, yearFactor));
            }
            out.append(std::move(fy));
        }
    };

    int farmId = 0;
    int made = 0;
    // A farm takes six years or whatever is left, so 20 farm-years become farms of 6, 6, 6 and 2.
    // With 0 or less only the tiny group is produced.
    while (made < options.farmYears) {
        const int stateIndex = seq.pick({0.25, 0.5, 0.15, 0.1}); // 19, 27, 38, 55
        // The 1 steps over the entry for all states.
        const int stateCode = states()[1 + stateIndex].stateCode;
        // Holds pointers into normalGroups, which must not change while they are in use.
        QList<const GroupItem *> choices;
        for (const GroupItem &g : normalGroups)
            if (g.stateCode == stateCode)
                choices.append(&g);
        // A state without a group would give farms with an empty organization id; the check also
        // keeps below(0) from indexing an empty list.
        const QString orgId =
            choices.isEmpty() ? QString() : choices[seq.below(int(choices.size()))]->organizationId;
        const int count = std::min(yearsPerFarm, options.farmYears - made);
        makeFarm(++farmId, stateCode, orgId, count);
        made += count;
    }
    // The tiny groups: three farms each, every year, so that any choice of
    // that group stays below the minimum group size.
    for (const GroupItem &g : tinyGroups)
        for (int i = 0; i < 3; ++i)
            makeFarm(++farmId, g.stateCode, g.organizationId, yearsPerFarm);
    return out;
}

} // namespace DemoData
