// stagegen: lays out every stage recipe as a map of the editor, with the tilesets the maps name.
//
//   stagegen OUT_DIR RECIPE_DIR
//
// Reads RECIPE_DIR/*.recipe and writes OUT_DIR/stages/<name>.tmx for each, and the five
// tilesets of every stage (OUT_DIR/stages/stage<s>_<set>.tsx; their pictures come from the
// content generator). Every fault of every recipe is listed before it gives up, writing nothing.
// Files a previous run wrote that this run no longer makes are removed, using the list the run
// keeps in OUT_DIR/.stagegen-files. The same recipes always give the same bytes.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/content/stage_tiles.hpp"
#include "tools/stagegen/recipe.hpp"
#include "tools/stagegen/stage_layout.hpp"
#include "tools/stagegen/tmx_writer.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* manifestName = ".stagegen-files";
constexpr const char* mapsFolder = "stages";

struct Output {
    std::string name;  // relative to OUT_DIR
    std::string text;
};

std::vector<fs::path> recipesIn(const fs::path& dir)
{
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".recipe") {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> readManifest(const fs::path& path)
{
    std::vector<std::string> names;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            names.push_back(line);
        }
    }
    return names;
}

// How the map names its recipe: the recipe folder's last two parts, so that the bytes do not
// depend on where the source tree lies ("assets/stages/stage_1_1.recipe").
std::string recipeLabel(const fs::path& dir, const fs::path& recipe)
{
    const fs::path canonical = fs::weakly_canonical(dir);
    return (canonical.parent_path().filename() / canonical.filename() / recipe.filename())
        .generic_string();
}

bool writeAll(const fs::path& outDir, const std::vector<Output>& outputs)
{
    for (const Output& o : outputs) {
        const fs::path path = outDir / o.name;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << o.text;
        if (!file.flush()) {
            std::fprintf(stderr, "stagegen: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

void replaceManifest(const fs::path& outDir, const std::vector<Output>& outputs)
{
    const fs::path manifest = outDir / manifestName;
    std::set<std::string> now;
    for (const Output& o : outputs) {
        now.insert(o.name);
    }
    std::error_code ec;
    for (const std::string& old : readManifest(manifest)) {
        if (!now.count(old) && old.find("..") == std::string::npos) {
            fs::remove(outDir / old, ec);
        }
    }
    std::ofstream list(manifest, std::ios::trunc);
    for (const std::string& name : now) {
        list << name << '\n';
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: stagegen OUT_DIR RECIPE_DIR\n");
        return 2;
    }
    const fs::path outDir = argv[1];
    const fs::path recipeDir = argv[2];
    const std::vector<fs::path> recipes = recipesIn(recipeDir);
    if (recipes.empty()) {
        std::fprintf(stderr, "stagegen: no .recipe files in %s\n", recipeDir.c_str());
        return 1;
    }

    std::vector<std::string> errors;
    std::vector<Output> outputs;
    for (const fs::path& path : recipes) {
        const std::string name = path.stem().string();
        const auto recipe = stagegen::parseRecipe(readAll(path), name, errors);
        if (!recipe) {
            continue;
        }
        const auto layout = stagegen::layOutStage(*recipe, errors);
        if (layout) {
            outputs.push_back({std::string(mapsFolder) + "/" + name + ".tmx",
                               stagegen::writeMapFile(*layout, recipeLabel(recipeDir, path))});
        }
    }
    for (int stage = 1; stage <= stagetiles::stageCount; ++stage) {
        for (const stagetiles::TilesetDef& set : stagetiles::tilesets) {
            outputs.push_back(
                {std::string(mapsFolder) + "/" + stagetiles::tilesetFile(stage, set, "tsx"),
                 stagegen::writeTilesetFile(stage, set)});
        }
    }
    if (!errors.empty()) {
        for (const std::string& e : errors) {
            std::fprintf(stderr, "%s\n", e.c_str());
        }
        return 1;
    }
    if (!writeAll(outDir, outputs)) {
        return 1;
    }
    replaceManifest(outDir, outputs);
    return 0;
}
