#pragma once

#include <array>
#include <string>

#include "engine/action/action.hpp"
#include "engine/base/ref_ptr.hpp"
#include "engine/scene/node.hpp"

// The process-wide player of the background music (one track at a time) and of the sound
// effects, on the engine's audio engine. It honours the saved sound switch, starts music almost
// silent (0.05) for the caller to raise with the fade action, plays the rising girl-gathered
// series when small girls are gathered in quick succession, and prepares every sound at launch
// (the effects decoded, the music to stream).
//
// A scene-graph node only so that it shares the engine's object model; it is never shown.
// Volumes are 0..1; full music volume is 0.5. Times are the audio engine's, which the engine
// clocks once per frame. Main thread only; the finish callback of a girl-gathered sound comes
// from the audio engine's update() on the main loop.
class SoundManager : public engine::Node {
public:
    static constexpr const char* kBgmMain = "bgm_main.mp3";
    static constexpr const char* kBgmSinario = "bgm_sinario.mp3";
    static constexpr const char* kBgmResult = "bgm_result.mp3";
    static constexpr const char* kBgmStage1 = "bgm_stage1.mp3";
    static constexpr const char* kBgmStage2 = "bgm_stage2.mp3";
    static constexpr const char* kBgmStage3 = "bgm_stage3.mp3";
    static constexpr const char* kBgmStageBoss = "bgm_stage_boss.mp3";
    static constexpr const char* kBgmStageLastBoss = "bgm_stage_lastboss.mp3";

    static constexpr const char* kSeBtnClick = "se_btn_click.mp3";
    static constexpr const char* kSeLevelup = "se_levelup.mp3";
    static constexpr const char* kSeJump = "se_jump.mp3";
    static constexpr const char* kSeTimeover = "se_timeover.mp3";
    static constexpr const char* kSeGameover = "se_gameover.mp3";
    static constexpr const char* kSeGamestart = "se_gamestart.mp3";
    static constexpr const char* kSeClear = "se_clear.mp3";
    static constexpr const char* kSeDamage = "se_damage.mp3";
    static constexpr const char* kSeJumpBound = "se_jump_bound.mp3";
    static constexpr const char* kSeSpeed = "se_speed.mp3";
    static constexpr const char* kSeBtnDash = "se_btn_dash.mp3";
    static constexpr const char* kSeBtnJump = "se_btn_jump.mp3";
    static constexpr const char* kSeTargetGet = "se_target_get.mp3";

    // The girl-gathered series, from the first girl of a quick succession to the fifth.
    static constexpr std::array<const char*, 5> kGirlGetSounds = {
        "se_girl_get1.mp3", "se_girl_get2.mp3", "se_girl_get3.mp3", "se_girl_get4.mp3",
        "se_girl_get5.mp3"};

    // The music tracks: preLoad() only checks that they open, and they stream from their files
    // while they play (eight loops, over three minutes of sound, would otherwise be decoded at
    // launch and held in memory).
    static constexpr std::array<const char*, 8> kMusicFiles = {
        kBgmMain,   kBgmSinario, kBgmResult,    kBgmStage1,
        kBgmStage2, kBgmStage3,  kBgmStageBoss, kBgmStageLastBoss,
    };

    // Every file preLoad() prepares: the music (streamed), the effects and the girl-gathered
    // series (decoded, so they start at once).
    static constexpr std::array<const char*, 26> kPreloadFiles = {
        kBgmMain,          kBgmSinario,       kBgmResult,        kBgmStage1,
        kBgmStage2,        kBgmStage3,        kBgmStageBoss,     kBgmStageLastBoss,
        kSeBtnClick,       kSeLevelup,        kSeJump,           kSeTimeover,
        kSeGameover,       kSeGamestart,      kSeClear,          kSeDamage,
        kSeJumpBound,      kSeSpeed,          kSeBtnDash,        kSeBtnJump,
        kSeTargetGet,      kGirlGetSounds[0], kGirlGetSounds[1], kGirlGetSounds[2],
        kGirlGetSounds[3], kGirlGetSounds[4],
    };

    // Music volume a track starts at, and the level the fades work towards.
    static constexpr float kStartVolume = 0.05f;
    static constexpr float kFullVolume = 0.5f;
    // The fades' period (seconds): one volume step per call, one call per period.
    static constexpr float kFadeStep = 0.01f;
    // A girl gathered while the last series sound has played more than 0 and at most this long
    // (seconds) makes no sound of her own.
    static constexpr float kItemSeWindow = 0.03f;

    // The single instance, created on first use. Its teardown drops the finish callback it gave
    // the audio engine; the audio engine's sounds are left as they are.
    static SoundManager* getInstance();

    // Refreshes the cached sound switch and preloads every file of kPreloadFiles (launch):
    // the files of kMusicFiles to stream, the others decoded.
    void preLoad();

    // Music. playBGM does nothing with the switch off or when `name` is already the track;
    // otherwise it stops the old track and starts `name` at kStartVolume.
    void playBGM(const std::string& name, bool loop);
    void stopBGM();
    void pauseBGM();
    // Resumes the paused track at kFullVolume (nothing with the switch off).
    void resumeBGM();

    // Actions for the caller to run on any node: `seconds` / kFadeStep steps (rounded, at least
    // one) of kFadeStep seconds, each moving the music's volume by 1/steps of kFullVolume towards
    // kFullVolume (never past it) or 0. With the cached switch off a step does nothing.
    engine::RefPtr<engine::FiniteTimeAction> getFadeInVolumeOfBGM(float seconds);
    engine::RefPtr<engine::FiniteTimeAction> getFadeOutVolumeOfBGM(float seconds);

    // The music of a sub-stage: the last-boss track, the boss track on a stage's last
    // sub-stage, or one of the three stage tracks at random (the engine's shared generator).
    std::string getStageBGMFileName(int stageId, int subId);

    // One effect at `volume`, if the saved switch is on.
    void playSE(const std::string& name, float volume);

    // A small girl gathered: the next sound of the girl-gathered series (see kItemSeWindow).
    void playItemSE();
    // The series starts again at its first sound (the finish callback of its sounds). "No
    // sound" is kInvalidAudioId rather than 0: the audio engine's ids start at 0, and the
    // series must never read the state of, or drop the callback of, whatever sound got id 0.
    void stopItemSE();

    // Flips the saved sound switch; resumes the music when it comes on, pauses it when off.
    void soundOnOffChange();

    int getBgmId() const { return m_bgmId; }
    const std::string& getBgmName() const { return m_bgmName; }
    bool isSoundOn() const { return m_soundOn; }
    int getItemSeId() const { return m_itemSeId; }
    int getItemSeIndex() const { return m_itemSeIndex; }

    SoundManager() = default;

protected:
    ~SoundManager() override;

private:
    // Reads the saved switch into m_soundOn and returns it.
    bool refreshSoundOn();
    void fadeInStep(float amount);
    void fadeOutStep(float amount);
    static unsigned fadeSteps(float seconds);

    int m_bgmId = -1;
    std::array<std::string, 5> m_girlGetSounds = {kGirlGetSounds[0], kGirlGetSounds[1],
                                                  kGirlGetSounds[2], kGirlGetSounds[3],
                                                  kGirlGetSounds[4]};
    std::string m_bgmName;
    bool m_soundOn = true;
    int m_itemSeIndex = 0;
    int m_itemSeId = -1;
};
