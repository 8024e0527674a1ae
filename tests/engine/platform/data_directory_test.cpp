/*
 * Checks how the data folder of an application is derived from XDG_DATA_HOME and HOME. A table
 * drives the test: for each row two scoped guards put both variables into the wanted state, the
 * function is called, and the guards restore the environment before the next row starts.
 */
#include "engine/platform/data_directory.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace {

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_saved = old;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable()
    {
        if (m_saved) {
            ::setenv(m_name, m_saved->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Kept as a bare pointer, so the name must outlive the object; the callers here pass literals.
    const char* m_name;
    // Empty means the variable was unset before, so the destructor removes it; one that was set to
    // an empty string is held as "" and comes back as such.
    std::optional<std::string> m_saved;
};

TEST(DefaultDataDirectory, FollowsTheXdgRuleThenHomeThenTheWorkingDirectory)
{
    const struct {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* expected;
    } cases[] = {
        {"/x/data", "/home/p", "/x/data/game/"},
        {"/x/data/", "/home/p", "/x/data/game/"},
        // A relative XDG_DATA_HOME is invalid and ignored, as is an empty one.
        {"x/data", "/home/p", "/home/p/.local/share/game/"},
        {"", "/home/p/", "/home/p/.local/share/game/"},
        {std::nullopt, "/home/p", "/home/p/.local/share/game/"},
        {std::nullopt, "", "./game-data/"},
        {std::nullopt, std::nullopt, "./game-data/"},
    };
    for (const auto& c : cases) {
        ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(engine::defaultDataDirectory("game"), c.expected)
            << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

}  // namespace
