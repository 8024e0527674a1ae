/*
 * Synthesises notes by adding their samples into a float buffer, where they may exceed full scale
 * until the conversion to 16 bits clips them. For each sample of a note, the pitch gives a phase
 * step, the wave gives a value and the envelope scales it. Oscillator and noise state are local to
 * a note, so notes share nothing but the buffer. Level the sound with normalize after the last add
 * or mix and before pcm16, or loud passages clip.
 */
#include "tools/art/synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/assert.hpp"

namespace art {

namespace {

// The correction that removes most of a step's aliasing (polynomial band-limited step), for a
// phase t in 0..1 advancing dt per sample.
double polyBlep(double t, double dt)
{
    // Just after the step the correction runs from -1 to 0, just before it from 0 to 1. With dt
    // 0.01, phase 0.005 gives -0.25 and phase 0.995 gives 0.25; beyond one sample from the step it
    // is zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double envelopeAt(const Envelope& e, double t, double held)
{
    auto level = [&](double time) {
        // A zero attack or decay skips its branch, as time is not negative here, so neither
        // division meets a zero.
        if (time < e.attack) {
            return e.attack > 0 ? time / e.attack : 1.0;
        }
        const double d = time - e.attack;
        if (d < e.decay) {
            return 1.0 - (1.0 - e.sustain) * (d / e.decay);
        }
        return e.sustain;
    };
    if (t < held) {
        return level(t);
    }
    const double r = t - held;
    if (r >= e.release || e.release <= 0) {
        return 0.0;
    }
    // The release fades from the level reached when the note ended, not from sustain. A note held
    // 0.002 s with a 0.004 s attack starts its fade at 0.5, without a jump.
    return level(held) * (1.0 - r / e.release);
}

}  // namespace

double noteFrequency(int midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// "F#4" gives semitone 5 + 1 and so note (4 + 1) * 12 + 6 = 66. An accidental may cross the
// octave: "Cb4" is 59, the same note as "B3".
std::optional<double> noteFrequency(std::string_view name)
{
    static constexpr int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2) {
        return std::nullopt;
    }
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') {
        return std::nullopt;
    }
    int semitone = steps[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // A letter and accidental without an octave, such as "C#", are refused.
    if (i >= name.size()) {
        return std::nullopt;
    }
    int octave = 0;
    bool negative = false;
    if (name[i] == '-') {
        negative = true;
        ++i;
    }
    if (i >= name.size()) {
        return std::nullopt;
    }
    for (; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return std::nullopt;
        }
        octave = octave * 10 + (name[i] - '0');
    }
    if (negative) {
        octave = -octave;
    }
    return noteFrequency((octave + 1) * 12 + semitone);
}

Sound::Sound(double seconds, int sampleRate, bool loop) : m_sampleRate(sampleRate), m_loop(loop)
{
    ENGINE_ASSERT(seconds > 0 && sampleRate > 0, "a sound needs a duration and a rate");
    m_samples.assign(static_cast<std::size_t>(std::lround(seconds * sampleRate)), 0.0f);
}

void Sound::add(const Note& note)
{
    // A very short duration can round to zero samples, and the loop's modulo below needs a count
    // above zero.
    const std::size_t count = m_samples.size();
    if (count == 0 || note.length <= 0) {
        return;
    }
    const double sr = m_sampleRate;
    const long first = std::lround(note.start * sr);
    const long total = std::lround((note.length + note.envelope.release) * sr);
    const double endFrequency = note.frequencyEnd > 0 ? note.frequencyEnd : note.frequency;
    double phase = 0.0;
    // The register must not start at zero: the feedback would then produce zeros for ever.
    std::uint16_t lfsr = 1;  // 15-bit noise register, restarted by every note
    double noiseClock = 0.0;
    double noiseValue = 1.0;
    for (long i = 0; i < total; ++i) {
        long index = first + i;
        if (m_loop) {
            // The remainder of a negative number is negative in C++, hence the second step: with
            // 100 samples, -3 becomes 97 and 130 becomes 30.
            index = ((index % long(count)) + long(count)) % long(count);
        } else if (index < 0 || index >= long(count)) {
            // Skipping leaves phase and noise untouched, while t still advances with i.
            continue;
        }
        const double t = double(i) / sr;
        // Most notes hold their pitch: skip the slide's pow, which would give the same value.
        double f = note.frequency;
        if (endFrequency != note.frequency) {
            // The clamp keeps the release at the end frequency. From 440 to 880 Hz, the halfway
            // pitch is about 622 Hz, an equal musical distance from both.
            const double slide = std::min(t / note.length, 1.0);
            f *= std::pow(endFrequency / note.frequency, slide);
        }
        if (note.vibratoDepth != 0.0) {
            f *= std::pow(2.0, note.vibratoDepth / 12.0 *
                                   std::sin(2 * std::numbers::pi * note.vibratoRate * t));
        }
        const double dt = f / sr;
        double value = 0.0;
        switch (note.wave) {
            case Wave::Square: {
                value = phase < note.duty ? 1.0 : -1.0;
                value += polyBlep(phase, dt);
                // The falling edge lies at phase == duty, so the phase is shifted to put that edge
                // at zero. Adding 1 first keeps the argument of fmod from going negative.
                value -= polyBlep(std::fmod(phase + 1.0 - note.duty, 1.0), dt);
                // Centre the wave so that narrow duties do not carry a DC offset.
                value -= 2.0 * note.duty - 1.0;
                break;
            }
            case Wave::Triangle: {
                // Sixteen levels, as the old sound chips stepped theirs.
                const double tri = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
                value = std::round(tri * 7.5) / 7.5;
                break;
            }
            case Wave::Noise: {
                // For noise the frequency sets how often the register steps, once per cycle, and
                // the value holds in between. A frequency above the sample rate takes several
                // steps in one sample.
                noiseClock += dt;
                while (noiseClock >= 1.0) {
                    noiseClock -= 1.0;
                    const std::uint16_t bit = ((lfsr >> 0) ^ (lfsr >> 1)) & 1u;
                    lfsr = static_cast<std::uint16_t>((lfsr >> 1) | (bit << 14));
                    noiseValue = (lfsr & 1u) ? 1.0 : -1.0;
                }
                value = noiseValue;
                break;
            }
        }
        phase += dt;
        // Taking off the floor wraps the phase even when dt exceeds 1.
        phase -= std::floor(phase);
        m_samples[static_cast<std::size_t>(index)] +=
            static_cast<float>(value * note.volume * envelopeAt(note.envelope, t, note.length));
    }
}

void Sound::mix(const Sound& other, double at, double gain)
{
    // Samples are added one for one without resampling, so different rates would change pitch and
    // length.
    ENGINE_ASSERT(other.m_sampleRate == m_sampleRate, "mixing sounds of different rates");
    const long offset = std::lround(at * m_sampleRate);
    const long count = long(m_samples.size());
    for (std::size_t i = 0; i < other.m_samples.size(); ++i) {
        long index = offset + long(i);
        if (m_loop) {
            index = ((index % count) + count) % count;
        } else if (index < 0 || index >= count) {
            continue;
        }
        m_samples[static_cast<std::size_t>(index)] += static_cast<float>(other.m_samples[i] * gain);
    }
}

double Sound::peak() const
{
    double p = 0.0;
    for (float s : m_samples) {
        p = std::max(p, double(std::abs(s)));
    }
    return p;
}

void Sound::normalize(double target)
{
    const double p = peak();
    // Silence would divide by zero.
    if (p <= 0.0) {
        return;
    }
    const double k = target / p;
    for (float& s : m_samples) {
        s = static_cast<float>(s * k);
    }
}

std::vector<std::int16_t> Sound::pcm16() const
{
    std::vector<std::int16_t> out;
    out.reserve(m_samples.size());
    for (float s : m_samples) {
        // The scale is symmetric: -1.0 becomes -32767, and -32768 is not produced.
        const double v = std::clamp(double(s), -1.0, 1.0) * 32767.0;
        out.push_back(static_cast<std::int16_t>(std::lround(v)));
    }
    return out;
}

}  // namespace art
