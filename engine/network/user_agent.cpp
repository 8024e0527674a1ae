/*
 * Holds one process-wide string behind a mutex. Readers get a copy made under the lock, so a later
 * set cannot change it under them.
 */
#include "engine/network/user_agent.hpp"

#include <mutex>

namespace engine {
namespace {

std::mutex& agentMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& agentText()
{
    static std::string agent = "engine";
    return agent;
}

}  // namespace

std::string userAgent()
{
    std::lock_guard lock(agentMutex());
    return agentText();
}

void setUserAgent(const std::string& agent)
{
    std::lock_guard lock(agentMutex());
    agentText() = agent;
}

}  // namespace engine
