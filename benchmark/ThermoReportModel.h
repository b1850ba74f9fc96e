#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class TDataForThermoGrid;
struct TOneThermoLine;

// What a report run prints besides the lines.
struct ThermoReportTexts
{
    bool usingAverages = false;
    QString reportTitle;
    QString reportTitleAddOn;
    QString reportNumber; // left side of the footer
    QStringList allOptionInfo;
};

// The texts of the thermometer report, the same on every destination.
namespace ThermoReportText {

// Point size of the title add-on for a text of `length` characters: the
// longer the add-on, the smaller, so it stays on the title's line.
int addOnPointSize(qsizetype length);

// A number as the report shows it: "n/a" for the not-available value (to
// within 0.01), else with `decimals` places and thousands separators.
QString formatNumber(double value, int decimals);

// The texts of the footer's right side.
QString applicationTitle();
QString copyrightNotice();

} // namespace ThermoReportText

// One measure of the report as it is shown.
struct ThermoRow
{
    QString title;   // trimmed; an empty title leaves the whole row blank
    int section = 0; // the line's section number
    QString farmValue;
    QString groupValue;
    QString groupCount;
    std::array<QString, 10> deciles; // 10 % .. 100 %
    int highlightedDecile = 0;       // the farm's decile cell, 1..10; 0 for none

    bool isBlank() const { return title.isEmpty(); }
};

// A run of lines with the same section number; kept on one page where it fits.
struct ThermoSection
{
    int number = 0;
    QList<ThermoRow> rows;
};

// A column title of two lines above a number column.
struct ThermoColumnTitle
{
    QString top;
    QString bottom;
};

// One line of the option summary.
struct ThermoSummaryLine
{
    QString original; // as given; the text destinations print it so
    QString indent;   // its leading blanks, which indent it on the page
    QString text;     // the rest, trimmed
};

// The whole thermometer report as plain values: everything it shows, in
// order, without positions. Built once per run; every destination renders
// the same value.
struct ThermoReportModel
{
    QString title;
    QString titleAddOn; // as given; shown after the title when not blank
    int titleAddOnPointSize = 12;
    QString textTitle; // title and add-on on one line, for text outputs
    QString applicationTitle;
    QString footerLeft;
    QString footerRight;

    ThermoColumnTitle myFarmTitle;
    ThermoColumnTitle groupTitle;
    ThermoColumnTitle countTitle;
    std::array<QString, 10> decileTitles;
    QStringList textHeadings; // the heading row of the text outputs

    QList<ThermoSection> sections;
    QList<ThermoSummaryLine> summary;

    static ThermoReportModel build(const ThermoReportTexts &texts, const TDataForThermoGrid &grid);

    bool hasTitleAddOn() const { return !titleAddOn.trimmed().isEmpty(); }
    // The summary gets a page of its own only when it says something.
    bool hasSummaryPage() const;
    int rowCount() const;
};

// Where a row goes on the detail pages.
struct ThermoPlacedRow
{
    int section = 0; // index into ThermoReportModel::sections
    int row = 0;     // index into that section's rows
    int page = 0;    // 0-based detail page
    int top = 0;     // from the top of the page's body
    int height = 0;
};

struct ThermoPagination
{
    QList<ThermoPlacedRow> rows; // every row, blank ones too, in order
    int pageCount = 1;           // the first page is there even without rows
};

// Pages the rows of model, of the given heights (one per row, in order; a
// missing one counts as 0), into bodies of bodyHeight: a section moves to a
// new page when it does not fit below what is there but fits on a page of
// its own; a longer section breaks between rows; rows never break. After a
// section comes a gap of sectionGap. The heights depend on the fonts of the
// surface, so the renderer measures them; units are its device pixels.
ThermoPagination paginateThermoRows(const ThermoReportModel &model, const QList<int> &rowHeights,
                                    int bodyHeight, int sectionGap);
