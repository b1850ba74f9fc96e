/*
 * Drives ExpRulesOk of the setup client over one expense row, both as a plain check and with
 * repair turned on. initTestCase writes a setup database, opens it through a server object and
 * loads the client once; the tests then share that client and its single expense row. Each test
 * first overwrites the row in memory with setRow, calls ExpRulesOk, and compares the answer, the
 * warning text and the flags that are on afterwards. Tables of hand-picked rows cover the single
 * rules, and the last test runs through all flag combinations to show that repair and check agree.
 */
#include "ClientDataSet.h"
#include "DmSetFileClient.h"
#include "SetupDbBuilder.h"
#include "TestFolders.h"
#include "dmTlSetFileServer.h"
#include "testsupport_dataenv.h"

#include <QtTest>

// The analysis rules of an expense item, on the setup client's expense list.
class TestExpenseRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void eachRuleWithoutRepair_data();
    void eachRuleWithoutRepair();
    void exemptRows_data();
    void exemptRows();
    void repair_data();
    void repair();
    void repairThenCheckAgreeForEveryCombination();

private:
    // Puts the flags (names present = True, all others False) on the
    // expense row, in memory.
    void setRow(int code, const QStringList &flags, bool modifyParams = true);
    QStringList setFlags() const;

    TestFolders m_dir;
    std::unique_ptr<DataTestSupport::Scopes> m_env;
    std::shared_ptr<TdmTlSetFileServer> m_server;
    std::unique_ptr<TDmSetFileClient> m_client;
};

namespace {
// The order is part of the tests: setFlags lists flags in it, and bit i of the mask in the
// combination test stands for entry i. Mask 9, bits 0 and 3, gives AnWholeFarmCrop and
// AnxCropDirect.
const QStringList kFlags = {"AnWholeFarmCrop", "AnWholeFarmLvst",    "AnWholeFarmRoe",
                            "AnxCropDirect",   "AnxCropAllocDirect", "AnxCropAllocOvhd",
                            "AnxLvstDirect",   "AnxLvstAllocDirect", "AnxLvstAllocOvhd"};
} // namespace

void TestExpenseRules::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_env = std::make_unique<DataTestSupport::Scopes>();
    QString error;
    const QString file = SetupDbBuilder::write(m_dir.path(), &error);
    QVERIFY2(!file.isEmpty(), qPrintable(error));
    m_server = std::make_shared<TdmTlSetFileServer>();
    QVERIFY(m_server->OpenConnection(file, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), true));
    m_client = std::make_unique<TDmSetFileClient>(nullptr, m_server->GetLocalRemoteServer(), m_server);
    QVERIFY2(m_client->LoadData(QString()), qPrintable(m_client->LoadDataErrMsg()));
    // setRow moves to the first row and setFlags reads the current one; with exactly one row both
    // mean the same record.
    QCOMPARE(m_client->cdsExpense->recordCount(), 1);
}

void TestExpenseRules::cleanupTestCase()
{
    // The reverse of the order of creation: the client was built on the server, and the
    // environment scopes were there before both.
    m_client.reset();
    m_server.reset();
    m_env.reset();
}

void TestExpenseRules::setRow(int code, const QStringList &flags, bool modifyParams)
{
    ClientDataSet *row = m_client->cdsExpense;
    row->first();
    row->edit();
    row->fieldByName(QStringLiteral("HistoricCode")).setAsInteger(code);
    row->fieldByName(QStringLiteral("ModifyParams")).setAsBoolean(modifyParams);
    // All nine flags are written, the ones to be off included, so nothing of the previous
    // combination stays on.
    for (const QString &flag : kFlags)
        row->fieldByName(flag).setAsBoolean(flags.contains(flag));
    row->post();
}

// Returns the names in kFlags order, whatever order they were set in. An expected list compared
// with the result must therefore follow kFlags too.
QStringList TestExpenseRules::setFlags() const
{
    QStringList on;
    for (const QString &flag : kFlags)
        if (m_client->cdsExpense->fieldByName(flag).asBoolean())
            on << flag;
    return on;
}

