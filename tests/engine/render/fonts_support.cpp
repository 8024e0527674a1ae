/*
 * Registers the default font environment with GoogleTest during static initialisation.
 */
#include "tests/support/test_fonts.hpp"

namespace {

const auto* const kFonts = ::testing::AddGlobalTestEnvironment(new test_support::DefaultFont);

}  // namespace
