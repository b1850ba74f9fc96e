#pragma once

#include "GroupResolver.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Actions of the family's online product, in their stored bit order.
enum TlplusPermissions : int {
    upARCHIVE,
    upCANEDITMULTIPLE,
    upCLONE,
    upCREATE,
    upDELETE,
    upEDITTLSETUP,
    upLOCKUNLOCK,
    upREAD,
    upROLLBACK,
    upSENDFILE,
    upUNDOCHECKOUT,
    upUPDATE
};

// One group of the profile file whose members have a role.
struct TlDomainGroupRow
{
    int GroupID = 0; // the role code
    QString DomainName;
    QString GroupName;
    bool IsValid = true; // false once the group could not be asked
};

// Decides the role of the desktop user from the groups listed in the
// profile file TlUSERS.INI beside the program (administrator, analyst,
// reviewer or loan officer), and keeps the permission set that the online
// product hands over.
//
// The first SetActiveUser fixes the role for the rest of the run: the role
// tests ask the groups only while no role has been decided, so a later
// SetActiveUser for another name keeps the role found first. The programs
// call it once at start-up with the login name.
class TdmTlUserRoles
{
public:
    static constexpr int kRoleUndecided = -1;
    static constexpr int kRoleAdmin = 101;
    static constexpr int kRoleAnalyst = 102;
    static constexpr int kRoleLoanOfficer = 103;
    static constexpr int kRoleReviewer = 104;

    // usersIniPath empty: TlUSERS.INI in the program folder, in any letter case.
    explicit TdmTlUserRoles(std::unique_ptr<GroupResolver> resolver = makeSystemGroupResolver(),
                            QString usersIniPath = {});
    ~TdmTlUserRoles();
    TdmTlUserRoles(const TdmTlUserRoles &) = delete;
    TdmTlUserRoles &operator=(const TdmTlUserRoles &) = delete;

    const QString &usersFileName() const { return m_usersFileName; }

    // Rebuilds the group list from the profile file: administrators,
    // analysts, loan officers, then reviewers. Groups marked invalid become
    // valid again (they are asked anew).
    void ReadAllUserGroups();
    const std::vector<TlDomainGroupRow> &cdsDomainGroups() const { return m_domainGroups; }

    void SetActiveUser(const QString &UserName);
    const QString &GetActiveUser() const { return m_activeUserName; }
    int activeUserRole() const { return m_activeUserRole; }

    bool IsUserAdmin(const QString &UserName);
    bool IsUserAnalyst(const QString &UserName);
    bool IsUserReviewer(const QString &UserName);
    // True for anybody while the profile file lists no group at all.
    bool IsUserLoanOfficer(const QString &UserName);
    // "Administrator; ", "Analyst; ", "Reviewer; " or "Loan Officer; " (translated).
    QString UserRoleAsString(const QString &UserName);

    // Whether UserName is a member of any valid group of role GroupID. A
    // group that cannot be found, or whose lookup fails, is marked invalid
    // and not asked again until the next ReadAllUserGroups. An empty user
    // name is no member of anything (it is never looked up).
    bool IsUserInGroup(int GroupID, const QString &UserName);

    // Permissions handed over by the online product.
    void AddUserPermission(const QString &sTlPlusAction);
    void ClearUserPermissions();
    // The dataset of the online product comes as the values of its
    // permission column, first row to last, and whether the dataset was
    // open. An open dataset sets exactly its values; a closed one grants
    // CREATE, READ and UPDATE.
    void AddUserPermissionsFromCDS(const QStringList &columnValues, bool datasetActive);
    static QString TlPlusPermissionDesc(int value);
    QString TlPlusPermissionListForDebug() const;
    // With a permission set: whether the action is in it. Without: LOCKUNLOCK
    // for analysts and administrators, READ for reviewers, nothing else.
    // Nothing at all while no user is active.
    bool UserHasPermission(TlplusPermissions upAction);
    bool UsePermissions() const { return m_havePermissions; }

    // Document-vault details of the online product; kept in memory only.
    const QString &VaultUserName() const { return m_vaultUserName; }
    void setVaultUserName(const QString &value) { m_vaultUserName = value; }
    const QString &VaultPassword() const { return m_vaultPassword; }
    void setVaultPassword(const QString &value);
    const QString &LastVaultLocation() const { return m_lastVaultLocation; }
    void setLastVaultLocation(const QString &value) { m_lastVaultLocation = value; }

private:
    void readProfiles(const QString &countKey, const QString &sectionPrefix, int code);
    bool roleTest(int code, const QString &UserName);
    bool askResolver(TlDomainGroupRow &row, const QString &UserName);

    std::unique_ptr<GroupResolver> m_resolver;
    std::vector<TlDomainGroupRow> m_domainGroups;
    QString m_usersFileName;
    QString m_activeUserName;
    int m_activeUserRole = kRoleUndecided;
    QString m_vaultUserName;
    QString m_vaultPassword;
    QString m_lastVaultLocation;
    quint16 m_userPermissions = 0;
    bool m_havePermissions = false;
};
