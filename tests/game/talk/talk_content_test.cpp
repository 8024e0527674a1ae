// The talk files shipped with the game, read with the real loader, checked against what the run
// HUD can show: known terms, bubble styles that have pictures, exchanges that hold together,
// texts that fit a bubble, and every line reachable in some run.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/service_registry.hpp"
#include "engine/platform/file_utils.hpp"
#include "game/data/app_info.hpp"
#include "game/run/game_manager.hpp"
#include "game/save/ud_manager.hpp"
#include "game/talk/character_word.hpp"
#include "tests/game/talk/talk_test_support.hpp"

namespace {

using Word = CharacterWord::Word;
using TermsType = CharacterWord::TermsType;

// What a bubble's text area (330 x 80 points) holds at the default font size of 25 points:
// lines, and characters a line.
constexpr int kMaxLines = 2;
constexpr int kMaxLineCharacters = 12;
// A greeting opens this early in every run, seconds.
constexpr float kGreetingSeconds = 3.0f;
// Time is short in the last seconds of a run.
constexpr float kShortTimeSeconds = 10.0f;

struct SubStage {
    int stage;
    int sub;
};

std::vector<SubStage> everySubStage()
{
    std::vector<SubStage> all;
    AppInfo* info = AppInfo::getInstance();
    for (int stage = 1; stage <= info->getStageCount(); ++stage) {
        for (int sub = 1; sub <= info->getSubStageCount(stage); ++sub) {
            all.push_back({stage, sub});
        }
    }
    return all;
}

// The styles the bubble pictures are drawn for: those the guide of the talk files names.
std::set<std::string> documentedStyles()
{
    std::ifstream in(PLIMBO_SOURCE_DIR "/docs/talk.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    std::set<std::string> styles;
    const std::regex picture(R"(fukidashi_([a-z0-9]+)_player\.png)");
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), picture);
         it != std::sregex_iterator(); ++it) {
        styles.insert((*it)[1]);
    }
    return styles;
}

int codePoints(const std::string& text)
{
    int count = 0;
    for (const unsigned char c : text) {
        count += (c & 0xC0) != 0x80;
    }
    return count;
}

bool hasTerm(const Word& word, TermsType type)
{
    for (const auto& [name, value] : word.terms) {
        if (CharacterWord::getTermsType(name) == type) {
            return true;
        }
    }
    return false;
}

class TalkContent : public TalkTest {
protected:
    void SetUp() override
    {
        TalkTest::SetUp();
        engine::FileUtils::getInstance()->setSearchPaths({PLIMBO_SOURCE_DIR "/assets/jsons"});
        engine::ServiceRegistry::resetForTests<AppInfo>();
    }
    void TearDown() override
    {
        engine::ServiceRegistry::resetForTests<AppInfo>();
        TalkTest::TearDown();
    }
};

TEST_F(TalkContent, EveryTalkFileLoadsAndHoldsTogether)
{
    const std::set<std::string> styles = documentedStyles();
    ASSERT_TRUE(styles.count(CharacterWord::kDefaultImage)) << "docs/talk.md lists no styles";
    const auto subStages = everySubStage();
    ASSERT_EQ(subStages.size(), 32u);
    for (const SubStage& s : subStages) {
        const std::string where = std::to_string(s.stage) + "-" + std::to_string(s.sub);
        ASSERT_TRUE(talk().loadJson(s.stage, s.sub)) << where;
        std::set<int> ids;
        bool greeting = false, taunt = false, cheer = false, exchangeEnd = false;
        for (const auto& word : talk().getWords()) {
            const std::string line = where + " #" + std::to_string(word->id);
            EXPECT_NE(word->charaType, CharaType::Mob2) << line << ": mob2 lines never show";
            EXPECT_TRUE(styles.count(word->image)) << line << ": no bubble style " << word->image;
            for (const auto& [name, value] : word->terms) {
                const TermsType type = CharacterWord::getTermsType(name);
                EXPECT_TRUE(type != TermsType::Damage || name == "damage")
                    << line << ": unknown terms type " << name;
                if (type == TermsType::Talk || type == TermsType::TalkEnd) {
                    EXPECT_TRUE(ids.count(value)) << line << ": answers no earlier line";
                }
            }
            EXPECT_TRUE(word->id >= 0 && ids.insert(word->id).second)
                << line << ": ids are unique and named";
            int lines = 0;
            std::istringstream text(word->message);
            for (std::string piece; std::getline(text, piece); ++lines) {
                EXPECT_LE(codePoints(piece), kMaxLineCharacters) << line << ": " << piece;
            }
            EXPECT_TRUE(lines >= 1 && lines <= kMaxLines) << line;
            greeting |= word->charaType == CharaType::Mob1 && word->terms.size() == 1 &&
                        hasTerm(*word, TermsType::StartTimer);
            taunt |= word->charaType == CharaType::Mob1 && hasTerm(*word, TermsType::EndTimer);
            cheer |= hasTerm(*word, TermsType::Score) && !hasTerm(*word, TermsType::TalkStart);
            exchangeEnd |= hasTerm(*word, TermsType::TalkEnd);
        }
        EXPECT_TRUE(greeting && taunt && cheer && exchangeEnd)
            << where << ": greeting " << greeting << ", taunt " << taunt << ", cheer " << cheer
            << ", exchange " << exchangeEnd;
    }
}

// Runs of every kind a player meets: the first, the second and third tries, later ones, with
// and without an earlier clear. Each greets early, says something when time is short, ends
// every exchange it opens; and each line shows in one of them.
TEST_F(TalkContent, EveryLineShowsInSomeRun)
{
    UDManager* saved = UDManager::getInstance();
    for (const SubStage& s : everySubStage()) {
        const std::string where = std::to_string(s.stage) + "-" + std::to_string(s.sub);
        std::set<int> everShown;
        size_t lineCount = 0;
        for (const int playCount : {0, 1, 2, 3}) {
            for (const bool cleared : {false, true}) {
                const std::string run = where + " play count " + std::to_string(playCount) +
                                        (cleared ? " cleared" : "");
                saved->setStagePlayCount(s.stage, s.sub, playCount);
                saved->setClearStageFlag(s.stage, s.sub, cleared);
                ASSERT_TRUE(talk().loadJson(s.stage, s.sub)) << run;
                lineCount = talk().getWords().size();
                const auto shown = simulateRun(talk());
                ASSERT_FALSE(shown.empty()) << run;
                bool early = false, late = false;
                for (const ShownLine& line : shown) {
                    everShown.insert(line.word->id);
                    early |= line.word->charaType == CharaType::Mob1 && line.at <= kGreetingSeconds;
                    late |= line.at >= GameManager::kRunSeconds - kShortTimeSeconds;
                }
                EXPECT_TRUE(early) << run << ": the rival does not greet";
                EXPECT_TRUE(late) << run << ": nothing said when time runs short";
                EXPECT_FALSE(talk().getTalking()) << run << ": an exchange never ends";
            }
        }
        EXPECT_EQ(everShown.size(), lineCount) << where << ": some line never shows";
    }
}

}  // namespace
