/*
 * Turns the plan's variables, the farm's rows and the group results into the figures of the
 * one-page plan. Lines must be added first, because addLine also fixes which farm-row column
 * fillFarmValues later reads for each line. The farm rows then give the current, projected and
 * summed values, and computeAverages derives means and ratios from the sums. Group values are
 * matched by code and need only the lines to exist. A failure stays in m_failure, and
 * fillFarmValues does nothing once one is set.
 */
#include "PlanOnAPageGathering.h"

#include "ClientDataSet.h"
#include "Field.h"
#include "KornstatText.h"
#include "ZephNumberUtils.h"

namespace {

// The farm query of the plan selects AnalysisType and Year first.
constexpr int kTypeColumn = 0;
constexpr int kYearColumn = 1;
constexpr int kFirstValueColumn = 2;

// A NULL of a numeric type can convert to 0 successfully, so it is refused separately; otherwise a
// row with no type would pass for type 0, an analysis.
bool readInt(const QVariant &v, int *out)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        *out = n;
    return ok && !v.isNull();
}

} // namespace

PlanOnAPageGathering::PlanOnAPageGathering(int year)
{
    m_data.year = year;
}

// Stops at the first refused line, so a plan with too many variables comes back with its first 100
// lines and no farm figures. The result of fillFarmValues is not passed on; callers learn of
// either failure from failure().
PlanOnAPageGathering PlanOnAPageGathering::fromGathered(const FarmData::GatheredFarmData &gathered, int year)
{
    PlanOnAPageGathering plan(year);
    for (const TThermoVarRec &var : gathered.vars) {
        if (!plan.addLine(var))
            return plan;
    }
    plan.fillFarmValues(gathered.farmRows);
    return plan;
}

bool PlanOnAPageGathering::addLine(const TThermoVarRec &var)
{
    if (int(m_data.lines.size()) >= PlanOnAPageData::kMaxLines) {
        m_failure = Failure::TooManyLines;
        return false;
    }
    TPoaP_LineRec line;
    line.iDisplayOrder = var.iDisplayOrder;
    line.iHistoricCode = var.iHistoricCode;
    line.iSectionNumber = var.iSectionNumber;
    line.iDecimalPoints = var.iDecimalPoints;
    line.sVariableName = var.sVariableName;
    line.sVariableDesc = var.sVariableDesc;
    // Both vectors grow together, so one index serves a line and its column. With three variables
    // of which the second takes no part, the columns are 2, -1 and 3.
    m_data.lines.push_back(line);
    // A variable that takes no part has no column of its own; reading "its"
    // column by name would take another variable's value.
    m_valueColumn.push_back(FarmData::TakesPart(var) ? kFirstValueColumn + m_nextColumn++ : -1);
    return true;
}

// Reads on after a match, because a second one turns the answer into nullptr and the count must
// tell "none" from "several". Rows that are too short, or whose type or year cannot be read, are
// passed over uncounted. The returned pointer leads into rows and holds only while that list is
// unchanged.
const QVariantList *PlanOnAPageGathering::singleRow(const QList<QVariantList> &rows, int type, int year,
                                                    int *count) const
{
    const QVariantList *found = nullptr;
    int n = 0;
    for (const QVariantList &row : rows) {
        int rowType = 0;
        int rowYear = 0;
        if (row.size() <= kYearColumn || !readInt(row.at(kTypeColumn), &rowType) ||
            !readInt(row.at(kYearColumn), &rowYear))
            continue;
        if (rowType == type && rowYear == year) {
            ++n;
            found = &row;
        }
    }
    if (count)
        *count = n;
    return n == 1 ? found : nullptr;
}

