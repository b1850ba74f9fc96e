#pragma once

#include "OptionLists.h"
#include "PickListModel.h"

#include <QObject>

class QListView;
class QListWidget;
class QStackedWidget;
class TdmOptionsDb;

// The widget side every option window shares: the selector lists that show
// one check list of a stack at a time, and the location page whose group,
// region and county lists follow the ticked states and regions.
namespace OptionPages {

// A check list on view, owned by owner.
PickListModel *makeList(QListView *view, PickListModel::Kind kind, QObject *owner);

// Disables every list of a stack (only the list shown is enabled).
void disableLists(QStackedWidget *stack);
// Shows and enables the list of a selector row.
void showEntry(QStackedWidget *stack, int row);

} // namespace OptionPages

// The location page: the selector of the four location lists, their fill
// from the options database and the refill of the dependent lists once the
// user has left the states or regions list (on another location entry,
// another page, and before the choices are encoded).
class LocationPage : public QObject
{
    Q_OBJECT
public:
    enum Row { StatesRow = 0, GroupsRow = 1, RegionsRow = 2, CountiesRow = 3 };

    // Makes the lists on the stack's views (states, groups, regions,
    // counties in that order) and the years list on yearsView.
    LocationPage(QListWidget *selector, QStackedWidget *stack, QListView *yearsView, TdmOptionsDb *options,
                 QObject *parent);

    const LocationControls &lists() const { return m_lists; }

    // Fills the four lists and the years from the options database.
    void fill();
    // The page as a new dialog shows it: states shown, nothing changed.
    void showStates();
    void refreshDependentLists();
    OptionLists::DependentListFill refill();
    // Empties the lists with records (Execute's end).
    void clearLists();

Q_SIGNALS:
    // The user changed a tick of a location or years list.
    void userTicked(const PickListModel *list);

private:
    void onUserTicked(const PickListModel *list);
    void onLocationSelected(int row);
    void refillGroupsAndRegions();
    void refillCounties();

    QListWidget *m_selector;
    QStackedWidget *m_stack;
    TdmOptionsDb *m_options;
    LocationControls m_lists;
    bool m_stateChanged = false;
    bool m_regionChanged = false;
    int m_row = -1; // the location list shown
};
