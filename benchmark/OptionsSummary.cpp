#include "OptionsSummary.h"

#include "FarmOptEncoding.h"
#include "PickListModel.h"

#include <QComboBox>

namespace {

const QString kIndent = QStringLiteral("     ");
const QString kItemIndent = QStringLiteral("          ");

void both(FarmOptionsSummary &s, const QString &line)
{
    s.boxLines << line;
    s.allOptions << line;
}

// The texts of the ticked items, in list order.
QStringList tickedTexts(const PickListModel *list)
{
    QStringList texts;
    for (const int i : list->tickedRows())
        texts << list->text(i);
    return texts;
}

// One list with an "All" item: every ticked text in the box, and in the
// listing only a choice narrower than "All".
void describeList(FarmOptionsSummary &s, const QString &title, const PickListModel *list)
{
    s.boxLines << kIndent + title;
    if (list->isTicked(0)) {
        s.boxLines << kItemIndent + list->text(0);
        return;
    }
    const QStringList texts = tickedTexts(list);
    for (const QString &t : texts)
        s.boxLines << kItemIndent + t;
    if (!texts.isEmpty())
        s.allOptions << kIndent + title + QStringLiteral(": ") + texts.join(QStringLiteral("; "));
}

void describeSpecialSorts(FarmOptionsSummary &s, const PickListModel *list, const QString &verb,
                          const QString &noneLine)
{
    const QStringList texts = tickedTexts(list);
    if (texts.isEmpty()) {
        s.boxLines << noneLine;
        return;
    }
    s.boxLines << kIndent + verb + QStringLiteral(" special sort items: ");
    for (const QString &t : texts)
        s.boxLines << kItemIndent + t;
    s.allOptions << kIndent + verb + QStringLiteral(" special sort items:") +
                        texts.join(QStringLiteral("; "));
}

} // namespace

namespace OptionsSummary {

FarmOptionsSummary describe(const FarmOptControls &c, const QString &farmerName)
{
    FarmOptionsSummary s;
    const QString year = c.cbxFarmYear->currentText();
    const QString report = c.cbxFarmReport->currentText();
    s.farmInfoLine = farmerName + QStringLiteral("; ") + year + QStringLiteral(" analysis");
    s.reportDescLine = report;

    both(s, QStringLiteral("My Information"));
    both(s, kIndent + QStringLiteral("Year to compare: ") + year);
    both(s, kIndent + QStringLiteral("Report: ") + report);
    both(s, kIndent);
    both(s, QStringLiteral("Kornstat Location"));
    describeList(s, QStringLiteral("State(s)"), c.chklstStates);
    describeList(s, QStringLiteral("Region(s)"), c.chklstRegions);
    describeList(s, QStringLiteral("Group(s)"), c.chklstGroups);
    describeList(s, QStringLiteral("County(s)"), c.chklstCounties);

    both(s, kIndent);
    both(s, QStringLiteral("Kornstat Farm Characteristics"));
    describeList(s, QStringLiteral("Years"), c.chklstYears);
    // The summary names the profitability group by the measure it groups.
    static const char *const titles[FarmOptControls::kCharacteristicCount] = {
        "Farm Type",         "Total Crop Acres",    "Gross Farm Income", "Net Farm Income",
        "Total Farm Assets", "Debt To Asset Ratio", "Age Of Operator",   "Number Of Years Farming"};
    for (int i = 0; i < FarmOptControls::kCharacteristicCount; ++i)
        describeList(s, QString::fromLatin1(titles[i]), c.characteristics[size_t(i)]);

    describeSpecialSorts(s, c.chklstSpecialInclude, QStringLiteral("Including"),
                         kIndent + QStringLiteral("No special sort items to include"));
    describeSpecialSorts(s, c.chklstSpecialExclude, QStringLiteral("Excluding"),
                         kIndent + QStringLiteral("No special sort items to exclude"));
    return s;
}

} // namespace OptionsSummary
