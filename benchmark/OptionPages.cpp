/*
 * Runs the location page of an option window: a selector chooses which of four lists a stack
 * shows, and a years list is handled alongside them. A user's tick in the states or regions only
 * sets a flag; the lists that depend on it are refilled from the options database when the user
 * moves to another entry. Without a database object the fills do nothing.
 */
#include "OptionPages.h"

#include "dmOptionsDb.h"

#include <QListView>
#include <QListWidget>
#include <QStackedWidget>

namespace OptionPages {

PickListModel *makeList(QListView *view, PickListModel::Kind kind, QObject *owner)
{
    // A view does not take ownership of its model, so owner is what deletes it and has to outlive
    // the view's use of it.
    auto *model = new PickListModel(kind, owner);
    view->setModel(model);
    return model;
}

void disableLists(QStackedWidget *stack)
{
    for (QListView *list : stack->findChildren<QListView *>())
        list->setEnabled(false);
}

void showEntry(QStackedWidget *stack, int row)
{
    QWidget *chosen = stack->widget(row);
    if (!chosen)
        return;
    disableLists(stack);
    stack->setCurrentWidget(chosen);
    // When chosen is itself a list, disableLists has just disabled it, so enabling has to come
    // last.
    chosen->setEnabled(true);
}

} // namespace OptionPages

LocationPage::LocationPage(QListWidget *selector, QStackedWidget *stack, QListView *yearsView,
                           TdmOptionsDb *options, QObject *parent)
    : QObject(parent), m_selector(selector), m_stack(stack), m_options(options)
{
    using Kind = PickListModel::Kind;
    const auto make = [this](QListView *view) {
        PickListModel *model = OptionPages::makeList(view, Kind::AllFirst, this);
        connect(model, &PickListModel::userTicked, this, [this, model] { onUserTicked(model); });
        return model;
    };
    const auto view = [stack](int row) { return qobject_cast<QListView *>(stack->widget(row)); };
    // The stack must already hold a QListView at each of these rows, because the cast gives null
    // for any other widget and makeList calls through the pointer.
    m_lists.chklstStates = make(view(StatesRow));
    m_lists.chklstGroups = make(view(GroupsRow));
    m_lists.chklstRegions = make(view(RegionsRow));
    m_lists.chklstCounties = make(view(CountiesRow));
    m_lists.chklstYears = make(yearsView);
    connect(m_selector, &QListWidget::currentRowChanged, this, &LocationPage::onLocationSelected);
}

void LocationPage::fill()
{
    if (!m_options)
        return;
    const LocationControls &c = m_lists;
    // States come first and counties last: regions and groups are filled from the states list,
    // counties from states and regions.
    m_options->FillKornstatStateCheckList(c.chklstStates);
    m_options->FillKornstatRegionCheckList(c.chklstStates, c.chklstRegions);
    m_options->FillKornstatGroupCheckList(c.chklstStates, c.chklstGroups);
    m_options->FillKornstatCountyCheckList(c.chklstStates, c.chklstRegions, c.chklstCounties);
    m_options->FillKornstatYearsCheckList(c.chklstYears);
}

void LocationPage::showStates()
{
    m_lists.chklstCounties->setTag(0);
    m_stack->setCurrentIndex(StatesRow);
    OptionPages::disableLists(m_stack);
    m_stack->widget(StatesRow)->setEnabled(true);
    // Moving to another row emits currentRowChanged, so onLocationSelected can run inside this
    // call. When the row is already current no signal comes, which is why the stack is also set
    // directly above.
    m_selector->setCurrentRow(StatesRow);
    m_stateChanged = false;
    m_regionChanged = false;
}

void LocationPage::clearLists()
{
    for (PickListModel *list :
         {m_lists.chklstStates, m_lists.chklstRegions, m_lists.chklstGroups, m_lists.chklstCounties})
        list->clear();
}

// A click has changed a list's ticks (and the list has applied the "All"
// rule); the lists that depend on the states and regions are refilled once
// the user leaves the list.
void LocationPage::onUserTicked(const PickListModel *list)
{
    if (list == m_lists.chklstStates)
        m_stateChanged = true;
    else if (list == m_lists.chklstRegions)
        m_regionChanged = true;
    Q_EMIT userTicked(list);
}

void LocationPage::refillGroupsAndRegions()
{
    if (!m_options)
        return;
    m_options->FillKornstatGroupCheckList(m_lists.chklstStates, m_lists.chklstGroups);
    m_options->FillKornstatRegionCheckList(m_lists.chklstStates, m_lists.chklstRegions);
}

void LocationPage::refillCounties()
{
    if (!m_options)
        return;
    m_options->FillKornstatCountyCheckList(m_lists.chklstStates, m_lists.chklstRegions,
                                           m_lists.chklstCounties);
}

OptionLists::DependentListFill LocationPage::refill()
{
    // The callbacks hold a pointer to this page and must not be called after it is gone.
    return {[this] { refillGroupsAndRegions(); }, [this] { refillCounties(); }};
}

void LocationPage::refreshDependentLists()
{
    if (m_stateChanged) {
        // Regions are refilled before the counties that depend on them; both flags are then
        // dropped so that the counties are not filled a second time below.
        refillGroupsAndRegions();
        refillCounties();
        m_stateChanged = false;
        m_regionChanged = false;
    }
    if (m_regionChanged) {
        refillCounties();
        m_regionChanged = false;
    }
}

void LocationPage::onLocationSelected(int row)
{
    if (row < 0 || row == m_row)
        return;
    // Done before the switch, so the entry opens with lists that match the latest ticks.
    refreshDependentLists();
    m_row = row;
    if (row == StatesRow)
        m_stateChanged = false;
    else if (row == RegionsRow)
        m_regionChanged = false;
    OptionPages::showEntry(m_stack, row);
}
