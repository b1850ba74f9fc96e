#pragma once

#include "FarmDataGathering.h"
#include "PlanOnAPage.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

class ClientDataSet;

// The figures of the one-page plan, computed as a plain value from the rows
// of the farm query and the service's result lines: no database, no
// drawing. The run feeds it the report's variables, then the farm query's
// rows, then the group values; the writer takes data() as it stands.
class PlanOnAPageGathering
{
public:
    // Analysis types of the farm records: a year's analysis and a cash-flow
    // projection for a year.
    static constexpr int kAnalysis = 0;
    static constexpr int kProjection = 5;

    enum class Failure {
        None,
        TooManyLines,      // a 101st variable
        NoActualYear,      // no analysis record for the compared year
        SeveralActualYears // more than one analysis record for it
    };

    explicit PlanOnAPageGathering(int year);

    // The plan of a gathered report 29: a line per variable, then the
    // farm's figures from every row of the farm query. See failure().
    static PlanOnAPageGathering fromGathered(const FarmData::GatheredFarmData &gathered, int year);

    // One plan line per variable row, in report order. A 101st line fails
    // and is not added.
    bool addLine(const TThermoVarRec &var);

    // The farm's figures from the farm query's rows, read by select-list
    // position: AnalysisType, Year, then one column per taking-part
    // variable in line order (the shape FarmData::buildFarmQuery gives for
    // the plan). A variable that takes no part, or a NULL, reads as 0.
    bool fillFarmValues(const QList<QVariantList> &rows);

    // The group value of each line: the first result whose code is the
    // line's; lines without one keep 0.
    struct GroupResult
    {
        int lineVariableCode = 0;
        double groupValue = 0;
    };
    void mergeGroupValues(const QList<GroupResult> &results);
    // The same over the service's result lines (LineVariableCode,
    // GroupValue); leaves them on their first line.
    void mergeGroupValues(ClientDataSet &results);

    // dRendexTotValue of the last line with the code; 0 when none has it.
    double GetDataLineTotal(int iHistoricCodeToFind) const;

    const PlanOnAPageData &data() const { return m_data; }
    Failure failure() const { return m_failure; }
    // What the user is told about the failure; empty when there is none.
    QString failureMessage() const;

    static QString tooManyLinesMessage();
    static QString noActualYearMessage(int year);
    static QString severalActualYearsMessage(int year, int count);

private:
    // The single row of the type and year, or nullptr when there is none
    // or more than one; count tells how many there were.
    const QVariantList *singleRow(const QList<QVariantList> &rows, int type, int year, int *count) const;
    double valueOf(const QVariantList &row, size_t line) const;
    void computeAverages();

    PlanOnAPageData m_data;
    std::vector<int> m_valueColumn; // per line: its column in a farm row, -1 for none
    int m_nextColumn = 0;
    Failure m_failure = Failure::None;
    int m_actualRows = 0;
};
