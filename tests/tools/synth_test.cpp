/*
 * Checks the synthesizer by measuring what it renders. One test compares note names with known
 * frequencies; the others add notes to a Sound, then read pitch, peak or energy back from its
 * samples over a time window. Times become sample indices by multiplying with the sample rate, so
 * a window must end within the sound's duration.
 */
#include "tools/art/synth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using art::Envelope;
using art::Note;
using art::Sound;
using art::Wave;

TEST(NoteFrequency, ReadsNoteNames)
{
    const struct {
        const char* name;
        double hz;
    } cases[] = {
        {"A4", 440.0},     {"A5", 880.0},      {"C4", 261.6256}, {"C#4", 277.1826},
        {"Db4", 277.1826}, {"Bb2", 116.5409},  {"B3", 246.9417}, {"G7", 3135.9635},
        {"C-1", 8.1758},   {"F#10", 23679.64},
    };
    for (const auto& c : cases) {
        const auto hz = art::noteFrequency(c.name);
        ASSERT_TRUE(hz.has_value()) << c.name;
        // The tolerance is relative: 0.0044 Hz at A4, where the next semitone is about 26 Hz away,
        // so a name read one step off fails in any octave.
        EXPECT_NEAR(*hz, c.hz, c.hz * 1e-5) << c.name;
    }
    // Covers empty text, a missing octave (with or without an accidental), a letter outside A to
    // G, lower case, trailing characters and a minus sign without digits.
    for (const char* bad : {"", "A", "H4", "C#", "c4", "C4x", "Cb", "C-"}) {
        EXPECT_FALSE(art::noteFrequency(bad).has_value()) << bad;
    }
}

// Upward zero crossings per second: the fundamental of a clean periodic wave.
double crossingsPerSecond(const Sound& s, double from, double to)
{
    int count = 0;
    const auto& v = s.samples();
    const std::size_t a = std::size_t(from * s.sampleRate());
    const std::size_t b = std::size_t(to * s.sampleRate());
    // Starts at a + 1 because each step also reads the sample before it. Zero counts as the upper
    // side, so a wave resting on 0 for several samples is counted once.
    for (std::size_t i = a + 1; i < b; ++i) {
        if (v[i - 1] < 0 && v[i] >= 0) {
            ++count;
        }
    }
    return count / (to - from);
}

TEST(Sound, VoicesSoundAtTheirPitch)
{
    const struct {
        Wave wave;
        double duty;
        double hz;
    } cases[] = {
        {Wave::Square, 0.5, 440.0},   {Wave::Square, 0.25, 330.0}, {Wave::Square, 0.125, 1000.0},
        {Wave::Triangle, 0.5, 220.0}, {Wave::Triangle, 0.5, 97.0},
    };
    for (const auto& c : cases) {
        Sound s(1.2);
        s.add(Note{.wave = c.wave,
                   .start = 0.0,
                   .length = 1.0,
                   .frequency = c.hz,
                   .volume = 0.5,
                   .duty = c.duty,
                   .envelope = Envelope{.attack = 0, .decay = 0, .sustain = 1}});
        // The window spans 0.8 s, so one crossing gained or lost at its edges shifts the result by
        // 1.25 Hz, within the tolerance of 2.
        EXPECT_NEAR(crossingsPerSecond(s, 0.1, 0.9), c.hz, 2.0) << int(c.wave) << " " << c.hz;
    }
}

TEST(Sound, SlidesReachTheirEndFrequency)
{
    Sound s(1.0);
    s.add(Note{.wave = Wave::Square,
               .start = 0,
               .length = 1.0,
               .frequency = 200,
               .frequencyEnd = 800,
               .volume = 0.5,
               .envelope = Envelope{.attack = 0, .decay = 0, .sustain = 1}});
    // The expected pitch is that of a geometric slide at the window's middle: 200 * 4^0.05 is
    // about 214 Hz here and 200 * 4^0.95 about 746 Hz below. In 0.1 s one crossing is worth 10 Hz,
    // hence the wide tolerances.
    EXPECT_NEAR(crossingsPerSecond(s, 0.0, 0.1), 200 * std::pow(4.0, 0.05), 20);
    EXPECT_NEAR(crossingsPerSecond(s, 0.9, 1.0), 200 * std::pow(4.0, 0.95), 40);
}

