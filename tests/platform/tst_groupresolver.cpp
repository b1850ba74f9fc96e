/*
 * Checks how a domain and group pair becomes a lookup name, and how membership is then decided.
 * The first two tests give SystemGroupResolver a lookup function of their own, so exact names and
 * ids are controlled; lookups() runs the resolver from makeSystemGroupResolver() against the real
 * database. That last test needs m_ownGroup, which initTestCase() fills. Throughout, an empty
 * optional from isMember() means the group was not found, while false means it was found without
 * that member.
 */
#include "GroupResolver.h"
#include "SystemIdentity.h"

#include <QtTest>

#include <map>

#include <grp.h>
#include <unistd.h>

// Group membership from the system's user database.
class TestGroupResolver : public QObject
{
    Q_OBJECT

private:
    // Name of the process's effective group, the one group that lookups() can count on to exist.
    QString m_ownGroup;

private Q_SLOTS:
    void initTestCase()
    {
        const group *own = ::getgrgid(::getegid());
        // A skip here skips the whole test class, since lookups() would have no group to ask for.
        // The name is copied right after, because getgrgid() returns static storage that a later
        // call may overwrite.
        if (!own)
            QSKIP("the process's group has no name");
        m_ownGroup = QString::fromLocal8Bit(own->gr_name);
    }

    // Which names of the group database a domain group may be found under.
    void namesAskedFor_data()
    {
        // Entries have the form "name:id"; the name must match what the resolver asks for exactly,
        // including case.
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("expected"); // group id, -1 when not found

        const QStringList all = {QStringLiteral("Admins@corp.example:10"), QStringLiteral("CORP\\Lenders:20"),
                                 QStringLiteral("Admins:30"), QStringLiteral("Lenders:40"),
                                 QStringLiteral("Reviewers:50")};
        QTest::newRow("qualified with @") << all << "corp.example"
                                          << "Admins" << 10;
        // The domain is given as "corp", yet the entry is CORP\Lenders, so the backslash form has
        // to be asked for with the domain in upper case.
        QTest::newRow("domain and backslash") << all << "corp"
                                              << "Lenders" << 20;
        // Both forms exist here with different ids; 1 rather than 2 shows which is tried first.
        QTest::newRow("@ form before backslash form")
            << QStringList{QStringLiteral("Staff@CORP:1"), QStringLiteral("CORP\\Staff:2")} << "CORP"
            << "Staff" << 1;
        // Plain Reviewers exists with id 50, but falling back to it would give a local group the
        // rights meant for a domain group.
        QTest::newRow("local namesake of a domain group") << all << "CORP"
                                                          << "Reviewers" << -1;
        QTest::newRow("local namesake of another domain's group") << all << "OTHER"
                                                                  << "Admins" << -1;
        QTest::newRow("no domain") << all << ""
                                   << "Reviewers" << 50;
        // The resolver below is told its host is fieldpc.farm.example; FIELDPC matches the first
        // label whatever the case, so the bare name is used.
        QTest::newRow("this machine") << all << "FIELDPC"
                                      << "Reviewers" << 50;
        QTest::newRow("this machine, full host name") << all << "fieldpc.farm.example"
                                                      << "Admins" << 30;
        QTest::newRow("another machine") << all << "OFFICEPC"
                                         << "Reviewers" << -1;
        QTest::newRow("blank group") << all << ""
                                     << "  " << -1;
    }

    void namesAskedFor()
    {
        QFETCH(QStringList, known);
        QFETCH(QString, domain);
        QFETCH(QString, group);
        QFETCH(int, expected);

        std::map<QString, gid_t> ids;
        // "CORP\Lenders:20" splits at the colon into the name CORP\Lenders and the id 20.
        for (const QString &entry : known)
            ids[entry.section(QLatin1Char(':'), 0, 0)] = entry.section(QLatin1Char(':'), 1).toUInt();
        // The lookup holds a reference to ids, which is declared first and so outlives the
        // resolver.
        SystemGroupResolver resolver(
            [&ids](const QString &name) -> std::optional<gid_t> {
                const auto it = ids.find(name);
                return it == ids.end() ? std::nullopt : std::optional<gid_t>(it->second);
            },
            QStringLiteral("fieldpc.farm.example"));

        QCOMPARE(resolver.groupExists(domain, group), expected >= 0);
        // Nobody of that name exists, so a group that is found answers "no member".
        const std::optional<bool> member =
            resolver.isMember(domain, group, QStringLiteral("no-such-user-7f3a"));
        QCOMPARE(member.has_value(), expected >= 0);
        // Reading the optional is valid only for rows where the group is found.
        if (expected >= 0)
            QCOMPARE(*member, false);
    }

    // Membership goes by the id the lookup found.
    void membershipUsesTheFoundGroup()
    {
        // The process's own group id is handed out under an invented name. A true answer therefore
        // has to come from the id, not from a group called Admins in the database.
        const gid_t own = ::getegid();
        SystemGroupResolver resolver(
            [own](const QString &name) -> std::optional<gid_t> {
                if (name == QStringLiteral("Admins@CORP"))
                    return own;
                return std::nullopt;
            },
            QString());
        QCOMPARE(
            resolver.isMember(QStringLiteral("CORP"), QStringLiteral("Admins"), SystemIdentity::osUserName()),
            std::optional<bool>(true));
        // The lookup knows no name for OTHER, so the answer is empty rather than false.
        QVERIFY(
            !resolver
                 .isMember(QStringLiteral("OTHER"), QStringLiteral("Admins"), SystemIdentity::osUserName())
                 .has_value());
    }

    void lookups()
    {
        const std::unique_ptr<GroupResolver> resolver = makeSystemGroupResolver();
        const QString user = SystemIdentity::osUserName();
        const QString absentGroup = QStringLiteral("no-such-group-7f3a");

        QVERIFY(resolver->groupExists(QString(), m_ownGroup));
        // A local group of the same bare name is not the domain's group.
        QVERIFY(!resolver->groupExists(QStringLiteral("FARMCO"), m_ownGroup));
        QVERIFY(!resolver->isMember(QStringLiteral("FARMCO"), m_ownGroup, user).has_value());
        QVERIFY(!resolver->groupExists(QStringLiteral("FARMCO"), absentGroup));
        // An empty group name must not count as found, even with no domain to rule it out.
        QVERIFY(!resolver->groupExists(QString(), QString()));

        // This machine's own name addresses its local groups.
        const QString machine = SystemIdentity::hostName().section(QLatin1Char('.'), 0, 0);
        // The host name is cut at its first dot; without a name there is nothing to address, so
        // the two checks are left out.
        if (!machine.isEmpty()) {
            QVERIFY(resolver->groupExists(machine.toUpper(), m_ownGroup));
            QCOMPARE(resolver->isMember(machine, m_ownGroup, user), std::optional<bool>(true));
        }
        QCOMPARE(resolver->isMember(QString(), m_ownGroup, QStringLiteral("no-such-user-7f3a")),
                 std::optional<bool>(false));
        // An unknown or empty user in a known group gives false; an unknown group, as in the next
        // check, gives no answer.
        QCOMPARE(resolver->isMember(QString(), m_ownGroup, QString()), std::optional<bool>(false));
        QVERIFY(!resolver->isMember(QString(), absentGroup, user).has_value());
    }
};

QTEST_GUILESS_MAIN(TestGroupResolver)
#include "tst_groupresolver.moc"
