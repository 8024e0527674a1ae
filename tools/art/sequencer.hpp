#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/art/synth.hpp"

// Music written as step patterns, rendered with the chiptune synthesiser.
//
// A pattern is a line of tokens separated by spaces, one token per step: a note or a hit starts
// on the step, "-" holds the note before it one step longer, "." is a rest, and "|" marks a bar
// line for the reader (it takes no time). Melodies name their notes ("C5", "F#4", "Bb3");
// accompaniment names chord degrees that follow the progression; drums name hits by letter.
namespace art {

// How a part sounds.
struct Voice {
    Wave wave = Wave::Square;
    double duty = 0.5;
    double volume = 0.2;
    Envelope envelope;
    // Share of its steps a note is held before its release starts; below 1 the notes detach.
    double gate = 0.85;
    double vibratoDepth = 0.0;  // semitones, only on notes held at least vibratoFrom
    double vibratoRate = 5.5;   // hertz
    double vibratoFrom = 0.3;   // seconds
    int transpose = 0;          // semitones added to every note
    // Accompaniment: a chord's root sounds at the lowest MIDI note of its pitch class at or
    // above this one, so that a progression stays in one register.
    int lowNote = 40;
};

struct Groove {
    double bpm = 120.0;
    int beatsPerBar = 4;
    // How late every second step of a pair comes, as a share of a step: 0 plays straight,
    // 1/3 gives the triplet shuffle.
    double swing = 0.0;
};

// A chord symbol: a root letter, an optional '#' or 'b', then "", "m", "7", "m7", "maj7", "dim",
// "aug", "sus2" or "sus4".
struct Chord {
    int root = 0;                // pitch class, 0 = C
    std::vector<int> intervals;  // semitones above the root, the root's 0 first
};
std::optional<Chord> parseChord(std::string_view symbol);

// A note or hit of a pattern: the step it starts on, how many steps it lasts and its token.
struct PatternEvent {
    int step = 0;
    int steps = 1;
    std::string token;
};
struct Pattern {
    std::vector<PatternEvent> events;
    int steps = 0;              // the pattern's whole length, rests included
    std::vector<int> barLines;  // the step each "|" stands before
};
// None when a "-" has no note to hold (the first token) or a token is empty.
std::optional<Pattern> parsePattern(std::string_view text);

// The MIDI notes a chord degree names: "1" the root, "3" the chord's third, "5" its fifth, "7" its
// seventh (the minor seventh when the chord has none), "2", "4" and "6" the major second, the
// fourth and the major sixth above the root, "8" the root an octave up, "c" every note of the
// chord; each "'" after the token lifts it an octave and each "," lowers it. None for anything
// else.
std::optional<std::vector<int>> chordDegree(const Chord& chord, int rootNote,
                                            std::string_view token);

// Whole bars of music in one looping sound. Parts are added one by one; every call lays its
// pattern from a bar on, repeating it to fill the bars asked for. Notes that ring past the last
// bar come round onto the first, so the loop joins itself. Malformed patterns and chords are
// mistakes in the content's code and stop the generator through ENGINE_ASSERT.
class Sequencer {
public:
    Sequencer(Groove groove, int bars, int sampleRate = 44100);

    const Groove& groove() const { return m_groove; }
    int bars() const { return m_bars; }
    double barSeconds() const;
    double seconds() const { return barSeconds() * m_bars; }
    // When step `step` of a pattern with `stepsPerBeat` steps to the beat starts, in seconds
    // from the first bar, swing included.
    double stepTime(int step, int stepsPerBeat) const;

    // The chords, bar by bar: bars are separated by '|', the chords of one bar share it evenly
    // ("C | Am | F G | C"). A progression shorter than the music repeats.
    void setChords(std::string_view progression);
    // The chord sounding at `seconds` (wrapped into the music).
    const Chord& chordAt(double seconds) const;

    // A tune of note names, from bar `fromBar` on, once. `delaySteps` shifts it later (an echo).
    void melody(const Voice& voice, std::string_view pattern, int stepsPerBeat, int fromBar = 0,
                double delaySteps = 0.0);
    // Chord degrees, repeated over bars [fromBar, toBar) (toBar < 0: to the end).
    void accompany(const Voice& voice, std::string_view pattern, int stepsPerBeat, int fromBar = 0,
                   int toBar = -1);
    // Drum hits, repeated over bars [fromBar, toBar): "k" kick, "s" snare, "h" closed hi-hat,
    // "o" open hi-hat, "c" crash, "t" low tom, "m" high tom, "p" hand clap; several letters in
    // one token strike together ("kh"). `gain` scales the whole kit.
    void drums(std::string_view pattern, int stepsPerBeat, int fromBar = 0, int toBar = -1,
               double gain = 1.0);

    const Sound& sound() const { return m_sound; }
    // The finished loop: loudest sample at `peak`, and the two ends of the loop meeting at
    // silence through a dip of `seamSeconds` on each side, so that a player that jumps from the
    // last sample to the first never clicks whatever sounds across the bar line.
    Sound finish(double peak = 0.85, double seamSeconds = 0.002) const;

private:
    // Bar lines must fall on whole bars; a melody must also end on one and fit the music.
    void checkBars(const Pattern& pattern, int stepsPerBeat, bool wholeBars) const;
    void addNote(const Voice& voice, int midi, double start, double length);
    void addHit(char letter, double at, double gain);

    Groove m_groove;
    int m_bars;
    Sound m_sound;
    std::vector<std::vector<Chord>> m_chords;  // per bar of the progression
};

}  // namespace art
