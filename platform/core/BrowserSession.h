#pragma once

#include <QString>

// Programs of the family can run inside a browser session on other
// platforms. There is no such facility here: the session is never active and
// callers take their ordinary road.
namespace BrowserSession {

inline bool isActive()
{
    return false;
}
inline QString userName()
{
    return {};
}
inline QString sessionDir()
{
    return {};
}
// Sending a file to the browser is not available; answers false.
inline bool sendFile(const QString &)
{
    return false;
}

} // namespace BrowserSession
