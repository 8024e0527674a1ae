// The game's sounds as the generator writes them and as the game's decoder plays them back.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/art/mp3_encoder.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;

enum class Kind { Loop, Effect, Sting };

const struct SoundFile {
    const char* name;
    Kind kind;
} kSounds[] = {
    {"bgm_main.mp3", Kind::Loop},        {"bgm_sinario.mp3", Kind::Loop},
    {"bgm_result.mp3", Kind::Loop},      {"bgm_stage1.mp3", Kind::Loop},
    {"bgm_stage2.mp3", Kind::Loop},      {"bgm_stage3.mp3", Kind::Loop},
    {"bgm_stage_boss.mp3", Kind::Loop},  {"bgm_stage_lastboss.mp3", Kind::Loop},
    {"se_btn_click.mp3", Kind::Effect},  {"se_levelup.mp3", Kind::Sting},
    {"se_jump.mp3", Kind::Effect},       {"se_timeover.mp3", Kind::Sting},
    {"se_gameover.mp3", Kind::Sting},    {"se_gamestart.mp3", Kind::Effect},
    {"se_clear.mp3", Kind::Sting},       {"se_damage.mp3", Kind::Effect},
    {"se_jump_bound.mp3", Kind::Effect}, {"se_speed.mp3", Kind::Effect},
    {"se_btn_dash.mp3", Kind::Effect},   {"se_btn_jump.mp3", Kind::Effect},
    {"se_target_get.mp3", Kind::Effect}, {"se_girl_get1.mp3", Kind::Effect},
    {"se_girl_get2.mp3", Kind::Effect},  {"se_girl_get3.mp3", Kind::Effect},
    {"se_girl_get4.mp3", Kind::Effect},  {"se_girl_get5.mp3", Kind::Effect},
};

struct Decoded {
    std::vector<std::uint8_t> bytes;
    std::optional<art::Mp3Info> info;
    std::vector<float> samples;  // mono, full scale 1.0, as SDL_mixer decodes the file
};

// Decodes every file of the build's generated sounds once for the whole suite.
class GeneratedSounds : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const fs::path sounds = fs::path(PLIMBO_CONTENT_DIR) / "sounds";
        if (!fs::is_directory(sounds)) {
            return;
        }
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_Init(MIX_INIT_MP3) == 0 ||
            Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024) != 0) {
            return;
        }
        s_status = 0;
        s_decoded = new std::map<std::string, Decoded>;
        for (const SoundFile& f : kSounds) {
            (*s_decoded)[f.name] = decode(sounds / f.name);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
    static void TearDownTestSuite() { delete s_decoded; }
    void SetUp() override
    {
        ASSERT_EQ(s_status, 0) << "no generated sounds in " PLIMBO_CONTENT_DIR " or no mixer";
    }

    static Decoded decode(const fs::path& path)
    {
        Decoded d;
        std::ifstream in(path, std::ios::binary);
        d.bytes.assign(std::istreambuf_iterator<char>(in), {});
        d.info = art::inspectMp3(d.bytes);
        Mix_Chunk* chunk =
            Mix_LoadWAV_RW(SDL_RWFromConstMem(d.bytes.data(), int(d.bytes.size())), 1);
        if (chunk) {
            const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
            for (Uint32 i = 0; i < chunk->alen / 2; ++i) {
                d.samples.push_back(float(pcm[i]) / 32768.0f);
            }
            Mix_FreeChunk(chunk);
        }
        return d;
    }
    static const Decoded& sound(const std::string& name) { return s_decoded->at(name); }

    static inline int s_status = -1;
    static inline std::map<std::string, Decoded>* s_decoded = nullptr;
};

double seconds(const Decoded& d)
{
    return double(d.samples.size()) / kRate;
}

double rms(const std::vector<float>& v, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double(v[i]) * v[i];
    }
    return std::sqrt(sum / double(to - from));
}

// The fundamental of the steady part of a tone, by autocorrelation: the shortest lag whose
// correlation comes within 10 % of the best one between 100 Hz and 3 kHz (a tone correlates as
// well at two periods as at one, so the first good lag is the period).
double fundamental(const std::vector<float>& v, double from, double to)
{
    const auto a = std::size_t(from * kRate);
    const auto n = std::size_t((to - from) * kRate);
    const int shortest = kRate / 3000;
    const int longest = kRate / 100;
    std::vector<double> r(std::size_t(longest) + 2, 0.0);
    double best = 0.0;
    for (int lag = shortest; lag <= longest + 1; ++lag) {
        for (std::size_t i = 0; i < n; ++i) {
            r[std::size_t(lag)] += double(v[a + i]) * v[a + i + std::size_t(lag)];
        }
        if (lag <= longest) {
            best = std::max(best, r[std::size_t(lag)]);
        }
    }
    for (int lag = shortest + 1; lag <= longest; ++lag) {
        const double here = r[std::size_t(lag)];
        if (here >= 0.9 * best && here >= r[std::size_t(lag) - 1] &&
            here >= r[std::size_t(lag) + 1]) {
            // A parabola through the peak and its neighbours places it between samples.
            const double left = r[std::size_t(lag) - 1];
            const double right = r[std::size_t(lag) + 1];
            const double shift = 0.5 * (left - right) / (left - 2 * here + right);
            return kRate / (lag + shift);
        }
    }
    return 0.0;
}

