#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the layer tests check over the source tree: who may include whom, and that the modules
// the build makes link what their files include, with no cycle between them.
namespace layer_check {

// One `#include "..."` of a source file; paths are relative to the top of the tree.
struct Include {
    std::string file;
    int line = 0;
    std::string target;
};

// Why `file` may not include `target`, or nothing when it may:
//   engine/ never includes host/ or game/; host/ never includes game/; host/bridge/ never
//   includes host/desktop/; in game/, only the program's entry (game/main.cpp and game/desktop/)
//   includes host/desktop/ or game/desktop/.
std::optional<std::string> forbiddenBecause(const std::string& file, const std::string& target);

// A library the build makes from the files directly in its folders.
struct Module {
    std::vector<std::string> dirs;  // "engine/core", ...
    std::vector<std::string> deps;  // the targets it links (modules and outside libraries)
};

// The modules declared in a CMake file's text through plimbo_module(NAME DIRS ... DEPS ...) and
// plimbo_game_module(name DEPS ...) (which makes game_<name> from game/<name>).
std::map<std::string, Module> parseModules(const std::string& cmakeText);

// A cycle in a graph of names, as the names along it (first repeated last); empty when none.
std::vector<std::string> findCycle(const std::map<std::string, std::set<std::string>>& graph);

// The quoted includes of every .cpp and .hpp file under `root`/`dir`, with targets resolved
// from the top of the tree or, failing that, from the including file's folder.
std::vector<Include> scanIncludes(const std::string& root, const std::string& dir);

}  // namespace layer_check
