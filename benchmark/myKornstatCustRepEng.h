#pragma once

#include "ZephReportControl.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

enum TReportType { rtFarm, rtCrop, rtLvst, rtVadd, rtNone };
enum THeaderType { htFarm, htBalsheet, htCrop, htLvst, htVadd, htNone };

// Elements 1..25 belong to the report's group columns, 26 to the column of
// all farms. Indexed from 1, as the reports count them.
template <typename T> struct ReportArray
{
    static constexpr int kAllFarms = 26;
    std::array<T, 26> values{};
    T &operator[](int k) { return values.at(static_cast<size_t>(k - 1)); }
    const T &operator[](int k) const { return values.at(static_cast<size_t>(k - 1)); }
};
using i_reportarray = ReportArray<int>;
using r_reportarray = ReportArray<double>;

// One source of a report's data; a list linked through pNextGroup (not owned).
struct tDataSourceRec
{
    QString sOrganizationId;
    int iFarmCount = 0;
    bool bPrinted = false;
    QString sGroupName;
    tDataSourceRec *pNextGroup = nullptr;
};
using pDataSourceRec = tDataSourceRec *;

// The set-up of one benchmark report.
struct TReportControlData
{
    bool bUseFarmOptions = false, bUseCropOptions = false, bUseLvstOptions = false;
    int iFarmNetVariable = 0, iEntNetVariable = 0;
    int iMinimumFarms = 0;
    int iProfitValMethod = 0, iSolvencyValMethod = 0, iBScccTreatment = 0;
    bool bIncludeCorpBS = false;
    QString sReportTitle1, sReportTitle2;
    bool bGroupRepairs = false;
    QString sFooter;
    bool bOurCopyright = false;
    QString sCopyright;
    int reportoptrecnum = 0;
    quint8 useAn_AnxOrBoth = 0;
    int iMinReportID = 0, iMaxReportID = 0, reportcolcode = 0;
    bool showaveragecol = false;
    bool PanelDataReport = false;
    int PanelDataFarmYr = 0, PanelDataNumYrs = 0, PanelDataRepYr1 = 0, PanelDataRepYrX = 0;
    bool bUseDefaultPrice = false;
    QString sp_sort_i_desc, sp_sort_e_desc;
    int usercroptypes = 0, userPrevCropCode = 0, enterprisetype = 0, reporthistcode = 0;
    bool bIsOrganic = false;
    int userlvsthistcode = 0, userlvstdivisor = 0;
    QString userlvstdivdesc;
    int userlvstGenderType = 0, userlvstShareCode = 0, userlvstContractCode = 0;
    bool bCrossTheStreams = false;
    QString Ks_AnalystDbVarName, Ks_CloudSqlDbViewAdd;
    bool Ks_StartedFromTlplus = false;
};

// One group column of a group-comparison report (a row of the sort items).
struct SortByItem
{
    int CategoryId = 0;
    int SubCategoryID = 0;
    bool RangeType = false;
    QString SubCategoryDesc1, SubCategoryDesc2;
};

// The benchmark program's report engine: the report writer plus the page
// banner and footer of a benchmark page, the layout of a comparison table
// (label, optional average column, up to 25 group columns), number cells,
// the group-comparison header and the description of a report's query.
class TmyKornstatCustRepEng : public TZephReportControl
{
public:
    explicit TmyKornstatCustRepEng(const QString &DataFileName = QString());
    ~TmyKornstatCustRepEng() override;

    void Initialize();

    // ---- writer operations
    QString GetDataFileName() const override { return m_dataFileName; }
    void NextPage() override;
    bool OpenOutput(TPrinterOrientation Orientation) override;
    void EndPage(bool abort) override;
    void NewPageHeader(const pageheaderproc &SpecialHeader) override;
    void WriteColHeads(int iNumRows, int iNumCols, bool bParse) override;
    int ResetLineHeight(int lines, bool bNormal) override;
    void CloseOutput(bool printabort) override;

