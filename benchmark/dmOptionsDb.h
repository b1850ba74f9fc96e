#pragma once

#include "OptionsDbTables.h"
#include "OptionsPickLists.h"

#include <QString>

#include <memory>

class DbConnection;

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
// The module hands out data, never widgets: every Fill routine replaces the
// items of a pick-list model (PickListModel) that the window shows in its
// own view. Every item of the state, region, group, county and special-sort
// lists and of the report list carries its record (OptionsPickLists.h),
// owned by the model and released by PickListModel::clear().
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
    // and lastError() saying why (naming the file).
    bool OpenOptionsDb(const QString &sTheDatabaseName);
    void CloseOptionsDb();
    bool isOpen() const;
    QString lastError() const { return m_lastError; }
    // The connection text the file was always opened with (for messages and logs).
    static QString connectionText(const QString &sTheDatabaseName);

    // --- report list ---------------------------------------------------------------
    // One entry per available report (ID order), text ReportDesc, record
    // TFarmReportCbxRec. The window shows it in its report box and selects
    // the first entry.
    void FillFarmReportComboBox(PickListModel *theComboBox) const;

    // --- location lists ----------------------------------------------------------
    // One item per available state (StateId order; the first row stands for
    // all states). The items with state code 27 are the home state: the last
    // of them is ticked; without one, item 0.
    void FillKornstatStateCheckList(PickListModel *theCheckList) const;

    // "All" (ticked), then the regions with RegionId > 0, limited to the
    // ticked states unless the state list is empty or its item 0 is ticked.
    void FillKornstatRegionCheckList(const PickListModel *theStateList, PickListModel *theCheckList) const;

    // "All" (ticked, the all-groups value), then the groups, limited to the
    // ticked states in the same way.
    void FillKornstatGroupCheckList(const PickListModel *theStateList, PickListModel *theCheckList) const;

    // Counties only for exactly one ticked state with "All" regions:
    // "All" (ticked) and the state's counties, the list's tag set to the
    // state. Refilled for the state it already holds, the list is left as it
    // is, the user's ticks included. In every other case the list is only
    // "All" (ticked) and its tag 0. A cleared list (tag 0) is filled again.
    void FillKornstatCountyCheckList(const PickListModel *theStateList, const PickListModel *theRegionList,
                                     PickListModel *theCheckList) const;

    // --- characteristics -----------------------------------------------------------
    // One item per YearsAvailable row; item 1 ticked when there are at least
    // two, else item 0. No records.
    void FillKornstatYearsCheckList(PickListModel *theCheckList) const;
    // The sub-categories of one category (SubCategoryId order), item 0
    // ticked. No records.
    void FillKornstatFarmCatCheckList(int iCategoryId, PickListModel *theCheckList) const;
    void FillKornstatCropCatCheckList(int iCategoryId, PickListModel *theCheckList) const;
    void FillKornstatLvstCatCheckList(int iCategoryId, PickListModel *theCheckList) const;

    // The special sorts of one enterprise (1 farm, 2 crop, 3 livestock),
    // text ItemFullDesc, record TSpecialSortRec, nothing ticked.
    void FillKornstatSpecialSortList(int iEnterprise, PickListModel *theCheckList) const;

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
    void ResetSizeAndUnit(int iLvstHistCode, PickListModel *chklstEntSize, QString &sUnit,
                          PickListModel *chklstLvstUnit) const;

    // The available crops and livestock kinds, for the crop and livestock
    // windows' own pick lists; nullptr when there is none.
    const OptionsDb::CropRow *findCrop(int historicCode, bool isOrganic) const;
    const OptionsDb::LivestockRow *findLivestock(int historicCode, int contractCode) const;

    // Every row read at open (empty while closed).
    const OptionsDb::Tables &tables() const { return m_tables; }

private:
    static void fillCategoryList(const std::vector<OptionsDb::CategoryRow> &rows, int categoryId,
                                 PickListModel *list);

    std::unique_ptr<DbConnection> m_connection;
    OptionsDb::Tables m_tables;
    QString m_lastError;
};
