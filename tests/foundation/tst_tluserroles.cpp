/*
 * Tests how TdmTlUserRoles gives a user a role from the group profiles in an INI file, and how
 * permissions follow from that role or from names handed over. Most tests write an INI file, let
 * ReadAllUserGroups list the groups, and answer membership questions from a FakeGroups table that
 * counts each one. The counts show when the object asks again and when it relies on a role it has
 * already decided. One test uses the system's own group database in place of the fake.
 */
#include "SystemIdentity.h"
#include "dmTlUserRoles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include <grp.h>
#include <unistd.h>

namespace {

// Groups as the fake system knows them. Unknown groups answer nullopt,
// "broken" groups throw; every question is counted per group.
struct FakeGroups
{
    std::map<QString, std::set<QString>> members; // "DOMAIN\group" -> users
    std::set<QString> broken;
    std::map<QString, int> asked;
    // The sum over all groups; tests compare it before and after a call to prove that no lookup
    // took place.
    int total = 0;
};

class FakeGroupResolver final : public GroupResolver
{
public:
    explicit FakeGroupResolver(FakeGroups &groups) : m_groups(groups) {}

    // Neither counts nor throws, so the counters stand for membership questions alone and a
    // "broken" group can still exist.
    bool groupExists(const QString &domain, const QString &group) override
    {
        return m_groups.members.count(domain + QLatin1Char('\\') + group) != 0;
    }

    // Has three outcomes besides yes: false for a known group without the user, nullopt for a
    // group that can't be found, and an exception for a failing service.
    std::optional<bool> isMember(const QString &domain, const QString &group, const QString &user) override
    {
        const QString key = domain + QLatin1Char('\\') + group;
        // Counted before the throw, so a failed question shows up in the counters too.
        ++m_groups.asked[key];
        ++m_groups.total;
        if (m_groups.broken.count(key))
            throw std::runtime_error("directory service failed");
        const auto it = m_groups.members.find(key);
        if (it == m_groups.members.end())
            return std::nullopt;
        return it->second.count(user) != 0;
    }

private:
    // A reference, so the test keeps seeing the counters after the resolver has moved into the
    // roles object. FakeGroups has to outlive that object.
    FakeGroups &m_groups;
};

// Two administrator groups, one analyst, one reviewer and one loan-officer group.
const char *const kStandardIni = "[Main]\n"
                                 "AdminProfileCount=2\n"
                                 "AnalystProfileCount=1\n"
                                 "LoanOfficerProfileCount=1\n"
                                 "ReviewerProfileCount=1\n"
                                 "[TilloraAdminProfile1]\nDomain=CORP\nGroup=Admins\n"
                                 "[TilloraAdminProfile2]\nDomain=CORP\nGroup=ItStaff\n"
                                 "[TilloraAnalystProfile1]\nDomain=CORP\nGroup=Analysts\n"
                                 "[TilloraLoanOfficerProfile1]\nDomain=CORP\nGroup=Lenders\n"
                                 "[TilloraReviewerProfile1]\nDomain=CORP\nGroup=Reviewers\n";

// Turns rows into text such as "101 CORP\Admins invalid", so that order, number and validity are
// compared in one go.
QStringList rowsAsText(const TdmTlUserRoles &roles)
{
    QStringList rows;
    for (const TlDomainGroupRow &row : roles.cdsDomainGroups())
        rows << QStringLiteral("%1 %2\\%3%4")
                    .arg(row.GroupID)
                    .arg(row.DomainName, row.GroupName, row.IsValid ? QString() : QStringLiteral(" invalid"));
    return rows;
}

} // namespace

