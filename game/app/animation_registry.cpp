/*
 * Keeps the data names in order of registration and builds a file path from a name on request.
 * addData and getFilePath both go through isRegistered, a linear search, which keeps the list free
 * of duplicates and gives paths to registered names alone.
 */
#include "game/app/animation_registry.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/base/service_registry.hpp"

namespace {}  // namespace

AnimationRegistry* AnimationRegistry::getInstance()
{
    return &engine::ServiceRegistry::get<AnimationRegistry>();
}

bool AnimationRegistry::addData(const std::string& phoneFileName)
{
    const size_t extension = std::strlen(kPhoneExtension);
    // The size test comes first because the subtraction after it would wrap for a shorter name.
    if (phoneFileName.size() <= extension ||
        phoneFileName.compare(phoneFileName.size() - extension, extension, kPhoneExtension) != 0) {
        return false;
    }
    const std::string name = phoneFileName.substr(0, phoneFileName.size() - extension);
    if (!isRegistered(name)) {
        m_names.push_back(name);
    }
    return true;
}

bool AnimationRegistry::isRegistered(const std::string& dataName) const
{
    return std::find(m_names.begin(), m_names.end(), dataName) != m_names.end();
}

std::optional<std::string> AnimationRegistry::getFilePath(const std::string& dataName) const
{
    if (!isRegistered(dataName)) {
        return std::nullopt;
    }
    return std::string(kFolder) + dataName + kFileExtension;
}
