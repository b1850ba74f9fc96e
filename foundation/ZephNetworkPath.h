#pragma once

#include "NetworkShareBackend.h"

#include <QString>

#include <memory>

// Connects the process to a network share (host and share path, written as
// "\\host\path") with given credentials, turns names relative to the share
// into full paths and disconnects again, waiting while files on the share
// are still open. Failures never raise: Connect answers False and keeps the
// reason in LastError. The password is kept only while connected and is
// overwritten when it is dropped; it never appears in LastError.
class TZephNetworkPath
{
public:
    explicit TZephNetworkPath(std::unique_ptr<NetworkShareBackend> backend = makeNetworkShareBackend());
    ~TZephNetworkPath();
    TZephNetworkPath(const TZephNetworkPath &) = delete;
    TZephNetworkPath &operator=(const TZephNetworkPath &) = delete;

    bool Connect(QString aHostName, QString aNetworkPath, const QString &aUsername, const QString &aPassword);
    void Disconnect(bool aForce);
    // When connected, FullPath followed directly by aFilename (the caller
    // supplies the separator); otherwise aFilename unchanged.
    QString GetRelativePath(const QString &aFilename) const;

    const QString &HostName() const { return FHostName; }
    const QString &NetworkPath() const { return FNetworkPath; }
    const QString &FullPath() const { return FURI; }
    bool Active() const { return FConnected; }
    const QString &LastError() const { return FLastError; }
    bool Failed() const { return FFailed; }

    // The prefix of a failure message for a system error code.
    static QString ErrorCodeText(int errorCode);

    // System answer while files on the share are still open.
    static constexpr int ErrorOpenFiles = 2401;
    static constexpr int DisconnectAttempts = 100;

private:
    void clearConnection();

    std::unique_ptr<NetworkShareBackend> FBackend;
    QString FHostName;
    QString FNetworkPath;
    QString FUser;
    QString FPassword;
    bool FConnected = false;
    QString FLastError;
    bool FFailed = false;
    QString FURI; // the remote name handed to the system
};
