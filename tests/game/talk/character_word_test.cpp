/*
 * Checks how the lines spoken during a run are read from JSON and when they may show. Parsing
 * turns a text into Word entries; checkShowMessage offers a speaker a line whose terms hold,
 * judged by the shared GameManager and by the play count and clear flag taken at load; markShown
 * then retires the line and moves an exchange on. While an exchange is open, lines outside it
 * wait. Some tests make these calls by hand, others let simulateRun play a run and compare which
 * lines showed and when.
 */
#include "game/talk/character_word.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/run/game_manager.hpp"
#include "game/save/ud_manager.hpp"
#include "tests/game/talk/talk_test_support.hpp"

namespace {

using TermsType = CharacterWord::TermsType;

// Seconds of one frame, the tolerance of times seen in a simulated run.
constexpr float kFrame = 1.0f / 60.0f;

// A talk file of one line with these members, besides its message.
std::string oneLine(const std::string& members)
{
    // The comma is added only when there are members to follow it, so an empty string still gives
    // valid JSON: a line with a message and nothing else.
    return R"({"messages": [{"message": "x")" + std::string(members.empty() ? "" : ", ") + members +
           "}]}";
}

TEST_F(TalkTest, ALineReadsItsFieldsAndTheirDefaults)
{
    // The first line gives just the two members that must be there, message and terms, so
    // everything else in it shows a default. The second sets every member.
    ASSERT_TRUE(talk().parseJson(R"({"messages": [
        {"message": "おはよ！", "terms": []},
        {"id": 4, "message": "待ってよ〜", "chara_type": "mob1", "image": "heart",
         "text_size": 22, "text_color": "214,51,132",
         "terms": [{"terms_type": "score", "value": 5}, {"terms_type": "jump", "value": 2},
                   {"terms_type": "score", "value": 9}]}
    ]})"));
    const auto& words = talk().getWords();
    ASSERT_EQ(words.size(), 2u);
    const CharacterWord::Word& plain = *words[0];
    EXPECT_EQ(plain.id, -1);
    EXPECT_EQ(plain.message, "おはよ！");
    EXPECT_EQ(plain.charaType, CharaType::Main);
    EXPECT_EQ(plain.image, "nomal");
    EXPECT_EQ(plain.textSize, 25);
    EXPECT_EQ(plain.textColor, engine::Color4B(0, 0, 0, 255));
    EXPECT_TRUE(plain.terms.empty());
    EXPECT_FALSE(plain.shown);
    const CharacterWord::Word& full = *words[1];
    EXPECT_EQ(full.id, 4);
    EXPECT_EQ(full.charaType, CharaType::Mob1);
    EXPECT_EQ(full.image, "heart");
    EXPECT_EQ(full.textSize, 22);
    // The text gives three parts, red, green and blue; the alpha is filled in as 255.
    EXPECT_EQ(full.textColor, engine::Color4B(214, 51, 132, 255));
    // The second "score" is dropped: the first one given stays.
    const std::map<std::string, int> terms = {{"jump", 2}, {"score", 5}};
    EXPECT_EQ(full.terms, terms);
}

TEST_F(TalkTest, NamesOfCharaTypesAndTermsTypes)
{
    // Names are matched whole and with their case, so "MOB1" is not mob1. Whatever is not known,
    // the empty string included, speaks as Main.
    const struct {
        const char* text;
        CharaType type;
    } charas[] = {{"main", CharaType::Main},  {"mob1", CharaType::Mob1}, {"mob2", CharaType::Mob2},
                  {"rival", CharaType::Main}, {"MOB1", CharaType::Main}, {"", CharaType::Main}};
    for (const auto& c : charas) {
        EXPECT_EQ(CharacterWord::getCharaType(c.text), c.type) << c.text;
    }
    // An unknown name gives 0, the same number as "damage". A misspelt term such as "jmup" is
    // therefore treated as a damage term, which does not hold, and its line stays silent instead
    // of showing at once.
    const struct {
        const char* text;
        int number;
    } terms[] = {{"damage", 0},      {"jump", 1},        {"score", 2},     {"stage_play_count", 3},
                 {"stage_clear", 4}, {"start_timer", 5}, {"end_timer", 6}, {"point", 7},
                 {"max_score", 8},   {"talk_start", 9},  {"talk", 10},     {"talk_end", 11},
                 {"jmup", 0},        {"Talk", 0},        {"", 0}};
    for (const auto& t : terms) {
        EXPECT_EQ(static_cast<int>(CharacterWord::getTermsType(t.text)), t.number) << t.text;
    }
}

