#pragma once

#include "OptionsDbTables.h"
#include "OptionsPickLists.h"

#include <QString>

#include <memory>

class DbConnection;
class QComboBox;
class QListWidget;

// The options database myKornstatOpts.mdb: the pick lists of the three
// option windows (reports, states, regions, groups, counties, years, farm,
// crop and livestock categories, special sorts) and the crop and livestock
// lists the crop and livestock windows look their kinds up in.
//
// The file ships with the program and is only read: it is opened
// read-only, and a missing file, a file that is not a database or one that
// lacks a table or column the program reads gives False from
// OpenOptionsDb, creating or changing nothing. The main window owns the
// module (created and opened at start-up, closed when it is destroyed); the
// option windows borrow it. GUI thread only.
//
// Fill routines first release what the list holds, then fill it; every
// item of the state, region, group, county and special-sort lists and of
// the report box carries its record (OptionsPickLists.h), released by the
// matching Free routine.
class TdmOptionsDb
{
public:
    // The provider the options file was always opened with; the file itself
    // is SQLite on this platform.
    static constexpr char kProvider[] = "Microsoft.Jet.OLEDB.4.0";
    // The file name in the program folder.
    static QString fileName() { return QStringLiteral("myKornstatOpts.mdb"); }

    TdmOptionsDb();
    ~TdmOptionsDb();
    TdmOptionsDb(const TdmOptionsDb &) = delete;
    TdmOptionsDb &operator=(const TdmOptionsDb &) = delete;

    // Closes what is open, opens sTheDatabaseName read-only and reads every
    // table. True when all of it worked; otherwise False, the module closed
    // and LastError() saying why (naming the file).
    bool OpenOptionsDb(const QString &sTheDatabaseName);
    void CloseOptionsDb();
    bool IsOpen() const;
    QString LastError() const { return m_lastError; }
    // The documented connection text for the file (for messages and logs).
    static QString ConnectionText(const QString &sTheDatabaseName);

    // --- report box --------------------------------------------------------------
    // One entry per available report (ID order), text ReportDesc, record
    // TFarmReportCbxRec; the first entry is selected.
    void FillFarmReportComboBox(QComboBox *theComboBox) const;
    static void FreeFarmReportComboBox(QComboBox *theComboBox);

    // --- location lists ----------------------------------------------------------
    // One item per available state (StateId order; the first row stands for
    // all states). The items with state code 27 are the home state: the last
    // of them is ticked; without one, item 0.
    void FillKornstatStateCheckList(QListWidget *theCheckList) const;
    static void FreeKornstatStateCheckList(QListWidget *theCheckList);

    // "All" (ticked), then the regions with RegionId > 0, limited to the
    // ticked states unless the state list is empty or its item 0 is ticked.
    void FillKornstatRegionCheckList(const QListWidget *theStateList, QListWidget *theCheckList) const;
    static void FreeKornstatRegionCheckList(QListWidget *theCheckList);

    // "All" (ticked, the all-groups value), then the groups, limited to the
    // ticked states in the same way.
    void FillKornstatGroupCheckList(const QListWidget *theStateList, QListWidget *theCheckList) const;
    static void FreeKornstatGroupCheckList(QListWidget *theCheckList);

    // Counties only for exactly one ticked state with "All" regions:
    // "All" (ticked) and the state's counties, the list's tag set to the
    // state. Refilled for the state it already holds, the list is left as it
    // is, the user's ticks included. In every other case the list is only
    // "All" (ticked) and its tag 0.
    void FillKornstatCountyCheckList(const QListWidget *theStateList, const QListWidget *theRegionList,
                                     QListWidget *theCheckList) const;
    // Also resets the tag, so that a later fill for the same state fills the
    // emptied list again.
    static void FreeKornstatCountyCheckList(QListWidget *theCheckList);

    // --- characteristics -----------------------------------------------------------
    // One item per YearsAvailable row; item 1 ticked when there are at least
    // two, else item 0. No records.
    void FillKornstatYearsCheckList(QListWidget *theCheckList) const;
    // The sub-categories of one category (SubCategoryId order), item 0
    // ticked. No records.
    void FillKornstatFarmCatCheckList(int iCategoryId, QListWidget *theCheckList) const;
    void FillKornstatCropCatCheckList(int iCategoryId, QListWidget *theCheckList) const;
    void FillKornstatLvstCatCheckList(int iCategoryId, QListWidget *theCheckList) const;

    // The special sorts of one enterprise (1 farm, 2 crop, 3 livestock),
    // text ItemFullDesc, record TSpecialSortRec, nothing ticked.
    void FillKornstatSpecialSortList(int iEnterprise, QListWidget *theCheckList) const;
    static void FreeKornstatSpecialSortList(QListWidget *theCheckList);

    // --- crops and livestock ---------------------------------------------------------
    // "Crop Name" of the available crop whose "Crop Historic Code" is the
    // code, else "Unavailable".
    QString GetCropNameFromCode(int iTheCropCode) const;

    // The livestock window's size and unit lists for a livestock code: sUnit
    // becomes "Unknown"; without a Livestock row for the code nothing else
    // changes. Otherwise the size list becomes "All" (ticked), "1 - R1",
    // "R1 - R2", "R2 - R3", "R3 - R4", "over R4", the unit list Divisor1 and
    // Divisor2 (each when not empty, item 0 ticked) and sUnit Divisor2 when
    // that is not empty.
    void ResetSizeAndUnit(int iLvstHistCode, QListWidget *chklstEntSize, QString &sUnit,
                          QListWidget *chklstLvstUnit) const;

    // The available crops and livestock kinds, for the crop and livestock
    // windows' own pick lists; nullptr when there is none.
    const OptionsDb::CropRow *FindCrop(int iHistoricCode, bool bIsOrganic) const;
    const OptionsDb::LivestockRow *FindLivestock(int iHistoricCode, int iContractCode) const;

    // Every row read at open (empty while closed).
    const OptionsDb::Tables &Tables() const { return m_tables; }

private:
    void fillCategoryList(const std::vector<OptionsDb::CategoryRow> &rows, int categoryId,
                          QListWidget *list) const;

    std::unique_ptr<DbConnection> m_connection;
    OptionsDb::Tables m_tables;
    QString m_lastError;
};
