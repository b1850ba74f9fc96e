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

    const QString &HostName() const { return m_hostName; }
    const QString &NetworkPath() const { return m_networkPath; }
    const QString &FullPath() const { return m_uri; }
    bool Active() const { return m_connected; }
    const QString &LastError() const { return m_lastError; }
    bool Failed() const { return m_failed; }

    // The prefix of a failure message for a system error code.
    static QString errorCodeText(int errorCode);

    // System answer while files on the share are still open.
    static constexpr int kErrorOpenFiles = 2401;
    static constexpr int kDisconnectAttempts = 100;

private:
    void clearConnection();

    std::unique_ptr<NetworkShareBackend> m_backend;
    QString m_hostName;
    QString m_networkPath;
    QString m_user;
    QString m_password;
    bool m_connected = false;
    QString m_lastError;
    bool m_failed = false;
    QString m_uri; // the remote name handed to the system
};
