#pragma once

#include <QString>
#include <QStringList>

struct FarmOptControls;

// The description of the chosen options on the window's last page, and the
// shorter listing the thermometer report prints on its summary page.
struct FarmOptionsSummary
{
    QString farmInfoLine;   // "<farm>; <year> analysis": the report's footer
    QString reportDescLine; // the report's name: its title
    QStringList boxLines;   // the "Current Report Options" text, line by line
    QStringList allOptions; // the report's option listing
};

namespace OptionsSummary {

// Describes the choices on the window's controls.
FarmOptionsSummary describe(const FarmOptControls &c, const QString &farmerName);

} // namespace OptionsSummary
