#pragma once

#include <functional>

class QPrinter;
class QWidget;
class TZephReportControl;

namespace ReportUi {

// Asks for the printer with the system's print dialog; false when the user
// cancels.
bool askForPrinter(QPrinter &printer, QWidget *parent = nullptr);

// Runs paint in a print preview window; paint writes the report to the
// preview's printer (the writer's rdPrinter on that printer). paint may run
// again when the user changes the page set-up.
void showPreview(const std::function<void(QPrinter *)> &paint, QWidget *parent = nullptr);

// As showPreview, on Letter paper in the given orientation, maximised and
// shown at 100 %.
void showLetterPreview(const std::function<void(QPrinter *)> &paint, bool landscape,
                       QWidget *parent = nullptr);

} // namespace ReportUi