TEST_F(TalkTest, BubblePictureByWhoSpeaks)
{
    // A fresh Word has the image "nomal" and speaks as Main, which gives the player's picture. The
    // image name goes in the middle of the file name, and both mobs share the rival's ending.
    CharacterWord::Word word;
    EXPECT_EQ(CharacterWord::getFukidashiFileName(word), "fukidashi_nomal_player.png");
    word.image = "shout";
    word.charaType = CharaType::Mob1;
    EXPECT_EQ(CharacterWord::getFukidashiFileName(word), "fukidashi_shout_rival.png");
    word.charaType = CharaType::Mob2;
    EXPECT_EQ(CharacterWord::getFukidashiFileName(word), "fukidashi_shout_rival.png");
}

TEST_F(TalkTest, AFaultyTextIsNamedWithItsPlaceAndAddsNoLine)
{
    // Each error is a part of the message, so the later cases leave out the file name. The case
    // with a good first line and a faulty second one shows that a text is taken whole or not at
    // all: its good line is not kept either.
    const struct {
        std::string text;
        const char* error;  // what the message must hold
    } cases[] = {
        {"", "t.json: not JSON"},
        {R"({"messages": [})", "t.json: not JSON"},
        {"[]", "t.json: expected an object"},
        {R"({"messages": {}})", "t.json: messages: expected an array"},
        {R"({"lines": []})", "t.json: unknown field \"lines\""},
        {R"({"messages": [{"terms": []}]})", "t.json: messages[0]: missing field \"message\""},
        {R"({"messages": [{"message": "x", "terms": []}, {"message": "y"}]})",
         "t.json: messages[1]: missing field \"terms\""},
        {oneLine(R"("terms": {})"), "t.json: messages[0].terms: expected an array"},
        {oneLine(R"("terms": [{"value": 3}])"),
         "messages[0].terms[0]: missing field \"terms_type\""},
        {oneLine(R"("terms": [{"terms_type": "jump"}])"),
         "messages[0].terms[0]: missing field \"value\""},
        {oneLine(R"("terms": [{"terms_type": "jump", "value": 1.5}])"),
         "messages[0].terms[0].value"},
        {oneLine(R"("terms": [{"terms_type": 1, "value": 1}])"), "messages[0].terms[0].terms_type"},
        {oneLine(R"("terms": [], "chara": "mob1")"), "messages[0]: unknown field \"chara\""},
        {oneLine(R"("terms": [], "id": "3")"), "messages[0].id"},
        {oneLine(R"("terms": [], "text_size": 0)"), "messages[0].text_size"},
        {oneLine(R"("terms": [], "text_color": [1, 2, 3])"), "messages[0].text_color"},
    };
    // One good line is loaded first, so the count of 1 below proves that a faulty text neither
    // adds lines nor removes those already there.
    ASSERT_TRUE(talk().parseJson(oneLine(R"("terms": [])")));
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(talk().parseJson(c.text, &error, "t.json")) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n" << error;
        EXPECT_EQ(talk().getWords().size(), 1u) << "a faulty text added lines: " << c.text;
    }
    // No "messages" is no line, and no fault.
    EXPECT_TRUE(talk().parseJson("{}"));
    // Still 1 and not 0: parseJson leaves earlier lines in place, unlike loadJson, which starts by
    // dropping them.
    EXPECT_EQ(talk().getWords().size(), 1u);
}

