/*
 * Turns the ticked choices into two texts built side by side: boxLines for the window and
 * allOptions for the report. The box has a heading or a line for each list it is given, even one
 * left at "All", while the listing leaves out lists that do not narrow the run. describe goes
 * through the farm window's controls in a fixed order and appends to one summary, so the order of
 * the calls is the order of the lines.
 */
#include "OptionsSummary.h"

#include "FarmOptEncoding.h"
#include "OptionLists.h"
#include "PickListModel.h"

#include <QComboBox>

namespace {

const QString kItemIndent = QStringLiteral("          ");

// The texts of the ticked items, in list order.
QStringList tickedTexts(const PickListModel *list)
{
    QStringList texts;
    for (const int i : list->tickedRows())
        texts << list->text(i);
    return texts;
}

// Treats row 0 like the other rows, unlike addList. With A and B ticked and the verb "Including",
// the box gets a heading and two indented lines, and the listing gets the single line "Including
// special sort items:A; B" after its indent. With nothing ticked, noneLine goes to the box and the
// listing gets nothing.
void describeSpecialSorts(ReportOptionsSummary &s, const PickListModel *list, const QString &verb,
                          const QString &noneLine)
{
    const QStringList texts = tickedTexts(list);
    if (texts.isEmpty()) {
        s.boxLines << noneLine;
        return;
    }
    s.boxLines << OptionsSummary::kIndent + verb + QStringLiteral(" special sort items: ");
    for (const QString &t : texts)
        s.boxLines << kItemIndent + t;
    s.allOptions << OptionsSummary::kIndent + verb + QStringLiteral(" special sort items:") +
                        texts.join(QStringLiteral("; "));
}

} // namespace

namespace OptionsSummary {

void addLine(ReportOptionsSummary &s, const QString &line)
{
    s.boxLines << line;
    s.allOptions << line;
}

void addList(ReportOptionsSummary &s, const QString &title, const PickListModel *list)
{
    s.boxLines << kIndent + title;
    // Row 0 is taken as the "All" item by position alone, so the list passed must have one there.
    // Returning here keeps an unrestricted list out of the listing.
    if (list->count() > 0 && list->isTicked(0)) {
        s.boxLines << kItemIndent + list->text(0);
        return;
    }
    const QStringList texts = tickedTexts(list);
    for (const QString &t : texts)
        s.boxLines << kItemIndent + t;
    // With X and Y ticked under the title "Years", this adds "Years: X; Y" after the indent.
    if (!texts.isEmpty())
        s.allOptions << kIndent + title + QStringLiteral(": ") + texts.join(QStringLiteral("; "));
}

void addLocation(ReportOptionsSummary &s, const LocationControls &c)
{
    addList(s, QStringLiteral("State(s)"), c.chklstStates);
    addList(s, QStringLiteral("Region(s)"), c.chklstRegions);
    addList(s, QStringLiteral("Group(s)"), c.chklstGroups);
    addList(s, QStringLiteral("County(s)"), c.chklstCounties);
}

void addSpecialSorts(ReportOptionsSummary &s, const PickListModel *include, const PickListModel *exclude)
{
    describeSpecialSorts(s, include, QStringLiteral("Including"),
                         kIndent + QStringLiteral("No special sort items to include"));
    describeSpecialSorts(s, exclude, QStringLiteral("Excluding"),
                         kIndent + QStringLiteral("No special sort items to exclude"));
}

FarmOptionsSummary describe(const FarmOptControls &c, const QString &farmerName)
{
    FarmOptionsSummary s;
    const QString year = c.cbxFarmYear->currentText();
    const QString report = c.cbxFarmReport->currentText();
    s.farmInfoLine = farmerName + QStringLiteral("; ") + year + QStringLiteral(" analysis");
    s.reportDescLine = report;

    addLine(s, QStringLiteral("My Information"));
    addLine(s, kIndent + QStringLiteral("Year to compare: ") + year);
    addLine(s, kIndent + QStringLiteral("Report: ") + report);
    addLine(s, kIndent);
    addLine(s, QStringLiteral("Kornstat Location"));
    addLocation(s, c.location());

    addLine(s, kIndent);
    addLine(s, QStringLiteral("Kornstat Farm Characteristics"));
    addList(s, QStringLiteral("Years"), c.chklstYears);
    // The summary names the profitability group by the measure it groups.
    static const char *const titles[FarmOptControls::kCharacteristicCount] = {
        "Farm Type",         "Total Crop Acres",    "Gross Farm Income", "Net Farm Income",
        "Total Farm Assets", "Debt To Asset Ratio", "Age Of Operator",   "Number Of Years Farming"};
    // titles and c.characteristics are matched by index, so a change to the order of one must be
    // made in the other.
    for (int i = 0; i < FarmOptControls::kCharacteristicCount; ++i)
        addList(s, QString::fromLatin1(titles[i]), c.characteristics[size_t(i)]);

    addSpecialSorts(s, c.chklstSpecialInclude, c.chklstSpecialExclude);
    return s;
}

} // namespace OptionsSummary
