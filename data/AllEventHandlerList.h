#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

class ClientDataSet;

// The dataset events a client module multicasts, in their stored order;
// the first nine match DataSetEvent, ehtNotify has no dataset event behind it.
enum TEventHandlerType {
    ehtBeforeCancel,
    ehtBeforeDelete,
    ehtBeforeInsert,
    ehtBeforePost,
    ehtAfterCancel,
    ehtAfterDelete,
    ehtAfterInsert,
    ehtAfterPost,
    ehtOnNewRecord,
    ehtNotify
};

// One handler: what to call and who it is. Two handlers are the same when
// they call the same method on the same object, whatever their shape, so
// adding a handler twice keeps one entry.
class EventHandler
{
public:
    using Call = std::function<void(QObject *sender)>;

    EventHandler() = default;
    // A handler with an identity of the caller's choosing (a lambda with a tag).
    EventHandler(const void *target, QByteArray code, Call call)
        : m_target(target), m_code(std::move(code)), m_call(std::move(call))
    {}

    // A method taking the dataset the event is about (nullptr for a
    // notification without one).
    template <class Cls> static EventHandler bind(Cls *object, void (Cls::*method)(ClientDataSet *))
    {
        return EventHandler(object, codeOf(method),
                            [object, method](QObject *sender) { (object->*method)(datasetOf(sender)); });
    }
    // A method taking the sender.
    template <class Cls> static EventHandler bind(Cls *object, void (Cls::*method)(QObject *))
    {
        return EventHandler(object, codeOf(method),
                            [object, method](QObject *sender) { (object->*method)(sender); });
    }

    bool isValid() const { return static_cast<bool>(m_call); }
    const void *EventData() const { return m_target; }
    const QByteArray &EventCode() const { return m_code; }
    void operator()(QObject *sender) const { m_call(sender); }
    bool sameAs(const EventHandler &other) const
    {
        return m_target == other.m_target && m_code == other.m_code;
    }

private:
    template <class M> static QByteArray codeOf(M method)
    {
        // The method's type and the bytes of its member pointer identify it.
        QByteArray code(typeid(M).name());
        code.append(reinterpret_cast<const char *>(&method), sizeof(method));
        return code;
    }
    static ClientDataSet *datasetOf(QObject *sender);

    const void *m_target = nullptr;
    QByteArray m_code;
    Call m_call;
};

// One registered handler and its own switch.
class TOneEventHandler
{
public:
    explicit TOneEventHandler(EventHandler handler) : m_handler(std::move(handler)) {}
    const EventHandler &handler() const { return m_handler; }
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool value) { m_enabled = value; }

private:
    friend class TOneEventHandlerList;
    EventHandler m_handler;
    bool m_enabled = true;
    bool m_removed = false; // deleted while the list was dispatching
};

// The handlers of one event, called in the order they were added, each only
// while enabled, the whole list only while ListEnabled.
//
// A handler may add or delete handlers (itself included) while the list is
// dispatching: added handlers run in the same dispatch, deleted ones are
// skipped from then on and leave the list once the dispatch is over, so no
// handler is freed while it runs and none is skipped by a shifted index.
class TOneEventHandlerList
{
public:
    explicit TOneEventHandlerList(TEventHandlerType type) : m_type(type) {}

    TEventHandlerType EventHandlerType() const { return m_type; }
    bool ListEnabled() const { return m_listEnabled; }
    void setListEnabled(bool value) { m_listEnabled = value; }

    // Appends an enabled handler unless the same one is there; answers its entry.
    TOneEventHandler *AddEventHandler(const EventHandler &handler);
    void DeleteEventHandler(const EventHandler &handler);
    void EnableEventHandler(const EventHandler &handler, bool State);
    void ClearEventHandlers();
    // An exception from a handler ends the dispatch and reaches the caller.
    void ExecuteEventHandlers(QObject *sender);

    // Handlers registered now (deleted ones excluded).
    int Count() const;
    TOneEventHandler *Find(const EventHandler &handler) const;

private:
    void compact();

    TEventHandlerType m_type;
    std::vector<std::shared_ptr<TOneEventHandler>> m_list;
    int m_dispatchDepth = 0;
    bool m_listEnabled = true;
};

// Every handler list of one dataset: ten lists, or, made without a dataset,
// one notification list. Operations on a type the object has no list for do
// nothing.
class TAllEventHandlerList
{
public:
    explicit TAllEventHandlerList(ClientDataSet *dataSet);
    TAllEventHandlerList(); // notification only

    ClientDataSet *DataSet() const { return m_dataSet; }
    TOneEventHandlerList *List(TEventHandlerType type) const;

    void AddEventHandler(TEventHandlerType type, const EventHandler &handler, bool Enabled = true);
    void DeleteEventHandler(TEventHandlerType type, const EventHandler &handler);
    void ClearEventHandlers(TEventHandlerType type);
    void EnableOneEventHandler(TEventHandlerType type, const EventHandler &handler);
    void DisableOneEventHandler(TEventHandlerType type, const EventHandler &handler);
    // The list's own switch; the handlers keep their states.
    void EnableAllEventHandlers(TEventHandlerType type);
    void DisableAllEventHandlers(TEventHandlerType type);
    // Calls the handlers with sender, or with the dataset when sender is nullptr.
    void ExecuteEventHandlers(TEventHandlerType type, QObject *sender = nullptr);

private:
    ClientDataSet *m_dataSet = nullptr;
    std::vector<std::unique_ptr<TOneEventHandlerList>> m_lists;
};
