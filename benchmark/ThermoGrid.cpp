#include "ThermoGrid.h"

#include "ClientDataSet.h"
#include "KornstatText.h"
#include "ZephTypes.h"

#include <algorithm>

TOneThermoLine *TDataForThermoGrid::AddOneMoreLine()
{
    if (iTotalLines() >= kMaxLines)
        return nullptr;
    m_lines.push_back(std::make_unique<TOneThermoLine>());
    return m_lines.back().get();
}

void TDataForThermoGrid::DeleteOneLine(int iLineNumber)
{
    if (iLineNumber < 1 || iLineNumber > iTotalLines())
        return;
    m_lines.erase(m_lines.begin() + (iLineNumber - 1));
}

TOneThermoLine *TDataForThermoGrid::Line(int n)
{
    return n >= 1 && n <= iTotalLines() ? m_lines[static_cast<size_t>(n - 1)].get() : nullptr;
}

const TOneThermoLine *TDataForThermoGrid::Line(int n) const
{
    return n >= 1 && n <= iTotalLines() ? m_lines[static_cast<size_t>(n - 1)].get() : nullptr;
}

QString ThermoGridText::tooManyLinesMessage()
{
    return KornstatText::tr("The report has more than 1000 lines");
}

namespace {

// The result columns, looked up once per load. A column the dataset does
// not have reads as NULL.
struct ResultColumns
{
    explicit ResultColumns(ClientDataSet &ds)
    {
        const auto find = [&ds](const QString &name) { return ds.findField(name); };
        lineTitle = find(QStringLiteral("LineTitle"));
        lineCode = find(QStringLiteral("LineVariableCode"));
        section = find(QStringLiteral("SectionNumber"));
        decimals = find(QStringLiteral("DecimalPoints"));
        farmValue = find(QStringLiteral("FarmValue"));
        farmDecile = find(QStringLiteral("FarmDecile"));
        groupValue = find(QStringLiteral("GroupValue"));
        groupCount = find(QStringLiteral("GroupCount"));
        for (int k = 1; k <= 10; ++k) {
            const QString nn = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
            const auto i = static_cast<size_t>(k - 1);
            decile[i] = find(QStringLiteral("DecileValue") + nn);
            left[i] = find(QStringLiteral("LeftValue") + nn);
            right[i] = find(QStringLiteral("RightValue") + nn);
        }
    }

    Field lineTitle, lineCode, section, decimals, farmValue, farmDecile, groupValue, groupCount;
    std::array<Field, 10> decile, left, right;
};

// NULL (or a missing column) is 0, as the result lines were always read.
int intOf(const Field &f)
{
    return f.isValid() ? f.asInteger() : 0;
}

double floatOf(const Field &f)
{
    return f.isValid() ? f.asFloat() : 0.0;
}

void copyRow(const ResultColumns &c, TOneThermoLine &line)
{
    line.sLineTitle = c.lineTitle.isValid() ? c.lineTitle.asString() : QString();
    line.iLineCode = intOf(c.lineCode);
    line.iSectionNum = intOf(c.section);
    // Remote data must not be able to break the number formatting.
    line.iDecimalPts = std::clamp(intOf(c.decimals), kMinThermoDecimals, kMaxThermoDecimals);
    if (!c.farmValue.isValid() || c.farmValue.isNull()) {
        // No value for the farm: "n/a" and no cell highlighted, rather than
        // a 0 that looks like a real figure with a decile of its own.
        line.dFarmValue = NotAvailableValue;
        line.iFarmDecile = 0;
    } else {
        line.dFarmValue = c.farmValue.asFloat();
        line.iFarmDecile = intOf(c.farmDecile);
    }
    line.dGroupValue = floatOf(c.groupValue);
    line.iGroupCount = intOf(c.groupCount);
    for (size_t i = 0; i < 10; ++i) {
        line.aDecileLine[i] = floatOf(c.decile[i]);
        line.aLeftValues[i] = floatOf(c.left[i]);
        line.aRightValues[i] = floatOf(c.right[i]);
    }
}

} // namespace

bool FillThermoGridFromResults(ClientDataSet &Results, TDataForThermoGrid &Grid, QString *error)
{
    if (!Results.isActive())
        return true; // no rows
    const ResultColumns columns(Results);
    bool complete = true;
    for (Results.first(); !Results.eof(); Results.next()) {
        TOneThermoLine *line = Grid.AddOneMoreLine();
        if (!line) {
            // Go on to the end so the dataset is left where callers expect it.
            complete = false;
            continue;
        }
        copyRow(columns, *line);
    }
    if (!complete && error)
        *error = ThermoGridText::tooManyLinesMessage();
    return complete;
}