TEST_F(TalkTest, LoadingReplacesTheLinesAndAFaultyOrMissingFileLeavesNone)
{
    writeTalkFile(1, 2, oneLine(R"("terms": [])"));
    writeTalkFile(1, 3, R"({"messages": [{"message": "x"}]})");
    ASSERT_TRUE(talk().loadJson(1, 2));
    ASSERT_EQ(talk().getWords().size(), 1u);
    // Set by hand so that the failed load below has an open exchange to clear.
    talk().setTalking(true);

    EXPECT_FALSE(talk().loadJson(1, 3));  // no "terms"
    EXPECT_TRUE(talk().getWords().empty());
    EXPECT_FALSE(talk().getTalking());

    // Loads a good file again, as the missing file must also find a line and an open exchange to
    // clear.
    ASSERT_TRUE(talk().loadJson(1, 2));
    talk().setTalking(true);
    EXPECT_FALSE(talk().loadJson(4, 4));  // no file
    EXPECT_TRUE(talk().getWords().empty());
    EXPECT_FALSE(talk().getTalking());
    EXPECT_EQ(talk().checkShowMessage(CharaType::Main), nullptr);
}

// Each terms type against the run's state just below, at and above its value.
TEST_F(TalkTest, TermsHoldByTheRunsState)
{
    GameManager* run = GameManager::getInstance();
    // The limits are inclusive. For score 3, two girls are too few and three are enough.
    // start_timer counts time used, so 4.5 seconds miss a value of 5; end_timer counts time left,
    // so with 10 it fails after 19.5 seconds, when 10.5 remain, and holds after 20. damage,
    // max_score and an unknown type fail even with the value 0.
    const struct {
        const char* type;
        int value;
        void (*setUp)(GameManager&);
        bool complete;
    } cases[] = {
        {"jump", 2, [](GameManager& g) { g.incrementJumpTotalCount(); }, false},
        {"jump", 2,
         [](GameManager& g) {
             g.incrementJumpTotalCount();
             g.incrementJumpTotalCount();
         },
         true},
        {"score", 3, [](GameManager& g) { g.addSmallGirlCount(2); }, false},
        {"score", 3, [](GameManager& g) { g.addSmallGirlCount(3); }, true},
        {"score", 0, [](GameManager&) {}, true},
        // Seconds into the run: 30 minus the time left.
        {"start_timer", 5, [](GameManager& g) { g.takeTime(4.5f); }, false},
        {"start_timer", 5, [](GameManager& g) { g.takeTime(5.0f); }, true},
        {"end_timer", 10, [](GameManager& g) { g.takeTime(19.5f); }, false},
        {"end_timer", 10, [](GameManager& g) { g.takeTime(20.0f); }, true},
        {"point", 800,
         [](GameManager& g) {
             // Half a point short: the position must not be rounded up to 800 before it is
             // compared.
             g.setPlayerPosition({799.5f, 0});
         },
         false},
        {"point", 800,
         [](GameManager& g) {
             g.setPlayerPosition({800.0f, 0});
         },
         true},
        {"talk_start", 0, [](GameManager&) {}, true},
        {"damage", 0, [](GameManager&) {}, false},
        {"max_score", 0, [](GameManager&) {}, false},
        {"jmup", 0, [](GameManager&) {}, false},
    };
    for (const auto& c : cases) {
        // The manager is shared by the cases, so jumps, girls and time are cleared for each one;
        // the position is put back to zero as well.
        run->init();
        run->setPlayerPosition({0, 0});
        c.setUp(*run);
        EXPECT_EQ(talk().isTermsComplete(c.type, c.value), c.complete) << c.type << " " << c.value;
    }
}

