#pragma once

#include <optional>
#include <string>
#include <vector>

// The character animation files registered with the game's animation player, by data name.
//
// Files are named as the phone build names them ("heart_anime.ssbp"); on this machine each
// stands for our own animation file "animations/<data name>.json", which the player loads when
// it first plays the data. Registering only records the name and the file: nothing is read, so
// start-up does not depend on the animations being present.
//
// One process-wide instance; main thread only.
class AnimationRegistry {
public:
    static constexpr const char* kPhoneExtension = ".ssbp";
    static constexpr const char* kFolder = "animations/";
    static constexpr const char* kFileExtension = ".json";

    static AnimationRegistry* getInstance();

    // Registers "<data name>.ssbp" under its data name; false (nothing registered) for a name
    // without that extension or with nothing before it. Registering a name again keeps its
    // first place in the order.
    bool addData(const std::string& phoneFileName);
    bool isRegistered(const std::string& dataName) const;
    // "animations/<data name>.json" for a registered name.
    std::optional<std::string> getFilePath(const std::string& dataName) const;
    // In order of registration.
    const std::vector<std::string>& getDataNames() const { return m_names; }

private:
    std::vector<std::string> m_names;
};
