#include "ZephNetworkPath.h"

#include "Clock.h"
#include "SecretText.h"

#include <chrono>

TZephNetworkPath::TZephNetworkPath(std::unique_ptr<NetworkShareBackend> backend)
    : FBackend(std::move(backend))
{
    if (!FBackend)
        FBackend = makeNetworkShareBackend();
}

TZephNetworkPath::~TZephNetworkPath()
{
    if (FConnected)
        Disconnect(true);
    SecretText::wipe(FPassword);
}

QString TZephNetworkPath::ErrorCodeText(int errorCode)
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
    default: return QString::number(errorCode);
    }
}

bool TZephNetworkPath::Connect(QString aHostName, QString aNetworkPath, const QString &aUsername,
                               const QString &aPassword)
{
    FLastError.clear();
    FFailed = false;
    aHostName = aHostName.trimmed();
    aNetworkPath = aNetworkPath.trimmed();

    if (aHostName.isEmpty()) {
        FLastError = QStringLiteral("Failed to connect, invalid hostname error");
        FFailed = true;
        return false;
    }
    if (FConnected)
        Disconnect(true);

    FURI = aNetworkPath.isEmpty() ? QStringLiteral("\\\\") + aHostName
                                  : QStringLiteral("\\\\%1\\%2").arg(aHostName, aNetworkPath);

    const NetworkShareResult result = FBackend->connect(FURI, aUsername, aPassword);

    if (result.ok) {
        FConnected = true;
        FHostName = aHostName;
        FUser = aUsername;
        SecretText::wipe(FPassword);
        FPassword = SecretText::ownCopy(aPassword);
        FNetworkPath = aNetworkPath;
        return true;
    }

    // The system's own text comes from outside; should it ever echo the
    // credentials, they must not reach a message box or a crash report.
    QString systemMessage = result.systemMessage;
    if (!aPassword.isEmpty())
        systemMessage.replace(aPassword, SecretText::masked(aPassword));
    FLastError = QStringLiteral("Failed to connect to [%1] Msg=[%2], SystemMsg=[%3]")
                     .arg(FURI, ErrorCodeText(result.errorCode), systemMessage)
                     .trimmed();
    FFailed = true;
    FURI.clear();
    return false;
}

void TZephNetworkPath::Disconnect(bool aForce)
{
    if (!FConnected)
        return;
    NetworkShareResult result = FBackend->disconnect(FURI, aForce);
    // Files on the share that are still open make the system refuse; give
    // them about ten seconds to close.
    for (int attempt = 1; attempt < DisconnectAttempts && !result.ok && result.errorCode == ErrorOpenFiles;
         ++attempt) {
        Clock::current().sleep(std::chrono::milliseconds(100));
        result = FBackend->disconnect(FURI, aForce);
    }
    clearConnection();
}

void TZephNetworkPath::clearConnection()
{
    FConnected = false;
    FHostName.clear();
    FNetworkPath.clear();
    FUser.clear();
    SecretText::wipe(FPassword);
    FURI.clear();
}

QString TZephNetworkPath::GetRelativePath(const QString &aFilename) const
{
    return FConnected ? FURI + aFilename : aFilename;
}
