#pragma once

#include <string>
#include <vector>

#include "engine/base/random.hpp"

namespace test_support {

// Damaged texts from a seeded generator, for the loaders' fuzz tests: a good text cut short, with
// bytes changed, inserted (pieces of its format) or removed, or with the next quoted value
// swapped for a hostile one. The piece and value lists outlive the mutator.
class TextMutator {
public:
    TextMutator(unsigned seed, const std::vector<std::string>& pieces,
                const std::vector<std::string>& values)
        : m_random(seed), m_pieces(pieces), m_values(values)
    {}

    int below(int n) { return m_random.nextInt(0, n - 1); }
    const std::string& pick(const std::vector<std::string>& from)
    {
        return from[m_random.nextIndex(from.size())];
    }

    std::string damaged(const std::string& good)
    {
        std::string text = good;
        for (int edits = 1 + below(4); edits > 0 && !text.empty(); --edits) {
            const size_t at = m_random.nextIndex(text.size());
            switch (below(6)) {
                case 0:
                    text.resize(at);
                    break;
                case 1:
                    text[at] = char(below(256));
                    break;
                case 2:
                    text.insert(at, pick(m_pieces));
                    break;
                case 3:
                    text.erase(at, 1 + size_t(below(12)));
                    break;
                default: {
                    const size_t quote = text.find('"', at);
                    const size_t close =
                        quote == std::string::npos ? std::string::npos : text.find('"', quote + 1);
                    if (close != std::string::npos) {
                        text.replace(quote + 1, close - quote - 1, pick(m_values));
                    }
                    break;
                }
            }
        }
        return text;
    }

private:
    engine::Random m_random;
    const std::vector<std::string>& m_pieces;
    const std::vector<std::string>& m_values;
};

}  // namespace test_support
