#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/ref.hpp"
#include "engine/math/color.hpp"
#include "game/data/chara_type.hpp"

// The lines the player's boy and the rival call out in speech bubbles during a run: a greeting,
// a taunt when time runs short, a cheer after some girls, small scripted exchanges between the
// two. They are read from the sub-stage's talk file when its run layer is made; each line has
// terms on the run's state, and the run HUD asks every frame, for each bubble that is hidden,
// which line to show now (checkShowMessage), shows it for 2 s and then marks it shown
// (markShown). A line is shown at most once per run.
//
// An exchange: a line with a "talk_start" term opens it once all its terms hold; from then on
// only lines with an exchange term ("talk_start", "talk", "talk_end") are shown, each after the
// line it names has been shown, until a "talk_end" line has been shown.
//
// Main thread only. Lines handed out stay valid until the next load.
class CharacterWord : public engine::Ref {
public:
    // The conditions a line can carry; a "terms_type" outside the table reads as Damage.
    enum class TermsType : int {
        Damage = 0,          // never holds
        Jump = 1,            // the run's jumps >= value
        Score = 2,           // small girls collected in the run >= value
        StagePlayCount = 3,  // the sub-stage's saved play count, read at load, == value
        StageClear = 4,      // the sub-stage was cleared before this run (value ignored)
        StartTimer = 5,      // at least `value` seconds into the run
        EndTimer = 6,        // at most `value` seconds left
        Point = 7,           // the player's x >= value, points
        MaxScore = 8,        // never holds
        TalkStart = 9,       // always holds; opens an exchange
        Talk = 10,           // the line with id `value` has been shown
        TalkEnd = 11,        // the same; once this line has been shown the exchange is over
    };

    // One line of a talk file.
    struct Word {
        int id = -1;  // what "talk" and "talk_end" terms of other lines name
        std::string message;
        CharaType charaType = CharaType::Main;  // Main: the player's bubble; Mob1: the rival's
        std::string image = kDefaultImage;      // bubble style, part of the picture's name
        int textSize = kDefaultTextSize;        // points
        engine::Color4B textColor{0, 0, 0, 255};
        // Terms type name -> value; a name given twice keeps its first value.
        std::map<std::string, int> terms;
        bool shown = false;  // shown in this run
    };

    // Talk files through the search paths: stage id, sub-stage id.
    static constexpr const char* kTalkFile = "stage%d_%d_talking.json";
    static constexpr const char* kDefaultImage = "nomal";
    static constexpr int kDefaultTextSize = 25;
    // Bubble pictures, with the line's image.
    static constexpr const char* kPlayerBubbleFile = "fukidashi_%s_player.png";
    static constexpr const char* kRivalBubbleFile = "fukidashi_%s_rival.png";
    // How long the run HUD shows a line, seconds.
    static constexpr float kShowSeconds = 2.0f;

    // The single instance, a service made on first use (engine::ServiceRegistry).
    static CharacterWord* getInstance();

    // The virtual operations after the destructor. Their order is the class's binary
    // interface: keep it.
    virtual bool init() { return true; }
    virtual bool getTalking() const { return m_talking; }
    virtual void setTalking(bool talking) { m_talking = talking; }

    // --- loading (at a run layer's creation)
    // Reads the sub-stage's saved play count and clear flag, ends any exchange, drops the old
    // lines and reads the talk file. A file that is missing or faulty is said on stderr in
    // one line and leaves no lines: the run goes on without talk. False then.
    bool loadJson(int stageId, int subId);
    // Appends the lines of a talk file's text. False on a fault, which `error` names with the
    // place in the document ("stage1_1_talking.json: messages[2]: missing field \"terms\""), after
    // `source` when one is given; then no line of the text is kept.
    [[nodiscard]] bool parseJson(const std::string& text, std::string* error = nullptr,
                                 const std::string& source = {});
    const std::vector<std::unique_ptr<Word>>& getWords() const { return m_words; }
    int getStagePlayCount() const { return m_stagePlayCount; }
    bool getStageCleared() const { return m_stageCleared; }

    // --- asking (the run HUD, every frame, for each hidden bubble)
    // The line that bubble shows now, or null; opens an exchange when one may start.
    Word* checkShowMessage(CharaType chara);
    // The first line of that bubble, in file order, that may show and whose terms all hold.
    Word* getTermsCompleteMessage(CharaType chara) const;
    // Not shown yet; during an exchange, only exchange lines.
    bool isShowMessage(const Word& word) const;
    bool isTermsComplete(const std::string& termsName, int value) const;
    bool isTermsComplete(const Word& word) const;
    static bool isTalkingStartTerms(const std::map<std::string, int>& terms);
    static bool isTalkingEndTerms(const std::map<std::string, int>& terms);
    // Some line not shown yet opens an exchange and all its terms hold.
    bool isTalkingStartTermsComplete() const;
    // When a line's bubble hides: marks it shown and, for a "talk_end" line, ends the exchange.
    // A line of an earlier load is ignored.
    void markShown(const Word* word);

    static TermsType getTermsType(const std::string& text);
    // "main" 0, "mob1" 1, "mob2" 2; any other text 0.
    static CharaType getCharaType(const std::string& text);
    // "fukidashi_<image>_player.png" for the player's lines, "..._rival.png" for the others.
    static std::string getFukidashiFileName(const Word& word);

    CharacterWord() = default;

protected:
    ~CharacterWord() override;

private:
    bool isShownId(int id) const;

    std::vector<std::unique_ptr<Word>> m_words;  // in file order
    bool m_talking = false;
    int m_stagePlayCount = 0;
    bool m_stageCleared = false;
};
