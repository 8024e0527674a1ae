/*
 * Offers a list of file names to one registry and reads back what it kept. A name is accepted when
 * text stands before an ending of exactly ".ssbp", and later lookups go by that text alone.
 */
#include "game/app/animation_registry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AnimationRegistry, RegistersPhoneFileNamesByDataName)
{
    AnimationRegistry registry;
    const struct {
        const char* file;
        bool accepted;
    } cases[] = {
        {"stageclear_anime.ssbp", true}, {"heart.ssbp", true}, {"heart.ssbp", true},
        {"prologue.json", false},        {".ssbp", false},     {"heart_anime.SSBP", false},
        {"heart_anime.ssbp", true},      {"ssbp", false},      {"", false},
    };
    // "heart.ssbp" is offered twice and accepted both times, so true means the name is well
    // formed, not that it is new.
    for (const auto& c : cases) {
        EXPECT_EQ(registry.addData(c.file), c.accepted) << c.file;
    }
    // In order of first registration, once each.
    const std::vector<std::string> names = {"stageclear_anime", "heart", "heart_anime"};
    EXPECT_EQ(registry.getDataNames(), names);
    EXPECT_EQ(registry.getFilePath("heart_anime"), "animations/heart_anime.json");
    EXPECT_TRUE(registry.isRegistered("heart"));
    EXPECT_FALSE(registry.isRegistered("heart.ssbp"));
    EXPECT_FALSE(registry.getFilePath("prologue"));
}

}  // namespace
