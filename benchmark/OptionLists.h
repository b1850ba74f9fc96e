#pragma once

#include <QList>
#include <QString>

#include <functional>

class PickListModel;
struct TThermoOptRec;

// What the farm, crop and livestock option windows share: the location
// lists of their second page, the years list and the special sorts, and
// how the ticks of any check list become the request's texts and come back
// from the option memory. Item 0 of every location, years and category list
// stands for all; the special-sort lists have no such item.
struct LocationControls
{
    PickListModel *chklstStates = nullptr;
    PickListModel *chklstGroups = nullptr;
    PickListModel *chklstRegions = nullptr;
    PickListModel *chklstCounties = nullptr;
    PickListModel *chklstYears = nullptr;
};

// The remembered location and years choices, as the request carries them.
struct LocationValues
{
    QString state;
    QString groupName;
    QString region;
    QString county;
    QString years;
};

namespace OptionLists {

// The home state the lists start with.
inline constexpr int kHomeStateCode = 27;

// The numbers of a comma list, read until the first empty or non-numeric
// entry.
QList<int> commaInts(const QString &text);

// "0" when "All" is ticked (or nothing is), else the ticked positions
// joined by ", ".
QString positionsOrAll(const PickListModel *list);
// The item codes of the ticked special sorts joined by ","; "0" for none.
QString specialSortCodes(const PickListModel *list);

// A category list from its remembered positions: "0" ticks "All"; positions
// that no longer exist are skipped; a list left with nothing ticked falls
// back to "All", so a request never carries an empty choice.
void restorePositions(const QString &value, PickListModel *list);
// Ticks exactly the special sorts whose codes are listed.
void restoreSpecialSorts(const QString &value, PickListModel *list);

// The location fields (State, GroupName, Region, County) and Years of the
// request from the lists.
void encodeLocation(const LocationControls &c, TThermoOptRec &rec);

// The "Default" button's location part: the home state, "All" groups,
// regions and counties, the default year. Nothing is refilled.
void resetLocation(const LocationControls &c);

// Refills the lists that depend on the ticked states (groups, regions and
// counties) or on the ticked regions (counties only).
struct DependentListFill
{
    std::function<void()> groupsAndRegions;
    std::function<void()> counties;
};

// Puts remembered location and years choices back. Every list with an
// "All" item ends with "All" or something ticked even when remembered codes
// no longer exist; the years list falls back to its default year.
void restoreLocation(const LocationValues &v, const LocationControls &c, const DependentListFill &refill);

} // namespace OptionLists
