/*
 * Turns short text patterns into timed notes on one looping Sound. The text is cut into tokens,
 * parsed into events counted in steps, checked against the bar length, and placed in seconds by
 * stepTime, which adds the swing. Melodies name their pitches and drums their hits, while
 * accompaniments name chord degrees that are looked up in the current progression, so setChords
 * has to run before the accompany calls that should follow it. Malformed text ends in an
 * assertion. finish returns a levelled copy with faded ends and leaves the sequencer as it was.
 */
#include "tools/art/sequencer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/assert.hpp"

namespace art {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t';
}

// Whitespace-separated tokens; a '|' is a token of its own even when it touches its neighbours.
std::vector<std::string_view> splitTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isSpace(text[i])) {
            ++i;
            continue;
        }
        // A '|' stays one character long, and other tokens stop before it: "C4|D4" gives C4, | and
        // D4. The tokens are views, so the text must outlive them.
        std::size_t j = i + 1;
        if (text[i] != '|') {
            while (j < text.size() && !isSpace(text[j]) && text[j] != '|') {
                ++j;
            }
        }
        tokens.push_back(text.substr(i, j - i));
        i = j;
    }
    return tokens;
}

// Splits a progression into bars at '|' and each bar into its chord symbols.
std::vector<std::vector<std::string_view>> splitBars(std::string_view text)
{
    std::vector<std::vector<std::string_view>> bars;
    std::size_t start = 0;
    // The <= lets a trailing '|' produce a last, empty bar, and empty text a single empty one;
    // setChords rejects both instead of quietly changing the bar count.
    while (start <= text.size()) {
        const std::size_t bar = text.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? text.size() : bar;
        bars.push_back(splitTokens(text.substr(start, end - start)));
        if (bar == std::string_view::npos) {
            break;
        }
        start = bar + 1;
    }
    return bars;
}

}  // namespace

std::optional<Chord> parseChord(std::string_view symbol)
{
    static constexpr int letters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (symbol.empty() || symbol[0] < 'A' || symbol[0] > 'G') {
        return std::nullopt;
    }
    Chord chord;
    chord.root = letters[symbol[0] - 'A'];
    std::string_view quality = symbol.substr(1);
    if (!quality.empty() && (quality[0] == '#' || quality[0] == 'b')) {
        chord.root += quality[0] == '#' ? 1 : -1;
        quality.remove_prefix(1);
    }
    // Brings the accidentals back into 0..11: Cb goes from -1 to 11, B# from 12 to 0.
    chord.root = (chord.root + 12) % 12;
    static const struct {
        std::string_view name;
        std::vector<int> intervals;
    } qualities[] = {
        {"", {0, 4, 7}},       {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}},
        {"m7", {0, 3, 7, 10}}, {"maj7", {0, 4, 7, 11}}, {"dim", {0, 3, 6}},
        {"aug", {0, 4, 8}},    {"sus2", {0, 2, 7}},     {"sus4", {0, 5, 7}},
    };
    for (const auto& q : qualities) {
        if (q.name == quality) {
            chord.intervals = q.intervals;
            return chord;
        }
    }
    return std::nullopt;
}

// A step counter drives the parse: '.' and '-' advance it, a name starts a one-step event, and '|'
// only records the position. "C4 - . E4 |" gives C4 at step 0 for 2 steps, E4 at step 3 and a bar
// line at 4. Events come out in rising step order without overlaps, which the repeat loops rely
// on.
std::optional<Pattern> parsePattern(std::string_view text)
{
    Pattern pattern;
    for (std::string_view token : splitTokens(text)) {
        if (token == "|") {
            pattern.barLines.push_back(pattern.steps);
            continue;
        }
        if (token == "-") {
            // The last event must end exactly here, so a hold after a rest fails, while one after
            // a '|' carries the note over the bar line.
            if (pattern.events.empty() ||
                pattern.events.back().step + pattern.events.back().steps != pattern.steps) {
                return std::nullopt;  // nothing sounding to hold
            }
            ++pattern.events.back().steps;
        } else if (token != ".") {
            pattern.events.push_back(PatternEvent{pattern.steps, 1, std::string(token)});
        }
        ++pattern.steps;
    }
    return pattern;
}

