// The character tables of the runners: which animation data and part texture a character id
// takes, and which part of the data its texture replaces.
#include <cstdio>
#include <initializer_list>

#include "game/chara/player_base.hpp"

namespace {

bool isOneOf(int value, std::initializer_list<int> list)
{
    for (int item : list) {
        if (item == value) {
            return true;
        }
    }
    return false;
}

// The girls' ids from 3000 to 3999 have their own poses.
const char* girlPoseData(int charaId)
{
    // The groups share no id, so the order of these tests is free. A pose group need not match a
    // texture group: 3036 shares pose 3 with 3024 here, yet creationPartNameFor gives it
    // chara_3000_part.
    if (isOneOf(charaId, {3004, 3005})) {
        return "girl_anime_pose_1";
    }
    if (charaId == 3006) {
        return "girl_anime_pose_2";
    }
    if (charaId == 3007) {
        return "girl_anime_pose_6";
    }
    if (charaId == 3019) {
        return "girl_anime_pose_7";
    }
    if (isOneOf(charaId, {3024, 3025, 3036})) {
        return "girl_anime_pose_3";
    }
    if (isOneOf(charaId, {3026, 3027})) {
        return "girl_anime_pose_4";
    }
    if (charaId == 3030 || (charaId >= 3040 && charaId <= 3045)) {
        return "girl_anime_pose_5";
    }
    if (isOneOf(charaId, {3031, 3037})) {
        return "girl_anime_pose_matuko";
    }
    // Null sends ssbpFileNameFor on to its range test, so 3000 ends with chara_anime_normal_girl.
    return nullptr;
}

}  // namespace

std::string PlayerBase::ssbpFileNameFor(int charaId)
{
    if (charaId < 1000) {
        return isOneOf(charaId, {100, 301}) ? "chara_anime_stick_player"
                                            : "chara_anime_normal_player";
    }
    if (charaId == 1000) {
        return "chara_anime_normal_rival";
    }
    // This lookup has to come before the range test below, which also covers 3004 and would give
    // it the normal girl data.
    if (const char* pose = girlPoseData(charaId)) {
        return pose;
    }
    // Both ends count, so 4000 is still a girl here, while 1001 to 2000 fall through to the last
    // return.
    if (charaId >= 2001 && charaId <= 4000) {
        return "chara_anime_normal_girl";
    }
    return "chara_anime_normal_other";
}

std::string PlayerBase::pngFileNameFor(int charaId)
{
    // The width pads to at least four digits: 7 gives chara_0007_part.png. Even an
    // eleven-character int needs only 27 bytes with the terminator.
    char name[32];
    std::snprintf(name, sizeof name, "chara_%04d_part.png", charaId);
    return name;
}

std::string PlayerBase::creationPartNameFor(int charaId)
{
    if (charaId < 3000 || charaId >= 4000) {
        return "chara_0001_part";
    }
    if (isOneOf(charaId, {3004, 3005})) {
        return "chara_3004_part";
    }
    if (charaId == 3006) {
        return "chara_3032_part";
    }
    // 3046 shares this part but not the pose of 3007; ssbpFileNameFor gives it
    // chara_anime_normal_girl.
    if (isOneOf(charaId, {3007, 3046})) {
        return "chara_3007_part";
    }
    if (isOneOf(charaId, {3019, 3047})) {
        return "chara_3019_part";
    }
    if (isOneOf(charaId, {3024, 3025})) {
        return "chara_3024_part";
    }
    if (isOneOf(charaId, {3026, 3027})) {
        return "chara_3026_part";
    }
    return "chara_3000_part";
}

std::string PlayerBase::changedPartNameFor(int charaId)
{
    return charaId >= 3000 && charaId < 4000 ? "chara_3000_part" : "chara_0001_part";
}
