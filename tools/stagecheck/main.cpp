// stagecheck: checks stage maps against what a run needs of them.
//
//   stagecheck [--content DIR] [--stage N] FILE...
//
// Prints each problem on a line, naming the file, layer, tile and property; exits with 1 when
// there is any, 2 when it was called wrongly. The frames tiles name are looked up in the
// sheets under DIR (by default the folder above the first map's, where the build puts both);
// a map named stage_S_U.tmx is checked against stage S's sheet, any other against every
// stage's, or against stage N's with --stage.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/stagecheck/stage_check.hpp"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: stagecheck [--content DIR] [--stage N] FILE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::optional<std::filesystem::path> content;
    std::optional<int> stage;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc) {
            content = argv[++i];
        } else if (std::strcmp(argv[i], "--stage") == 0 && i + 1 < argc) {
            stage = std::atoi(argv[++i]);
            if (*stage < 1) {
                return usage();
            }
        } else if (argv[i][0] == '-') {
            return usage();
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (files.empty()) {
        return usage();
    }
    if (!content) {
        content = std::filesystem::absolute(files.front()).parent_path().parent_path();
    }
    const stagecheck::FrameIndex frames = stagecheck::FrameIndex::fromContent(*content);
    int problems = 0;
    for (const auto& file : files) {
        const auto found = stagecheck::checkFile(
            file, stage ? stage : stagecheck::stageOfFile(file.string()), frames);
        for (const stagecheck::Problem& p : found) {
            std::printf("%s\n", p.text().c_str());
        }
        problems += int(found.size());
    }
    if (problems > 0) {
        std::fprintf(stderr, "stagecheck: %d problem%s\n", problems, problems == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
