/*
 * Holds at most one share connection at a time and delegates the system calls to a backend.
 * Connect drops an existing connection, builds the remote name and stores host, user and password
 * only after the backend has succeeded. Disconnect retries while files are open and then resets
 * all of that through clearConnection. m_connected decides whether there is anything to disconnect
 * and whether GetRelativePath adds a prefix.
 */
#include "ZephNetworkPath.h"

#include "Clock.h"
#include "SecretText.h"

#include <chrono>

TZephNetworkPath::TZephNetworkPath(std::unique_ptr<NetworkShareBackend> backend)
    : m_backend(std::move(backend))
{
    // A null backend passed by the caller is replaced by the default one, so the other methods use
    // m_backend without a check.
    if (!m_backend)
        m_backend = makeNetworkShareBackend();
}

TZephNetworkPath::~TZephNetworkPath()
{
    // This can go through the retries in Disconnect, so destroying a connected object may take
    // some time.
    if (m_connected)
        Disconnect(true);
    SecretText::wipe(m_password);
}

QString TZephNetworkPath::errorCodeText(int errorCode)
{
    switch (errorCode) {
    case 5: return QStringLiteral("Access_denied:");
    case 53: return QStringLiteral("The network path was not found");
    case 66: return QStringLiteral("Bad device type:");
    case 67: return QStringLiteral("Bad network Name:");
    case 85: return QStringLiteral("Already assigned:");
    case 86: return QStringLiteral("Invalid password:");
    case 170: return QStringLiteral("Busy:");
    case 1200: return QStringLiteral("Bad device:");
    case 1202: return QStringLiteral("Device_already_remembered:");
    case 1203: return QStringLiteral("No_Net_or_bad_path:");
    case 1204: return QStringLiteral("Bad provider:");
    case 1205: return QStringLiteral("Cannot_open_profile:");
    case 1206: return QStringLiteral("Bad profile:");
    case 1208: return QStringLiteral("Extended error:");
    case 1222: return QStringLiteral("No_Network:");
    case 1223: return QStringLiteral("Canceled:");
    // A code without a text appears as its number, so 2401 gives "2401".
    default: return QString::number(errorCode);
    }
}

bool TZephNetworkPath::Connect(QString aHostName, QString aNetworkPath, const QString &aUsername,
                               const QString &aPassword)
{
    m_lastError.clear();
    m_failed = false;
    aHostName = aHostName.trimmed();
    aNetworkPath = aNetworkPath.trimmed();

    // Tested before the old connection is dropped: a blank host name sets the error but leaves an
    // existing connection in place.
    if (aHostName.isEmpty()) {
        m_lastError = QStringLiteral("Failed to connect, invalid hostname error");
        m_failed = true;
        return false;
    }
    // Has to precede the new m_uri, because Disconnect needs the old name and clears it
    // afterwards. If the new attempt then fails, the object is left unconnected.
    if (m_connected)
        Disconnect(true);

    // Host "srv" with path "data" gives \\srv\data; without a path it is \\srv alone.
    m_uri = aNetworkPath.isEmpty() ? QStringLiteral("\\\\") + aHostName
                                   : QStringLiteral("\\\\%1\\%2").arg(aHostName, aNetworkPath);

    const NetworkShareResult result = m_backend->connect(m_uri, aUsername, aPassword);

    if (result.ok) {
        m_connected = true;
        m_hostName = aHostName;
        m_user = aUsername;
        SecretText::wipe(m_password);
        m_password = SecretText::ownCopy(aPassword);
        m_networkPath = aNetworkPath;
        return true;
    }

    // The system's own text comes from outside; should it ever echo the
    // credentials, they must not reach a message box or a crash report.
    QString systemMessage = result.systemMessage;
    // The test for empty matters: QString::replace with an empty search text would insert the mask
    // around every character.
    if (!aPassword.isEmpty())
        systemMessage.replace(aPassword, SecretText::masked(aPassword));
    // All three texts go into a single arg() call, so a "%2" inside one of them is not taken for a
    // placeholder.
    m_lastError = QStringLiteral("Failed to connect to [%1] Msg=[%2], SystemMsg=[%3]")
                      .arg(m_uri, errorCodeText(result.errorCode), systemMessage)
                      .trimmed();
    m_failed = true;
    m_uri.clear();
    return false;
}

void TZephNetworkPath::Disconnect(bool aForce)
{
    if (!m_connected)
        return;
    NetworkShareResult result = m_backend->disconnect(m_uri, aForce);
    // Files on the share that are still open make the system refuse; give
    // them about ten seconds to close.
    for (int attempt = 1; attempt < kDisconnectAttempts && !result.ok && result.errorCode == kErrorOpenFiles;
         ++attempt) {
        Clock::current().sleep(std::chrono::milliseconds(100));
        result = m_backend->disconnect(m_uri, aForce);
    }
    // Runs whatever the last answer was, so Active() is false afterwards. It must follow the loop,
    // which still needs m_uri.
    clearConnection();
}

void TZephNetworkPath::clearConnection()
{
    m_connected = false;
    m_hostName.clear();
    m_networkPath.clear();
    m_user.clear();
    SecretText::wipe(m_password);
    m_uri.clear();
}

QString TZephNetworkPath::GetRelativePath(const QString &aFilename) const
{
    return m_connected ? m_uri + aFilename : aFilename;
}