// Turns a degree into MIDI notes above rootNote; "c" gives the whole chord, and trailing ' or ,
// marks shift by an octave each. On a minor triad with root 57, "3'" is 57 + 3 + 12 = 72. On a
// triad "7" falls back to 10, while maj7 supplies its own 11.
std::optional<std::vector<int>> chordDegree(const Chord& chord, int rootNote,
                                            std::string_view token)
{
    int octave = 0;
    while (!token.empty() && (token.back() == '\'' || token.back() == ',')) {
        octave += token.back() == '\'' ? 12 : -12;
        token.remove_suffix(1);
    }
    auto interval = [&](std::size_t index, int fallback) {
        return index < chord.intervals.size() ? chord.intervals[index] : fallback;
    };
    std::vector<int> notes;
    if (token == "c") {
        for (int i : chord.intervals) {
            notes.push_back(rootNote + i + octave);
        }
        return notes;
    }
    static const struct {
        std::string_view token;
        int index;     // into the chord's intervals, or -1 for a fixed interval
        int interval;  // the fixed one, or the fallback when the chord has no such note
    } degrees[] = {
        {"1", 0, 0}, {"2", -1, 2}, {"3", 1, 4},  {"4", -1, 5},
        {"5", 2, 7}, {"6", -1, 9}, {"7", 3, 10}, {"8", -1, 12},
    };
    for (const auto& d : degrees) {
        if (d.token == token) {
            const int semitones = d.index < 0 ? d.interval : interval(d.index, d.interval);
            notes.push_back(rootNote + semitones + octave);
            return notes;
        }
    }
    return std::nullopt;
}

Sequencer::Sequencer(Groove groove, int bars, int sampleRate)
    : m_groove(groove),
      m_bars(bars),
      m_sound(bars * groove.beatsPerBar * 60.0 / groove.bpm, sampleRate, /*loop=*/true)
{
    ENGINE_ASSERT(bars > 0 && groove.bpm > 0 && groove.beatsPerBar > 0,
                  "music needs bars, a tempo and beats");
    // One C major chord serves all bars until setChords is called; chordAt divides by the list's
    // size, so it must not be empty.
    m_chords.push_back({Chord{0, {0, 4, 7}}});
}

double Sequencer::barSeconds() const
{
    return m_groove.beatsPerBar * 60.0 / m_groove.bpm;
}

double Sequencer::stepTime(int step, int stepsPerBeat) const
{
    const double length = 60.0 / m_groove.bpm / stepsPerBeat;
    const bool late = (step % 2 + 2) % 2 == 1;
    return (step + (late ? m_groove.swing : 0.0)) * length;
}

void Sequencer::setChords(std::string_view progression)
{
    m_chords.clear();
    for (const auto& bar : splitBars(progression)) {
        std::vector<Chord> chords;
        for (std::string_view symbol : bar) {
            const auto chord = parseChord(symbol);
            ENGINE_ASSERT(chord.has_value(), "not a chord symbol");
            chords.push_back(*chord);
        }
        ENGINE_ASSERT(!chords.empty(), "a bar of the progression has no chord");
        m_chords.push_back(std::move(chords));
    }
}

const Chord& Sequencer::chordAt(double seconds) const
{
    const double bar = barSeconds();
    double within = std::fmod(seconds, bar * m_bars);
    if (within < 0) {
        within += bar * m_bars;
    }
    // Rounding can make the quotient reach m_bars, so the index is clamped, as is the chord's
    // below.
    const int index = std::min(int(within / bar), m_bars - 1);
    const auto& chords = m_chords[std::size_t(index) % m_chords.size()];
    const double share = within / bar - index;
    const auto which = std::min(std::size_t(share * double(chords.size())), chords.size() - 1);
    return chords[which];
}

// Bar lines have no effect on timing; they only let the writer's count be checked. With 4 beats of
// 2 steps, a '|' may stand at steps 0, 8, 16 and so on.
void Sequencer::checkBars(const Pattern& pattern, int stepsPerBeat, bool wholeBars) const
{
    const int stepsPerBar = m_groove.beatsPerBar * stepsPerBeat;
    for (int line : pattern.barLines) {
        ENGINE_ASSERT(line % stepsPerBar == 0, "a bar of a pattern has the wrong number of steps");
    }
    ENGINE_ASSERT(!wholeBars || pattern.steps % stepsPerBar == 0,
                  "a melody does not fill whole bars");
    ENGINE_ASSERT(!wholeBars || pattern.steps / stepsPerBar <= m_bars,
                  "a melody is longer than the music");
}

