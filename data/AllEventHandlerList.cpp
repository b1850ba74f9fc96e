/*
 * Keeps event handlers in one list per event type and calls them for a sender.
 * TAllEventHandlerList finds the list by type and passes the work on; TOneEventHandlerList holds
 * the entries and runs them in order. While a dispatch is running, a deletion marks the entry with
 * m_removed instead of erasing it, and marked entries leave the vector when m_dispatchDepth is
 * back at 0. Code that searches or counts entries must therefore pass over the marked ones.
 */
#include "AllEventHandlerList.h"

#include "ClientDataSet.h"

#include <algorithm>

ClientDataSet *EventHandler::datasetOf(QObject *sender)
{
    // Gives nullptr for a null sender and also for an object of another class, so a bound dataset
    // method has to cope with nullptr.
    return qobject_cast<ClientDataSet *>(sender);
}

int TOneEventHandlerList::Count() const
{
    return int(std::count_if(m_list.begin(), m_list.end(), [](const auto &h) { return !h->m_removed; }));
}

TOneEventHandler *TOneEventHandlerList::Find(const EventHandler &handler) const
{
    for (const auto &entry : m_list) {
        if (!entry->m_removed && entry->m_handler.sameAs(handler))
            return entry.get();
    }
    return nullptr;
}

TOneEventHandler *TOneEventHandlerList::AddEventHandler(const EventHandler &handler)
{
    if (TOneEventHandler *existing = Find(handler))
        return existing;
    m_list.push_back(std::make_shared<TOneEventHandler>(handler));
    return m_list.back().get();
}

void TOneEventHandlerList::DeleteEventHandler(const EventHandler &handler)
{
    for (auto it = m_list.begin(); it != m_list.end(); ++it) {
        if ((*it)->m_removed || !(*it)->m_handler.sameAs(handler))
            continue;
        // Erasing during a dispatch would shift the entries under the running index: with i at 1,
        // erasing entry 0 moves entry 2 to index 1, and the loop would go on to 2 and miss it.
        if (m_dispatchDepth > 0)
            (*it)->m_removed = true;
        else
            m_list.erase(it);
        // One match is enough, because AddEventHandler keeps at most one live entry per handler.
        // The return is also needed because erase has made the iterator invalid.
        return;
    }
}

void TOneEventHandlerList::EnableEventHandler(const EventHandler &handler, bool State)
{
    if (TOneEventHandler *entry = Find(handler))
        entry->setEnabled(State);
}

void TOneEventHandlerList::ClearEventHandlers()
{
    if (m_dispatchDepth > 0) {
        for (auto &entry : m_list)
            entry->m_removed = true;
    } else {
        m_list.clear();
    }
}

void TOneEventHandlerList::compact()
{
    m_list.erase(std::remove_if(m_list.begin(), m_list.end(), [](const auto &h) { return h->m_removed; }),
                 m_list.end());
}

void TOneEventHandlerList::ExecuteEventHandlers(QObject *sender)
{
    // Checked once at the start: a handler that switches the list off does not stop the dispatch
    // already running.
    if (!m_listEnabled)
        return;
    struct DispatchGuard
    {
        TOneEventHandlerList &list;
        explicit DispatchGuard(TOneEventHandlerList &l) : list(l) { ++list.m_dispatchDepth; }
        ~DispatchGuard()
        {
            // A handler may run the same list again. The depth then goes 1, 2 and back to 1, where
            // compacting would still move entries under the outer loop.
            if (--list.m_dispatchDepth == 0)
                list.compact();
        }
    } guard(*this);
    // The size is read again at every step, so handlers added meanwhile run too.
    for (size_t i = 0; i < m_list.size(); ++i) {
        const std::shared_ptr<TOneEventHandler> entry = m_list[i]; // kept alive while it runs
        if (entry->m_removed || !entry->Enabled())
            continue;
        entry->m_handler(sender);
    }
}

TAllEventHandlerList::TAllEventHandlerList(ClientDataSet *dataSet) : m_dataSet(dataSet)
{
    for (TEventHandlerType type :
         {ehtOnNewRecord, ehtAfterInsert, ehtAfterPost, ehtBeforeInsert, ehtBeforeCancel, ehtAfterDelete,
          ehtAfterCancel, ehtBeforeDelete, ehtBeforePost, ehtNotify})
        m_lists.push_back(std::make_unique<TOneEventHandlerList>(type));
}

TAllEventHandlerList::TAllEventHandlerList()
{
    m_lists.push_back(std::make_unique<TOneEventHandlerList>(ehtNotify));
}

TOneEventHandlerList *TAllEventHandlerList::List(TEventHandlerType type) const
{
    for (const auto &list : m_lists) {
        if (list->EventHandlerType() == type)
            return list.get();
    }
    return nullptr;
}

void TAllEventHandlerList::AddEventHandler(TEventHandlerType type, const EventHandler &handler, bool Enabled)
{
    // The state is set on an entry that was already there too, so adding a disabled handler again
    // with the default Enabled switches it back on, at its old position.
    if (TOneEventHandlerList *list = List(type))
        list->AddEventHandler(handler)->setEnabled(Enabled);
}

void TAllEventHandlerList::DeleteEventHandler(TEventHandlerType type, const EventHandler &handler)
{
    if (TOneEventHandlerList *list = List(type))
        list->DeleteEventHandler(handler);
}

void TAllEventHandlerList::ClearEventHandlers(TEventHandlerType type)
{
    if (TOneEventHandlerList *list = List(type))
        list->ClearEventHandlers();
}

void TAllEventHandlerList::EnableOneEventHandler(TEventHandlerType type, const EventHandler &handler)
{
    if (TOneEventHandlerList *list = List(type))
        list->EnableEventHandler(handler, true);
}

void TAllEventHandlerList::DisableOneEventHandler(TEventHandlerType type, const EventHandler &handler)
{
    if (TOneEventHandlerList *list = List(type))
        list->EnableEventHandler(handler, false);
}

void TAllEventHandlerList::EnableAllEventHandlers(TEventHandlerType type)
{
    if (TOneEventHandlerList *list = List(type))
        list->setListEnabled(true);
}

void TAllEventHandlerList::DisableAllEventHandlers(TEventHandlerType type)
{
    if (TOneEventHandlerList *list = List(type))
        list->setListEnabled(false);
}

void TAllEventHandlerList::ExecuteEventHandlers(TEventHandlerType type, QObject *sender)
{
    // With neither a sender nor a dataset, the handlers receive nullptr.
    if (TOneEventHandlerList *list = List(type))
        list->ExecuteEventHandlers(sender ? sender : m_dataSet);
}
