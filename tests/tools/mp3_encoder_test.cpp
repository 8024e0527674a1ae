#include "tools/art/mp3_encoder.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using art::Note;
using art::Sound;
using art::Wave;

Sound tone(double seconds)
{
    Sound s(seconds);
    s.add(Note{.wave = Wave::Square,
               .start = 0,
               .length = seconds * 0.8,
               .frequency = 523.25,
               .volume = 0.4});
    s.add(Note{.wave = Wave::Noise, .start = 0, .length = 0.02, .frequency = 9000, .volume = 0.2});
    return s;
}

// The decoder that the game plays sounds with, on the silent driver.
class Mp3Decoding : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite()
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }

    // Seconds of audio the mixer decodes from the bytes; negative when it cannot.
    static double decodedSeconds(const std::vector<std::uint8_t>& bytes)
    {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!chunk) {
            return -1.0;
        }
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        const double seconds =
            double(chunk->alen) / (SDL_AUDIO_BITSIZE(format) / 8 * channels) / rate;
        Mix_FreeChunk(chunk);
        return seconds;
    }
};

TEST_F(Mp3Decoding, EncodedSoundsDecodeToTheirDuration)
{
    for (double seconds : {0.05, 0.1, 0.35, 1.0, 2.5}) {
        const Sound sound = tone(seconds);
        std::string error;
        const auto bytes = art::encodeMp3(sound, {}, &error);
        ASSERT_TRUE(bytes.has_value()) << seconds << ": " << error;

        const auto info = art::inspectMp3(*bytes);
        ASSERT_TRUE(info.has_value()) << seconds;
        EXPECT_EQ(info->sampleRate, 44100) << seconds;
        EXPECT_EQ(info->channels, 1) << seconds;
        EXPECT_TRUE(info->hasInfoFrame) << seconds;
        // The Info frame's delay and padding account for every extra sample exactly.
        EXPECT_EQ(info->playableSamples(), long(sound.samples().size())) << seconds;

        // A decoder may or may not drop the delay and padding; either way it gets the sound's
        // length to within those, never a fraction or a multiple of it.
        const double decoded = decodedSeconds(*bytes);
        const double slack =
            double(info->encoderDelay + info->encoderPadding + 1152) / info->sampleRate;
        EXPECT_GE(decoded, seconds - 1.0 / 44100) << seconds << ": " << Mix_GetError();
        EXPECT_LE(decoded, seconds + slack) << seconds;
    }
}

TEST(Mp3Encoder, SameSoundSameBytes)
{
    const auto a = art::encodeMp3(tone(0.3));
    const auto b = art::encodeMp3(tone(0.3));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // No ID3 tags: neither a version 2 tag in front nor a version 1 tag at the end.
    ASSERT_GE(a->size(), 128u);
    EXPECT_EQ((*a)[0], 0xff);
    EXPECT_NE(std::string(a->begin(), a->begin() + 3), "ID3");
    EXPECT_NE(std::string(a->end() - 128, a->end() - 125), "TAG");
}

TEST(Mp3Inspection, RejectsBrokenStreams)
{
    const auto good = art::encodeMp3(tone(0.2));
    ASSERT_TRUE(good.has_value());
    auto cut = [&](std::size_t keep) {
        return std::vector<std::uint8_t>(good->begin(), good->begin() + long(keep));
    };
    std::vector<std::uint8_t> badSync = *good;
    badSync[0] = 0x00;
    const struct {
        const char* label;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"three bytes", cut(3)},
        {"last frame truncated", cut(good->size() - 10)},
        {"no sync word", badSync},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(art::inspectMp3(c.bytes).has_value()) << c.label;
    }
}

}  // namespace
