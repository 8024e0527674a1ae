// The fixed fuzz pass (run by ./test.sh under AddressSanitizer and UndefinedBehaviorSanitizer):
// every fuzz target of fuzz/ against its kept inputs, the seeds in fuzz/corpus/<target>/ and
// what libFuzzer found in fuzz/regressions/<target>/, then against seeded mutations of them
// made with the tokens of fuzz/<target>.dict. A broken promise aborts the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_registry.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(PLIMBO_SOURCE_DIR) / "fuzz";

// Inputs each target gets from mutations; the database target opens a file per input.
int mutationCount(const std::string& target)
{
    static const std::map<std::string, int> counts = {
        {"settings_database", 300},
        {"layout_builder", 1500},
    };
    const auto it = counts.find(target);
    return it == counts.end() ? 3000 : it->second;
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of a folder, sorted by name (none when it does not exist).
std::vector<fs::path> filesIn(const fs::path& dir)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The tokens of a libFuzzer dictionary: one "quoted" token a line, with \\, \" and \xNN.
std::vector<std::string> dictionaryTokens(const fs::path& path)
{
    std::vector<std::string> tokens;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t open = line.find('"');
        const size_t close = line.rfind('"');
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) {
            continue;
        }
        std::string token;
        for (size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) {
                if (line[i + 1] == 'x' && i + 3 < close) {
                    token += char(std::stoi(line.substr(i + 2, 2), nullptr, 16));
                    i += 3;
                } else {
                    token += line[++i];
                }
            } else {
                token += line[i];
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}

// A small generator of our own, so that a seed makes the same inputs everywhere.
class Mutator {
public:
    Mutator(uint64_t seed, std::vector<std::string> tokens)
        : m_state(seed), m_tokens(std::move(tokens))
    {}

    size_t below(size_t n)
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return n == 0 ? 0 : size_t(m_state % n);
    }

    // One edit of `input` half the time (so that many inputs still get past the first
    // checks), else up to eight: cuts, changed, inserted, removed or repeated bytes, and
    // tokens of the format put in.
    std::string mutate(std::string input, const std::string& other)
    {
        for (size_t edits = below(2) ? 1 : 1 + below(8); edits > 0; --edits) {
            const size_t at = below(input.size() + 1);
            switch (below(7)) {
                case 0:
                    input.resize(at);
                    break;
                case 1:
                    if (at < input.size()) {
                        input[at] = char(below(256));
                    }
                    break;
                case 2:
                    input.insert(at, 1, char(below(256)));
                    break;
                case 3:
                    input.erase(at, 1 + below(16));
                    break;
                case 4: {
                    const size_t length = below(std::min<size_t>(input.size() - at, 64) + 1);
                    const std::string piece = input.substr(at, length);
                    input.insert(below(input.size() + 1), piece);
                    break;
                }
                case 5:
                    if (!m_tokens.empty()) {
                        input.insert(at, m_tokens[below(m_tokens.size())]);
                    }
                    break;
                default: {
                    // The head of this input and the tail of another.
                    const size_t from = below(other.size() + 1);
                    input = input.substr(0, at) + other.substr(from);
                    break;
                }
            }
        }
        return input;
    }

private:
    uint64_t m_state;
    std::vector<std::string> m_tokens;
};

// FNV-1a, for a seed per target that every standard library computes alike.
uint64_t nameHash(const std::string& name)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : name) {
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const auto& t : plimbo_fuzz::registeredTargets()) {
        names.push_back(t.name);
    }
    return names;
}

class FuzzPass : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzPass, KeptInputsAndTheirMutationsKeepTheLoadersPromises)
{
    const std::string name = GetParam();
    plimbo_fuzz::Target target = nullptr;
    for (const auto& t : plimbo_fuzz::registeredTargets()) {
        if (t.name == name) {
            target = t.target;
        }
    }
    ASSERT_NE(target, nullptr);
    auto feed = [target](const std::string& input) {
        target(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    };

    std::vector<std::string> seeds;
    for (const fs::path& file : filesIn(kFuzzDir / "corpus" / name)) {
        seeds.push_back(readBytes(file));
    }
    ASSERT_FALSE(seeds.empty()) << "no seeds in fuzz/corpus/" << name;
    for (const std::string& seed : seeds) {
        feed(seed);
    }
    for (const fs::path& file : filesIn(kFuzzDir / "regressions" / name)) {
        SCOPED_TRACE(file.string());
        feed(readBytes(file));
    }
    feed("");
    Mutator mutator(nameHash(name) | 1, dictionaryTokens(kFuzzDir / (name + ".dict")));
    for (int i = 0; i < mutationCount(name); ++i) {
        const std::string& seed = seeds[size_t(i) % seeds.size()];
        const std::string& other = seeds[mutator.below(seeds.size())];
        feed(mutator.mutate(seed, other));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzPass, ::testing::ValuesIn(targetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace
