#pragma once

#include "ReportFonts.h"
#include "ThermoReportModel.h"
#include "ZephReportControl.h"

#include <QString>
#include <QStringList>

// The geometry of the thermometer report, in millimetres from the top-left
// corner of the printable area (Letter landscape, 6.35 mm margins).
namespace ThermoLayout {

inline constexpr double kMarginInch = 0.25;
inline constexpr double kPageHeaderMm = 12.7;
inline constexpr double kColumnTitlesMm = 11.6;
inline constexpr double kFooterMm = 10.6;
inline constexpr double kRowMm = 3.7;
inline constexpr double kSectionGapMm = 2.4;

inline constexpr double kTitleLeftMm = 0.0;
inline constexpr double kTitleWidthMm = 50.8;
inline constexpr double kCellWidthMm = 14.7;
inline constexpr double kMyFarmLeftMm = 50.8;
inline constexpr double kGroupLeftMm = 67.7;
inline constexpr double kCountLeftMm = 84.1;
inline constexpr double kFirstDecileLeftMm = 99.7;
inline constexpr double kDecileStepMm = 15.9;
// Right edge of "myKornstat" and of the footer's notice.
inline constexpr double kRightEdgeMm = 258.5;
inline constexpr double kFooterLeftMm = 1.3;

inline constexpr double decileLeftMm(int k)
{
    return kFirstDecileLeftMm + kDecileStepMm * (k - 1);
}

} // namespace ThermoLayout

// Renders the thermometer report's model on the report writer: page header
// and column titles on every page, sections kept together on one page where
// they fit, decile cells behind the averages with the farm's decile in
// yellow, the footer, and the option summary on a page of its own. Text
// destinations get the same table as fixed-width text, HTML or CSV.
class ThermoReportWriter final : public TZephReportControl
{
public:
    explicit ThermoReportWriter(ThermoReportModel model);

    // Opens ReportDest() (set up by the caller: file name, printer, PDF
    // stream), writes every line and closes it. Answers the pages written
    // (0 for text destinations), or -1 when the output could not be opened
    // or was cancelled or failed.
    int writeReport();

    void NewPageHeader(const pageheaderproc &SpecialHeader) override;

private:
    int px(double mm) const;
    int xPx(double mm) const { return leftMarginPx() + px(mm); }
    int bodyTopPx() const;
    int bodyBottomPx() const;
    QFont fontOf(int pointSize, FontStyles styles);
    // Writes text with its cell's top at y (device pixels).
    void writeAt(TPageJust just, double xMm, int y, int pointSize, FontStyles styles, const QString &text);

    void writeCanvasReport();
    void startPage(bool columnTitles);
    void pageHeader();
    void columnTitles();
    void pageFooter();
    QStringList titleLines(QString title); // GetMemoLine works on its own copy
    int rowHeightPx(const QStringList &titleLines);
    void writeRow(const ThermoRow &row, const QStringList &title, int height);
    void writeSummary();

    void writeTextReport();
    void writeTextRow(const QStringList &cells, bool heading);

    ThermoReportModel m_model;
    ReportFonts m_reportFonts;
    int m_y = 0; // where the next band starts, in device pixels
    int m_pages = 0;
    bool m_detailPages = true; // pages carry the column titles
};
