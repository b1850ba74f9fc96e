#pragma once

#include <QString>
#include <QUrl>

// What the updater has built in: the update service endpoints, the web page
// users are sent to, and where the publisher's key lies. The endpoints can be
// overridden per installation by KsSoftwareUpdt.ini in the program folder.
struct UpdaterSettings
{
    static constexpr char kSoapPath[] = "/OrrinServer.dll/soap/ISOAPdmMain";
    static constexpr char kOverrideFileName[] = "KsSoftwareUpdt.ini";
    static constexpr char kProgramFileName[] = "myKornstat";
    static constexpr char kPublicKeyFileName[] = "zeph-release-key.pem";
    static constexpr char kSoftwareName[] = "myKornstat";

    QUrl productionEndpoint;
    QUrl testEndpoint;
    QString updatePageUrl;
    // The publisher's public key (PEM); a file so the key can be rotated
    // without a new updater.
    QString publicKeyPath;
    // Empty: the private per-user folder (see DownloadFolder).
    QString downloadFolder;
    int soapTimeoutMs = 30000;
    int downloadTimeoutMs = 60000;

    // The built-in values; the key is looked for in the updater's own folder.
    static UpdaterSettings defaults();
};
