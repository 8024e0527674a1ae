#include "game/app/animation_registry.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<AnimationRegistry>& instanceSlot()
{
    static std::unique_ptr<AnimationRegistry> instance;
    return instance;
}

}  // namespace

AnimationRegistry* AnimationRegistry::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<AnimationRegistry>();
    }
    return slot.get();
}

void AnimationRegistry::resetInstanceForTests()
{
    instanceSlot().reset();
}

bool AnimationRegistry::addData(const std::string& phoneFileName)
{
    const size_t extension = std::strlen(kPhoneExtension);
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
