/*
 * Builds an in-memory data set of one sample farm report from a constant table, so reports can be
 * tried without a service call. Each table row gives a line's title, codes, median and spread, and
 * the loader derives the ten deciles and their bounds from the last two. The field layout comes
 * from cdsTestDataDef, which must exist before the loader runs.
 */
#include "dmKornstatDb.h"

namespace {

struct SampleLine
{
    const char *title;
    int variableCode;
    int section;
    int decimals;
    double median;
    double spread; // distance between neighbouring deciles
};

// One farm report of request 91503 as the service returned it, kept for
// trying the reports without a service.
const SampleLine kSampleLines[] = {
    {"Gross cash farm income", 1010, 1, 0, 612450.0, 98000.0},
    {"Total cash farm expense", 1020, 1, 0, 498730.0, 81000.0},
    {"Net cash farm income", 1030, 1, 0, 113720.0, 24000.0},
    {"Inventory change", 1040, 1, 0, 8420.0, 9500.0},
    {"Depreciation", 1050, 1, 0, -42300.0, 6100.0},
    {"Net farm income from operations", 1060, 1, 0, 79840.0, 21000.0},
    {"Gain or loss on capital sales", 1070, 1, 0, 1250.0, 900.0},
    {"Net farm income", 1080, 1, 0, 81090.0, 21500.0},
    {"Current ratio", 2010, 2, 2, 2.14, 0.45},
    {"Working capital", 2020, 2, 0, 186400.0, 52000.0},
    {"Working capital to gross revenues", 2030, 2, 1, 28.6, 6.2},
    {"Debt to asset ratio", 2040, 2, 1, 34.8, 5.9},
    {"Equity to asset ratio", 2050, 2, 1, 65.2, 5.9},
    {"Debt to equity ratio", 2060, 2, 2, 0.53, 0.14},
    {"Rate of return on assets", 2070, 3, 1, 4.9, 1.6},
    {"Rate of return on equity", 2080, 3, 1, 5.7, 2.3},
    {"Operating profit margin", 2090, 3, 1, 17.3, 4.8},
    {"Earnings before interest and taxes", 2100, 3, 0, 102560.0, 23800.0},
    {"Asset turnover rate", 2110, 4, 1, 28.1, 4.4},
    {"Operating expense ratio", 2120, 4, 1, 66.9, 4.1},
    {"Depreciation expense ratio", 2130, 4, 1, 6.8, 1.2},
    {"Interest expense ratio", 2140, 4, 1, 3.9, 0.9},
    {"Net farm income from operations ratio", 2150, 4, 1, 13.0, 3.7},
    {"Term debt coverage ratio", 2160, 5, 0, 189.0, 46.0},
    {"Capital replacement margin", 2170, 5, 0, 61240.0, 17500.0},
    {"Total crop acres", 3010, 6, 0, 1410.0, 260.0},
    {"Crop acres owned", 3020, 6, 0, 392.0, 84.0},
    {"Crop acres share rented", 3030, 6, 0, 138.0, 41.0},
    {"Pasture acres", 3040, 6, 0, 96.0, 35.0},
    {"Crop acres cash rented", 3050, 6, 0, 880.0, 190.0},
};
// The header promises 30 result lines; adding or removing a row without changing this number stops
// the build.
static_assert(std::size(kSampleLines) == 30);

constexpr int kSampleReportId = 91503;
constexpr int kSampleGroupCount = 287;

} // namespace

void TdmKornstatDb::LoadTestData()
{
    // A second call replaces the data set, so a pointer taken earlier from cdsTestData() no longer
    // points to a live object.
    m_cdsTestData = std::make_unique<ClientDataSet>();
    m_cdsTestData->setObjectName(QStringLiteral("cdsTestData"));
    m_cdsTestData->setFieldDefs(m_cdsTestDataDef->fieldDefs());
    m_cdsTestData->createDataSet();
    ClientDataSet &cds = *m_cdsTestData;
    int lineNumber = 0;
    for (const SampleLine &line : kSampleLines) {
        cds.append();
        // The counter goes up here and is reused for LineNumber below, so both run from 1 to 30
        // and this assignment has to come first.
        cds.fieldByName(QStringLiteral("ID")).setValue(++lineNumber);
        cds.fieldByName(QStringLiteral("ReportID")).setValue(kSampleReportId);
        cds.fieldByName(QStringLiteral("LineNumber")).setValue(lineNumber);
        cds.fieldByName(QStringLiteral("LineTitle")).setValue(QString::fromLatin1(line.title));
        cds.fieldByName(QStringLiteral("LineVariableCode")).setValue(line.variableCode);
        cds.fieldByName(QStringLiteral("SectionNumber")).setValue(line.section);
        cds.fieldByName(QStringLiteral("DecimalPoints")).setValue(line.decimals);
        cds.fieldByName(QStringLiteral("GroupValue")).setValue(line.median);
        cds.fieldByName(QStringLiteral("GroupCount")).setValue(kSampleGroupCount);
        // Decile 1 holds the highest values; each decile's bounds enclose its average.
        for (int k = 1; k <= 10; ++k) {
            // Pads to two digits, giving field names such as DecileValue01 and DecileValue10.
            const QString n = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
            // The factor runs from 4.5 down to -4.5, which spreads the ten averages evenly around
            // the median. For gross cash farm income, decile 1 is 612450 + 4.5 * 98000 = 1053450
            // and decile 10 is 171450.
            const double average = line.median + (5.5 - k) * line.spread;
            cds.fieldByName(QStringLiteral("DecileValue") + n).setValue(average);
            // Left is the upper bound and right the lower, each half a spread away, so neighbours
            // meet: decile 1 ends at 1004450, where decile 2 begins.
            cds.fieldByName(QStringLiteral("LeftValue") + n).setValue(average + line.spread / 2);
            cds.fieldByName(QStringLiteral("RightValue") + n).setValue(average - line.spread / 2);
        }
        cds.post();
    }
    cds.mergeChangeLog();
    cds.first();
}
