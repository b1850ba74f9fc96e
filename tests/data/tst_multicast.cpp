/*
 * Exercises TAllEventHandlerList by binding methods of small recorder objects to event types,
 * firing those events and comparing what was logged. Each test builds its own handler lists,
 * usually around a ClientDataSet, and lets its recorders append to one shared QStringList, so the
 * log shows both who ran and in what order. The tests cover duplicate registration, enabling at
 * handler and list level, sender conversion, and lists that change or throw while a dispatch is
 * running.
 */
#include "AllEventHandlerList.h"
#include "ClientDataSet.h"

#include <QtTest>

namespace {

// Handler target whose two methods differ in parameter type, so both bindable shapes can be
// tested. The separator tells them apart in the log: ":" for the data set shape, "/" for the plain
// sender shape, with "nil" for a null argument.
struct Recorder
{
    Recorder(QString n, QStringList *l) : name(std::move(n)), log(l) {}
    QString name;
    // Not owned and dereferenced without a check, so the list must outlive each dispatch that
    // reaches this recorder.
    QStringList *log = nullptr;
    // Optional hook run after the entry is logged, so a call that changes the lists or throws
    // still leaves its trace. Only onDataSet calls it.
    std::function<void()> extra;
    void onDataSet(ClientDataSet *ds)
    {
        *log << name + (ds ? QStringLiteral(":") + ds->objectName() : QStringLiteral(":nil"));
        if (extra)
            extra();
    }
    void onSender(QObject *sender)
    {
        *log << name + QStringLiteral("/") + (sender ? sender->objectName() : QStringLiteral("nil"));
    }
};

} // namespace

class TestMultiCast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addTwiceKeepsOneEntry();
    void sameMethodOnTwoObjects();
    void listSwitchKeepsHandlerStates();
    void notifyOnlyList();
    void deleteDuringDispatch();
    void addDuringDispatchRuns();
    void exceptionStopsDispatch();
};

void TestMultiCast::addTwiceKeepsOneEntry()
{
    ClientDataSet ds;
    ds.setObjectName(QStringLiteral("cds"));
    QStringList log;
    Recorder a{QStringLiteral("a"), &log};
    TAllEventHandlerList lists(&ds);
    const auto h = EventHandler::bind(&a, &Recorder::onDataSet);
    lists.AddEventHandler(ehtAfterPost, h);
    lists.AddEventHandler(ehtAfterPost, h);
    QCOMPARE(lists.List(ehtAfterPost)->Count(), 1);
    lists.ExecuteEventHandlers(ehtAfterPost);
    QCOMPARE(log, QStringList{QStringLiteral("a:cds")});
    // Adding it again disabled only changes its state.
    lists.AddEventHandler(ehtAfterPost, h, false);
    QCOMPARE(lists.List(ehtAfterPost)->Count(), 1);
    lists.ExecuteEventHandlers(ehtAfterPost);
    QCOMPARE(log.size(), 1);
    // Brings back the entry that the disabled re-add switched off, so the log grows from one to
    // two.
    lists.EnableOneEventHandler(ehtAfterPost, h);
    lists.ExecuteEventHandlers(ehtAfterPost);
    QCOMPARE(log.size(), 2);
    // The two shapes of the same object are different methods.
    lists.AddEventHandler(ehtAfterPost, EventHandler::bind(&a, &Recorder::onSender));
    QCOMPARE(lists.List(ehtAfterPost)->Count(), 2);
    // Removes only the data set shape; the onSender entry of the same object stays.
    lists.DeleteEventHandler(ehtAfterPost, h);
    QCOMPARE(lists.List(ehtAfterPost)->Count(), 1);
}

void TestMultiCast::sameMethodOnTwoObjects()
{
    ClientDataSet ds;
    ds.setObjectName(QStringLiteral("cds"));
    QStringList log;
    Recorder a{QStringLiteral("a"), &log};
    Recorder b{QStringLiteral("b"), &log};
    TAllEventHandlerList lists(&ds);
    lists.AddEventHandler(ehtOnNewRecord, EventHandler::bind(&b, &Recorder::onDataSet));
    lists.AddEventHandler(ehtOnNewRecord, EventHandler::bind(&a, &Recorder::onDataSet));
    QObject other;
    other.setObjectName(QStringLiteral("other"));
    // A plain QObject is not a ClientDataSet, so the handlers receive null and log "nil". The call
    // without a sender below passes the list's own data set instead. Adding b before a shows that
    // registration order decides, not name.
    lists.ExecuteEventHandlers(ehtOnNewRecord, &other);
    lists.ExecuteEventHandlers(ehtOnNewRecord);
    QCOMPARE(log, (QStringList{"b:nil", "a:nil", "b:cds", "a:cds"}));
}

void TestMultiCast::listSwitchKeepsHandlerStates()
{
    ClientDataSet ds;
    QStringList log;
    Recorder a{QStringLiteral("a"), &log};
    Recorder b{QStringLiteral("b"), &log};
    TAllEventHandlerList lists(&ds);
    lists.AddEventHandler(ehtAfterPost, EventHandler::bind(&a, &Recorder::onSender));
    lists.AddEventHandler(ehtAfterPost, EventHandler::bind(&b, &Recorder::onSender), false);
    // The list-wide switch sits on top of each handler's own state. Switching it back on revives
    // a, while b, added disabled, stays silent.
    lists.DisableAllEventHandlers(ehtAfterPost);
    lists.ExecuteEventHandlers(ehtAfterPost);
    QVERIFY(log.isEmpty());
    lists.EnableAllEventHandlers(ehtAfterPost);
    lists.ExecuteEventHandlers(ehtAfterPost);
    // The data set has no object name, so nothing follows the slash.
    QCOMPARE(log, QStringList{QStringLiteral("a/")});
}

