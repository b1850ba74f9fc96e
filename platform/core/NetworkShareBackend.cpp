/*
 * Gives the same failed result with code 1222 for every connect and disconnect, whatever the
 * arguments. Both methods share one helper, so callers see an ordinary failure and need no
 * platform check of their own.
 */
#include "NetworkShareBackend.h"

namespace {

constexpr int kErrorNoNetwork = 1222; // ERROR_NO_NETWORK

class UnavailableNetworkShareBackend final : public NetworkShareBackend
{
public:
    NetworkShareResult connect(const QString &, const QString &, const QString &) override
    {
        return unavailable();
    }
    NetworkShareResult disconnect(const QString &, bool) override { return unavailable(); }

private:
    static NetworkShareResult unavailable()
    {
        return {false, kErrorNoNetwork,
                QStringLiteral("Network share connection is not supported on this platform")};
    }
};

} // namespace

std::unique_ptr<NetworkShareBackend> makeNetworkShareBackend()
{
    return std::make_unique<UnavailableNetworkShareBackend>();
}
