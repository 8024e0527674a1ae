/*
 * Turns the text of one recipe into a Recipe, line by line, noting faults as it goes. parseRecipe
 * cuts each line at '#', splits it into words and lets the first word choose the reader: a value
 * for the whole stage, a scatter line, or a placing line checked against the grammar table. The
 * readers report through a LineReader, which stamps a fault with the recipe's name and line and
 * returns false, so that a bad line is dropped while the lines after it are still read. A Recipe
 * comes back only when the call added no fault to the list.
 */
#include "tools/stagegen/recipe.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "tools/content/stage_tiles.hpp"

namespace stagegen {

namespace {

// '\r' separates words too, so a recipe with Windows line endings reads the same. The views point
// into the recipe's text, which must outlive them.
std::vector<std::string_view> splitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// The whole word must be the number: from_chars stops early at the x of "12x", and the check on
// `end` turns that into none. "", "+5" and a value too large for int give none as well. "-5" is
// read, so lower bounds are up to the caller.
std::optional<int> toInt(std::string_view word)
{
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

// What a placing keyword may say after its column: numbered options with their ranges, and
// flags.
struct Grammar {
    const char* keyword;
    Thing thing;
    // Both ends of a range are allowed: a gap may be 1 to 12 wide.
    std::map<std::string_view, std::pair<int, int>> numbers;
    std::set<std::string_view> flags;
};

// A new numbered option needs an entry here and a branch in readPlacement that stores it; without
// the branch its number is checked and then dropped. Images start at 1 because 0 in a Placement
// means that none was named.
const std::vector<Grammar>& grammars()
{
    using stagetiles::blockImageCount;
    using stagetiles::damageImageCount;
    static const std::vector<Grammar> table = {
        {"gap", Thing::Gap, {{"width", {1, 12}}}, {}},
        {"hill", Thing::Hill, {{"length", {2, 400}}, {"rise", {1, 4}}}, {}},
        {"step", Thing::Step, {{"length", {2, 40}}, {"height", {2, 12}}}, {}},
        {"block", Thing::Block, {{"stack", {1, 3}}, {"image", {1, blockImageCount}}}, {"on-step"}},
        {"enemy", Thing::Enemy, {}, {"on-step", "hang"}},
        {"jump", Thing::Jump, {}, {"on-step"}},
        {"dash", Thing::Dash, {}, {"on-step"}},
        {"damage",
         Thing::Damage,
         {{"length", {1, 8}}, {"image", {1, damageImageCount}}},
         {"on-step"}},
        {"girls", Thing::Girls, {{"count", {1, 40}}, {"every", {1, 20}}}, {"on-step"}},
        {"girl-jump", Thing::GirlJump, {}, {}},
        {"girl-wait", Thing::GirlWait, {}, {}},
    };
    return table;
}

// The words of a scatter line, mostly plurals, mapped to the things of the placing lines. Gaps,
// hills, steps and action points are absent, so they can only be placed by column.
const std::map<std::string_view, Thing>& scatterables()
{
    static const std::map<std::string_view, Thing> table = {
        {"girls", Thing::Girls},   {"enemies", Thing::Enemy}, {"blocks", Thing::Block},
        {"damage", Thing::Damage}, {"jumps", Thing::Jump},    {"dashes", Thing::Dash},
    };
    return table;
}

// Holds references to the name and the error list, so it must not outlive them; parseRecipe makes
// a new one for each line that has words.
class LineReader {
public:
    LineReader(const std::string& name, int line, std::vector<std::string>& errors)
        : m_name(name), m_line(line), m_errors(errors)
    {}

    // Returns false every time, so a reader can report a fault and give up in one statement.
    bool fail(const std::string& what)
    {
        m_errors.push_back(m_name + ".recipe:" + std::to_string(m_line) + ": " + what);
        return false;
    }

    // `out` is written only when the value is in range, so a setting that fails keeps its default.
    bool number(std::string_view word, const char* what, int lo, int hi, int& out)
    {
        const auto value = toInt(word);
        if (!value) {
            return fail(std::string(what) + ": \"" + std::string(word) + "\" is not a number");
        }
        if (*value < lo || *value > hi) {
            return fail(std::string(what) + " " + std::to_string(*value) + " is outside " +
                        std::to_string(lo) + " to " + std::to_string(hi));
        }
        out = *value;
        return true;
    }

    int line() const { return m_line; }

private:
    const std::string& m_name;
    int m_line;
    std::vector<std::string>& m_errors;
};

// Reads "block 40 stack 2 on-step" as column 40, stack 2, onStep set. On false, `out` may be half
// filled and the caller must drop it.
bool readPlacement(const Grammar& g, const std::vector<std::string_view>& words, LineReader& in,
                   Placement& out)
{
    out.thing = g.thing;
    out.line = in.line();
    if (words.size() < 2) {
        return in.fail(std::string(g.keyword) + " needs a column");
    }
    if (!in.number(words[1], "column", 0, 100000, out.column)) {
        return false;
    }
    // Defaults that read well in a recipe: a gap two wide, a step three up and four long.
    if (g.thing == Thing::Gap) {
        out.length = 2;
    } else if (g.thing == Thing::Step) {
        out.length = 4;
        out.height = 3;
    } else if (g.thing == Thing::Hill) {
        out.height = 1;
        // The grammar lets a hill's length start at 2, so 0 cannot come from a recipe and marks a
        // missing length for the check after the loop.
        out.length = 0;
    }
    std::set<std::string_view> seen;
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // Only option words land in `seen`. The number after an option is stepped over by the ++i
        // below, so "length 3 height 3" is no repeat.
        if (!seen.insert(word).second) {
            return in.fail(std::string(g.keyword) + ": \"" + std::string(word) + "\" given twice");
        }
        // The table has just two flags, "hang" and "on-step". A third would need its own field
        // here, or it would set onStep.
        if (g.flags.count(word)) {
            (word == "hang" ? out.hang : out.onStep) = true;
            continue;
        }
        const auto option = g.numbers.find(word);
        if (option == g.numbers.end()) {
            return in.fail(std::string(g.keyword) + " has no option \"" + std::string(word) + "\"");
        }
        if (i + 1 >= words.size()) {
            return in.fail(std::string(word) + " needs a number");
        }
        int value = 0;
        if (!in.number(words[++i], std::string(word).c_str(), option->second.first,
                       option->second.second, value)) {
            return false;
        }
        if (word == "width" || word == "length") {
            out.length = value;
        } else if (word == "height" || word == "rise") {
            out.height = value;
        } else if (word == "stack") {
            out.stack = value;
        } else if (word == "image") {
            out.image = value;
        } else if (word == "count") {
            out.count = value;
        } else if (word == "every") {
            out.every = value;
        }
    }
    if (g.thing == Thing::Hill && out.length == 0) {
        return in.fail("hill needs a length");
    }
    if (out.hang && out.onStep) {
        return in.fail("an enemy hangs under a step or stands on one, not both");
    }
    return true;
}

bool readScatter(const std::vector<std::string_view>& words, LineReader& in, Scatter& out)
{
    if (words.size() != 3) {
        return in.fail("scatter needs what and how many: \"scatter girls 12\"");
    }
    const auto what = scatterables().find(words[1]);
    if (what == scatterables().end()) {
        return in.fail("cannot scatter \"" + std::string(words[1]) +
                       "\" (girls, enemies, blocks, damage, jumps, dashes)");
    }
    out.thing = what->second;
    out.line = in.line();
    return in.number(words[2], "scatter count", 1, 200, out.count);
}

// Lines that set one value of the whole stage.
bool readSetting(std::string_view keyword, const std::vector<std::string_view>& words,
                 LineReader& in, Recipe& recipe, std::set<std::string_view>& given)
{
    // The keyword is noted before its value is checked, so a bad "length" line is reported once
    // and not a second time as missing at the end of parseRecipe.
    if (!given.insert(keyword).second) {
        return in.fail(std::string(keyword) + " given twice");
    }
    if (words.size() != 2) {
        return in.fail(std::string(keyword) + " takes one value");
    }
    if (keyword == "auto-jumps") {
        if (words[1] != "on" && words[1] != "off") {
            return in.fail("auto-jumps is on or off");
        }
        recipe.autoJumps = words[1] == "on";
        return true;
    }
    int value = 0;
    if (keyword == "length") {
        return in.number(words[1], "length", 40, 4000, recipe.length);
    }
    if (keyword == "start") {
        return in.number(words[1], "start", 0, 4000, recipe.start);
    }
    if (keyword == "girl-start") {
        return in.number(words[1], "girl-start", 0, 4000, recipe.girlStart);
    }
    if (keyword == "mode") {
        return in.number(words[1], "mode", 0, 1000, recipe.mode);
    }
    if (keyword == "tiles") {
        return in.number(words[1], "tiles", 1, stagetiles::stageCount, recipe.tiles);
    }
    if (keyword == "jump-lead") {
        return in.number(words[1], "jump-lead", 2, 12, recipe.jumpLead);
    }
    // Only "seed" is left by now. A keyword added to the settings list in parseRecipe needs a
    // branch above, or its value would be taken as the seed.
    if (!in.number(words[1], "seed", 0, 2147483647, value)) {
        return false;
    }
    recipe.seed = std::uint32_t(value);
    return true;
}

}  // namespace

// "stage_debug" gives none because there is no second underscore, and "stage_1_2_3" because "2_3"
// is not a number. Names too short for the prefix return before substr(6), which would throw on
// them.
std::optional<std::pair<int, int>> subStageOfName(std::string_view name)
{
    if (name.substr(0, 6) != "stage_") {
        return std::nullopt;
    }
    const std::string_view rest = name.substr(6);
    const size_t underscore = rest.find('_');
    if (underscore == std::string_view::npos) {
        return std::nullopt;
    }
    const auto stage = toInt(rest.substr(0, underscore));
    const auto sub = toInt(rest.substr(underscore + 1));
    if (!stage || !sub || *stage < 1 || *sub < 1) {
        return std::nullopt;
    }
    return std::pair{*stage, *sub};
}

std::optional<Recipe> parseRecipe(std::string_view text, const std::string& name,
                                  std::vector<std::string>& errors)
{
    static const std::set<std::string_view> settings = {
        "length", "start", "girl-start", "seed", "mode", "tiles", "auto-jumps", "jump-lead"};
    const size_t errorsBefore = errors.size();
    Recipe recipe;
    recipe.name = name;
    if (const auto address = subStageOfName(name)) {
        recipe.stage = address->first;
        recipe.subStage = address->second;
        // A stage numbered beyond the last tileset uses the last one. A "tiles" line, read later,
        // replaces this default.
        recipe.tiles = std::min(recipe.stage, stagetiles::stageCount);
    }
    std::set<std::string_view> given;
    int lineNumber = 0;
    size_t at = 0;
    // With <=, text that ends in a newline gets one more pass with an empty line, which is
    // skipped: for "a\n", `at` goes 0, 2, 3 and the loop ends. Empty text gets a single pass and
    // then fails on the required lines below.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        const auto words = splitWords(line);
        if (words.empty()) {
            continue;
        }
        LineReader in(name, lineNumber, errors);
        const std::string_view keyword = words[0];
        if (settings.count(keyword)) {
            // The result can be ignored: a failure has already been added to `errors`, and the
            // count at the end catches it.
            readSetting(keyword, words, in, recipe, given);
            continue;
        }
        if (keyword == "scatter") {
            Scatter scatter;
            if (readScatter(words, in, scatter)) {
                recipe.scatters.push_back(scatter);
            }
            continue;
        }
        const auto& table = grammars();
        const auto g = std::find_if(table.begin(), table.end(),
                                    [&](const Grammar& x) { return keyword == x.keyword; });
        if (g == table.end()) {
            in.fail("unknown word \"" + std::string(keyword) + "\"");
            continue;
        }
        Placement placement;
        if (readPlacement(*g, words, in, placement)) {
            recipe.placements.push_back(placement);
        }
    }
    for (const char* required : {"length", "start", "girl-start"}) {
        if (!given.count(required)) {
            errors.push_back(name + ".recipe: no " + required + " line");
        }
    }
    // Compared with the count on entry, not with zero, because the caller may pass one list
    // through several recipes and an earlier one's faults must not fail this one.
    if (errors.size() != errorsBefore) {
        return std::nullopt;
    }
    return recipe;
}

}  // namespace stagegen