class TestTlUserRoles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // init() assigns a fresh value to this same object, so it has to refill the groups each time.
    FakeGroups m_groups;

    // The file is closed when the function returns, so the text is on disk before the caller opens
    // the path. Writing again under the same name replaces the old content.
    QString writeIni(const QByteArray &text, const QString &name = QStringLiteral("TlUSERS.INI"))
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text);
        return path;
    }

    // Reads the profiles but sets no active user, so the role is still undecided when the caller
    // gets the object.
    std::unique_ptr<TdmTlUserRoles> makeRoles(const QByteArray &ini)
    {
        auto roles =
            std::make_unique<TdmTlUserRoles>(std::make_unique<FakeGroupResolver>(m_groups), writeIni(ini));
        roles->ReadAllUserGroups();
        return roles;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before any test builds a roles object, so that folder lookups lead into the
        // temporary directory and not to the user's own files.
        qputenv("ZEPH_PROGRAM_DIR", m_dir.path().toUtf8());
        qputenv("ZEPH_COMMON_DIR", m_dir.filePath("common").toUtf8());
        qputenv("ZEPH_PERSONAL_DIR", m_dir.filePath("personal").toUtf8());
        qputenv("ZEPH_TEMP_DIR", m_dir.filePath("temp").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
    }

    void init()
    {
        // Both spellings go, because the profile file is found in any letter case and a leftover
        // could be picked up by a later test.
        QFile::remove(m_dir.filePath("TlUSERS.INI"));
        QFile::remove(m_dir.filePath("tlusers.ini"));
        m_groups = FakeGroups{};
        m_groups.members[QStringLiteral("CORP\\Admins")] = {QStringLiteral("alice"), QStringLiteral("dora")};
        m_groups.members[QStringLiteral("CORP\\ItStaff")] = {QStringLiteral("ivan")};
        m_groups.members[QStringLiteral("CORP\\Analysts")] = {QStringLiteral("bob"), QStringLiteral("dora")};
        m_groups.members[QStringLiteral("CORP\\Reviewers")] = {QStringLiteral("rita")};
        m_groups.members[QStringLiteral("CORP\\Lenders")] = {QStringLiteral("lena")};
    }

    // Each expected row starts with the role's number: 101 administrator, 102 analyst, 103 loan
    // officer, 104 reviewer. Rows come out in that order and, within a role, in the order of the
    // section numbers.
    void readAllUserGroups_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("roles in fixed order, whatever the file order")
            << QByteArray("[TilloraReviewerProfile1]\nDomain=D\nGroup=R\n"
                          "[TilloraLoanOfficerProfile1]\nDomain=D\nGroup=L\n"
                          "[TilloraAnalystProfile1]\nDomain=D\nGroup=N\n"
                          "[TilloraAdminProfile1]\nDomain=D\nGroup=A\n"
                          "[Main]\nReviewerProfileCount=1\nLoanOfficerProfileCount=1\n"
                          "AnalystProfileCount=1\nAdminProfileCount=1\n")
            << QStringList{"101 D\\A", "102 D\\N", "103 D\\L", "104 D\\R"};
        // A gap does not end the search: section 1 is missing, but section 2 is within the count
        // and is still read.
        QTest::newRow("count 2, only the second section present")
            << QByteArray("[Main]\nAdminProfileCount=2\n[TilloraAdminProfile2]\nDomain=D\nGroup=Second\n")
            << QStringList{"101 D\\Second"};
        // Both Domain and Group must have a value; an incomplete profile is passed over and the
        // ones after it still count.
        QTest::newRow("group without domain, domain without group: skipped")
            << QByteArray("[Main]\nAdminProfileCount=3\n"
                          "[TilloraAdminProfile1]\nGroup=NoDomain\n"
                          "[TilloraAdminProfile2]\nDomain=D\nGroup=\n"
                          "[TilloraAdminProfile3]\nDomain=D\nGroup=Ok\n")
            << QStringList{"101 D\\Ok"};
        // The count is an upper limit on the section number, so section 3 is left out although
        // just two others exist.
        QTest::newRow("sections beyond the count are ignored, numbering in order")
            << QByteArray("[Main]\nAnalystProfileCount=2\n"
                          "[TilloraAnalystProfile3]\nDomain=D\nGroup=Three\n"
                          "[TilloraAnalystProfile2]\nDomain=D\nGroup=Two\n"
                          "[TilloraAnalystProfile1]\nDomain=D\nGroup=One\n")
            << QStringList{"102 D\\One", "102 D\\Two"};
        // Letter case is ignored but the number must match as text: TilloraAdminProfile02 is not
        // section 2.
        QTest::newRow("names in any letter case; no leading zeros")
            << QByteArray("[MAIN]\nadminprofilecount=2\n"
                          "[tilloraadminprofile1]\ndomain=D\ngroup=Lower\n"
                          "[TilloraAdminProfile02]\nDomain=D\nGroup=Padded\n")
            << QStringList{"101 D\\Lower"};
        // "many" is not a number and -3 is below zero; both give no groups, as does the missing
        // count for analysts.
        QTest::newRow("no count, or a bad count: nothing")
            << QByteArray("[Main]\nReviewerProfileCount=many\nAdminProfileCount=-3\n"
                          "[TilloraAdminProfile1]\nDomain=D\nGroup=A\n"
                          "[TilloraAnalystProfile1]\nDomain=D\nGroup=N\n"
                          "[TilloraReviewerProfile1]\nDomain=D\nGroup=R\n")
            << QStringList{};
        // Trying two thousand million section names in turn would stall the test, so the work has
        // to follow the sections that exist in the file.
        QTest::newRow("a huge count costs nothing")
            << QByteArray("[Main]\nLoanOfficerProfileCount=2000000000\n"
                          "[TilloraLoanOfficerProfile7]\nDomain=D\nGroup=L\n")
            << QStringList{"103 D\\L"};
    }

    void readAllUserGroups()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, rows);
        const auto roles = makeRoles(ini);
        QCOMPARE(rowsAsText(*roles), rows);

        // A second read rebuilds the list rather than adding to it.
        roles->ReadAllUserGroups();
        QCOMPARE(rowsAsText(*roles), rows);
        // Listing the groups asks nothing about membership; lookups wait until a role is needed.
        QCOMPARE(m_groups.total, 0);
    }

    // Without the file nobody can be told apart by group, so the role is loan officer for every
    // name and the resolver is not asked. Even alice, an administrator in the fake groups, gets no
    // more.
    void missingProfileFileMakesEverybodyALoanOfficer()
    {
        TdmTlUserRoles roles(std::make_unique<FakeGroupResolver>(m_groups),
                             m_dir.filePath("absent/TlUSERS.INI"));
        roles.ReadAllUserGroups();
        QVERIFY(roles.cdsDomainGroups().empty());
        QVERIFY(roles.IsUserLoanOfficer(QStringLiteral("anyone")));
        QVERIFY(!roles.IsUserAdmin(QStringLiteral("alice")));

        roles.SetActiveUser(QStringLiteral("alice"));
        QCOMPARE(roles.activeUserRole(), TdmTlUserRoles::kRoleLoanOfficer);
        QCOMPARE(roles.UserRoleAsString(QStringLiteral("alice")), QStringLiteral("Loan Officer; "));
        QVERIFY(roles.IsUserLoanOfficer(QStringLiteral("somebody else")));
        QCOMPARE(m_groups.total, 0);
        // Looking for the file must not create its folder.
        QVERIFY(!QFile::exists(m_dir.filePath("absent")));
    }

    // A user in several groups gets one role: dora is both analyst and administrator and comes out
    // as 101. A user in no group becomes a loan officer, just as lena does through her group.
    void setActiveUser_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("text");

        QTest::newRow("administrator") << "alice" << 101 << "Administrator; ";
        QTest::newRow("administrator by the second group") << "ivan" << 101 << "Administrator; ";
        QTest::newRow("analyst and administrator") << "dora" << 101 << "Administrator; ";
        QTest::newRow("analyst") << "bob" << 102 << "Analyst; ";
        QTest::newRow("reviewer") << "rita" << 104 << "Reviewer; ";
        QTest::newRow("loan-officer group") << "lena" << 103 << "Loan Officer; ";
        QTest::newRow("in no group") << "zed" << 103 << "Loan Officer; ";
    }

    void setActiveUser()
    {
        QFETCH(QString, user);
        QFETCH(int, role);
        QFETCH(QString, text);
        const auto roles = makeRoles(kStandardIni);

        // Before a user is active the tests ask the groups.
        QCOMPARE(roles->UserRoleAsString(user), text);

        roles->SetActiveUser(user);
        QCOMPARE(roles->GetActiveUser(), user);
        QCOMPARE(roles->activeUserRole(), role);
        QCOMPARE(roles->UserRoleAsString(user), text);
        // For each user exactly one of the four questions is true, so dora counts as administrator
        // and no longer as analyst.
        QCOMPARE(roles->IsUserAdmin(user), role == 101);
        QCOMPARE(roles->IsUserAnalyst(user), role == 102);
        QCOMPARE(roles->IsUserReviewer(user), role == 104);
        QCOMPARE(roles->IsUserLoanOfficer(user), role == 103);
    }

    // The role is decided by the first SetActiveUser call. Later calls change the name and leave
    // the role, so zed, who is in no group, keeps the administrator role won by alice.
    void firstActiveUserFixesTheRole()
    {
        const auto roles = makeRoles(kStandardIni);
        roles->SetActiveUser(QStringLiteral("alice"));
        const int asked = m_groups.total;
        QVERIFY(asked > 0);

        roles->SetActiveUser(QStringLiteral("zed"));
        QCOMPARE(roles->GetActiveUser(), QStringLiteral("zed"));
        QCOMPARE(roles->activeUserRole(), TdmTlUserRoles::kRoleAdmin);
        QVERIFY(roles->IsUserAdmin(QStringLiteral("zed")));
        // Once a role is decided it answers for whatever name is passed: bob is in the analyst
        // group, yet the result is false and no lookup is made.
        QVERIFY(!roles->IsUserAnalyst(QStringLiteral("bob")));
        QCOMPARE(m_groups.total, asked);
    }

    // A group that can't be found and one whose lookup throws are treated alike: the row is marked
    // invalid and not asked again.
    void unknownOrFailingGroupIsAskedOnce()
    {
        m_groups.members.erase(QStringLiteral("CORP\\Admins"));  // cannot be found
        m_groups.broken.insert(QStringLiteral("CORP\\ItStaff")); // lookup throws
        const auto roles = makeRoles(kStandardIni);

        // This first question tries both administrator groups and marks both invalid, so the next
        // one, for ivan, reaches neither and the counts stay at 1.
        QVERIFY(!roles->IsUserAdmin(QStringLiteral("alice")));
        QVERIFY(!roles->IsUserAdmin(QStringLiteral("ivan")));
        QCOMPARE(m_groups.asked[QStringLiteral("CORP\\Admins")], 1);
        QCOMPARE(m_groups.asked[QStringLiteral("CORP\\ItStaff")], 1);
        QCOMPARE(rowsAsText(*roles).mid(0, 2),
                 (QStringList{"101 CORP\\Admins invalid", "101 CORP\\ItStaff invalid"}));

        // The rest of the roles still work, and the start-up goes on.
        roles->SetActiveUser(QStringLiteral("bob"));
        QCOMPARE(roles->activeUserRole(), TdmTlUserRoles::kRoleAnalyst);
        QCOMPARE(m_groups.asked[QStringLiteral("CORP\\Admins")], 1);
        QCOMPARE(m_groups.asked[QStringLiteral("CORP\\ItStaff")], 1);

        // Reading the profiles again gives the groups another chance.
        roles->ReadAllUserGroups();
        // The rebuilt rows start out valid again; the groups themselves are still missing and
        // broken, and would be marked once more at the next question.
        QCOMPARE(rowsAsText(*roles).mid(0, 2), (QStringList{"101 CORP\\Admins", "101 CORP\\ItStaff"}));
    }

    void isUserInGroup()
    {
        const auto roles = makeRoles(kStandardIni);
        // Asks about a single group number, so dora's administrator membership doesn't hide that
        // she is an analyst as well.
        QVERIFY(roles->IsUserInGroup(102, QStringLiteral("dora")));
        QVERIFY(!roles->IsUserInGroup(104, QStringLiteral("dora")));
        // No profile carries the number 999, which simply gives false.
        QVERIFY(!roles->IsUserInGroup(999, QStringLiteral("dora")));
        const int asked = m_groups.total;

        // An empty name is nobody: never looked up.
        QVERIFY(!roles->IsUserInGroup(101, QString()));
        QCOMPARE(m_groups.total, asked);
        // ...except that it stands for the active user's own role.
        roles->SetActiveUser(QStringLiteral("rita"));
        QVERIFY(roles->IsUserInGroup(104, QString()));
        QVERIFY(!roles->IsUserInGroup(101, QString()));
    }

    // Names count when they match exactly, upper case and without extra characters. The list is a
    // set printed in enumeration order, so UPDATE given twice before READ still prints as "[READ,
    // UPDATE, ]".
    void addUserPermission_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("usePermissions");

        QTest::newRow("none") << QStringList{} << "[]" << false;
        QTest::newRow("lower case sets nothing") << QStringList{"read"} << "[]" << false;
        QTest::newRow("only whole names") << QStringList{"READ ", "RE", "READER"} << "[]" << false;
        QTest::newRow("READ") << QStringList{"READ"} << "[READ, ]" << true;
        QTest::newRow("enumeration order")
            << QStringList{"UPDATE", "bogus", "READ", "UPDATE"} << "[READ, UPDATE, ]" << true;
        QTest::newRow("first and last") << QStringList{"UPDATE", "ARCHIVE"} << "[ARCHIVE, UPDATE, ]" << true;
    }

    void addUserPermission()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, list);
        QFETCH(bool, usePermissions);
        TdmTlUserRoles roles(std::make_unique<FakeGroupResolver>(m_groups), m_dir.filePath("none.ini"));
        for (const QString &action : actions)
            roles.AddUserPermission(action);
        QCOMPARE(roles.TlPlusPermissionListForDebug(), list);
        QCOMPARE(roles.UsePermissions(), usePermissions);

        roles.ClearUserPermissions();
        QCOMPARE(roles.TlPlusPermissionListForDebug(), QStringLiteral("[]"));
        QVERIFY(!roles.UsePermissions());
    }

    // Both forms replace the earlier permissions rather than adding to them. With false the given
    // names are ignored and CREATE, READ and UPDATE are set; with true the names are used and
    // unknown ones are dropped.
    void addUserPermissionsFromCDS()
    {
        TdmTlUserRoles roles(std::make_unique<FakeGroupResolver>(m_groups), m_dir.filePath("none.ini"));
        roles.AddUserPermission(QStringLiteral("ARCHIVE"));

        roles.AddUserPermissionsFromCDS({QStringLiteral("DELETE")}, false);
        QCOMPARE(roles.TlPlusPermissionListForDebug(), QStringLiteral("[CREATE, READ, UPDATE, ]"));
        QVERIFY(roles.UsePermissions());

        roles.AddUserPermissionsFromCDS(
            {QStringLiteral("DELETE"), QStringLiteral("nope"), QStringLiteral("CLONE")}, true);
        QCOMPARE(roles.TlPlusPermissionListForDebug(), QStringLiteral("[CLONE, DELETE, ]"));

        // An empty list with true leaves nothing set, so UsePermissions turns false and the role
        // rules would apply again.
        roles.AddUserPermissionsFromCDS({}, true);
        QCOMPARE(roles.TlPlusPermissionListForDebug(), QStringLiteral("[]"));
        QVERIFY(!roles.UsePermissions());
    }

    // Pins the number of each permission: names are looked up by position, 0 for ARCHIVE to 11 for
    // UPDATE. Reordering the enumeration would shift them. Numbers outside that range give an
    // empty string.
    void permissionDesc()
    {
        const QStringList names{"ARCHIVE",  "CANEDITMULTIPLE", "CLONE",        "CREATE",
                                "DELETE",   "EDITTLSETUP",     "LOCKUNLOCK",   "READ",
                                "ROLLBACK", "SENDFILE",        "UNDOCHECKOUT", "UPDATE"};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(TdmTlUserRoles::TlPlusPermissionDesc(i), names.at(i));
        QCOMPARE(TdmTlUserRoles::TlPlusPermissionDesc(upUPDATE), QStringLiteral("UPDATE"));
        QCOMPARE(TdmTlUserRoles::TlPlusPermissionDesc(12), QString());
        QCOMPARE(TdmTlUserRoles::TlPlusPermissionDesc(-1), QString());
    }

    // By role alone, administrators and analysts may lock and unlock, reviewers may read, and loan
    // officers get neither.
    void userHasPermissionByRole_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("lockUnlock");
        QTest::addColumn<bool>("read");

        QTest::newRow("administrator") << "alice" << true << false;
        QTest::newRow("analyst") << "bob" << true << false;
        QTest::newRow("reviewer") << "rita" << false << true;
        QTest::newRow("loan officer") << "zed" << false << false;
    }

    void userHasPermissionByRole()
    {
        QFETCH(QString, user);
        QFETCH(bool, lockUnlock);
        QFETCH(bool, read);
        const auto roles = makeRoles(kStandardIni);
        roles->SetActiveUser(user);
        const int asked = m_groups.total;

        QCOMPARE(roles->UserHasPermission(upLOCKUNLOCK), lockUnlock);
        QCOMPARE(roles->UserHasPermission(upREAD), read);
        QVERIFY(!roles->UserHasPermission(upCREATE));
        QVERIFY(!roles->UserHasPermission(upDELETE));
        // Permission checks rest on the role decided by SetActiveUser, so they put no questions to
        // the groups.
        QCOMPARE(m_groups.total, asked);

        // Handed-over permissions take the place of the role rules.
        roles->AddUserPermission(QStringLiteral("DELETE"));
        QVERIFY(roles->UserHasPermission(upDELETE));
        // DELETE is the one name handed over, so an administrator loses the LOCKUNLOCK that the
        // role gave a moment before.
        QVERIFY(!roles->UserHasPermission(upLOCKUNLOCK));
        QVERIFY(!roles->UserHasPermission(upREAD));
        // A value outside the enumeration must be refused, not looked up in the set.
        QVERIFY(!roles->UserHasPermission(static_cast<TlplusPermissions>(40)));
    }

    // An active user comes first: without one the role rules grant nothing, and neither does READ
    // after it has been handed over explicitly.
    void noPermissionWithoutActiveUser()
    {
        const auto roles = makeRoles(kStandardIni);
        for (int action = upARCHIVE; action <= upUPDATE; ++action)
            QVERIFY(!roles->UserHasPermission(static_cast<TlplusPermissions>(action)));
        roles->AddUserPermission(QStringLiteral("READ"));
        QVERIFY(!roles->UserHasPermission(upREAD));
        QCOMPARE(m_groups.total, 0);
    }

    void profileFileFoundInProgramFolderInAnyCase()
    {
        writeIni("[Main]\nReviewerProfileCount=1\n[TilloraReviewerProfile1]\nDomain=CORP\nGroup=Reviewers\n",
                 QStringLiteral("tlusers.ini"));
        // Built without a file name, so the object searches the program folder named by
        // ZEPH_PROGRAM_DIR. usersFileName() must give the spelling found on disk, since file names
        // here can differ by case alone.
        TdmTlUserRoles roles(std::make_unique<FakeGroupResolver>(m_groups));
        QCOMPARE(QFileInfo(roles.usersFileName()).fileName(), QStringLiteral("tlusers.ini"));
        roles.ReadAllUserGroups();
        QCOMPARE(rowsAsText(roles), QStringList{"104 CORP\\Reviewers"});
        roles.SetActiveUser(QStringLiteral("rita"));
        QCOMPARE(roles.activeUserRole(), TdmTlUserRoles::kRoleReviewer);
    }

    // With the system's own group database: the process's group listed as
    // a domain's group grants nothing, listed under this machine's name it
    // grants the role.
    void localGroupGrantsNoDomainRole()
    {
        const group *own = ::getgrgid(::getegid());
        if (!own)
            QSKIP("the process's group has no name");
        // Copied at once, because getgrgid returns shared storage that a later group lookup may
        // overwrite.
        const QByteArray ownGroup(own->gr_name);
        const QString user = SystemIdentity::osUserName();
        // Takes the part before the first dot, so a host called "farmpc.example" is used as
        // "farmpc".
        const QByteArray machine = SystemIdentity::hostName().section(QLatin1Char('.'), 0, 0).toUtf8();

        // Runs the whole path for one domain name, from writing the file to deciding the role, and
        // returns the role with the rows as they stand afterwards.
        const auto roleWith = [&](const QByteArray &domain) {
            TdmTlUserRoles roles(makeSystemGroupResolver(),
                                 writeIni("[Main]\nAdminProfileCount=1\n[TilloraAdminProfile1]\nDomain=" +
                                          domain + "\nGroup=" + ownGroup + "\n"));
            roles.ReadAllUserGroups();
            roles.SetActiveUser(user);
            return std::make_pair(roles.activeUserRole(), rowsAsText(roles));
        };

        const auto domainRole = roleWith("FARMCO");
        QCOMPARE(domainRole.first, TdmTlUserRoles::kRoleLoanOfficer);
        // The row is marked invalid: the system has a group of that name, but not one that belongs
        // to FARMCO.
        QCOMPARE(domainRole.second, QStringList{"101 FARMCO\\" + QString::fromUtf8(ownGroup) + " invalid"});
        // An empty machine name would give a profile without a domain, which is skipped, so the
        // second half needs a name.
        if (!machine.isEmpty())
            QCOMPARE(roleWith(machine).first, TdmTlUserRoles::kRoleAdmin);
    }

    void vaultFields()
    {
        TdmTlUserRoles roles(std::make_unique<FakeGroupResolver>(m_groups), m_dir.filePath("none.ini"));
        // The role stays undecided until SetActiveUser is called; the vault fields can be used
        // before that.
        QCOMPARE(roles.activeUserRole(), TdmTlUserRoles::kRoleUndecided);
        QVERIFY(roles.VaultPassword().isEmpty());
        roles.setVaultUserName(QStringLiteral("vault-user"));
        roles.setVaultPassword(QStringLiteral("s3cret"));
        roles.setLastVaultLocation(QStringLiteral("/Farms/2024"));
        QCOMPARE(roles.VaultUserName(), QStringLiteral("vault-user"));
        QCOMPARE(roles.VaultPassword(), QStringLiteral("s3cret"));
        QCOMPARE(roles.LastVaultLocation(), QStringLiteral("/Farms/2024"));
        roles.setVaultPassword(QString());
        QVERIFY(roles.VaultPassword().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTlUserRoles)
#include "tst_tluserroles.moc"
