#pragma once

#include <QString>
#include <QStringList>

struct FarmOptControls;
struct LocationControls;
class PickListModel;

// The description of the chosen options on an option window's last page,
// and the shorter listing the thermometer report prints on its summary
// page.
struct ReportOptionsSummary
{
    QString farmInfoLine;   // "<farm>; <year> analysis...": the report's footer
    QString reportDescLine; // the report's name: its title
    QStringList boxLines;   // the "Current Report Options" text, line by line
    QStringList allOptions; // the report's option listing
};
using FarmOptionsSummary = ReportOptionsSummary;

namespace OptionsSummary {

// The indent of a heading's lines.
inline const QString kIndent = QStringLiteral("     ");

// A line of both the box and the listing.
void addLine(ReportOptionsSummary &s, const QString &line);
// One list with an "All" item: every ticked text in the box, and in the
// listing only a choice narrower than "All", as "title: a; b".
void addList(ReportOptionsSummary &s, const QString &title, const PickListModel *list);
// The four location lists, in the order of the location page.
void addLocation(ReportOptionsSummary &s, const LocationControls &c);
// The special sorts to include and to exclude.
void addSpecialSorts(ReportOptionsSummary &s, const PickListModel *include, const PickListModel *exclude);

// Describes the choices on the farm window's controls.
FarmOptionsSummary describe(const FarmOptControls &c, const QString &farmerName);

} // namespace OptionsSummary
