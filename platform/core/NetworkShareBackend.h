#pragma once

#include <QString>

#include <memory>

// Connecting to and dropping a network share ("\\host\path") with a user's
// credentials. The answer carries the system's error code (Windows numbering,
// 0 for success) and its message, which callers show as they are.
struct NetworkShareResult
{
    bool ok = false;
    int errorCode = 0;
    QString systemMessage;
};

class NetworkShareBackend
{
public:
    virtual ~NetworkShareBackend() = default;

    virtual NetworkShareResult connect(const QString &remote, const QString &user,
                                       const QString &password) = 0;
    virtual NetworkShareResult disconnect(const QString &remote, bool force) = 0;
};

// There is no facility to map a share from inside the program here: the
// backend answers "not available" (ERROR_NO_NETWORK, 1222) and callers take
// their ordinary no-share road. Shares are mounted by the system instead.
std::unique_ptr<NetworkShareBackend> makeNetworkShareBackend();