// The saved count and flag are those of the run's creation: later changes wait for the next.
TEST_F(TalkTest, PlayCountAndClearTermsReadTheSavedStateAtLoad)
{
    const std::string text = R"({"messages": [
        {"id": 1, "message": "はじめまして", "terms": [{"terms_type": "stage_play_count", "value": 0}]},
        {"id": 2, "message": "また来たの？", "terms": [{"terms_type": "stage_play_count", "value": 1}]},
        {"id": 3, "message": "おかえり", "terms": [{"terms_type": "stage_clear", "value": 0}]}
    ]})";
    const struct {
        int playCount;
        bool cleared;
        std::vector<int> shown;
    } cases[] = {
        {0, false, {1}}, {1, false, {2}}, {2, false, {}}, {1, true, {2, 3}}, {5, true, {3}},
    };
    UDManager* saved = UDManager::getInstance();
    for (const auto& c : cases) {
        saved->setStagePlayCount(9, 9, c.playCount);
        saved->setClearStageFlag(9, 9, c.cleared);
        // Must come after the two saved values are set, because loading is the moment they are
        // read.
        loadText(text);
        EXPECT_EQ(talk().getStagePlayCount(), c.playCount);
        saved->setStagePlayCount(9, 9, c.playCount + 1);  // the run's start counts it
        saved->setClearStageFlag(9, 9, !c.cleared);
        EXPECT_EQ(shownIds(simulateRun(talk())), c.shown) << c.playCount << " " << c.cleared;
    }
}

TEST_F(TalkTest, ALineShowsOnceARunAndAgainInTheNextRun)
{
    loadText(R"({"messages": [
        {"id": 1, "message": "いくぞ！", "terms": []},
        {"id": 2, "message": "負けないよ", "chara_type": "mob1", "terms": []}
    ]})");
    const auto shown = simulateRun(talk());
    ASSERT_EQ(shownIds(shown), (std::vector<int>{2, 1}));  // the rival's bubble is asked first
    EXPECT_NEAR(shown[0].at, kFrame, 1e-4f);
    EXPECT_NEAR(shown[1].at, kFrame, 1e-4f);
    // Its terms still hold, but the player's line has been shown and is not offered again.
    EXPECT_EQ(talk().checkShowMessage(CharaType::Main), nullptr);

    // Loading makes new entries that are not yet shown, so the same line may open once more.
    loadText(R"({"messages": [{"id": 1, "message": "いくぞ！", "terms": []}]})");
    EXPECT_EQ(shownIds(simulateRun(talk())), std::vector<int>{1});
}

TEST_F(TalkTest, AnExchangeGoesLineAfterLineWhileOtherLinesWait)
{
    loadText(R"({"messages": [
        {"id": 1, "message": "追いつける？", "chara_type": "mob1",
         "terms": [{"terms_type": "talk_start", "value": 0}, {"terms_type": "start_timer", "value": 3}]},
        {"id": 2, "message": "余裕だって", "terms": [{"terms_type": "talk", "value": 1}]},
        {"id": 3, "message": "言ったね？", "chara_type": "mob1",
         "terms": [{"terms_type": "talk_end", "value": 2}]},
        {"id": 4, "message": "まだまだ！", "terms": [{"terms_type": "start_timer", "value": 4}]},
        {"id": 5, "message": "こっちこっち", "chara_type": "mob1",
         "terms": [{"terms_type": "start_timer", "value": 4}]}
    ]})");
    const auto shown = simulateRun(talk());
    ASSERT_EQ(shownIds(shown), (std::vector<int>{1, 2, 3, 5, 4}));
    const float opened[] = {3.0f, 5.0f, 7.0f, 9.0f, 9.0f};
    const bool talking[] = {true, true, true, false, false};
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(shown[i].at, opened[i], 2 * kFrame) << shown[i].word->id;
        EXPECT_EQ(shown[i].talkingWhenShown, talking[i]) << shown[i].word->id;
    }
    EXPECT_FALSE(talk().getTalking());
}