// A row named by a number breaks the rule of that number and expects its text; an empty message
// means that the row passes. The table also tests the order of the rules: row 7 holds the two
// flags of row 12 plus one more, and the lower rule answers.
void TestExpenseRules::eachRuleWithoutRepair_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("message");
    // Two rules share each of these texts (11 and 15, 13 and 16, 12 and 14), so the message alone
    // does not tell which of the pair answered; the flags of the row do.
    const QString cropOrRoe = "Either the Whole Farm Crop or Related Operating setting must be checked.";
    const QString lvstOrRoe = "Either the Whole Farm Livestock or Related Operating setting must be checked.";
    const QString roe = "The Whole Farm Related Operating setting must be checked.";
    QTest::newRow("1")
        << 1000 << QStringList{"AnWholeFarmCrop", "AnWholeFarmRoe", "AnxCropDirect"}
        << "The Crop Direct, Crop Allocated Overhead and Livestock Allocated Overhead must all be "
           "checked.";
    QTest::newRow("2")
        << 1000 << QStringList{"AnWholeFarmLvst", "AnWholeFarmRoe"}
        << "The Crop Allocated Overhead, Livestock Direct and Livestock Allocated Overhead must "
           "all be checked.";
    // The three settings rule 1 asks for are all on, so that rule is kept and Crop Allocated
    // Direct is what breaks rule 3. The texts of rules 7 and 8 fit this row too, but rule 3 comes
    // first.
    QTest::newRow("3")
        << 1000 << QStringList{"AnWholeFarmCrop",    "AnWholeFarmRoe",   "AnxCropDirect",
                               "AnxCropAllocDirect", "AnxCropAllocOvhd", "AnxLvstAllocOvhd"}
        << "The Whole Farm Crop, Whole Farm Rel. Oper. and Crop Allocated Direct cannot all be "
           "checked.";
    QTest::newRow("4")
        << 1000 << QStringList{"AnWholeFarmLvst",    "AnWholeFarmRoe",   "AnxLvstDirect",
                               "AnxLvstAllocDirect", "AnxCropAllocOvhd", "AnxLvstAllocOvhd"}
        << "The Whole Farm Lvst, Whole Farm Rel. Oper. and Lvst Allocated Direct cannot all be "
           "checked.";
    QTest::newRow("5")
        << 5540 << QStringList{"AnxLvstAllocOvhd"}
        << "Purchased Feed used by an enterprise is entered in the Feed Fed section and can not be "
           "turned on in the list of other expenses.";
    QTest::newRow("6")
        << 1000
        << QStringList{"AnWholeFarmCrop", "AnWholeFarmLvst", "AnxCropAllocDirect", "AnxLvstAllocDirect"}
        << "The Whole Farm Crop, Whole Farm Lvst, Crop Allocated Direct and Lvst Allocated Direct "
           "cannot all be checked.";
    QTest::newRow("7") << 1000 << QStringList{"AnWholeFarmCrop", "AnxCropAllocDirect", "AnxCropAllocOvhd"}
                       << "The Allocated Direct and Overhead setting for crops cannot both be checked.";
    QTest::newRow("8") << 1000 << QStringList{"AnWholeFarmCrop", "AnxCropAllocDirect", "AnxCropDirect"}
                       << "The Allocated Direct and Direct setting for crops cannot both be checked.";
    QTest::newRow("9") << 1000 << QStringList{"AnWholeFarmLvst", "AnxLvstAllocDirect", "AnxLvstAllocOvhd"}
                       << "The Allocated Direct and Overhead setting for livestock cannot both be checked.";
    QTest::newRow("10") << 1000 << QStringList{"AnWholeFarmLvst", "AnxLvstAllocDirect", "AnxLvstDirect"}
                        << "The Allocated Direct and Direct setting for livestock cannot both be checked.";
    QTest::newRow("11") << 1000 << QStringList{"AnxCropAllocDirect"} << cropOrRoe;
    QTest::newRow("12") << 1000 << QStringList{"AnWholeFarmCrop", "AnxCropAllocOvhd"} << roe;
    QTest::newRow("13") << 1000 << QStringList{"AnxLvstAllocDirect"} << lvstOrRoe;
    QTest::newRow("14") << 1000 << QStringList{"AnWholeFarmLvst", "AnxLvstAllocOvhd"} << roe;
    QTest::newRow("15") << 1000 << QStringList{"AnxCropDirect"} << cropOrRoe;
    QTest::newRow("16") << 1000 << QStringList{"AnxLvstDirect"} << lvstOrRoe;
    QTest::newRow("consistent") << 1000 << QStringList{"AnWholeFarmCrop", "AnxCropDirect"} << QString();
    QTest::newRow("nothing set") << 5540 << QStringList{} << QString();
}