// The note attacks from 0.1 to 0.2 s, decays until 0.3, sustains until its length ends at 0.5 and
// releases until 0.7. The windows below follow this timetable.
TEST(Sound, EnvelopesShapeAndEndTheNote)
{
    Sound s(1.0);
    const Envelope env{.attack = 0.1, .decay = 0.1, .sustain = 0.5, .release = 0.2};
    s.add(Note{.wave = Wave::Square,
               .start = 0.1,
               .length = 0.4,
               .frequency = 500,
               .volume = 0.6,
               .envelope = env});
    // Peak absolute sample in a window. The fixed 44100 must match the rate of the sound above.
    auto loudest = [&](double from, double to) {
        double p = 0;
        for (std::size_t i = std::size_t(from * 44100); i < std::size_t(to * 44100); ++i) {
            p = std::max(p, double(std::abs(s.samples()[i])));
        }
        return p;
    };
    // The limits leave room around a linear envelope: at 0.12 s the attack has reached 0.2 of the
    // volume (limit 0.25), and at 0.66 s a fifth of the release is left (limit 0.25 of the sustain
    // level).
    const struct {
        const char* label;
        double from, to, low, high;
    } windows[] = {
        {"before the note", 0.0, 0.099, 0.0, 0.0},
        {"early attack", 0.1, 0.12, 0.0, 0.6 * 0.25},
        {"sustain", 0.3, 0.5, 0.6 * 0.5 * 0.9, 0.6 * 0.5 * 1.15},
        {"late release", 0.66, 0.7, 0.0, 0.6 * 0.5 * 0.25},
        {"after the release", 0.701, 1.0, 0.0, 0.0},
    };
    for (const auto& w : windows) {
        const double p = loudest(w.from, w.to);
        EXPECT_GE(p, w.low) << w.label;
        EXPECT_LE(p, w.high) << w.label;
    }
}

TEST(Sound, LoopingSoundsFoldTheirTailOntoTheirStart)
{
    // Starts 0.05 s before the end of a 0.5 s sound but lasts 0.1 s, so half of it runs past the
    // end.
    const Note late{.wave = Wave::Square,
                    .start = 0.45,
                    .length = 0.1,
                    .frequency = 440,
                    .volume = 0.5,
                    .envelope = Envelope{.attack = 0, .decay = 0, .sustain = 1}};
    Sound looping(0.5, 44100, true);
    Sound once(0.5, 44100, false);
    looping.add(late);
    once.add(late);
    auto energy = [](const Sound& s, double from, double to) {
        double e = 0;
        for (std::size_t i = std::size_t(from * 44100); i < std::size_t(to * 44100); ++i) {
            e += s.samples()[i] * s.samples()[i];
        }
        return e;
    };
    // A full square at volume 0.5 gives 0.25 per sample, about 441 over these 1764 samples; 100
    // shows clearly that the tail arrived.
    EXPECT_GT(energy(looping, 0.0, 0.04), 100.0);
    EXPECT_EQ(energy(once, 0.0, 0.04), 0.0);
    EXPECT_NEAR(energy(looping, 0.45, 0.5), energy(once, 0.45, 0.5), 1e-3);
}

TEST(Sound, NoiseIsTheSameEveryTimeAndCentred)
{
    auto render = [] {
        Sound s(0.5);
        s.add(Note{.wave = Wave::Noise,
                   .start = 0,
                   .length = 0.5,
                   .frequency = 8000,
                   .volume = 0.5,
                   .envelope = Envelope{.attack = 0, .decay = 0, .sustain = 1}});
        return s;
    };
    const Sound a = render();
    const Sound b = render();
    // Compares the floats exactly, so the noise may not depend on state left over from an earlier
    // render.
    EXPECT_EQ(a.samples(), b.samples());
    double sum = 0;
    for (float v : a.samples()) {
        sum += v;
    }
    EXPECT_LT(std::abs(sum / a.samples().size()), 0.05);
    EXPECT_GT(a.peak(), 0.45);
}

TEST(Sound, NormalizesAndClipsToSixteenBits)
{
    Sound s(0.1);
    s.add(Note{.wave = Wave::Square, .length = 0.05, .frequency = 300, .volume = 3.0});
    // The float samples must keep values above 1; limiting is left to pcm16, whose lowest accepted
    // value is -32767, the mirror of the positive limit.
    EXPECT_GT(s.peak(), 1.0);
    for (std::int16_t v : s.pcm16()) {
        ASSERT_GE(v, -32767);
    }
    s.normalize(0.5);
    EXPECT_NEAR(s.peak(), 0.5, 1e-6);
    // With a peak of 0 no gain can reach the target, so normalizing must leave silence as it is.
    Sound silent(0.1);
    silent.normalize();
    EXPECT_EQ(silent.peak(), 0.0);
}

}  // namespace
