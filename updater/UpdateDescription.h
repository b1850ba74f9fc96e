#pragma once

#include <QString>

// The update description ZephSoftwareUpdateInfo.ini that an available update
// brings: where the installers and the release notes are.
struct UpdateDescription
{
    int localInstallSize = 0;   // [LocalInstall] Size
    QString localInstallUrl;    // [LocalInstall] Install
    int networkInstallSize = 0; // [NetworkInstall] Size
    QString networkInstallUrl;  // [NetworkInstall] Install
    QString latestVersion;      // [KsUpdate] Version
    QString readMeUrl;          // [KsUpdate] ReadMe

    // Reads every field with its default; a missing file changes nothing.
    void read(const QString &path);
    void reset() { *this = UpdateDescription(); }
};
