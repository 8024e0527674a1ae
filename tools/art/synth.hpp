#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// A small chiptune synthesiser: square, triangle and noise voices with envelopes, pitch slides
// and vibrato, mixed into one mono buffer. Times in seconds, frequencies in hertz, amplitudes
// in full scale (1.0 = the loudest 16-bit sample). Everything is deterministic: the noise comes
// from a shift register that every note restarts from the same state.
namespace art {

enum class Wave { Square, Triangle, Noise };

struct Envelope {
    double attack = 0.004;  // to full volume
    double decay = 0.06;    // from full down to the sustain level
    double sustain = 0.7;   // level held while the note is held, 0..1
    double release = 0.04;  // to silence after the note ends
};

struct Note {
    Wave wave = Wave::Square;
    double start = 0.0;
    double length = 0.1;  // held; the release follows
    double frequency = 440.0;
    // Frequency reached at the end of the held part (exponential slide); 0 keeps `frequency`.
    double frequencyEnd = 0.0;
    double volume = 0.4;
    double duty =
        0.5;  // high part of a square's period: 0.125, 0.25 or 0.5 give the classic timbres
    Envelope envelope;
    double vibratoDepth = 0.0;  // semitones
    double vibratoRate = 6.0;   // hertz
};

// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteFrequency(int midiNote);
// The frequency of a note name such as "C5", "F#4" or "Bb3"; none when it does not parse.
std::optional<double> noteFrequency(std::string_view name);

// Beats to seconds at a tempo, for sequencing music.
struct Tempo {
    double bpm = 120.0;
    constexpr double seconds(double beats) const { return beats * 60.0 / bpm; }
};

class Sound {
public:
    // `seconds` of silence at `sampleRate`. A looping sound folds whatever sounds past its end
    // back onto its start, so that a loop's last notes ring into its first without a click.
    explicit Sound(double seconds, int sampleRate = 44100, bool loop = false);

    void add(const Note& note);
    // Mixes another sound in, starting at `at` seconds.
    void mix(const Sound& other, double at = 0.0, double gain = 1.0);

    int sampleRate() const { return m_sampleRate; }
    bool loops() const { return m_loop; }
    double seconds() const { return double(m_samples.size()) / m_sampleRate; }
    const std::vector<float>& samples() const { return m_samples; }
    // The samples themselves, for shaping after the mix (gain curves, fades at a loop's seam).
    std::vector<float>& mutableSamples() { return m_samples; }

    double peak() const;
    // Scales so that the loudest sample is `peak` (no change for silence).
    void normalize(double peak = 0.9);
    // 16-bit samples, clipped at full scale.
    std::vector<std::int16_t> pcm16() const;

private:
    std::vector<float> m_samples;
    int m_sampleRate;
    bool m_loop;
};

}  // namespace art
