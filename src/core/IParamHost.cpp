/*
 * Returns the installed parameter host, else a built-in one that reads the process's shutting-down
 * flag.
 */
#include "core/IParamHost.h"

#include "core/ProcessState.h"

#include <atomic>

namespace
{
/** The host of the plain framework: the process flag. */
class DefaultParamHost final : public IParamHost
{
public:
    bool IsShuttingDown() const override { return ::IsShuttingDown(); }
};

DefaultParamHost defaultHost;
std::atomic<IParamHost*> installedHost{nullptr};
} // namespace

void SetParamHost(IParamHost* host)
{
    // Release pairs with GetParamHost's acquire, so a thread that sees the pointer also sees the
    // host as it was built.
    installedHost.store(host, std::memory_order_release);
}

IParamHost& GetParamHost()
{
    IParamHost* host = installedHost.load(std::memory_order_acquire);
    return host != nullptr ? *host : defaultHost;
}
