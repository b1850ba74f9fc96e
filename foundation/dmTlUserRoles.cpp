#include "dmTlUserRoles.h"

#include "IniFile.h"
#include "KornstatText.h"
#include "Paths.h"
#include "SecretText.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace {

constexpr std::array<const char *, 12> kActionNames = {
    "ARCHIVE", "CANEDITMULTIPLE", "CLONE",    "CREATE",       "DELETE", "EDITTLSETUP", "LOCKUNLOCK",
    "READ",    "ROLLBACK",        "SENDFILE", "UNDOCHECKOUT", "UPDATE"};

constexpr quint16 bit(int permission)
{
    return static_cast<quint16>(1u << permission);
}

// n as a profile-section suffix: plain decimal, no sign, no leading zero.
int profileNumber(const QString &suffix)
{
    if (suffix.isEmpty() || suffix.size() > 10 || suffix.at(0) == QLatin1Char('0'))
        return 0;
    for (const QChar c : suffix) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const qlonglong n = suffix.toLongLong(&ok);
    return ok && n <= std::numeric_limits<int>::max() ? static_cast<int>(n) : 0;
}

} // namespace

TdmTlUserRoles::TdmTlUserRoles(std::unique_ptr<GroupResolver> resolver, QString usersIniPath)
    : m_resolver(std::move(resolver)), m_usersFileName(std::move(usersIniPath))
{
    if (m_usersFileName.isEmpty())
        m_usersFileName = Paths::findCaseInsensitive(Paths::programDir(), QStringLiteral("TlUSERS.INI"));
}

TdmTlUserRoles::~TdmTlUserRoles()
{
    SecretText::wipe(m_vaultPassword);
}

void TdmTlUserRoles::ReadAllUserGroups()
{
    m_domainGroups.clear();
    readProfiles(QStringLiteral("AdminProfileCount"), QStringLiteral("TilloraAdminProfile"), kRoleAdmin);
    readProfiles(QStringLiteral("AnalystProfileCount"), QStringLiteral("TilloraAnalystProfile"),
                 kRoleAnalyst);
    readProfiles(QStringLiteral("LoanOfficerProfileCount"), QStringLiteral("TilloraLoanOfficerProfile"),
                 kRoleLoanOfficer);
    readProfiles(QStringLiteral("ReviewerProfileCount"), QStringLiteral("TilloraReviewerProfile"),
                 kRoleReviewer);
}

