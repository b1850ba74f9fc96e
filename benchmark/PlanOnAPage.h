#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

// One line of the one-page plan: a report variable with the farm's own
// figures of several years and the group's benchmark.
struct TPoaP_LineRec
{
    int iDisplayOrder = 0;
    int iHistoricCode = 0;
    int iSectionNumber = 0;
    int iDecimalPoints = 0;
    QString sVariableName;       // farm-file column that holds the value
    QString sVariableDesc;       // caption
    double dPrevFloValue = 0;    // projection made for the compared year
    double dProjFloValue = 0;    // projection for the next year
    double dRendexTotValue = 0;  // sum over the analysed years
    double dRendexAveValue = 0;  // average of those, or the line's ratio
    double dRendexCurrValue = 0; // analysis of the compared year
    double dKornstatValue = 0;   // the group benchmark
};

// The plan as the gathering and the merge leave it, ready to be written.
struct PlanOnAPageData
{
    static constexpr int kMaxLines = 100;

    std::vector<TPoaP_LineRec> lines; // PoaP_ReportData, in report order
    int totalRendexs = 0;             // analysed years found, 0 to 3
    bool hasPrevFlo = false;
    bool hasProjFlo = false;
    int year = 0; // the compared year
};

// What the writer hands back: the document and whether it is whole. A
// document that stopped early says so in reportContents.
struct PlanOnAPageDocument
{
    QByteArray pdf;
    bool complete = false;
    QStringList reportContents;
};

// The texts the plan's pages carry besides the lines.
struct PlanOnAPageContext
{
    QString farmName;       // right side of the page header
    QStringList allOptions; // the option listing of the second page
    QDate reportDate;
};
