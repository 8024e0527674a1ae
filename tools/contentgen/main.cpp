// contentgen: draws every picture, sheet and sound of the game into a content directory.
//
//   contentgen OUT_DIR [--group NAME]...   all groups, or only the named ones
//   contentgen --list                      the group names
//
// The same sources always give byte-identical files. Files a previous run wrote that this run
// no longer makes are removed, using the list the run keeps in OUT_DIR/.contentgen-files.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "tools/art/content_writer.hpp"
#include "tools/art/house_fonts.hpp"
#include "tools/content/content_groups.hpp"

namespace {

constexpr const char* manifestName = ".contentgen-files";

std::vector<std::string> readManifest(const std::filesystem::path& path)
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

int usage()
{
    std::fprintf(stderr, "usage: contentgen OUT_DIR [--group NAME]...\n       contentgen --list\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path outDir;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--list") == 0) {
            for (const content::ContentGroup& g : content::contentGroups()) {
                std::printf("%s\n", g.name);
            }
            return 0;
        }
        if (std::strcmp(argv[i], "--group") == 0 && i + 1 < argc) {
            only.insert(argv[++i]);
        } else if (argv[i][0] != '-' && outDir.empty()) {
            outDir = argv[i];
        } else {
            return usage();
        }
    }
    if (outDir.empty()) {
        return usage();
    }
    for (const std::string& name : only) {
        const auto groups = content::contentGroups();
        if (std::none_of(groups.begin(), groups.end(),
                         [&](const content::ContentGroup& g) { return name == g.name; })) {
            std::fprintf(stderr, "contentgen: no group named '%s'\n", name.c_str());
            return 2;
        }
    }

    std::string error;
    if (!art::HouseFonts::install(&error)) {
        std::fprintf(stderr, "contentgen: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "contentgen: cannot make %s: %s\n", outDir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    art::ContentWriter out(outDir);
    for (const content::ContentGroup& g : content::contentGroups()) {
        if (only.empty() || only.count(g.name)) {
            g.make(out);
        }
    }
    if (!out.ok()) {
        std::fprintf(stderr, "contentgen: %s\n", out.error().c_str());
        return 1;
    }

    // A full run owns the directory's generated files: drop what it no longer makes.
    if (only.empty()) {
        const std::filesystem::path manifest = outDir / manifestName;
        const std::set<std::string> now(out.written().begin(), out.written().end());
        for (const std::string& old : readManifest(manifest)) {
            if (!now.count(old) && old.find("..") == std::string::npos) {
                std::filesystem::remove(outDir / old, ec);
            }
        }
        std::ofstream list(manifest, std::ios::trunc);
        for (const std::string& name : now) {
            list << name << '\n';
        }
    }
    return 0;
}
