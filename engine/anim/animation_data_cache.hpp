#pragma once

#include <string>
#include <unordered_map>

#include "engine/anim/animation_data.hpp"
#include "engine/base/ref_ptr.hpp"

namespace engine {

// The process-wide store of animation data sets by name, which players take their data from.
// A name is given the way the game's files name it ("chara_anime_normal_player.ssbp") or bare;
// either is kept under the bare name ("chara_anime_normal_player") and read from
// animations/<bare name>.json through FileUtils' search paths.
class AnimationDataCache {
public:
    // A service of ServiceRegistry: tests reset it there.
    static AnimationDataCache* getInstance();

    // "chara.ssbp", "chara" and "animations/chara.json" all give "chara".
    static std::string dataName(const std::string& fileName);
    // "chara.ssbp" -> "animations/chara.json".
    static std::string resolvePath(const std::string& fileName);

    // Reads the file once; true when the data set is there afterwards. A missing file, or one
    // that the parser refuses, leaves nothing registered and logs one line with the file and
    // the reason.
    [[nodiscard]] bool registerData(const std::string& fileName);
    // Stores `data` under `name` (replacing what was there); for data read elsewhere and tests.
    void addData(const std::string& name, RefPtr<AnimationData> data);
    // Null when nothing is registered under that name (bare or with its extension).
    AnimationData* getData(const std::string& name) const;
    void removeData(const std::string& name);
    void removeAllData();
    // The reason the last registerData that failed gave ("" when none failed yet).
    const std::string& getLastError() const { return m_lastError; }

private:
    std::unordered_map<std::string, RefPtr<AnimationData>> m_data;
    std::string m_lastError;
};

}  // namespace engine
