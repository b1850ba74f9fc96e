/*
 * Turns a domain and group name into a numeric group id and tests membership by comparing ids, not
 * names. Both public queries go through findGroup, which chooses the spellings to try and hands
 * each one to the injected lookup. The user side does not use that lookup: isMember asks the
 * system database for the primary group and then for the full group list. The resolver's own state
 * is set in the constructor and only read afterwards.
 */
#include "GroupResolver.h"
#include "SystemIdentity.h"

#include <QFile>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Buffers of the reentrant NSS calls grow until the entry fits; beyond this
// the entry is treated as not found.
constexpr size_t kMaxBuffer = 1 << 20;

std::optional<gid_t> groupId(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QByteArray native = QFile::encodeName(name);
    std::vector<char> buffer(4096);
    // Doubles from 4096 bytes on ERANGE, so the last attempt is made with exactly 1 MiB. Any other
    // error ends the search at once and looks the same as an unknown name.
    while (buffer.size() <= kMaxBuffer) {
        group entry{};
        group *found = nullptr;
        const int rc = getgrnam_r(native.constData(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found)
            return std::nullopt;
        return found->gr_gid;
    }
    return std::nullopt;
}

// The user's primary group, or nullopt when the user is unknown.
std::optional<gid_t> primaryGroup(const QByteArray &user)
{
    std::vector<char> buffer(4096);
    while (buffer.size() <= kMaxBuffer) {
        passwd entry{};
        passwd *found = nullptr;
        const int rc = getpwnam_r(user.constData(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found)
            return std::nullopt;
        return found->pw_gid;
    }
    return std::nullopt;
}

std::vector<gid_t> groupsOf(const QByteArray &user, gid_t primary)
{
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // count is both input and output: it offers the capacity and comes back as the total, so 100
    // groups fail at 64 and fit on the second pass. A count that did not grow, or one above 65536,
    // leaves just the primary group.
    while (getgrouplist(user.constData(), primary, groups.data(), &count) < 0) {
        // count now holds the number needed.
        if (count <= static_cast<int>(groups.size()) || count > 65536)
            return {primary};
        groups.resize(static_cast<size_t>(count));
    }
    // On success count may be below the capacity; the unused zero entries must go, as 0 is a real
    // group id.
    groups.resize(static_cast<size_t>(count));
    return groups;
}

} // namespace

SystemGroupResolver::SystemGroupResolver() : SystemGroupResolver(groupId, SystemIdentity::hostName())
{}

SystemGroupResolver::SystemGroupResolver(GroupLookup lookup, QString machineName)
    : m_lookup(std::move(lookup)), m_machineName(std::move(machineName).trimmed())
{}

// Host names may carry the DNS domain; the directory side knows the machine
// by the first label only.
bool SystemGroupResolver::isThisMachine(const QString &domain) const
{
    if (m_machineName.isEmpty())
        return false;
    const QString shortName = m_machineName.section(QLatin1Char('.'), 0, 0);
    return domain.compare(m_machineName, Qt::CaseInsensitive) == 0 ||
           domain.compare(shortName, Qt::CaseInsensitive) == 0;
}

std::optional<gid_t> SystemGroupResolver::findGroup(const QString &domain, const QString &group) const
{
    const QString g = group.trimmed();
    const QString d = domain.trimmed();
    // Calling an empty std::function would throw, so a missing lookup counts as not found.
    if (g.isEmpty() || !m_lookup)
        return std::nullopt;
    if (d.isEmpty() || isThisMachine(d))
        return m_lookup(g);
    // For "staff" in "Corp" this tries "staff@Corp", then "CORP\staff"; only the second form
    // changes the domain's case.
    if (auto id = m_lookup(g + QLatin1Char('@') + d))
        return id;
    return m_lookup(d.toUpper() + QLatin1Char('\\') + g);
}

bool SystemGroupResolver::groupExists(const QString &domain, const QString &group)
{
    return findGroup(domain, group).has_value();
}

std::optional<bool> SystemGroupResolver::isMember(const QString &domain, const QString &group,
                                                  const QString &user)
{
    // The group is resolved first, so an unknown group gives nullopt even when the user name is
    // empty.
    const std::optional<gid_t> gid = findGroup(domain, group);
    if (!gid)
        return std::nullopt;
    const QString name = user.trimmed();
    if (name.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(name);
    const std::optional<gid_t> primary = primaryGroup(native);
    if (!primary)
        return false;
    for (const gid_t g : groupsOf(native, *primary)) {
        if (g == *gid)
            return true;
    }
    return false;
}

std::unique_ptr<GroupResolver> makeSystemGroupResolver()
{
    return std::make_unique<SystemGroupResolver>();
}
