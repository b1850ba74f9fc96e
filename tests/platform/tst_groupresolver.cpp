#include "GroupResolver.h"
#include "SystemIdentity.h"

#include <QtTest>

#include <grp.h>
#include <unistd.h>

// Group membership from the system's user database.
class TestGroupResolver : public QObject
{
    Q_OBJECT

private:
    QString m_ownGroup;

private Q_SLOTS:
    void initTestCase()
    {
        const group *own = ::getgrgid(::getegid());
        if (!own)
            QSKIP("the process's group has no name");
        m_ownGroup = QString::fromLocal8Bit(own->gr_name);
    }

    void lookups()
    {
        const std::unique_ptr<GroupResolver> resolver = makeSystemGroupResolver();
        const QString user = SystemIdentity::osUserName();
        const QString absentGroup = QStringLiteral("no-such-group-7f3a");

        QVERIFY(resolver->groupExists(QString(), m_ownGroup));
        // A Windows domain in front still finds the local group.
        QVERIFY(resolver->groupExists(QStringLiteral("FARMCO"), m_ownGroup));
        QVERIFY(!resolver->groupExists(QStringLiteral("FARMCO"), absentGroup));
        QVERIFY(!resolver->groupExists(QString(), QString()));

        QCOMPARE(resolver->isMember(QStringLiteral("FARMCO"), m_ownGroup, user), std::optional<bool>(true));
        QCOMPARE(resolver->isMember(QString(), m_ownGroup, QStringLiteral("no-such-user-7f3a")),
                 std::optional<bool>(false));
        QCOMPARE(resolver->isMember(QString(), m_ownGroup, QString()), std::optional<bool>(false));
        QVERIFY(!resolver->isMember(QString(), absentGroup, user).has_value());
    }
};

QTEST_GUILESS_MAIN(TestGroupResolver)
#include "tst_groupresolver.moc"
