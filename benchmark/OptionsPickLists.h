#pragma once

#include "ThermoOptRec.h"

#include <QComboBox>
#include <QListWidget>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// The records the option windows' pick lists carry, one per item, with the
// codes behind the item's text. A record is held by value in the item's
// RecordRole data: the item owns it, so clearing the list (the options
// module's Free routines) or destroying the widget releases every record,
// and nothing can be left dangling or leak.
//
// Check lists are QListWidgets whose items are user-checkable; "ticked"
// means checkState() == Qt::Checked.

struct TFarmReportCbxRec
{
    int iReportHistoricCode = 0; // FarmReports.ReportID, the request's ReportType
    QString sReportName;
};

struct TStateChkLstRec
{
    int iStateCode = 0; // 0 in the first row: all states
    QString sStateName;
};

struct TRegionChkLstRec
{
    QString sRegionName;
    QString sCountyIdList; // the region's combined county codes, "27001,27003"
    int iRegionId = 0;     // 0 for "All"
};

struct TGroupChkLstRec
{
    QString sAssociationName;
    QString sOrganizationId; // braced GUID text; the all-groups value for "All"
};

struct TCountyChkLstRec
{
    int iStateCode = 0;    // combined code div 1000
    int iCountyCode = 0;   // combined code mod 1000
    int iCombinedCode = 0; // state * 1000 + county; 0 for "All"
    QString sCountyName;
};

struct TSpecialSortRec
{
    int iItemCode = 0;
    QString sItemFullDesc;
    QString sItemShortDesc;
};

Q_DECLARE_METATYPE(TFarmReportCbxRec)
Q_DECLARE_METATYPE(TStateChkLstRec)
Q_DECLARE_METATYPE(TRegionChkLstRec)
Q_DECLARE_METATYPE(TGroupChkLstRec)
Q_DECLARE_METATYPE(TCountyChkLstRec)
Q_DECLARE_METATYPE(TSpecialSortRec)

namespace OptionsPickLists {

// The item data role that holds an item's record.
inline constexpr int RecordRole = Qt::UserRole;

// The organisation value of the groups list's "All" item.
inline QString allGroupsId()
{
    return QString::fromLatin1(kAllGroupsGuid);
}

// The record a variant holds; empty when it holds none or another kind.
template <class Rec> std::optional<Rec> recordFrom(const QVariant &v)
{
    if (v.metaType() != QMetaType::fromType<Rec>())
        return std::nullopt;
    return v.value<Rec>();
}

// The record of a check-list item or combo-box entry.
template <class Rec> std::optional<Rec> record(const QListWidgetItem *item)
{
    return item ? recordFrom<Rec>(item->data(RecordRole)) : std::nullopt;
}

template <class Rec> std::optional<Rec> record(const QComboBox *box, int index)
{
    if (!box || index < 0 || index >= box->count())
        return std::nullopt;
    return recordFrom<Rec>(box->itemData(index, RecordRole));
}

// Ticks of a check list.
bool isTicked(const QListWidget *list, int row);
void setTicked(QListWidget *list, int row, bool ticked);
int tickedCount(const QListWidget *list);

// Appends a user-checkable item (unticked) and answers it; the list owns it.
QListWidgetItem *addCheckItem(QListWidget *list, const QString &text, const QVariant &record = {});

// The county list's tag: the state whose counties it holds, 0 when it holds
// only "All". Kept on the list itself so that it travels with it between
// fills; the windows reset it to 0 when they open.
int countyListTag(const QListWidget *list);
void setCountyListTag(QListWidget *list, int stateCode);

} // namespace OptionsPickLists
