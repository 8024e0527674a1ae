/*
 * Tests the music generator from its text notation up to the samples it renders. Patterns, chord
 * symbols and chord degrees are parsed on their own first, then a Sequencer is checked for step
 * times and for the chord in force at a given time. The later tests write melody, accompaniment
 * and drum parts into a Sequencer and measure the sound by zero crossings, peaks or energy, as
 * waveforms are not compared sample by sample. Chords are set before the accompaniment that is
 * measured against them. Miscounted or unknown input must end the process, which the death tests
 * check.
 */
#include "tools/art/sequencer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using art::Chord;
using art::Groove;
using art::Sequencer;
using art::Voice;

TEST(Pattern, TokensAreStepsHoldsLengthenAndBarLinesTakeNoTime)
{
    // Counting from zero, C5 starts at step 0 and its two holds make it three steps long, the rest
    // is step 3, and E5 is step 4. The bar line is recorded as 5, the step that follows it, and
    // needs no space before G5.
    const auto p = art::parsePattern("C5 - - . E5 |G5 - | . Bb3");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->steps, 9);
    EXPECT_EQ(p->barLines, (std::vector<int>{5, 7}));
    ASSERT_EQ(p->events.size(), 4u);
    const struct {
        int step, steps;
        const char* token;
    } expected[] = {{0, 3, "C5"}, {4, 1, "E5"}, {5, 2, "G5"}, {8, 1, "Bb3"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(p->events[i].step, expected[i].step) << i;
        EXPECT_EQ(p->events[i].steps, expected[i].steps) << i;
        EXPECT_EQ(p->events[i].token, expected[i].token) << i;
    }
    // A hold needs a note sounding right before it.
    for (const char* bad : {"- C5", "C5 . -", "| - "}) {
        EXPECT_FALSE(art::parsePattern(bad).has_value()) << bad;
    }
    // Empty text is a valid pattern of no steps, not a parse failure.
    EXPECT_EQ(art::parsePattern("")->steps, 0);
}

TEST(Chords, SymbolsGiveRootAndIntervals)
{
    // Roots are semitones above C, wrapped into 0 to 11, so Cb comes out as 11 rather than -1. A
    // plain 7 adds the minor seventh (10), maj7 the major one (11).
    const struct {
        const char* symbol;
        int root;
        std::vector<int> intervals;
    } cases[] = {
        {"C", 0, {0, 4, 7}},        {"Am", 9, {0, 3, 7}},    {"F#m", 6, {0, 3, 7}},
        {"Bb7", 10, {0, 4, 7, 10}}, {"Cb", 11, {0, 4, 7}},   {"Ebmaj7", 3, {0, 4, 7, 11}},
        {"Bdim", 11, {0, 3, 6}},    {"Gsus4", 7, {0, 5, 7}}, {"Dm7", 2, {0, 3, 7, 10}},
    };
    for (const auto& c : cases) {
        const auto chord = art::parseChord(c.symbol);
        ASSERT_TRUE(chord.has_value()) << c.symbol;
        EXPECT_EQ(chord->root, c.root) << c.symbol;
        EXPECT_EQ(chord->intervals, c.intervals) << c.symbol;
    }
    for (const char* bad : {"", "H", "c", "Cx", "C#M", "Amin"}) {
        EXPECT_FALSE(art::parseChord(bad).has_value()) << bad;
    }
}

TEST(Chords, DegreesNameChordNotesFromTheRoot)
{
    const Chord aMinor = *art::parseChord("Am");
    const Chord g7 = *art::parseChord("G7");
    // The root is passed as a note number next to the chord, which lets the caller choose the
    // octave. Each comma lowers the result by 12 and each apostrophe raises it by 12: the third of
    // A minor on 57 is 60, so 3'' gives 84. The token c yields the whole chord.
    const struct {
        const Chord* chord;
        int root;
        const char* token;
        std::vector<int> notes;
    } cases[] = {
        {&aMinor, 57, "1", {57}},
        {&aMinor, 57, "3", {60}},
        {&aMinor, 57, "5", {64}},
        // No seventh in a triad: the minor seventh stands in.
        {&aMinor, 57, "7", {67}},
        {&g7, 43, "7", {53}},
        {&aMinor, 57, "8", {69}},
        {&aMinor, 57, "6", {66}},
        {&aMinor, 57, "5,", {52}},
        {&aMinor, 57, "3''", {84}},
        {&aMinor, 57, "c", {57, 60, 64}},
        {&g7, 43, "c'", {55, 59, 62, 65}},
    };
    for (const auto& c : cases) {
        const auto notes = art::chordDegree(*c.chord, c.root, c.token);
        ASSERT_TRUE(notes.has_value()) << c.token;
        EXPECT_EQ(*notes, c.notes) << c.token;
    }
    for (const char* bad : {"9", "x", "", "C5"}) {
        EXPECT_FALSE(art::chordDegree(aMinor, 57, bad).has_value()) << bad;
    }
}