TEST_F(TalkTest, AnExchangeOpensOnlyWhenItsFirstLineMayShow)
{
    loadText(R"({"messages": [
        {"id": 1, "message": "a", "chara_type": "mob1",
         "terms": [{"terms_type": "talk_start", "value": 0}, {"terms_type": "score", "value": 4}]},
        {"id": 2, "message": "b", "terms": [{"terms_type": "talk_end", "value": 1}]}
    ]})");
    GameManager* run = GameManager::getInstance();
    run->addSmallGirlCount(3);
    // Three girls are one short of the term. The exchange must stay closed too, or it would hold
    // back other lines while its own first line could not show.
    EXPECT_EQ(talk().checkShowMessage(CharaType::Mob1), nullptr);
    EXPECT_FALSE(talk().getTalking());
    run->addSmallGirlCount(1);
    // Asking for the player's bubble opens it too: the player has no line to show yet.
    EXPECT_EQ(talk().checkShowMessage(CharaType::Main), nullptr);
    EXPECT_TRUE(talk().getTalking());
    CharacterWord::Word* first = talk().checkShowMessage(CharaType::Mob1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1);
    talk().markShown(first);
    EXPECT_TRUE(talk().getTalking());
    CharacterWord::Word* last = talk().checkShowMessage(CharaType::Main);
    ASSERT_NE(last, nullptr);
    talk().markShown(last);
    EXPECT_FALSE(talk().getTalking());
}

TEST_F(TalkTest, LinesThatNeverShow)
{
    loadText(R"({"messages": [
        {"id": 1, "message": "mob2", "chara_type": "mob2", "terms": []},
        {"id": 2, "message": "unknown", "terms": [{"terms_type": "jmup", "value": 0}]},
        {"id": 3, "message": "damage", "terms": [{"terms_type": "damage", "value": 0}]},
        {"id": 4, "message": "max", "chara_type": "mob1",
         "terms": [{"terms_type": "max_score", "value": 0}]},
        {"id": 5, "message": "orphan", "terms": [{"terms_type": "talk", "value": 42}]},
        {"id": 6, "message": "shows", "chara_type": "mob1", "terms": []}
    ]})");
    // Such lines are no fault of the file: all six are loaded.
    EXPECT_EQ(talk().getWords().size(), 6u);
    // Five girls and five jumps a second, far more than the lines ask for, so lack of progress is
    // not what keeps them silent.
    EXPECT_EQ(shownIds(simulateRun(talk(), {5.0f, 5.0f, 2000.0f})), std::vector<int>{6});
}

TEST_F(TalkTest, TimeAndGirlsLinesOpenWhenTheRunGetsThere)
{
    loadText(R"({"messages": [
        {"id": 1, "message": "急いで！", "chara_type": "mob1",
         "terms": [{"terms_type": "end_timer", "value": 10}]},
        {"id": 2, "message": "モテモテ", "terms": [{"terms_type": "score", "value": 6}]},
        {"id": 3, "message": "跳んだ！", "chara_type": "mob1",
         "terms": [{"terms_type": "jump", "value": 3}]}
    ]})");
    // One girl every 2 s, one jump every 5 s.
    const auto shown = simulateRun(talk(), {0.5f, 0.2f, 400.0f});
    // Six girls at one every 2 seconds take 12 seconds, three jumps at one every 5 take 15, and 10
    // seconds are left of 30 at 20. The order is that of time, not of the file.
    ASSERT_EQ(shownIds(shown), (std::vector<int>{2, 3, 1}));
    EXPECT_NEAR(shown[0].at, 12.0f, 2 * kFrame);
    EXPECT_NEAR(shown[1].at, 15.0f, 2 * kFrame);
    EXPECT_NEAR(shown[2].at, 20.0f, 2 * kFrame);
}

TEST_F(TalkTest, MarkingALineNotLoadedChangesNothing)
{
    loadText(R"({"messages": [{"id": 1, "message": "a", "terms": []}]})");
    talk().setTalking(true);
    // A Word made here, not by loading. Its talk_end term would close the exchange if markShown
    // went by the terms alone, so the flag staying true shows that the line must first be found
    // among the loaded ones.
    CharacterWord::Word stranger;
    stranger.terms = {{"talk_end", 1}};
    talk().markShown(&stranger);
    EXPECT_TRUE(talk().getTalking());
    EXPECT_FALSE(stranger.shown);
    EXPECT_FALSE(talk().getWords()[0]->shown);
}

}  // namespace
