#pragma once

#include <QString>

#include <memory>
#include <vector>

// A number equal to this means "not available" and prints as "n/a".
// It is -(2^31 - 1), not -2^31.
inline constexpr double NotAvailableValue = -2147483647.0;

// Output destinations of the report writer, in their stored order.
enum TReportDest {
    rdNone,
    rdPrinter,
    rdFile,
    rdScreen,
    rdWKSFile,
    rdHtmlFile,
    rdHtmlList,
    rdFancyScreen,
    rdPDFFile,
    rdPDFScreen,
    rdCSVFile,
    rdRBPrinter,
    rdBMPCanvas
};

// One section of a report preview.
struct TScreenCtrls
{
    QString sSectionDesc;
    int iPageTopLineCount = 0;
    int iPageNumber = 0;
    int CategoryNumber = 0;
    int iHelpNumber = 0;
};

// The preview sections a report writer collects; owns its records.
class TTlPreviewList
{
public:
    void AddToList(const QString &description, int PageTopLineCount, int helpnum, int PageNumber,
                   int CategoryNumber);
    // The record at listindex (0-based), or nullptr when there is none.
    TScreenCtrls *GetPreviewInfo(int listindex) const;
    void Clear();
    int Count() const { return static_cast<int>(m_items.size()); }

private:
    std::vector<std::unique_ptr<TScreenCtrls>> m_items;
};
