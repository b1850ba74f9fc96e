/*
 * Tests a log that keeps the latest entries up to a fixed capacity and lists them oldest first.
 * add() hands a slot to a callback that fills it, and slots are used again once the log is full,
 * so the tests look for remains of old entries and for lists that change after they were taken.
 */
#include "LatestRequests.h"

#include <QTest>

namespace {
struct Entry
{
    QString path;
    QByteArray body;
    int status = 0;
};
} // namespace

class TestLatestRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheLatestOldestFirst_data();
    void keepsTheLatestOldestFirst();
    void aReusedSlotHoldsOnlyTheNewEntry();
    void aListTakenEarlierIsNotChangedByLaterEntries();
};

void TestLatestRequests::keepsTheLatestOldestFirst_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("added");
    QTest::addColumn<QList<int>>("kept");
    QTest::newRow("none kept") << 0 << 3 << QList<int>{};
    QTest::newRow("negative capacity") << -1 << 3 << QList<int>{};
    QTest::newRow("not yet full") << 4 << 2 << QList<int>{0, 1};
    QTest::newRow("exactly full") << 3 << 3 << QList<int>{0, 1, 2};
    // The numbers 0 to 4 go into three slots: 3 and 4 replace 0 and 1, so the list has to begin at
    // 2, in the middle of the storage.
    QTest::newRow("wrapped once") << 3 << 5 << QList<int>{2, 3, 4};
    QTest::newRow("wrapped many times") << 3 << 10 << QList<int>{7, 8, 9};
    QTest::newRow("one slot") << 1 << 4 << QList<int>{3};
}

void TestLatestRequests::keepsTheLatestOldestFirst()
{
    QFETCH(int, capacity);
    QFETCH(int, added);
    QFETCH(QList<int>, kept);
    LatestRequests<Entry> log(capacity);
    // Each entry carries its own number, so the list shows both which entries were kept and their
    // order.
    for (int i = 0; i < added; ++i)
        log.add([i](Entry &e) { e.status = i; });
    QList<int> got;
    for (const Entry &e : log.list())
        got << e.status;
    QCOMPARE(got, kept);
    // In the wrapped rows the next slot may lie anywhere, so clear() is followed by one more add.
    // A log without capacity must stay empty even then.
    log.clear();
    QVERIFY(log.list().isEmpty());
    log.add([](Entry &e) { e.status = 42; });
    QCOMPARE(log.list().size(), capacity > 0 ? 1 : 0);
}

void TestLatestRequests::aReusedSlotHoldsOnlyTheNewEntry()
{
    // With one slot, each add() overwrites the entry before it.
    LatestRequests<Entry> log(1);
    log.add([](Entry &e) {
        RequestLog::overwrite(e.path, std::string("/a/long/path/\xc3\xa4"));
        RequestLog::overwrite(e.body, QByteArray(5000, 'x'));
    });
    log.add([](Entry &e) {
        // Two bytes of UTF-8 become one character, so the path is two characters long. Anything
        // left of the longer old text would show in the comparison.
        RequestLog::overwrite(e.path, std::string("/\xc3\xb6"));
        RequestLog::overwrite(e.body, std::string("short"));
    });
    QCOMPARE(log.list().first().path, QStringLiteral("/\u00f6"));
    QCOMPARE(log.list().first().body, QByteArray("short"));
    log.add([](Entry &e) {
        RequestLog::overwrite(e.path, std::string());
        RequestLog::overwrite(e.body, QByteArray());
    });
    QVERIFY(log.list().first().path.isEmpty());
    QVERIFY(log.list().first().body.isEmpty());
}

void TestLatestRequests::aListTakenEarlierIsNotChangedByLaterEntries()
{
    LatestRequests<Entry> log(2);
    log.add([](Entry &e) { RequestLog::overwrite(e.body, QByteArray("first")); });
    log.add([](Entry &e) { RequestLog::overwrite(e.body, QByteArray("second")); });
    const QList<Entry> before = log.list();
    // With two slots this replaces "first". Both texts have five bytes, so a write into a buffer
    // shared with the earlier list would turn its first body into "third".
    log.add([](Entry &e) { RequestLog::overwrite(e.body, QByteArray("third")); });
    QCOMPARE(before.at(0).body, QByteArray("first"));
    QCOMPARE(before.at(1).body, QByteArray("second"));
    QCOMPARE(log.list().at(0).body, QByteArray("second"));
    QCOMPARE(log.list().at(1).body, QByteArray("third"));
}

QTEST_GUILESS_MAIN(TestLatestRequests)
#include "tst_latestrequests.moc"
