/*
 * Tests the layer rules twice over: first the helpers on small made-up inputs, then the real tree
 * under PLIMBO_SOURCE_DIR. The tree tests scan engine, host and game, compare each include with
 * the prefix rules, and map files to modules through the folders named in the CMake files.
 * Includes and links then become two separate graphs between modules, each searched for a cycle.
 * Because an empty scan or an unread build file would let the loops pass with nothing checked,
 * both tree tests also assert that they found something.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/layers/layer_check_support.hpp"

namespace {

using namespace layer_check;

std::string readSource(const std::string& relative)
{
    // A file that can't be opened gives an empty text and no failure here; the caller notices by
    // the modules it lacks.
    std::ifstream in(std::string(PLIMBO_SOURCE_DIR) + "/" + relative);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every target a module reaches through its DEPS, itself excluded.
std::set<std::string> reachable(const std::map<std::string, Module>& modules,
                                const std::string& from)
{
    std::set<std::string> seen;
    std::vector<std::string> todo = {from};
    while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        const auto it = modules.find(name);
        // Outside libraries have no entry in the map. They count as reached but lead no further.
        if (it == modules.end()) {
            continue;
        }
        for (const std::string& dep : it->second.deps) {
            // Only a name seen for the first time is queued, which also ends the walk when the
            // links form a cycle.
            if (seen.insert(dep).second) {
                todo.push_back(dep);
            }
        }
    }
    return seen;
}

TEST(IncludeBoundary, WhoMayIncludeWhom)
{
    const struct {
        const char* file;
        const char* target;
        bool allowed;
    } cases[] = {
        {"engine/render/sprite.cpp", "engine/base/ref.hpp", true},
        {"engine/render/sprite.cpp", "host/bridge/host_bridge.hpp", false},
        {"engine/app/application.cpp", "game/app/app_delegate.hpp", false},
        {"host/desktop/desktop_hosts.cpp", "engine/ui/button.hpp", true},
        {"host/desktop/desktop_hosts.cpp", "host/bridge/host_bridge.hpp", true},
        {"host/desktop/desktop_hosts.cpp", "game/platform/app_settings.hpp", false},
        {"host/bridge/host_bridge.cpp", "host/desktop/desktop_hosts.hpp", false},
        {"game/platform/lobi.cpp", "host/bridge/host_bridge.hpp", true},
        {"game/platform/lobi.cpp", "host/desktop/desktop_hosts.hpp", false},
        {"game/app/app_delegate.cpp", "game/desktop/desktop_platform.hpp", false},
        {"game/main.cpp", "game/desktop/desktop_platform.hpp", true},
        {"game/desktop/desktop_platform.cpp", "host/desktop/desktop_hosts.hpp", true},
        // A folder whose name only starts like the entry's is not the entry.
        {"game/desktopish/x.cpp", "host/desktop/desktop_hosts.hpp", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!forbiddenBecause(c.file, c.target).has_value(), c.allowed)
            << c.file << " -> " << c.target;
    }
}

TEST(IncludeBoundary, NoFileOfTheTreeIncludesAcrossAForbiddenBoundary)
{
    size_t scanned = 0;
    // Only these three folders are held to the rules; files elsewhere, such as the tests, are not
    // scanned.
    for (const char* dir : {"engine", "host", "game"}) {
        for (const Include& include : scanIncludes(PLIMBO_SOURCE_DIR, dir)) {
            ++scanned;
            const auto why = forbiddenBecause(include.file, include.target);
            EXPECT_FALSE(why) << include.file << ":" << include.line << " includes "
                              << include.target << ": " << why.value_or("");
        }
    }
    EXPECT_GT(scanned, 100u);  // the scan saw the tree, not an empty folder
}

TEST(ModuleGraph, ModulesAreReadFromTheBuildFiles)
{
    // The text holds the awkward cases: a commented-out call, a call over several lines with a
    // comment inside, an outside library among the links, and a helper function whose inner call
    // still has ${name} in it. Only engine_a, engine_b and game_save may come out.
    const auto modules = parseModules(R"(
# plimbo_module(commented DIRS nowhere)
plimbo_module(engine_a DIRS engine/a engine/b DEPS engine_base PkgConfig::SDL2)
plimbo_module(engine_b
  DIRS engine/c  # the second line
  DEPS engine_a)
function(plimbo_game_module name)
  plimbo_module(game_${name} DIRS game/${name} ${ARGN})
endfunction()
plimbo_game_module(save DEPS engine_a)
)");
    // This has to stop the test on failure, since at() below throws for a missing module.
    ASSERT_EQ(modules.size(), 3u);
    EXPECT_EQ(modules.at("engine_a").dirs, (std::vector<std::string>{"engine/a", "engine/b"}));
    EXPECT_EQ(modules.at("engine_a").deps,
              (std::vector<std::string>{"engine_base", "PkgConfig::SDL2"}));
    EXPECT_EQ(modules.at("engine_b").dirs, std::vector<std::string>{"engine/c"});
    EXPECT_EQ(modules.at("game_save").dirs, std::vector<std::string>{"game/save"});
    EXPECT_EQ(modules.at("game_save").deps, std::vector<std::string>{"engine_a"});
}

TEST(ModuleGraph, CyclesAreFound)
{
    using Graph = std::map<std::string, std::set<std::string>>;
    // The expected cycles are exact because the graph is sorted: the search starts at the smallest
    // name and follows edges in order. In the fourth case it starts at a, yet a is not in the
    // result, as it only leads to the cycle.
    const struct {
        Graph graph;
        std::vector<std::string> cycle;
    } cases[] = {
        {{{"a", {"b"}}, {"b", {"c"}}}, {}},
        {{{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}, {}},  // a diamond is no cycle
        {{{"a", {"b"}}, {"b", {"a"}}}, {"a", "b", "a"}},
        {{{"a", {"b"}}, {"b", {"c"}}, {"c", {"b"}}}, {"b", "c", "b"}},
        {{{"a", {"a"}}}, {"a", "a"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findCycle(c.graph), c.cycle);
    }
}

// Each module links (directly or through what it links) every module whose files it includes,
// and neither the includes nor the links between modules go round in a circle.
TEST(ModuleGraph, ModulesLinkWhatTheyIncludeAndFormNoCycle)
{
    std::map<std::string, Module> modules;
    for (const char* file :
         {"engine/CMakeLists.txt", "host/CMakeLists.txt", "game/CMakeLists.txt"}) {
        // All three files fill one map, so links can be followed across engine, host and game. A
        // name found in two files keeps the module from the later one.
        for (auto& [name, module] : parseModules(readSource(file))) {
            modules[name] = module;
        }
    }
    std::map<std::string, std::string> owner;  // folder -> module
    for (const auto& [name, module] : modules) {
        for (const std::string& dir : module.dirs) {
            // Folders are matched exactly, so a file in a subfolder belongs to a module only if
            // that subfolder is listed too. A folder listed by two modules goes to the one whose
            // name sorts last.
            owner[dir] = name;
        }
    }
    // One known folder from each build file shows that all three were read and parsed; without
    // them the checks below would have little or nothing to compare.
    ASSERT_TRUE(owner.count("engine/core") && owner.count("host/bridge") &&
                owner.count("game/app"));

    // "engine/core/x.hpp" gives "engine/core", and a bare file name gives an empty folder.
    const auto folderOf = [](const std::string& path) {
        const auto slash = path.rfind('/');
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    };
    std::map<std::string, std::set<std::string>> includes;
    std::map<std::string, std::set<std::string>> links;
    for (const auto& [name, module] : modules) {
        links[name];
        for (const std::string& dep : module.deps) {
            // Links to outside libraries are left out, as this graph is only about the modules
            // declared here.
            if (modules.count(dep)) {
                links[name].insert(dep);
            }
        }
    }
    for (const char* dir : {"engine", "host", "game"}) {
        for (const Include& include : scanIncludes(PLIMBO_SOURCE_DIR, dir)) {
            const auto from = owner.find(folderOf(include.file));
            const auto to = owner.find(folderOf(include.target));
            // Skips includes where either file lies in no module's folder, such as an outside
            // header, and those that stay inside one module, which would otherwise show up as a
            // cycle of one.
            if (from == owner.end() || to == owner.end() || from->second == to->second) {
                continue;
            }
            includes[from->second].insert(to->second);
            // An indirect link is enough: if a links b and b links c, files of a may include those
            // of c.
            EXPECT_TRUE(reachable(modules, from->second).count(to->second))
                << from->second << " does not link " << to->second << ", which " << include.file
                << ":" << include.line << " includes";
        }
    }
    // Links follow the include rules: no module takes the whole engine, and only the program's
    // entry takes the desktop hosts.
    for (const auto& [name, module] : modules) {
        for (const std::string& dep : module.deps) {
            EXPECT_NE(dep, "engine") << name << " links the whole engine";
            if (modules.count(dep)) {
                // The rules look only at path prefixes, so a made-up file in each module's first
                // folder stands for the whole module; x.cpp and x.hpp need not exist. Both modules
                // must have at least one folder, because front() is undefined on an empty list.
                const auto why = forbiddenBecause(module.dirs.front() + "/x.cpp",
                                                  modules.at(dep).dirs.front() + "/x.hpp");
                EXPECT_FALSE(why) << name << " links " << dep << ": " << why.value_or("");
            }
        }
    }
    // The two graphs are searched apart because an include between modules may be covered by an
    // indirect link, so their edges can differ.
    EXPECT_EQ(findCycle(includes), std::vector<std::string>{}) << "between the modules' includes";
    EXPECT_EQ(findCycle(links), std::vector<std::string>{}) << "between the modules' links";
}

}  // namespace