void Sequencer::addNote(const Voice& voice, int midi, double start, double length)
{
    Note note;
    note.wave = voice.wave;
    note.start = start;
    note.length = length;
    note.frequency = noteFrequency(midi + voice.transpose);
    note.volume = voice.volume;
    note.duty = voice.duty;
    note.envelope = voice.envelope;
    // Notes shorter than vibratoFrom stay plain; the length compared is the one already shortened
    // by the gate.
    if (voice.vibratoDepth > 0 && length >= voice.vibratoFrom) {
        note.vibratoDepth = voice.vibratoDepth;
        note.vibratoRate = voice.vibratoRate;
    }
    m_sound.add(note);
}

void Sequencer::melody(const Voice& voice, std::string_view text, int stepsPerBeat, int fromBar,
                       double delaySteps)
{
    const auto pattern = parsePattern(text);
    ENGINE_ASSERT(pattern.has_value(), "a melody pattern does not parse");
    checkBars(*pattern, stepsPerBeat, /*wholeBars=*/true);
    // The delay moves the whole line by unswung steps and may be fractional.
    const double origin = fromBar * barSeconds() + delaySteps * 60.0 / m_groove.bpm / stepsPerBeat;
    for (const PatternEvent& e : pattern->events) {
        const auto hz = noteFrequency(e.token);
        ENGINE_ASSERT(hz.has_value(), "a melody token is not a note name");
        // Back from hertz to the nearest MIDI number, so that the voice can transpose in
        // semitones: 440 gives 69 and 880 gives 81.
        const int midi = int(std::lround(69 + 12 * std::log2(*hz / 440.0)));
        const double start = stepTime(e.step, stepsPerBeat);
        const double end = stepTime(e.step + e.steps, stepsPerBeat);
        addNote(voice, midi, origin + start, (end - start) * voice.gate);
    }
}

// Repeats the pattern from fromBar up to but not including toBar, where a negative toBar means the
// end. The repeats need not match the bars: 6 steps over a 16-step range start at 0, 6 and 12, and
// the last is cut after 4. An empty pattern is refused because the offset would not advance.
void Sequencer::accompany(const Voice& voice, std::string_view text, int stepsPerBeat, int fromBar,
                          int toBar)
{
    const auto pattern = parsePattern(text);
    ENGINE_ASSERT(pattern.has_value() && pattern->steps > 0, "an accompaniment does not parse");
    checkBars(*pattern, stepsPerBeat, /*wholeBars=*/false);
    if (toBar < 0) {
        toBar = m_bars;
    }
    const int stepsPerBar = m_groove.beatsPerBar * stepsPerBeat;
    const int totalSteps = (toBar - fromBar) * stepsPerBar;
    const double origin = fromBar * barSeconds();
    for (int offset = 0; offset < totalSteps; offset += pattern->steps) {
        for (const PatternEvent& e : pattern->events) {
            const int step = offset + e.step;
            if (step >= totalSteps) {
                break;
            }
            const double start = stepTime(step, stepsPerBeat);
            const double end = stepTime(std::min(step + e.steps, totalSteps), stepsPerBeat);
            // The chord just after the step starts, so a note on a chord change takes the new one.
            const Chord& chord = chordAt(origin + start + 1e-6);
            // The lowest note at or above lowNote with the chord's pitch class: from 40, root 0
            // gives 48 and root 9 gives 45. The inner remainder can be negative, hence the + 12.
            int root = voice.lowNote + ((chord.root - voice.lowNote) % 12 + 12) % 12;
            const auto notes = chordDegree(chord, root, e.token);
            ENGINE_ASSERT(notes.has_value(), "an accompaniment token is not a chord degree");
            for (int midi : *notes) {
                addNote(voice, midi, origin + start, (end - start) * voice.gate);
            }
        }
    }
}

