#pragma once

#include <gtest/gtest.h>

#include "engine/render/label.hpp"

namespace test_support {

// The engine names no font of its own; tests draw text in the M+ 2 font of Debian's
// fonts-mplus, the game's default.
inline constexpr const char* kFontFile = "/usr/share/fonts/opentype/mplus/Mplus2-Bold.otf";

// Makes kFontFile the default font of labels and widgets for a whole test program:
//   const auto* const kFonts = ::testing::AddGlobalTestEnvironment(new test_support::DefaultFont);
class DefaultFont : public ::testing::Environment {
public:
    void SetUp() override { engine::Label::setDefaultFontFile(kFontFile); }
};

}  // namespace test_support
