#include <gtest/gtest.h>

#include "engine/app/app_config.hpp"
#include "game/app/app_delegate.hpp"

namespace {

// What the program's entry tells the engine (the default font above all), for every test of
// the game's screens.
class GameAppConfig : public ::testing::Environment {
public:
    void SetUp() override { engine::applyAppConfig(AppDelegate::appConfig()); }
};

const auto* const kConfig = ::testing::AddGlobalTestEnvironment(new GameAppConfig);

}  // namespace
