// Talk files: a refused text adds no line, an accepted one adds a line per message; then the
// lines are asked for and handed back as the run HUD does, whatever their terms say.
#include "engine/base/service_registry.hpp"
#include "fuzz/fuzz_target.hpp"
#include "game/run/game_manager.hpp"
#include "game/talk/character_word.hpp"

PLIMBO_FUZZ_TARGET(talk_file)
{
    engine::ServiceRegistry::resetForTests<CharacterWord, GameManager>();
    CharacterWord* talk = CharacterWord::getInstance();
    const bool accepted = talk->parseJson(plimbo_fuzz::text(data, size));
    if (!accepted) {
        PLIMBO_FUZZ_CHECK(talk->getWords().empty());
        return;
    }
    GameManager* run = GameManager::getInstance();
    size_t shown = 0;
    for (int second = 0; second <= 30; ++second) {
        run->takeTime(1.0f);
        run->addSmallGirlCount(1);
        for (const CharaType chara : {CharaType::Mob1, CharaType::Main}) {
            if (CharacterWord::Word* word = talk->checkShowMessage(chara)) {
                PLIMBO_FUZZ_CHECK(!word->shown && word->charaType == chara);
                talk->markShown(word);
                ++shown;
            }
        }
    }
    PLIMBO_FUZZ_CHECK(shown <= talk->getWords().size());
}