TEST_F(GeneratedSounds, EveryFileDecodesToADurationOfItsKind)
{
    for (const SoundFile& f : kSounds) {
        const Decoded& d = sound(f.name);
        ASSERT_TRUE(d.info.has_value()) << f.name << " is not a clean MP3 stream";
        EXPECT_EQ(d.info->channels, 1) << f.name;
        EXPECT_EQ(d.info->sampleRate, kRate) << f.name;
        // The decoder honours the encoder's delay and padding: a loop played back gains no
        // silent gap at its seam.
        EXPECT_EQ(long(d.samples.size()), d.info->playableSamples()) << f.name;
        const double s = seconds(d);
        switch (f.kind) {
            case Kind::Loop:
                EXPECT_GE(s, 20.0) << f.name;
                EXPECT_LE(s, 40.0) << f.name;
                break;
            case Kind::Effect:
                EXPECT_GE(s, 0.05) << f.name;
                EXPECT_LT(s, 0.6) << f.name;
                break;
            case Kind::Sting:
                EXPECT_GE(s, 0.6) << f.name;
                EXPECT_LE(s, 3.0) << f.name;
                break;
        }
    }
}

TEST_F(GeneratedSounds, SoundsAreLoudWithoutClippingAndEffectsStartAtOnce)
{
    for (const SoundFile& f : kSounds) {
        const std::vector<float>& v = sound(f.name).samples;
        ASSERT_FALSE(v.empty()) << f.name;
        float peak = 0.0f;
        for (float x : v) {
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_GT(peak, 0.4f) << f.name << " is too quiet";
        EXPECT_LT(peak, 0.999f) << f.name << " clips";
        if (f.kind != Kind::Loop) {
            // Heard the moment it is asked for: loud within its first 20 ms.
            const auto early =
                std::max_element(v.begin(), v.begin() + kRate / 50,
                                 [](float a, float b) { return std::abs(a) < std::abs(b); });
            EXPECT_GT(std::abs(*early), 0.1f) << f.name << " starts late";
        }
    }
}

TEST_F(GeneratedSounds, LoopsJoinTheirEndToTheirStart)
{
    for (const SoundFile& f : kSounds) {
        if (f.kind != Kind::Loop) {
            continue;
        }
        const std::vector<float>& v = sound(f.name).samples;
        ASSERT_GT(v.size(), std::size_t(kRate)) << f.name;
        // A player loops from the last sample straight to the first: no step between them...
        EXPECT_LT(std::abs(v.back() - v.front()), 0.03f) << f.name;
        // ...and the music goes on across the seam instead of stopping short of it.
        const std::size_t window = kRate / 10;
        EXPECT_GT(rms(v, 0, window), 0.01) << f.name << " starts in silence";
        EXPECT_GT(rms(v, v.size() - window, v.size()), 0.01) << f.name << " ends in silence";
    }
}

TEST_F(GeneratedSounds, EveryFileIsItsOwn)
{
    for (std::size_t i = 0; i < std::size(kSounds); ++i) {
        for (std::size_t j = i + 1; j < std::size(kSounds); ++j) {
            EXPECT_NE(sound(kSounds[i].name).bytes, sound(kSounds[j].name).bytes)
                << kSounds[i].name << " and " << kSounds[j].name << " are the same file";
        }
    }
}

TEST_F(GeneratedSounds, GirlGatheredSeriesRisesInPitch)
{
    double previous = 0.0;
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "se_girl_get" + std::to_string(i) + ".mp3";
        const double hz = fundamental(sound(name).samples, 0.03, 0.1);
        EXPECT_GT(hz, 150.0) << name;
        EXPECT_LT(hz, 2500.0) << name;
        // At least a whole tone above the one before, so the climb is heard.
        EXPECT_GT(hz, previous * 1.12) << name << " at " << hz << " Hz";
        previous = hz;
    }
}

}  // namespace
