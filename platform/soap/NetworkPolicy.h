#pragma once

#include <QNetworkRequest>

// The rules every request of our programs follows: TLS 1.2 or later with the
// peer verified (TLS errors are never ignored), redirects only to addresses at
// least as safe, and a transfer that ends when nothing moves for a while.
namespace NetworkPolicy {

inline constexpr int kDefaultTransferTimeoutMs = 30000;
inline constexpr int kMaxRedirects = 5;

void apply(QNetworkRequest &request, int transferTimeoutMs = kDefaultTransferTimeoutMs);

// http and https only: addresses that come from a server or a file are refused
// otherwise (Qt would read file: and data: addresses, too).
bool isAllowedScheme(const QUrl &url);

} // namespace NetworkPolicy
