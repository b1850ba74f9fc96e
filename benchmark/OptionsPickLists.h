#pragma once

#include "ThermoOptRec.h"

#include "PickListModel.h"

#include <QComboBox>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// The records the option windows' pick lists carry, one per item, with the
// codes behind the item's text. A record is held by value in the item's
// RecordRole data (PickListModel): the list owns it, so clearing the list
// or destroying it releases every record, and nothing can be left dangling
// or leak.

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

// The record of a combo-box entry.
template <class Rec> std::optional<Rec> record(const QComboBox *box, int index)
{
    if (!box || index < 0 || index >= box->count())
        return std::nullopt;
    return recordFrom<Rec>(box->itemData(index, PickListModel::RecordRole));
}

} // namespace OptionsPickLists