void TdmTlUserRoles::readProfiles(const QString &countKey, const QString &sectionPrefix, int code)
{
    const IniFile ini(m_usersFileName);
    const int count = ini.readInteger(QStringLiteral("Main"), countKey, 0);
    if (count <= 0)
        return;

    // Sections 1..count in order, skipping absent ones. Walking the sections
    // the file really holds, rather than every number up to the count, keeps
    // a mistyped count from stalling start-up.
    std::vector<int> numbers;
    for (const QString &section : ini.sections()) {
        if (!section.startsWith(sectionPrefix, Qt::CaseInsensitive))
            continue;
        const int n = profileNumber(section.mid(sectionPrefix.size()));
        if (n >= 1 && n <= count)
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    for (const int n : numbers) {
        const QString section = sectionPrefix + QString::number(n);
        if (!ini.sectionExists(section))
            continue;
        const QString domain = ini.readString(section, QStringLiteral("Domain"));
        const QString group = ini.readString(section, QStringLiteral("Group"));
        if (domain.isEmpty() || group.isEmpty())
            continue;
        m_domainGroups.push_back(TlDomainGroupRow{code, domain, group, true});
    }
}

void TdmTlUserRoles::SetActiveUser(const QString &UserName)
{
    m_activeUserName = UserName;
    if (IsUserAdmin(UserName))
        m_activeUserRole = kRoleAdmin;
    else if (IsUserAnalyst(UserName))
        m_activeUserRole = kRoleAnalyst;
    else if (IsUserReviewer(UserName))
        m_activeUserRole = kRoleReviewer;
    else
        m_activeUserRole = kRoleLoanOfficer;
}

bool TdmTlUserRoles::roleTest(int code, const QString &UserName)
{
    if (m_activeUserRole == code)
        return true;
    if (m_activeUserRole != kRoleUndecided)
        return false;
    return IsUserInGroup(code, UserName);
}

bool TdmTlUserRoles::IsUserAdmin(const QString &UserName)
{
    return roleTest(kRoleAdmin, UserName);
}

bool TdmTlUserRoles::IsUserAnalyst(const QString &UserName)
{
    return roleTest(kRoleAnalyst, UserName);
}

bool TdmTlUserRoles::IsUserReviewer(const QString &UserName)
{
    return roleTest(kRoleReviewer, UserName);
}

bool TdmTlUserRoles::IsUserLoanOfficer(const QString &UserName)
{
    if (m_domainGroups.empty())
        return true;
    return roleTest(kRoleLoanOfficer, UserName);
}

QString TdmTlUserRoles::UserRoleAsString(const QString &UserName)
{
    if (IsUserAdmin(UserName))
        return KornstatText::tr("Administrator; ");
    if (IsUserAnalyst(UserName))
        return KornstatText::tr("Analyst; ");
    if (IsUserReviewer(UserName))
        return KornstatText::tr("Reviewer; ");
    return KornstatText::tr("Loan Officer; ");
}

bool TdmTlUserRoles::IsUserInGroup(int GroupID, const QString &UserName)
{
    if (m_domainGroups.empty())
        return false;
    if (UserName.isEmpty())
        return GroupID == m_activeUserRole;
    for (TlDomainGroupRow &row : m_domainGroups) {
        if (row.GroupID != GroupID || !row.IsValid)
            continue;
        if (askResolver(row, UserName))
            return true;
    }
    return false;
}

// One membership question. A group the system does not know, and any
// failure of the lookup itself, mark the row invalid: a domain that cannot
// be reached would otherwise be asked again (and block again) on every test,
// and a failing lookup must not stop start-up.
bool TdmTlUserRoles::askResolver(TlDomainGroupRow &row, const QString &UserName)
{
    if (!m_resolver) {
        row.IsValid = false;
        return false;
    }
    try {
        const std::optional<bool> member = m_resolver->isMember(row.DomainName, row.GroupName, UserName);
        if (!member.has_value()) {
            row.IsValid = false;
            return false;
        }
        return *member;
    } catch (...) {
        row.IsValid = false;
        return false;
    }
}

void TdmTlUserRoles::AddUserPermission(const QString &sTlPlusAction)
{
    for (int i = 0; i < int(kActionNames.size()); ++i) {
        if (sTlPlusAction == QLatin1String(kActionNames[i])) {
            m_userPermissions |= bit(i);
            break;
        }
    }
    m_havePermissions = m_userPermissions != 0;
}

void TdmTlUserRoles::ClearUserPermissions()
{
    m_userPermissions = 0;
    m_havePermissions = false;
}

void TdmTlUserRoles::AddUserPermissionsFromCDS(const QStringList &columnValues, bool datasetActive)
{
    ClearUserPermissions();
    if (datasetActive) {
        for (const QString &value : columnValues)
            AddUserPermission(value);
    } else {
        AddUserPermission(QStringLiteral("CREATE"));
        AddUserPermission(QStringLiteral("READ"));
        AddUserPermission(QStringLiteral("UPDATE"));
    }
}

QString TdmTlUserRoles::TlPlusPermissionDesc(int value)
{
    if (value < 0 || value >= int(kActionNames.size()))
        return {};
    return QLatin1String(kActionNames[value]);
}

QString TdmTlUserRoles::TlPlusPermissionListForDebug() const
{
    QString text = QStringLiteral("[");
    for (int i = 0; i < int(kActionNames.size()); ++i) {
        if (m_userPermissions & bit(i))
            text += QLatin1String(kActionNames[i]) + QStringLiteral(", ");
    }
    return text + QStringLiteral("]");
}

bool TdmTlUserRoles::UserHasPermission(TlplusPermissions upAction)
{
    // Before the start-up names the user there is nobody to grant anything to;
    // asking the groups for an empty name would only cost lookups.
    if (m_activeUserName.isEmpty())
        return false;
    if (upAction < 0 || upAction >= int(kActionNames.size()))
        return false;
    if (m_havePermissions)
        return (m_userPermissions & bit(upAction)) != 0;
    switch (upAction) {
    case upLOCKUNLOCK: return IsUserAnalyst(QString()) || IsUserAdmin(QString());
    case upREAD: return IsUserReviewer(QString());
    default: return false;
    }
}

void TdmTlUserRoles::setVaultPassword(const QString &value)
{
    SecretText::wipe(m_vaultPassword);
    m_vaultPassword = SecretText::ownCopy(value);
}