void TestMultiCast::notifyOnlyList()
{
    QStringList log;
    Recorder a{QStringLiteral("a"), &log};
    TAllEventHandlerList lists;
    // Without a data set there is no list for ehtAfterPost, and adding a handler to it below has
    // no effect when the event is executed. Only ehtNotify dispatches here.
    QVERIFY(!lists.List(ehtAfterPost));
    lists.AddEventHandler(ehtAfterPost, EventHandler::bind(&a, &Recorder::onSender));
    lists.ExecuteEventHandlers(ehtAfterPost);
    QVERIFY(log.isEmpty());
    lists.AddEventHandler(ehtNotify, EventHandler::bind(&a, &Recorder::onSender));
    lists.ExecuteEventHandlers(ehtNotify, nullptr);
    QCOMPARE(log, QStringList{QStringLiteral("a/nil")});
}

void TestMultiCast::deleteDuringDispatch()
{
    ClientDataSet ds;
    ds.setObjectName(QStringLiteral("cds"));
    QStringList log;
    Recorder a{QStringLiteral("a"), &log};
    Recorder b{QStringLiteral("b"), &log};
    Recorder c{QStringLiteral("c"), &log};
    TAllEventHandlerList lists(&ds);
    const auto ha = EventHandler::bind(&a, &Recorder::onDataSet);
    const auto hb = EventHandler::bind(&b, &Recorder::onDataSet);
    const auto hc = EventHandler::bind(&c, &Recorder::onDataSet);
    // a deletes itself and c while it runs; b still runs, c no longer does.
    a.extra = [&] {
        lists.DeleteEventHandler(ehtAfterPost, ha);
        lists.DeleteEventHandler(ehtAfterPost, hc);
    };
    lists.AddEventHandler(ehtAfterPost, ha);
    lists.AddEventHandler(ehtAfterPost, hb);
    lists.AddEventHandler(ehtAfterPost, hc);
    lists.ExecuteEventHandlers(ehtAfterPost);
    QCOMPARE(log, (QStringList{"a:cds", "b:cds"}));
    QCOMPARE(lists.List(ehtAfterPost)->Count(), 1);
    log.clear();
    lists.ExecuteEventHandlers(ehtAfterPost);
    QCOMPARE(log, QStringList{QStringLiteral("b:cds")});

    // Clearing from inside a handler stops the rest.
    b.extra = [&] { lists.ClearEventHandlers(ehtAfterPost); };
    lists.AddEventHandler(ehtAfterPost, hc);
    log.clear();
    lists.ExecuteEventHandlers(ehtAfterPost);
    QCOMPARE(log, QStringList{QStringLiteral("b:cds")});
    QCOMPARE(lists.List(ehtAfterPost)->Count(), 0);
}

void TestMultiCast::addDuringDispatchRuns()
{
    ClientDataSet ds;
    QStringList log;
    Recorder a{QStringLiteral("a"), &log};
    Recorder b{QStringLiteral("b"), &log};
    TAllEventHandlerList lists(&ds);
    // b joins the list while a is running and is still called in the same dispatch, giving two
    // entries.
    a.extra = [&] { lists.AddEventHandler(ehtBeforeInsert, EventHandler::bind(&b, &Recorder::onDataSet)); };
    lists.AddEventHandler(ehtBeforeInsert, EventHandler::bind(&a, &Recorder::onDataSet));
    lists.ExecuteEventHandlers(ehtBeforeInsert);
    QCOMPARE(log.size(), 2);
    QVERIFY(log.at(1).startsWith(u'b'));
}

void TestMultiCast::exceptionStopsDispatch()
{
    ClientDataSet ds;
    QStringList log;
    Recorder a{QStringLiteral("a"), &log};
    Recorder b{QStringLiteral("b"), &log};
    TAllEventHandlerList lists(&ds);
    const auto ha = EventHandler::bind(&a, &Recorder::onDataSet);
    // Deletes its own entry and then throws, so the exception unwinds through a dispatch whose
    // list has just changed.
    a.extra = [&] {
        lists.DeleteEventHandler(ehtBeforePost, ha);
        throw std::runtime_error("refused");
    };
    lists.AddEventHandler(ehtBeforePost, ha);
    lists.AddEventHandler(ehtBeforePost, EventHandler::bind(&b, &Recorder::onDataSet));
    // The exception must reach the caller of ExecuteEventHandlers, and b must not run: the log
    // holds only a's entry.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, lists.ExecuteEventHandlers(ehtBeforePost));
    QCOMPARE(log.size(), 1);
    // The list is consistent afterwards: the deleted handler is gone.
    QCOMPARE(lists.List(ehtBeforePost)->Count(), 1);
    log.clear();
    lists.ExecuteEventHandlers(ehtBeforePost);
    QCOMPARE(log.size(), 1);
    QVERIFY(log.at(0).startsWith(u'b'));
}

QTEST_GUILESS_MAIN(TestMultiCast)
#include "tst_multicast.moc"