    // ---- benchmark pages
    void PrintFooter();
    void InitOutputControl(const QString &RepTitle, const i_reportarray &numfarms, bool doingbatch,
                           TReportType rep_type, THeaderType header_type,
                           const TReportControlData &ReportControls);
    void AddDataSourceList(pDataSourceRec) {}
    double GetPosInch(int column);
    QString GetColumnSpan(int columns) const;
    QString FormatInt(int intnum, int numwidth, bool showzero) const;
    QString FormatReal(double realnum, int numwidth, int decpts, bool showzero) const;
    static QString GetRealColor(double realnum);
    // "%<width>.<decimals>n" in the user's number format; decimals below 0
    // count as 0 and a value that rounds to zero never shows a minus sign.
    static QString numberCell(double value, int width, int decimals);
    QString GetCellStart(double realnum) const;
    void WriteItem(const QString &desc, const r_reportarray &the_data, const i_reportarray &totnumfarms,
                   const i_reportarray &subnumfarms, int decpts, bool divideit, bool showpct, bool bIndent);
    void WriteColumnHeadings();
    // A link on the PDF destinations: Qt's PDF engine makes URI links only,
    // so the_link becomes a URI (a path a file: URL) and no named
    // destination is set.
    void WriteHyperLinkInPDF(double xinch, double yinch, double width, const pageheaderproc &SpecialHeader,
                             const QString &the_link);

    // ---- group-comparison header and column headings
    void PcKs_NewPageHeader(const pageheaderproc &SpecialHeader, bool bAddColHeads);
    void Add_PcKs_ColHeadings(bool showtitles, bool showfarms, const i_reportarray &iSubNumFarms,
                              const std::vector<SortByItem> *cdsSortByItems);
    void StartPrinting_PcKs_Report(bool showtitles, bool showfarms, const QString &sSortedByDesc,
                                   const std::vector<SortByItem> *cdsSortByItems);

    // ---- the query description
    // Answers false when the description held a token that is not a
    // number where a number belongs; the rows before it stay written.
    bool WriteReportQuery(const QString &querydesc, int optionrecnum);
    void WriteQueryCell(const QString &the_str, double labelwidth);
    void WriteCounties(const QString &the_str, double labelwidth);

    // ---- properties
    bool IsExecSummary() const { return m_isExecSummary; }
    void setIsExecSummary(bool v) { m_isExecSummary = v; }
    QRect pageRect() const { return m_pageRect; }
    QStringList &columnHeadings() { return m_columnHeadings; }
    QString FarmName() const { return m_farmName; }
    void setFarmName(const QString &v) { m_farmName = v; }
    QString FarmAddress() const { return m_farmAddress; }
    void setFarmAddress(const QString &v) { m_farmAddress = v; }
    TReportType reportType() const { return m_reportType; }
    bool SaveAsOneFile() const { return m_saveAsOneFile; }
    void setSaveAsOneFile(bool v) { m_saveAsOneFile = v; }
    bool bIncludePgNum() const { return m_includePgNum; }
    void setBIncludePgNum(bool v) { m_includePgNum = v; }
    QString sGroupTitle1() const { return m_groupTitle1; }
    void setSGroupTitle1(const QString &v) { m_groupTitle1 = v; }
    QString sGroupTitle2() const { return m_groupTitle2; }
    void setSGroupTitle2(const QString &v) { m_groupTitle2 = v; }
    QString sEnterpriseDesc() const { return m_enterpriseDesc; }
    void setSEnterpriseDesc(const QString &v) { m_enterpriseDesc = v; }
    int iReportCount() const { return m_reportCount; }
    void setBBatchReport(bool v) { m_batchReport = v; }
    void setHeaderType(THeaderType v) { m_headerType = v; }
    QString sTableNumber() const { return m_tableNumber; }
    void setSTableNumber(const QString &v) { m_tableNumber = v; }
    const i_reportarray &iNumberFarms() const { return m_numberFarms; }
    void setINumberFarms(const i_reportarray &v) { m_numberFarms = v; }
    const i_reportarray &iNumberFields() const { return m_numberFields; }
    void setINumberFields(const i_reportarray &v) { m_numberFields = v; }
    int iMinimumFarms() const { return m_minimumFarms; }
    void setIMinimumFarms(int v) { m_minimumFarms = v; }
    bool bShowAverage() const { return m_showAverage; }
    void setBShowAverage(bool v) { m_showAverage = v; }
    bool bFirstPage() const { return m_firstPage; }
    bool bKornstat() const { return m_kornstat; }
    void setBKornstat(bool v) { m_kornstat = v; }
    QString htmColSpan() const { return m_htmColSpan; }
    void setHtmColSpan(const QString &v) { m_htmColSpan = v; }
    bool ThisIsAPlaceraKornstatReport() const { return m_pcKsReport; }
    void setThisIsAPlaceraKornstatReport(bool v) { m_pcKsReport = v; }
    bool ThisIsAPlaceraKornstatGrid() const { return m_pcKsGrid; }
    void setThisIsAPlaceraKornstatGrid(bool v) { m_pcKsGrid = v; }
    bool CRE_PrintedHeader() const { return m_printedHeader; }
    void setCRE_PrintedHeader(bool v) { m_printedHeader = v; }
    bool CRE_showtitles() const { return m_showTitles; }
    void setCRE_showtitles(bool v) { m_showTitles = v; }
    bool CRE_showfarms() const { return m_showFarms; }
    void setCRE_showfarms(bool v) { m_showFarms = v; }
    QString CRE_SortedByDesc() const { return m_sortedByDesc; }
    void setCRE_SortedByDesc(const QString &v) { m_sortedByDesc = v; }
    const std::vector<SortByItem> *CRE_SortByItems() const { return m_sortByItems; }
    void setCRE_SortByItems(const std::vector<SortByItem> *v) { m_sortByItems = v; }
    int iTotalColumns() const { return m_totalColumns; }
    void setITotalColumns(int v) { m_totalColumns = v; }
    int iLabelWidth() const { return m_labelWidth; }
    void setILabelWidth(int v) { m_labelWidth = v; }
    int iColumnWidth() const { return m_columnWidth; }
    void setIColumnWidth(int v) { m_columnWidth = v; }
    double rLabelInch() const { return m_labelInch; }
    void setRLabelInch(double v) { m_labelInch = v; }
    double rColumnInch() const { return m_columnInch; }
    void setRColumnInch(double v) { m_columnInch = v; }
    // The bottom-margin pixels held for the footer on the open canvas.
    int footerReservePx() const { return m_footerReservePx; }

