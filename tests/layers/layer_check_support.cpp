/*
 * Checks the layering of the source tree by working on plain text. Path prefixes decide which
 * include is forbidden, CMake text is turned into modules with their folders and links, a
 * depth-first search looks for a cycle in a graph of names, and source folders are scanned for
 * quoted includes. The four parts share no state and don't call one another: the caller feeds
 * scanned includes to the prefix rules and builds the graphs itself. Paths must use forward
 * slashes and start at the top of the tree, or no prefix matches.
 */
#include "tests/layers/layer_check_support.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace layer_check {
namespace fs = std::filesystem;

namespace {

bool startsWith(const std::string& text, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // text is never looked at.
    return text.rfind(prefix, 0) == 0;
}

bool isEntry(const std::string& file)
{
    return file == "game/main.cpp" || startsWith(file, "game/desktop/");
}

}  // namespace

// The first matching rule gives the reason, so a host/bridge/ file that includes game/ gets the
// host's reason and not the bridge's.
std::optional<std::string> forbiddenBecause(const std::string& file, const std::string& target)
{
    if (startsWith(file, "engine/") &&
        (startsWith(target, "host/") || startsWith(target, "game/"))) {
        return "the engine knows neither the host nor the game";
    }
    if (startsWith(file, "host/") && startsWith(target, "game/")) {
        return "the host never knows the game";
    }
    if (startsWith(file, "host/bridge/") && startsWith(target, "host/desktop/")) {
        return "the bridge knows no particular host";
    }
    if (startsWith(file, "game/") && !isEntry(file) &&
        (startsWith(target, "host/desktop/") || startsWith(target, "game/desktop/"))) {
        return "only the program's entry (game/main.cpp, game/desktop/) knows the desktop hosts";
    }
    return std::nullopt;
}

std::map<std::string, Module> parseModules(const std::string& cmakeText)
{
    // Comments out first: they may hold parentheses and module-like words.
    const std::string text = std::regex_replace(cmakeText, std::regex("#[^\n]*"), "");
    std::map<std::string, Module> modules;
    // The second group ends at the first closing parenthesis, so the arguments can't hold
    // parentheses of their own.
    const std::regex call(R"(\b(plimbo_module|plimbo_game_module)\s*\(([^)]*)\))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
         it != std::sregex_iterator(); ++it) {
        std::istringstream words((*it)[2].str());
        std::string name;
        if (!(words >> name) || name.find('$') != std::string::npos) {
            continue;  // the call inside a helper function, with names still to be filled in
        }
        Module module;
        std::vector<std::string>* list = nullptr;
        // DIRS and DEPS only switch the list that later words go to; words before the first of
        // them are dropped.
        for (std::string word; words >> word;) {
            if (word == "DIRS") {
                list = &module.dirs;
            } else if (word == "DEPS") {
                list = &module.deps;
            } else if (list) {
                list->push_back(word);
            }
        }
        if ((*it)[1] == "plimbo_game_module") {
            // The module's own folder goes in front of any listed ones: "save" becomes game_save
            // with game/save as its first folder.
            module.dirs.insert(module.dirs.begin(), "game/" + name);
            name = "game_" + name;
        }
        // A name declared twice keeps only its last declaration.
        modules[name] = module;
    }
    return modules;
}

std::vector<std::string> findCycle(const std::map<std::string, std::set<std::string>>& graph)
{
    std::map<std::string, int> state;  // 1: on the current path, 2: done
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    std::function<bool(const std::string&)> visit = [&](const std::string& node) {
        state[node] = 1;
        path.push_back(node);
        // A name that is only pointed at has no entry of its own and counts as a node without
        // edges.
        if (auto found = graph.find(node); found != graph.end()) {
            for (const std::string& next : found->second) {
                if (state[next] == 1) {
                    // The path may begin before the cycle does. With a -> b -> c -> b the path is
                    // a, b, c; it is cut from b and closed with b, giving b, c, b.
                    cycle.assign(std::find(path.begin(), path.end(), next), path.end());
                    cycle.push_back(next);
                    return true;
                }
                if (state[next] == 0 && visit(next)) {
                    return true;
                }
            }
        }
        path.pop_back();
        // Everything below this node has been followed without meeting a cycle, so a second way
        // into it, as in a diamond, needs no new visit.
        state[node] = 2;
        return false;
    };
    for (const auto& [node, edges] : graph) {
        if (state[node] == 0 && visit(node)) {
            return cycle;
        }
    }
    return {};
}

std::vector<Include> scanIncludes(const std::string& root, const std::string& dir)
{
    std::vector<Include> found;
    const fs::path top(root);
    const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::error_code error;
    // With the error code passed in, a folder that can't be opened gives an empty list and a
    // failed step ends the scan early, neither with an exception.
    for (auto it = fs::recursive_directory_iterator(top / dir, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        if (!it->is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".hpp")) {
            continue;
        }
        const std::string file = path.lexically_relative(top).generic_string();
        std::ifstream in(path);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            std::smatch match;
            if (!std::regex_search(line, match, quoted)) {
                continue;
            }
            std::string target = match[1].str();
            // The top of the tree wins over the including file's folder. A target found in neither
            // place, such as an outside library's header, is kept as written.
            if (!fs::exists(top / target)) {
                const fs::path beside = (path.parent_path() / target).lexically_normal();
                if (fs::exists(beside)) {
                    target = beside.lexically_relative(top).generic_string();
                }
            }
            found.push_back({file, number, target});
        }
    }
    return found;
}

}  // namespace layer_check