double PlanOnAPageGathering::valueOf(const QVariantList &row, size_t line) const
{
    const int column = m_valueColumn[line];
    // A row shorter than expected reads as 0 for the columns it lacks, just like a line without a
    // column.
    if (column < 0 || column >= row.size())
        return 0;
    const QVariant &v = row.at(column);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool PlanOnAPageGathering::fillFarmValues(const QList<QVariantList> &rows)
{
    if (m_failure != Failure::None)
        return false;
    const int y = m_data.year;
    const size_t n = m_data.lines.size();

    const QVariantList *actual = singleRow(rows, kAnalysis, y, &m_actualRows);
    if (!actual) {
        m_failure = m_actualRows == 0 ? Failure::NoActualYear : Failure::SeveralActualYears;
        return false;
    }
    m_data.totalRendexs = 1;
    for (size_t i = 0; i < n; ++i) {
        const double v = valueOf(*actual, i);
        m_data.lines[i].dRendexTotValue = v;
        m_data.lines[i].dRendexCurrValue = v;
    }

    // Projections are optional: a missing or duplicated record leaves the flag false and the
    // values at 0. The writer goes by the flags, so it does not print such a 0 as a projection.
    if (const QVariantList *prev = singleRow(rows, kProjection, y, nullptr)) {
        m_data.hasPrevFlo = true;
        for (size_t i = 0; i < n; ++i)
            m_data.lines[i].dPrevFloValue = valueOf(*prev, i);
    }
    if (const QVariantList *proj = singleRow(rows, kProjection, y + 1, nullptr)) {
        m_data.hasProjFlo = true;
        for (size_t i = 0; i < n; ++i)
            m_data.lines[i].dProjFloValue = valueOf(*proj, i);
    }
    // Each earlier year stands alone, so a gap is allowed: for 2020 with no analysis for 2019, one
    // for 2018 still brings totalRendexs to 2. A year with two analyses is left out of both the
    // sum and the count.
    for (int earlier : {y - 1, y - 2}) {
        const QVariantList *row = singleRow(rows, kAnalysis, earlier, nullptr);
        if (!row)
            continue;
        ++m_data.totalRendexs;
        for (size_t i = 0; i < n; ++i)
            m_data.lines[i].dRendexTotValue += valueOf(*row, i);
    }
    computeAverages();
    return true;
}

double PlanOnAPageGathering::GetDataLineTotal(int iHistoricCodeToFind) const
{
    for (auto it = m_data.lines.crbegin(); it != m_data.lines.crend(); ++it) {
        if (it->iHistoricCode == iHistoricCodeToFind)
            return it->dRendexTotValue;
    }
    return 0;
}

void PlanOnAPageGathering::computeAverages()
{
    // Every line first gets the plain mean, so totals of 100 and 80 give 180 / 2 = 90. The ratio
    // codes below then replace theirs.
    for (TPoaP_LineRec &line : m_data.lines)
        line.dRendexAveValue = SafeDivide(line.dRendexTotValue, m_data.totalRendexs);

    const auto T = [this](int code) { return GetDataLineTotal(code); };
    const auto pct = [](double num, double den) { return SafeDivide(num, den) * 100.0; };
    // Ratios come from the summed years, not from yearly ratios: 30 of 400 and 10 of 100 give 40 /
    // 500, or 8 percent, where the mean of the yearly rates would be 8.75. T reads only
    // dRendexTotValue, which this loop leaves alone, so the order of the lines does not matter. A
    // code with no line in the plan enters its formula as 0.
    for (TPoaP_LineRec &line : m_data.lines) {
        switch (line.iHistoricCode) {
        case 1702: line.dRendexAveValue = SafeDivide(T(21110), T(21130)); break;
        case 1717: line.dRendexAveValue = pct(T(1011), T(1012)); break;
        case 1719: line.dRendexAveValue = pct(T(1013), T(1014)); break;
        case 1721: line.dRendexAveValue = pct(T(1011), T(1015)); break;
        case 1729: line.dRendexAveValue = pct(T(1015), T(1012)); break;
        case 1731: line.dRendexAveValue = pct(T(29000) + T(29080), T(29010)); break;
        case 1734: line.dRendexAveValue = pct(T(29140), T(29010)); break;
        case 20520: line.dRendexAveValue = pct(T(1704), T(29010)); break;
        case 22590: line.dRendexAveValue = pct(T(21502), T(21507)); break;
        case 22720: line.dRendexAveValue = SafeDivide(T(20540), T(29190)); break;
        case 29540: line.dRendexAveValue = SafeDivide(T(29530), T(29520)); break;
        case 29600: line.dRendexAveValue = pct(T(1704), T(29005) - T(29470)); break;
        case 29610: line.dRendexAveValue = SafeDivide(T(29640), T(29630)); break;
        default: break;
        }
    }
}

void PlanOnAPageGathering::mergeGroupValues(const QList<GroupResult> &results)
{
    for (TPoaP_LineRec &line : m_data.lines) {
        for (const GroupResult &r : results) {
            if (r.lineVariableCode == line.iHistoricCode) {
                line.dKornstatValue = r.groupValue;
                break;
            }
        }
    }
}

void PlanOnAPageGathering::mergeGroupValues(ClientDataSet &results)
{
    // Copying the rows out lets both overloads share one matching rule. A NULL group value becomes
    // 0 but still counts as a match, so a later result with the same code does not replace it.
    QList<GroupResult> read;
    for (results.first(); !results.eof(); results.next()) {
        const Field value = results.fieldByName(QStringLiteral("GroupValue"));
        read.append({results.fieldByName(QStringLiteral("LineVariableCode")).asInteger(),
                     value.isNull() ? 0.0 : value.asFloat()});
    }
    results.first();
    mergeGroupValues(read);
}

QString PlanOnAPageGathering::tooManyLinesMessage()
{
    return KornstatText::tr("The plan on a page report holds at most %1 lines; its variable list has more.")
        .arg(PlanOnAPageData::kMaxLines);
}

QString PlanOnAPageGathering::noActualYearMessage(int year)
{
    return KornstatText::tr("The farm file holds no year-end analysis for %1, which the plan on a page "
                            "report needs.")
        .arg(year);
}

QString PlanOnAPageGathering::severalActualYearsMessage(int year, int count)
{
    // Chained arg calls fill the lowest-numbered marker first, so the count has to come before the
    // year.
    return KornstatText::tr("The farm file holds %1 year-end analyses for %2; the plan on a page report "
                            "needs exactly one.")
        .arg(count)
        .arg(year);
}

QString PlanOnAPageGathering::failureMessage() const
{
    switch (m_failure) {
    case Failure::None: return {};
    case Failure::TooManyLines: return tooManyLinesMessage();
    case Failure::NoActualYear: return noActualYearMessage(m_data.year);
    case Failure::SeveralActualYears: return severalActualYearsMessage(m_data.year, m_actualRows);
    }
    return {};
}
