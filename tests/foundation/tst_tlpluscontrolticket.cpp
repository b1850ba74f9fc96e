/*
 * Checks how TTlplusControlTicketInfo takes a ticket GUID from a command line and how it prints
 * itself without showing keys. The reading tests build a CommandLine from a row's parameters and
 * pass it with the "tlplus:" prefix. Accepted input ends up in one normal form, upper case with
 * braces, while refused input returns false and leaves the GUID empty. The printing test fills a
 * ticket through its setters and compares toString() with the QDebug output.
 */
#include "TlplusControlTicketInfo.h"

#include <QDebug>
#include <QTest>

namespace {

const QString kProtocol = QStringLiteral("tlplus:");
const QString kGuid = QStringLiteral("{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}");

// Puts a program path in front, as in a real argument list, so that a row lists just what follows
// the program name.
CommandLine commandLine(const QStringList &parameters)
{
    return CommandLine(QStringList{QStringLiteral("/opt/zeph/myKornstat")} + parameters);
}

} // namespace

class TestTlplusControlTicket : public QObject
{
    Q_OBJECT

private slots:
    void constructedEmpty()
    {
        const TTlplusControlTicketInfo ticket;
        QVERIFY(ticket.TlplusControlTicketGuid().isEmpty());
        QVERIFY(ticket.TenantId().isEmpty());
        QCOMPARE(ticket.TenantType(), 0);
        QCOMPARE(ticket.ActionType(), 0);
        QCOMPARE(ticket.TlSetupVersionNumber(), 0);
        QVERIFY(ticket.CreatedOn().isNull());
        QVERIFY(ticket.StorageKeySecret().isEmpty());
    }

    void readsTicket_data()
    {
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QString>("guid");

        QTest::newRow("braced upper case") << QStringList{"tlplus:" + kGuid} << kGuid;
        // Braces are added and letters raised: 1b4e28ba-... comes back as {1B4E28BA-...}.
        QTest::newRow("plain lower case is normalised")
            << QStringList{"tlplus:1b4e28ba-2fa1-11d2-883f-0016d3cca427"} << kGuid;
        QTest::newRow("prefix in any case") << QStringList{"TLPlus:" + kGuid} << kGuid;
        // %7B and %7D are the encoded braces, so decoding has to come before the GUID check.
        QTest::newRow("percent-encoded web link")
            << QStringList{"tlplus:%7B1b4e28ba-2fa1-11d2-883f-0016d3cca427%7D"} << kGuid;
        // The prefix need not start the argument. Here a quote stands before it, and the value
        // ends at the next quote, which leaves the tlfsurl part out.
        QTest::newRow("inside a quoted argument, up to the quote")
            << QStringList{"/B", "\"tlplus:" + kGuid + "\" tlfsurl:https://files.example/"} << kGuid;
        QTest::newRow("the later of two wins")
            << QStringList{"tlplus:{00000000-0000-0000-0000-000000000001}", "tlplus:" + kGuid} << kGuid;
    }

    void readsTicket()
    {
        QFETCH(QStringList, parameters);
        QFETCH(QString, guid);
        TTlplusControlTicketInfo ticket;
        QVERIFY(ticket.ReadControlTicketFromCmdLine(commandLine(parameters), kProtocol));
        QCOMPARE(ticket.TlplusControlTicketGuid(), guid);
    }

    void refusesAnythingButAGuid_data()
    {
        QTest::addColumn<QStringList>("parameters");

        QTest::newRow("no arguments") << QStringList{};
        QTest::newRow("no ticket") << QStringList{"/B", "/IH"};
        QTest::newRow("prefix only") << QStringList{"tlplus:"};
        QTest::newRow("path") << QStringList{"tlplus:../../etc/passwd"};
        // The whole value must be a GUID; a valid beginning is not enough.
        QTest::newRow("guid with more behind it") << QStringList{"tlplus:" + kGuid + ";rm"};
        QTest::newRow("trailing slash") << QStringList{"tlplus:" + kGuid + "/"};
        QTest::newRow("unbalanced brace") << QStringList{"tlplus:{1B4E28BA-2FA1-11D2-883F-0016D3CCA427"};
        QTest::newRow("not hex") << QStringList{"tlplus:{1B4E28BA-2FA1-11D2-883F-0016D3CCA42G}"};
        // %0A decodes to a line break, which counts as extra text behind the GUID.
        QTest::newRow("encoded line break") << QStringList{"tlplus:" + kGuid + "%0A"};
        // The last ticket decides even when it is bad; the good one before it is not used as a
        // fallback.
        QTest::newRow("the later, bad one wins") << QStringList{"tlplus:" + kGuid, "tlplus:other"};
    }

    void refusesAnythingButAGuid()
    {
        QFETCH(QStringList, parameters);
        TTlplusControlTicketInfo ticket;
        // An old GUID is set first, so the test shows that a refused read clears it and doesn't
        // merely leave an empty field empty.
        ticket.setTlplusControlTicketGuid(QStringLiteral("{00000000-0000-0000-0000-000000000009}"));
        QVERIFY(!ticket.ReadControlTicketFromCmdLine(commandLine(parameters), kProtocol));
        QVERIFY(ticket.TlplusControlTicketGuid().isEmpty());
    }

    void applicationCommandLineWithoutTicket()
    {
        // The test runner's own command line carries no ticket.
        TTlplusControlTicketInfo ticket;
        QVERIFY(!ticket.ReadControlTicketFromCmdLine(kProtocol));
        QVERIFY(ticket.TlplusControlTicketGuid().isEmpty());
    }

    void textFormsMaskTheSecrets()
    {
        TTlplusControlTicketInfo ticket;
        ticket.setTlplusControlTicketGuid(kGuid);
        ticket.setTenantId(QStringLiteral("tenant-7"));
        ticket.setTlSetupVersionNumber(42);
        ticket.setShardKeySecret(QStringLiteral("shard-SECRET-1"));
        ticket.setKornstatKeySecret(QStringLiteral("korn-SECRET-2"));
        ticket.setStorageKeySecret(QStringLiteral("store-SECRET-3"));
        QCOMPARE(ticket.KornstatKeySecret(), QStringLiteral("korn-SECRET-2"));

        QString debugText;
        // The temporary QDebug ends with this statement, so its text is complete in debugText
        // before the loop reads it.
        QDebug(&debugText) << ticket;
        for (const QString &text : {ticket.toString(), debugText}) {
            // The comparison is case-sensitive: field names such as ShardKeySecret contain
            // "Secret" and pass, while the key values carry the upper-case word.
            QVERIFY2(!text.contains(QStringLiteral("SECRET")), qPrintable(text));
            QVERIFY(text.contains(QStringLiteral("TlplusControlTicketGuid=") + kGuid));
            QVERIFY(text.contains(QStringLiteral("TenantId=tenant-7")));
            QVERIFY(text.contains(QStringLiteral("TlSetupVersionNumber=42")));
            QVERIFY(text.contains(QStringLiteral("ShardKeySecret=****")));
            QVERIFY(text.contains(QStringLiteral("KornstatKeySecret=****")));
            QVERIFY(text.contains(QStringLiteral("StorageKeySecret=****")));
        }

        // An unset key shows as unset, not as a mask.
        ticket.setStorageKeySecret(QString());
        // endsWith also fixes StorageKeySecret as the last field of the text form; a field added
        // after it would fail here.
        QVERIFY(ticket.toString().endsWith(QStringLiteral("StorageKeySecret=")));
    }
};

QTEST_GUILESS_MAIN(TestTlplusControlTicket)
#include "tst_tlpluscontrolticket.moc"
