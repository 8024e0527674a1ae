/*
 * Chooses the line a speech bubble shows next by testing each loaded line's terms against the
 * run's state. A bubble asks through checkShowMessage(), which first opens an exchange if one can
 * start, then takes the first line in file order that passes both the exchange filter and its
 * terms. Handing a line out does not mark it: the caller reports back through markShown(), which
 * retires the line and lets lines that name its id go ahead. Until then the same line can be
 * returned again.
 */
#include "game/talk/character_word.hpp"

#include <cstdio>
#include <string_view>
#include <utility>

#include "engine/base/service_registry.hpp"
#include "game/run/game_manager.hpp"

namespace {

constexpr std::pair<std::string_view, CharacterWord::TermsType> kTermsTypes[] = {
    {"damage", CharacterWord::TermsType::Damage},
    {"jump", CharacterWord::TermsType::Jump},
    {"score", CharacterWord::TermsType::Score},
    {"stage_play_count", CharacterWord::TermsType::StagePlayCount},
    {"stage_clear", CharacterWord::TermsType::StageClear},
    {"start_timer", CharacterWord::TermsType::StartTimer},
    {"end_timer", CharacterWord::TermsType::EndTimer},
    {"point", CharacterWord::TermsType::Point},
    {"max_score", CharacterWord::TermsType::MaxScore},
    {"talk_start", CharacterWord::TermsType::TalkStart},
    {"talk", CharacterWord::TermsType::Talk},
    {"talk_end", CharacterWord::TermsType::TalkEnd},
};

// Compares types, not names, so a name outside the table counts as Damage here too.
bool hasTermOf(const std::map<std::string, int>& terms, CharacterWord::TermsType type)
{
    for (const auto& [name, value] : terms) {
        if (CharacterWord::getTermsType(name) == type) {
            return true;
        }
    }
    return false;
}

}  // namespace

CharacterWord* CharacterWord::getInstance()
{
    return &engine::ServiceRegistry::get<CharacterWord>([] {
        auto* word = new CharacterWord();
        word->init();
        return word;
    });
}

CharacterWord::~CharacterWord() = default;

CharacterWord::TermsType CharacterWord::getTermsType(const std::string& text)
{
    for (const auto& [name, type] : kTermsTypes) {
        if (name == text) {
            return type;
        }
    }
    // An unknown name must map to a type that never holds: a line with a misspelt term then stays
    // hidden instead of showing without that condition.
    return TermsType::Damage;
}

CharaType CharacterWord::getCharaType(const std::string& text)
{
    if (text == "mob1") {
        return CharaType::Mob1;
    }
    if (text == "mob2") {
        return CharaType::Mob2;
    }
    return CharaType::Main;
}

std::string CharacterWord::getFukidashiFileName(const Word& word)
{
    const char* pattern = word.charaType == CharaType::Main ? kPlayerBubbleFile : kRivalBubbleFile;
    char name[256];
    // With the default image "nomal" a player's line gives "fukidashi_nomal_player.png". A result
    // longer than 255 characters is cut, not overrun.
    std::snprintf(name, sizeof name, pattern, word.image.c_str());
    return name;
}

CharacterWord::Word* CharacterWord::checkShowMessage(CharaType chara)
{
    // Has to come before the selection, so that ordinary lines are already held back in this same
    // call. The opening line may belong to the other bubble; this one then gets null unless it has
    // an exchange line that is due.
    if (isTalkingStartTermsComplete()) {
        setTalking(true);
    }
    return getTermsCompleteMessage(chara);
}

CharacterWord::Word* CharacterWord::getTermsCompleteMessage(CharaType chara) const
{
    for (const auto& word : m_words) {
        if (word->charaType == chara && isShowMessage(*word) && isTermsComplete(*word)) {
            return word.get();
        }
    }
    return nullptr;
}

bool CharacterWord::isShowMessage(const Word& word) const
{
    if (word.shown) {
        return false;
    }
    if (!getTalking()) {
        return true;
    }
    return hasTermOf(word.terms, TermsType::TalkStart) || hasTermOf(word.terms, TermsType::Talk) ||
           hasTermOf(word.terms, TermsType::TalkEnd);
}

bool CharacterWord::isTermsComplete(const Word& word) const
{
    // All terms must hold together. A line with no terms passes at once.
    for (const auto& [name, value] : word.terms) {
        if (!isTermsComplete(name, value)) {
            return false;
        }
    }
    return true;
}

bool CharacterWord::isTermsComplete(const std::string& termsName, int value) const
{
    const GameManager* run = GameManager::getInstance();
    const float v = static_cast<float>(value);
    switch (getTermsType(termsName)) {
        case TermsType::Damage:
        case TermsType::MaxScore:
            return false;
        case TermsType::Jump:
            return run->getJumpTotalCount() >= value;
        case TermsType::Score:
            return run->getSmallGirlCount() >= value;
        case TermsType::StagePlayCount:
            // Equality, unlike the thresholds around it: a line for play count 3 is not shown at
            // 4.
            return m_stagePlayCount == value;
        case TermsType::StageClear:
            return m_stageCleared;
        case TermsType::StartTimer:
            // getTime() counts down, so the difference is the time elapsed. If kRunSeconds were
            // 30, a value of 10 would hold from 20 seconds left onwards.
            return v <= GameManager::kRunSeconds - run->getTime();
        case TermsType::EndTimer:
            return run->getTime() <= v;
        case TermsType::Point:
            return run->getPlayerPosition().x >= v;
        case TermsType::TalkStart:
            return true;
        case TermsType::Talk:
        case TermsType::TalkEnd:
            // The shown flag is set only by markShown(), so a reply waits until the line it names
            // has been reported back, not merely handed out.
            return isShownId(value);
    }
    return false;
}

bool CharacterWord::isShownId(int id) const
{
    // The first line of that id answers, as ids are meant to be unique in a file.
    for (const auto& word : m_words) {
        if (word->id == id) {
            return word->shown;
        }
    }
    return false;
}

bool CharacterWord::isTalkingStartTerms(const std::map<std::string, int>& terms)
{
    return hasTermOf(terms, TermsType::TalkStart);
}

bool CharacterWord::isTalkingEndTerms(const std::map<std::string, int>& terms)
{
    return hasTermOf(terms, TermsType::TalkEnd);
}

bool CharacterWord::isTalkingStartTermsComplete() const
{
    for (const auto& word : m_words) {
        // Lines already shown are skipped; otherwise a finished exchange would open again on the
        // next ask.
        if (!word->shown && isTalkingStartTerms(word->terms) && isTermsComplete(*word)) {
            return true;
        }
    }
    return false;
}

void CharacterWord::markShown(const Word* word)
{
    for (const auto& own : m_words) {
        // Only the address is compared and `word` is not dereferenced, so null or a pointer from
        // an earlier load simply matches nothing.
        if (own.get() == word) {
            if (isTalkingEndTerms(own->terms)) {
                setTalking(false);
            }
            own->shown = true;
            return;
        }
    }
}