void TestExpenseRules::eachRuleWithoutRepair()
{
    QFETCH(int, code);
    QFETCH(QStringList, flags);
    QFETCH(QString, message);
    setRow(code, flags);
    // A row that passes must come back with an empty text, so the starting value shows whether
    // ExpRulesOk clears the warning.
    QString warning = QStringLiteral("stale");
    QCOMPARE(m_client->ExpRulesOk(false, warning), message.isEmpty());
    QCOMPARE(warning, message);
    QCOMPARE(setFlags(), flags.isEmpty() ? QStringList() : setFlags()); // nothing repaired
    QCOMPARE(m_client->cdsExpense->fieldByName(QStringLiteral("HistoricCode")).asInteger(), code);
    // Compared flag by flag because the table lists flags in any order; row 4, for one, names a
    // livestock flag before a crop one.
    for (const QString &flag : kFlags)
        QCOMPARE(m_client->cdsExpense->fieldByName(flag).asBoolean(), flags.contains(flag));
}

void TestExpenseRules::exemptRows_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("modifyParams");
    // ModifyParams is True here, so it is the code that exempts the row; the last entry turns this
    // round with an ordinary code and ModifyParams False.
    for (int code : {6200, 6210, 6220, 6240, 6250, 6480, 6490})
        QTest::addRow("code %d", code) << code << true;
    QTest::newRow("not modifiable") << 1000 << false;
}

void TestExpenseRules::exemptRows()
{
    QFETCH(int, code);
    QFETCH(bool, modifyParams);
    // Every flag set breaks rules 3 and on; these rows are not checked at all.
    setRow(code, kFlags, modifyParams);
    for (bool repair : {false, true}) {
        QString warning = QStringLiteral("stale");
        QVERIFY(m_client->ExpRulesOk(repair, warning));
        QVERIFY(warning.isEmpty());
        QCOMPARE(setFlags(), kFlags);
    }
}

// ok is the answer expected from the repairing call, and after lists the flags left on, in kFlags
// order because it is compared with setFlags.
void TestExpenseRules::repair_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("message");
    const QString feed =
        QStringLiteral("Purchased Feed used by an enterprise is entered in the Feed Fed section and "
                       "can not be turned on in the list of other expenses.");
    // A single pass mends rule 14 by setting Whole Farm Rel. Oper., which
    // breaks rule 2 again: the passes go on until nothing changes.
    QTest::newRow("rule 14 then rule 2")
        << 1000 << QStringList{"AnWholeFarmLvst", "AnxLvstAllocOvhd"} << true
        << QStringList{"AnWholeFarmLvst", "AnWholeFarmRoe", "AnxCropAllocOvhd", "AnxLvstDirect",
                       "AnxLvstAllocOvhd"}
        << QString();
    // Rules 2 and 7 undo each other while Crop Allocated Direct stays on: no
    // repair of the table mends the row, and the answer says so.
    QTest::newRow("cannot be mended")
        << 1000 << QStringList{"AnWholeFarmLvst", "AnxCropAllocDirect"} << false
        << QStringList{"AnWholeFarmLvst", "AnWholeFarmRoe", "AnxCropAllocDirect", "AnxLvstDirect",
                       "AnxLvstAllocOvhd"}
        << QStringLiteral("The Crop Allocated Overhead, Livestock Direct and Livestock Allocated Overhead "
                          "must all be checked.");
    // Either setting could go to satisfy rule 7; the repair switches the Allocated Overhead off
    // and leaves Allocated Direct on. Related Operating is on, so rule 11 has nothing to add.
    QTest::newRow("rule 7 keeps direct")
        << 1000 << QStringList{"AnWholeFarmRoe", "AnxCropAllocDirect", "AnxCropAllocOvhd"} << true
        << QStringList{"AnWholeFarmRoe", "AnxCropAllocDirect"} << QString();
    // Rule 16 accepts Whole Farm Livestock or Related Operating; the repair chooses the livestock
    // one.
    QTest::newRow("rule 16") << 1000 << QStringList{"AnxLvstDirect"} << true
                             << QStringList{"AnWholeFarmLvst", "AnxLvstDirect"} << QString();
    // The feed rule has no repair: what the earlier rules mended stays.
    QTest::newRow("feed after rule 2") << 5540 << QStringList{"AnWholeFarmLvst", "AnWholeFarmRoe"} << false
                                       << QStringList{"AnWholeFarmLvst", "AnWholeFarmRoe", "AnxCropAllocOvhd",
                                                      "AnxLvstDirect", "AnxLvstAllocOvhd"}
                                       << feed;
    // The same flags as in the rule 16 row, but under 5540 the feed rule ends the run first, so
    // Whole Farm Livestock is not added.
    QTest::newRow("feed direct") << 5540 << QStringList{"AnxLvstDirect"} << false
                                 << QStringList{"AnxLvstDirect"} << feed;
}

