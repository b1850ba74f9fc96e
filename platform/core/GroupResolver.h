#pragma once

#include <QString>

#include <memory>
#include <optional>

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

// NSS implementation: the group is looked up as "group@domain", then
// "DOMAIN\group", then "group" (getgrnam_r); membership is the group's id in
// getgrouplist(user) after getpwnam_r(user). An unknown user is no member.
class SystemGroupResolver final : public GroupResolver
{
public:
    bool groupExists(const QString &domain, const QString &group) override;
    std::optional<bool> isMember(const QString &domain, const QString &group, const QString &user) override;
};

std::unique_ptr<GroupResolver> makeSystemGroupResolver();