void Sequencer::addHit(char letter, double at, double gain)
{
    auto hit = [&](Wave wave, double hz, double hzEnd, double length, double volume,
                   Envelope envelope) {
        Note note;
        note.wave = wave;
        note.start = at;
        note.length = length;
        note.frequency = hz;
        note.frequencyEnd = hzEnd;
        note.volume = volume * gain;
        note.envelope = envelope;
        m_sound.add(note);
    };
    switch (letter) {
        case 'k':  // a thump that drops in pitch, with a click on its front
            hit(Wave::Triangle, 170.0, 45.0, 0.06, 0.6, {0.001, 0.05, 0.5, 0.05});
            hit(Wave::Noise, 1200.0, 0.0, 0.004, 0.12, {0.0005, 0.004, 0.3, 0.01});
            break;
        case 's':  // a rattle of noise over a short body
            hit(Wave::Noise, 6000.0, 0.0, 0.05, 0.3, {0.001, 0.06, 0.25, 0.08});
            hit(Wave::Triangle, 240.0, 150.0, 0.04, 0.25, {0.001, 0.03, 0.4, 0.03});
            break;
        case 'h':
            hit(Wave::Noise, 22000.0, 0.0, 0.01, 0.1, {0.0005, 0.01, 0.3, 0.025});
            break;
        case 'o':
            hit(Wave::Noise, 20000.0, 0.0, 0.08, 0.08, {0.001, 0.05, 0.4, 0.08});
            break;
        case 'c':
            hit(Wave::Noise, 14000.0, 0.0, 0.1, 0.11, {0.001, 0.2, 0.4, 0.5});
            break;
        case 't':
            hit(Wave::Triangle, 130.0, 70.0, 0.12, 0.5, {0.001, 0.1, 0.4, 0.08});
            hit(Wave::Noise, 3000.0, 0.0, 0.01, 0.08, {0.001, 0.01, 0.3, 0.02});
            break;
        case 'm':
            hit(Wave::Triangle, 210.0, 115.0, 0.1, 0.45, {0.001, 0.08, 0.4, 0.07});
            hit(Wave::Noise, 3500.0, 0.0, 0.01, 0.08, {0.001, 0.01, 0.3, 0.02});
            break;
        case 'p':  // three quick slaps and a short tail: hands clapped together
            for (int i = 0; i < 3; ++i) {
                // Built by hand because `hit` starts its notes at `at`, while these start 0, 8 and
                // 16 ms after it.
                const double slap = at + 0.008 * i;
                Note note;
                note.wave = Wave::Noise;
                note.start = slap;
                note.length = i == 2 ? 0.03 : 0.004;
                note.frequency = 9000.0;
                note.volume = 0.22 * gain;
                note.envelope = {0.0005, 0.01, 0.4, i == 2 ? 0.06 : 0.003};
                m_sound.add(note);
            }
            break;
        default:
            ENGINE_ASSERT(false, "not a drum letter");
    }
}

// Tiles the pattern as accompany does, but each letter of a token is a separate hit at the same
// moment, so "kh" sounds both. Event lengths are not used, so a '-' after a hit sounds like a
// rest.
void Sequencer::drums(std::string_view text, int stepsPerBeat, int fromBar, int toBar, double gain)
{
    const auto pattern = parsePattern(text);
    ENGINE_ASSERT(pattern.has_value() && pattern->steps > 0, "a drum pattern does not parse");
    checkBars(*pattern, stepsPerBeat, /*wholeBars=*/false);
    if (toBar < 0) {
        toBar = m_bars;
    }
    const int totalSteps = (toBar - fromBar) * m_groove.beatsPerBar * stepsPerBeat;
    const double origin = fromBar * barSeconds();
    for (int offset = 0; offset < totalSteps; offset += pattern->steps) {
        for (const PatternEvent& e : pattern->events) {
            const int step = offset + e.step;
            if (step >= totalSteps) {
                break;
            }
            for (char letter : e.token) {
                addHit(letter, origin + stepTime(step, stepsPerBeat), gain);
            }
        }
    }
}

Sound Sequencer::finish(double peak, double seamSeconds) const
{
    // Works on a copy, so more parts can be added and finish called again. Levelling comes before
    // the fades, which can then only lower samples.
    Sound out = m_sound;
    out.normalize(peak);
    std::vector<float>& samples = out.mutableSamples();
    // At most half the samples, so the two fades cannot overlap. With a ramp of 480, sample 240
    // from either end is scaled by 0.5; a ramp of 0 skips the loop and its division.
    const std::size_t ramp =
        std::min(samples.size() / 2, std::size_t(std::lround(seamSeconds * out.sampleRate())));
    for (std::size_t i = 0; i < ramp; ++i) {
        // A raised-cosine rise: 0 on the seam's own sample, 1 where the ramp ends.
        const double s = std::sin(0.5 * std::numbers::pi * double(i) / double(ramp));
        const auto g = static_cast<float>(s * s);
        samples[i] *= g;
        samples[samples.size() - 1 - i] *= g;
    }
    return out;
}

}  // namespace art