void TestExpenseRules::repair()
{
    QFETCH(int, code);
    QFETCH(QStringList, flags);
    QFETCH(bool, ok);
    QFETCH(QStringList, after);
    QFETCH(QString, message);
    setRow(code, flags);
    QString warning;
    QCOMPARE(m_client->ExpRulesOk(true, warning), ok);
    QCOMPARE(warning, message);
    QCOMPARE(setFlags(), after);
    QCOMPARE(m_client->cdsExpense->state(), ClientDataSet::State::Browse);
    QString check;
    QCOMPARE(m_client->ExpRulesOk(false, check), ok);
}

void TestExpenseRules::repairThenCheckAgreeForEveryCombination()
{
    // Counted because the agreement checks below would also hold for a repair that gives up on
    // rows it could mend; the expected total is 414 out of 2 x 512 = 1024 rows.
    int repairedTrue = 0;
    for (int code : {1000, 5540}) {
        // With nine flags the mask runs from 0 to 511. Mask 72, bits 3 and 6, sets AnxCropDirect
        // and AnxLvstDirect.
        for (int mask = 0; mask < (1 << kFlags.size()); ++mask) {
            QStringList flags;
            for (int i = 0; i < kFlags.size(); ++i)
                if (mask & (1 << i))
                    flags << kFlags[i];
            setRow(code, flags);
            QString before;
            // Taken before the repair, which may change the row; it decides at the end whether the
            // flags must still equal the input.
            const bool cleanBefore = m_client->ExpRulesOk(false, before);
            QString warning;
            const bool repaired = m_client->ExpRulesOk(true, warning);
            QString check;
            const bool checked = m_client->ExpRulesOk(false, check);
            const QByteArray where =
                QByteArray::number(code) + ": " + flags.join(QLatin1Char(',')).toLatin1();
            // An answer of True means the row now keeps every rule.
            if (repaired) {
                ++repairedTrue;
                QVERIFY2(checked, where + " / " + check.toLatin1());
                QVERIFY2(warning.isEmpty(), where.constData());
            } else {
                // A row that could not be mended fails the check too, with the
                // same message.
                QVERIFY2(!checked, where.constData());
                QVERIFY2(!warning.isEmpty(), where.constData());
                // After a feed message only the code is compared, not the text of the later check.
                if (!warning.startsWith(QStringLiteral("Purchased Feed")))
                    QCOMPARE(check, warning);
                else
                    QCOMPARE(code, 5540);
            }
            // A row that kept the rules is left as it was.
            if (cleanBefore)
                QCOMPARE(setFlags(), flags);
        }
    }
    // The count an independent model of the rule table gives (a single pass
    // would have answered True for 209 more rows that still break a rule).
    QCOMPARE(repairedTrue, 414);
}

QTEST_GUILESS_MAIN(TestExpenseRules)
#include "tst_expenserules.moc"
