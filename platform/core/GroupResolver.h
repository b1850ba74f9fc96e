#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>

// Answers whether a user belongs to a group of the system's user database.
// Stands in for the directory-service ("WinNT://domain/group") lookups.
class GroupResolver
{
public:
    virtual ~GroupResolver() = default;

    // Whether the group can be found at all (a failed bind when not).
    virtual bool groupExists(const QString &domain, const QString &group) = 0;
    // Membership of user in domain\group; nullopt when the group cannot be
    // found. Implementations may throw; callers treat that like not found.
    virtual std::optional<bool> isMember(const QString &domain, const QString &group,
                                         const QString &user) = 0;
};

// NSS implementation. A domain group is looked up only under the names the
// directory services give it, "group@domain" and "DOMAIN\group"; a local
// group of the same bare name is a different group and never stands in for
// it. The bare name is used when no domain is given or when the domain is
// this machine's own name (the way local groups are addressed on the
// directory side). Membership is the group's id in getgrouplist(user) after
// getpwnam_r(user). An unknown user is no member.
class SystemGroupResolver final : public GroupResolver
{
public:
    // Finds a group by its exact name: its id, or nullopt when unknown.
    using GroupLookup = std::function<std::optional<gid_t>(const QString &name)>;

    // The system's group database (getgrnam_r) and this machine's host name.
    SystemGroupResolver();
    SystemGroupResolver(GroupLookup lookup, QString machineName);

    bool groupExists(const QString &domain, const QString &group) override;
    std::optional<bool> isMember(const QString &domain, const QString &group, const QString &user) override;

private:
    std::optional<gid_t> findGroup(const QString &domain, const QString &group) const;
    bool isThisMachine(const QString &domain) const;

    GroupLookup m_lookup;
    QString m_machineName;
};

std::unique_ptr<GroupResolver> makeSystemGroupResolver();