TEST(SequencerTiming, SwingDelaysEverySecondStep)
{
    // At 120 beats a minute a half-beat step lasts 0.25 s. Swing pushes odd steps back by that
    // fraction of a step and leaves even ones in place: with a swing of 1/3, step 5 moves from
    // 1.25 s by 0.25 / 3 = 1/12 s.
    const struct {
        double swing;
        int step, stepsPerBeat;
        double seconds;
    } cases[] = {
        {0.0, 0, 2, 0.0},         {0.0, 1, 2, 0.25},    {0.0, 3, 4, 0.375},
        {1.0 / 3, 1, 2, 1.0 / 3}, {1.0 / 3, 2, 2, 0.5}, {1.0 / 3, 5, 2, 1.25 + 1.0 / 12},
    };
    for (const auto& c : cases) {
        const Sequencer s(Groove{.bpm = 120, .swing = c.swing}, 1);
        EXPECT_NEAR(s.stepTime(c.step, c.stepsPerBeat), c.seconds, 1e-12)
            << "swing " << c.swing << " step " << c.step;
    }
    const Sequencer waltz(Groove{.bpm = 90, .beatsPerBar = 3}, 8);
    EXPECT_NEAR(waltz.barSeconds(), 2.0, 1e-12);
    // The looser tolerance leaves room for a length rounded to whole samples, about 0.00002 s
    // each.
    EXPECT_NEAR(waltz.sound().seconds(), 16.0, 1e-4);
}

TEST(SequencerTiming, ProgressionsRepeatAndSplitTheirBars)
{
    Sequencer s(Groove{.bpm = 120}, 4);  // bars of 2 s
    s.setChords("C | Am | F G");
    // F and G share the third bar, so F holds from 4 to 5 s and G from 5 to 6 s. The loop is 8 s
    // long: -2.5 wraps to 5.5 and finds G, while -0.5 wraps to 7.5, in the repeated C bar.
    const struct {
        double at;
        int root;
    } cases[] = {
        {0.0, 0},
        {1.99, 0},
        {2.0, 9},
        {4.5, 5},
        {5.5, 7},
        // The fourth bar starts the progression again, and time wraps round the loop.
        {6.5, 0},
        {8.5, 0},
        {-0.5, 0},
        {-2.5, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.chordAt(c.at).root, c.root) << c.at;
    }
}

// Upward zero crossings per second between two times.
double crossings(const art::Sound& sound, double from, double to)
{
    // A simple wave rises through zero once a cycle, so the count divided by the time is its
    // frequency; counting both directions would double it. Starting one sample late keeps v[i - 1]
    // in range when from is 0, and the sound must reach at least to the end time.
    const auto& v = sound.samples();
    int count = 0;
    for (auto i = std::size_t(from * sound.sampleRate()) + 1;
         i < std::size_t(to * sound.sampleRate()); ++i) {
        count += v[i - 1] < 0 && v[i] >= 0;
    }
    return count / (to - from);
}

