#include "game/chara/sound_manager.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "engine/action/composite_actions.hpp"
#include "engine/action/instant_actions.hpp"
#include "engine/audio/audio_engine.hpp"
#include "engine/base/random.hpp"
#include "engine/base/service_registry.hpp"
#include "game/data/app_info.hpp"
#include "game/save/ud_manager.hpp"

using engine::AudioEngine;
using engine::AudioState;

namespace {

// The stage and sub-stage whose music is the last boss's: sub-stage 8 of stage 7 or 8.
constexpr int kLastBossStageA = 7;
constexpr int kLastBossStageB = 8;
constexpr int kLastBossSubId = 8;

constexpr const char* kStageTracks[] = {SoundManager::kBgmStage1, SoundManager::kBgmStage2,
                                        SoundManager::kBgmStage3};

// A repeat of (call, wait one fade step) `steps` times.
engine::RefPtr<engine::FiniteTimeAction> fadeAction(unsigned steps, std::function<void()> call)
{
    auto pair = engine::Sequence::create(engine::CallFunc::create(std::move(call)),
                                         engine::DelayTime::create(SoundManager::kFadeStep));
    return engine::Repeat::create(pair, steps);
}

}  // namespace

SoundManager* SoundManager::getInstance()
{
    return &engine::ServiceRegistry::get<SoundManager>([] {
        return engine::makeRef<SoundManager>([](SoundManager& m) { return m.init(); }).leak();
    });
}

SoundManager::~SoundManager()
{
    // The series sound's finish callback reaches the instance; a later one must not get it.
    AudioEngine::setFinishCallback(m_itemSeId, nullptr);
}

bool SoundManager::refreshSoundOn()
{
    m_soundOn = UDManager::getInstance()->getPlaySoundFlag();
    return m_soundOn;
}

void SoundManager::preLoad()
{
    refreshSoundOn();
    for (const char* file : kPreloadFiles) {
        const bool music = std::find(kMusicFiles.begin(), kMusicFiles.end(),
                                     std::string_view(file)) != kMusicFiles.end();
        if (music) {
            AudioEngine::preloadStreamed(file);
        } else {
            AudioEngine::preload(file);
        }
    }
}

void SoundManager::playBGM(const std::string& name, bool loop)
{
    if (!refreshSoundOn()) {
        return;
    }
    if (name == m_bgmName) {
        return;  // the track keeps playing where it is
    }
    if (!m_bgmName.empty()) {
        stopBGM();
    }
    m_bgmId = AudioEngine::play2d(name, loop, 1.0f);
    AudioEngine::setVolume(m_bgmId, kStartVolume);
    m_bgmName = name;
}

void SoundManager::stopBGM()
{
    refreshSoundOn();
    m_bgmName.clear();
    AudioEngine::stop(m_bgmId);
}

void SoundManager::pauseBGM()
{
    refreshSoundOn();
    AudioEngine::pause(m_bgmId);
}

void SoundManager::resumeBGM()
{
    // The host resumes the music after its own interruptions (movies, the background); a
    // player who switched sound off must not hear it come back.
    if (!refreshSoundOn()) {
        return;
    }
    AudioEngine::resume(m_bgmId);
    AudioEngine::setVolume(m_bgmId, kFullVolume);
}

unsigned SoundManager::fadeSteps(float seconds)
{
    // Rounded: 0.3 s / 0.01 s is 29.999... in floating point, and means 30 steps. A fade too
    // short for one step makes its whole move at once.
    return static_cast<unsigned>(std::max(1L, std::lround(double(seconds) / double(kFadeStep))));
}

void SoundManager::fadeInStep(float amount)
{
    if (!m_soundOn) {
        return;
    }
    const float volume = AudioEngine::getVolume(m_bgmId);
    if (volume < kFullVolume) {
        AudioEngine::setVolume(m_bgmId, std::min(volume + amount, kFullVolume));
    }
}

void SoundManager::fadeOutStep(float amount)
{
    if (!m_soundOn) {
        return;
    }
    const float volume = AudioEngine::getVolume(m_bgmId);
    AudioEngine::setVolume(m_bgmId, volume > 0.0f ? std::max(volume - amount, 0.0f) : 0.0f);
}

engine::RefPtr<engine::FiniteTimeAction> SoundManager::getFadeInVolumeOfBGM(float seconds)
{
    const unsigned steps = fadeSteps(seconds);
    const float amount = kFullVolume / float(steps);
    // The calls find the manager when they run, so a fade outliving a test's instance acts on
    // the current one rather than on a dead one.
    return fadeAction(steps, [amount] { SoundManager::getInstance()->fadeInStep(amount); });
}

engine::RefPtr<engine::FiniteTimeAction> SoundManager::getFadeOutVolumeOfBGM(float seconds)
{
    const unsigned steps = fadeSteps(seconds);
    const float amount = kFullVolume / float(steps);
    return fadeAction(steps, [amount] { SoundManager::getInstance()->fadeOutStep(amount); });
}

std::string SoundManager::getStageBGMFileName(int stageId, int subId)
{
    if ((stageId == kLastBossStageA || stageId == kLastBossStageB) && subId == kLastBossSubId) {
        return kBgmStageLastBoss;
    }
    if (subId == AppInfo::getInstance()->getSubStageCount(stageId)) {
        return kBgmStageBoss;
    }
    return kStageTracks[engine::Random::getInstance().nextIndex(std::size(kStageTracks))];
}

void SoundManager::playSE(const std::string& name, float volume)
{
    if (!UDManager::getInstance()->getPlaySoundFlag()) {
        return;
    }
    const int id = AudioEngine::play2d(name, false, 1.0f);
    AudioEngine::setVolume(id, volume);
}

void SoundManager::playItemSE()
{
    if (!m_soundOn) {
        return;
    }
    const AudioState state = AudioEngine::getState(m_itemSeId);
    if (state != AudioState::Playing && state != AudioState::Initialising) {
        // The last sound has ended: the series starts again.
        m_itemSeId = AudioEngine::kInvalidAudioId;
        m_itemSeIndex = 0;
    }
    // A girl right behind the last one (within the window of its sound) adds no sound; one in
    // the same frame (nothing played yet) does.
    const float played = AudioEngine::getCurrentTime(m_itemSeId);
    if (played > 0.0f && played <= kItemSeWindow) {
        return;
    }
    if (AudioEngine::getState(m_itemSeId) == AudioState::Initialising) {
        return;
    }
    AudioEngine::setFinishCallback(m_itemSeId, nullptr);
    m_itemSeIndex = std::min(m_itemSeIndex, int(m_girlGetSounds.size()) - 1);
    m_itemSeId = AudioEngine::play2d(m_girlGetSounds[std::size_t(m_itemSeIndex)], false, 1.0f);
    AudioEngine::setFinishCallback(
        m_itemSeId, [](int, const std::string&) { SoundManager::getInstance()->stopItemSE(); });
    AudioEngine::setVolume(m_itemSeId, 0.5f + 0.05f * float(m_itemSeIndex));
    ++m_itemSeIndex;
}

void SoundManager::stopItemSE()
{
    m_itemSeIndex = 0;
    m_itemSeId = AudioEngine::kInvalidAudioId;
}

void SoundManager::soundOnOffChange()
{
    UDManager* ud = UDManager::getInstance();
    ud->setPlaySoundFlag(!ud->getPlaySoundFlag());
    m_soundOn = ud->getPlaySoundFlag();
    if (m_soundOn) {
        resumeBGM();
    } else {
        pauseBGM();
    }
}
