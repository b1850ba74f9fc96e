#pragma once

#include <QString>

#include <array>
#include <memory>
#include <vector>

class ClientDataSet;

// One merged result line of a benchmark report: the measure, the farm's own
// value and decile, the group's value and count, and the ten deciles.
struct TOneThermoLine
{
    QString sLineTitle; // an empty title prints the whole line blank
    int iLineCode = 0;
    int iSectionNum = 0;
    int iDecimalPts = 0;
    double dFarmValue = 0.0; // NotAvailableValue when the farm has no value
    int iFarmDecile = 0;     // 1..10; anything else highlights no cell
    double dGroupValue = 0.0;
    int iGroupCount = 0;
    double dGroupTotal = 0.0; // held for callers; not shown

    // Deciles 1..10 (10 % .. 100 %) at indexes 0..9; use decile(k) for the
    // 1-based numbering the report and the merge use.
    std::array<double, 10> aDecileLine{};
    std::array<double, 10> aLeftValues{};
    std::array<double, 10> aRightValues{};

    double &decile(int k) { return aDecileLine.at(static_cast<size_t>(k - 1)); }
    double decile(int k) const { return aDecileLine.at(static_cast<size_t>(k - 1)); }
};

// The lines handed from an option window to the thermometer report. Owns
// its lines; they are numbered from 1 as the callers count them.
class TDataForThermoGrid
{
public:
    static constexpr int kMaxLines = 1000;

    TDataForThermoGrid() = default;
    TDataForThermoGrid(const TDataForThermoGrid &) = delete;
    TDataForThermoGrid &operator=(const TDataForThermoGrid &) = delete;

    int iTotalLines() const { return static_cast<int>(m_lines.size()); }
    int iTotalEnterprises = 0;
    QString sEnterpriseDesc;
    QString sOneLineOptsDesc;

    // Appends a new empty line and answers it; nullptr (and the list is
    // unchanged) when it already holds kMaxLines lines.
    TOneThermoLine *AddOneMoreLine();
    // Removes line iLineNumber (1-based) and moves the later lines up one
    // place. Numbers below 1 or above iTotalLines() change nothing.
    void DeleteOneLine(int iLineNumber);
    void Clear() { m_lines.clear(); }

    // Line n (1-based), or nullptr outside 1..iTotalLines().
    TOneThermoLine *Line(int n);
    const TOneThermoLine *Line(int n) const;

private:
    std::vector<std::unique_ptr<TOneThermoLine>> m_lines;
};

// Decimal places the report can format; stored values outside are clamped
// into it when lines are loaded (values at or below -4 all print alike).
inline constexpr int kMinThermoDecimals = -4;
inline constexpr int kMaxThermoDecimals = 15;

namespace ThermoGridText {
// The text shown when a result has more lines than a report can hold.
QString tooManyLinesMessage();
} // namespace ThermoGridText

// Appends one line per row of the service's result dataset (the
// ThermoChartResults columns), from its first row to its end; the dataset
// is left at its end. The grid must be empty. A NULL number reads as 0 and
// a NULL title as empty, except a NULL FarmValue: the farm has no value, so
// the line gets NotAvailableValue ("n/a") and decile 0 (no highlight).
// Decimal places are clamped into kMinThermoDecimals..kMaxThermoDecimals.
// Answers false when the rows are more than the grid can hold: the grid
// keeps its first kMaxLines lines and the caller prints nothing (error gets
// ThermoGridText::tooManyLinesMessage()).
bool FillThermoGridFromResults(ClientDataSet &Results, TDataForThermoGrid &Grid, QString *error = nullptr);