TEST(SequencerParts, MelodyAndAccompanimentSoundTheirNotes)
{
    // A gate of 1.0 keeps a note sounding for all its steps. The measured windows stay 0.2 s away
    // from the bar's ends, where a note starts or the next one takes over.
    Voice v;
    v.wave = art::Wave::Triangle;
    v.gate = 1.0;
    v.lowNote = 48;
    {
        Sequencer s(Groove{.bpm = 120}, 2);
        s.melody(v, "A4 - - - - - - - | C5 - - - - - - -", 2);
        EXPECT_NEAR(crossings(s.sound(), 0.2, 1.8), 440.0, 440.0 * 0.02);
        EXPECT_NEAR(crossings(s.sound(), 2.2, 3.8), 523.25, 523.25 * 0.02);
    }
    {
        Sequencer s(Groove{.bpm = 120}, 2);
        s.setChords("C | G");
        s.accompany(v, "1 - - - - - - -", 2);
        // With lowNote at 48, the root of C sounds as note 48 (130.81 Hz) and that of G as note 55
        // (196 Hz).
        EXPECT_NEAR(crossings(s.sound(), 0.2, 1.8), 130.81, 130.81 * 0.03);
        EXPECT_NEAR(crossings(s.sound(), 2.2, 3.8), 196.0, 196.0 * 0.03);
    }
}

TEST(SequencerParts, TailsOfTheLastBarRingIntoTheFirst)
{
    Voice v;
    v.envelope.release = 0.3;
    v.gate = 1.0;
    Sequencer s(Groove{.bpm = 120}, 1);  // one bar of 2 s
    s.melody(v, ". . . . . . . C5", 2);
    // The note ends exactly on the seam; its release sounds over the first 0.3 s.
    const auto& samples = s.sound().samples();
    // The bar opens with seven rests, so whatever sounds this early can only be the release
    // carried over from the end.
    double early = 0.0;
    for (std::size_t i = 100; i < 4000; ++i) {
        early = std::max(early, double(std::abs(samples[i])));
    }
    EXPECT_GT(early, 0.02);

    // finish() scales the loop to the requested peak.
    const art::Sound loop = s.finish(0.5);
    EXPECT_NEAR(loop.peak(), 0.5, 1e-6);
    // The seam passes through silence, whatever rings across it.
    EXPECT_EQ(loop.samples().front(), 0.0f);
    EXPECT_EQ(loop.samples().back(), 0.0f);
}

TEST(SequencerParts, DrumsStrikeOnTheirSteps)
{
    Sequencer s(Groove{.bpm = 120}, 1);  // steps of 0.125 s at four to the beat
    s.drums("k . . . . . . . s . . . . . . .", 4);
    auto energy = [&](double from, double to) {
        double sum = 0;
        const auto& v = s.sound().samples();
        for (auto i = std::size_t(from * 44100); i < std::size_t(to * 44100); ++i) {
            sum += double(v[i]) * v[i];
        }
        return sum;
    };
    // Steps 0 and 8 fall at 0 and 1 s. The energies are sums, not averages, so the quiet window,
    // four times as long as the others, makes the comparison stricter.
    EXPECT_GT(energy(0.0, 0.1), 100 * energy(0.5, 0.9));
    EXPECT_GT(energy(1.0, 1.1), 100 * energy(0.5, 0.9));
}

TEST(SequencerMistakesDeathTest, MiscountedBarsStopTheGenerator)
{
    // The threadsafe style runs the test binary anew for each death check instead of continuing in
    // a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // At one step a beat a bar takes four steps, and the two bars made below hold eight. Lambdas
    // without captures convert to the plain function pointer stored here.
    const struct {
        const char* label;
        void (*write)(Sequencer&);
    } cases[] = {
        {"a short bar", [](Sequencer& s) { s.melody(Voice{}, "C5 - - | D5 - - -", 1); }},
        {"a melody ending mid-bar", [](Sequencer& s) { s.melody(Voice{}, "C5 - - - D5", 1); }},
        {"a melody longer than the music",
         [](Sequencer& s) { s.melody(Voice{}, "C5 - - - | D5 - - - | E5 - - -", 1); }},
        {"a long accompaniment bar", [](Sequencer& s) { s.accompany(Voice{}, "1 . . . . |", 1); }},
        {"an unknown drum", [](Sequencer& s) { s.drums("k x", 1); }},
        {"a note name in the accompaniment", [](Sequencer& s) { s.accompany(Voice{}, "C5", 1); }},
    };
    for (const auto& c : cases) {
        Sequencer s(Groove{.bpm = 120}, 2);
        // The message must match too, so a crash for some other reason does not pass as a caught
        // mistake.
        EXPECT_DEATH(c.write(s), "assertion failed") << c.label;
    }
}

}  // namespace