    // The footer's fixed texts.
    static QString applicationTitle();
    static QString makersNotice();
    static QString organisationName();

protected:
    QString headingRowEnd() const override { return QString(); }
    bool centresHeadingsWithBlanks() const override;

private:
    // Printer, fancy screen and the PDF destinations lay the table out in inches.
    bool tableOnCanvas() const;
    bool isTextFileDest() const;
    // The footer lines held in the bottom margin: two, and a third for the
    // row of footer texts and page numbers so it never overprints them.
    int footerLineCount() const;
    void reserveFooter();
    void releaseFooter();
    // The top of footer line `line` (0 = the first) on the page.
    int footerLinePx(int line) const;
    void footerRule();
    // Ends the page under way with its footer, once.
    void endPageBeforeBreak();
    void writeFormFeed();
    void writeBannerTitle(int rulePen);
    void setHeadingPositions(int lastColumn, bool centred, double underline);
    void writeSubHeadingRow(const QString &first, const QString &second, bool underlined, int shownGroups);

    bool m_isExecSummary = false;
    QRect m_pageRect;
    QStringList m_columnHeadings;
    QString m_dataFileName;
    QString m_farmName, m_farmAddress;
    TReportType m_reportType = rtFarm;
    bool m_saveAsOneFile = false;
    bool m_includePgNum = true;
    QString m_groupTitle1, m_groupTitle2, m_enterpriseDesc;
    int m_reportCount = 0;
    bool m_batchReport = false;
    THeaderType m_headerType = htFarm;
    QString m_tableNumber;
    i_reportarray m_numberFarms, m_numberFields;
    int m_minimumFarms = 0;
    bool m_showAverage = false;
    bool m_kornstat = true;
    QString m_htmColSpan;
    bool m_firstPage = false;
    bool m_panelDataReport = false;
    int m_panelDataFarmYr = 0, m_panelDataRepYr1 = 0, m_panelDataRepYrX = 0;
    bool m_pcKsReport = false, m_pcKsGrid = false, m_printedHeader = false;
    bool m_showTitles = false, m_showFarms = false;
    QString m_sortedByDesc;
    const std::vector<SortByItem> *m_sortByItems = nullptr;
    int m_totalColumns = 0;
    int m_labelWidth = 35, m_columnWidth = 12;
    double m_labelInch = 2.0, m_columnInch = 1.5;
    int m_footerReservePx = 0;
    bool m_pageFooterWritten = false;
};
