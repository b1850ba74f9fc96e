/*
 * Fills the description's fields from an INI file with one section each for the local install, the
 * network install and the update itself.
 */
#include "UpdateDescription.h"

#include "IniFile.h"

void UpdateDescription::read(const QString &path)
{
    IniFile ini(path);
    // Without the file every field keeps its present value, so an object read twice may still hold
    // the earlier data.
    if (!ini.exists())
        return;
    ini.setMaxBytes(1024 * 1024);
    const QString local = QStringLiteral("LocalInstall");
    const QString network = QStringLiteral("NetworkInstall");
    const QString update = QStringLiteral("KsUpdate");
    localInstallSize = ini.readInteger(local, QStringLiteral("Size"), 0);
    localInstallUrl = ini.readString(local, QStringLiteral("Install"));
    networkInstallSize = ini.readInteger(network, QStringLiteral("Size"), 0);
    networkInstallUrl = ini.readString(network, QStringLiteral("Install"));
    latestVersion = ini.readString(update, QStringLiteral("Version"));
    readMeUrl = ini.readString(update, QStringLiteral("ReadMe"));
}
