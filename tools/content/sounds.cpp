#include <string>

#include "tools/art/synth.hpp"
#include "tools/content/content_groups.hpp"

namespace content {

using art::Envelope;
using art::Note;
using art::Sound;
using art::Wave;

namespace {

// A bright two-step blip with a tick of noise on top: a button being pressed.
Sound buttonClick()
{
    Sound s(0.1);
    s.add(Note{
        .wave = Wave::Square,
        .start = 0.0,
        .length = 0.025,
        .frequency = 1568.0,
        .volume = 0.35,
        .duty = 0.25,
        .envelope = Envelope{.attack = 0.001, .decay = 0.02, .sustain = 0.6, .release = 0.01}});
    s.add(Note{
        .wave = Wave::Square,
        .start = 0.028,
        .length = 0.03,
        .frequency = 2093.0,
        .volume = 0.3,
        .duty = 0.25,
        .envelope = Envelope{.attack = 0.001, .decay = 0.02, .sustain = 0.5, .release = 0.03}});
    s.add(Note{
        .wave = Wave::Noise,
        .start = 0.0,
        .length = 0.012,
        .frequency = 12000.0,
        .volume = 0.18,
        .envelope = Envelope{.attack = 0.0005, .decay = 0.01, .sustain = 0.3, .release = 0.006}});
    s.normalize(0.8);
    return s;
}

// A springy upward slide: the runner leaving the ground.
Sound jump()
{
    Sound s(0.3);
    s.add(Note{
        .wave = Wave::Square,
        .start = 0.0,
        .length = 0.2,
        .frequency = 392.0,
        .frequencyEnd = 1175.0,
        .volume = 0.35,
        .duty = 0.5,
        .envelope = Envelope{.attack = 0.003, .decay = 0.08, .sustain = 0.7, .release = 0.08}});
    s.add(Note{
        .wave = Wave::Triangle,
        .start = 0.0,
        .length = 0.16,
        .frequency = 196.0,
        .frequencyEnd = 587.0,
        .volume = 0.4,
        .envelope = Envelope{.attack = 0.003, .decay = 0.06, .sustain = 0.6, .release = 0.06}});
    s.normalize(0.8);
    return s;
}

Note tone(Wave wave, double start, double length, double hz, double volume, Envelope envelope,
          double duty = 0.5)
{
    return Note{.wave = wave,
                .start = start,
                .length = length,
                .frequency = hz,
                .volume = volume,
                .duty = duty,
                .envelope = envelope};
}

Note slide(Wave wave, double start, double length, double hz, double hzEnd, double volume,
           Envelope envelope, double duty = 0.5)
{
    Note n = tone(wave, start, length, hz, volume, envelope, duty);
    n.frequencyEnd = hzEnd;
    return n;
}

double hz(const char* name)
{
    return *art::noteFrequency(name);
}

constexpr Envelope kPluck{.attack = 0.002, .decay = 0.08, .sustain = 0.5, .release = 0.05};
constexpr Envelope kHeld{.attack = 0.005, .decay = 0.1, .sustain = 0.75, .release = 0.15};
// Struck and left to ring away, as a bell does.
constexpr Envelope kBell{.attack = 0.001, .decay = 0.35, .sustain = 0.0, .release = 0.05};

// A quick climb up the major chord that lands on a held, shimmering chord: a power gone up.
Sound levelUp()
{
    Sound s(0.9);
    const char* climb[] = {"C5", "E5", "G5", "C6"};
    for (int i = 0; i < 4; ++i) {
        s.add(tone(Wave::Square, 0.06 * i, 0.05, hz(climb[i]), 0.3, kPluck, 0.5));
    }
    for (const char* n : {"C6", "E6", "G6"}) {
        Note held = tone(Wave::Square, 0.26, 0.32, hz(n), 0.18, kHeld, 0.25);
        held.vibratoDepth = 0.25;
        held.vibratoRate = 7.0;
        s.add(held);
    }
    s.add(tone(Wave::Triangle, 0.26, 0.32, hz("C4"), 0.4, kHeld));
    s.add(tone(Wave::Noise, 0.26, 0.02, 16000.0, 0.08, kPluck));
    s.normalize(0.8);
    return s;
}

// An alarm of eight quick beeps, then a long falling groan: the clock has run out.
Sound timeOver()
{
    Sound s(1.45);
    constexpr Envelope beep{.attack = 0.002, .decay = 0.01, .sustain = 0.9, .release = 0.01};
    for (int i = 0; i < 8; ++i) {
        const double at = 0.075 * i + (i >= 4 ? 0.08 : 0.0);
        s.add(tone(Wave::Square, at, 0.045, hz("B5"), 0.3, beep, 0.5));
        s.add(tone(Wave::Square, at, 0.045, hz("B6"), 0.08, beep, 0.25));
    }
    Note groan = slide(Wave::Square, 0.72, 0.5, hz("G4"), hz("C4"), 0.32,
                       Envelope{.attack = 0.01, .decay = 0.1, .sustain = 0.8, .release = 0.2}, 0.5);
    groan.vibratoDepth = 0.5;
    groan.vibratoRate = 8.0;
    s.add(groan);
    s.add(slide(Wave::Triangle, 0.72, 0.5, hz("G3"), hz("C3"), 0.4,
                Envelope{.attack = 0.01, .decay = 0.1, .sustain = 0.8, .release = 0.2}));
    s.normalize(0.8);
    return s;
}

// Three sighing steps down and a long, sagging last note: the run is lost.
Sound gameOver()
{
    Sound s(2.3);
    constexpr Envelope sigh{.attack = 0.02, .decay = 0.12, .sustain = 0.7, .release = 0.08};
    const char* steps[] = {"G4", "F#4", "F4"};
    const char* under[] = {"G3", "F#3", "F3"};
    for (int i = 0; i < 3; ++i) {
        Note n = tone(Wave::Square, 0.34 * i, 0.26, hz(steps[i]), 0.3, sigh, 0.5);
        n.vibratoDepth = 0.15;
        s.add(n);
        s.add(tone(Wave::Triangle, 0.34 * i, 0.26, hz(under[i]), 0.4, sigh));
    }
    Note last = slide(Wave::Square, 1.02, 0.95, hz("E4"), hz("D#4"), 0.32,
                      Envelope{.attack = 0.02, .decay = 0.3, .sustain = 0.6, .release = 0.3}, 0.5);
    last.vibratoDepth = 0.6;
    last.vibratoRate = 5.0;
    s.add(last);
    s.add(slide(Wave::Triangle, 1.02, 0.95, hz("E3"), hz("D#3"), 0.45,
                Envelope{.attack = 0.02, .decay = 0.3, .sustain = 0.6, .release = 0.3}));
    s.normalize(0.8);
    return s;
}

// A referee's whistle, a short blast and a long trilling one: the race is on.
Sound gameStart()
{
    Sound s(0.58);
    constexpr Envelope blow{.attack = 0.008, .decay = 0.03, .sustain = 0.85, .release = 0.03};
    const struct {
        double at, length;
    } blasts[] = {{0.0, 0.07}, {0.13, 0.38}};
    for (const auto& b : blasts) {
        // The pea inside the whistle rattles the pitch about thirty times a second.
        Note pea = tone(Wave::Triangle, b.at, b.length, 2900.0, 0.4, blow);
        pea.vibratoDepth = 1.0;
        pea.vibratoRate = 30.0;
        s.add(pea);
        Note edge = tone(Wave::Square, b.at, b.length, 2900.0, 0.06, blow, 0.125);
        edge.vibratoDepth = 1.0;
        edge.vibratoRate = 30.0;
        s.add(edge);
        s.add(tone(Wave::Noise, b.at, b.length, 9000.0, 0.05, blow));
    }
    s.normalize(0.8);
    return s;
}

// A bright brass-like call over a snare roll that ends on a long major chord and a crash: the
// target caught, the stage cleared.
Sound clearFanfare()
{
    Sound s(2.1);
    constexpr Envelope horn{.attack = 0.01, .decay = 0.08, .sustain = 0.75, .release = 0.06};
    const struct {
        const char* top;
        const char* third;
        double at, length;
    } call[] = {
        {"G4", "E4", 0.0, 0.1},  {"C5", "G4", 0.13, 0.1}, {"E5", "C5", 0.26, 0.1},
        {"G5", "E5", 0.39, 0.3}, {"E5", "C5", 0.72, 0.1}, {"G5", "E5", 0.85, 0.1},
    };
    for (const auto& c : call) {
        s.add(tone(Wave::Square, c.at, c.length, hz(c.top), 0.28, horn, 0.5));
        s.add(tone(Wave::Square, c.at, c.length, hz(c.third), 0.14, horn, 0.25));
    }
    for (const char* n : {"C6", "G5", "E5"}) {
        Note held = tone(Wave::Square, 0.98, 0.75, hz(n), n[0] == 'C' ? 0.28 : 0.14,
                         Envelope{.attack = 0.01, .decay = 0.2, .sustain = 0.7, .release = 0.35},
                         n[0] == 'C' ? 0.5 : 0.25);
        held.vibratoDepth = 0.2;
        held.vibratoRate = 6.0;
        s.add(held);
    }
    const char* bassLine[] = {"C3", "C3", "C3", "G3", "G3", "G3"};
    for (int i = 0; i < 6; ++i) {
        s.add(tone(Wave::Triangle, call[i].at, call[i].length, hz(bassLine[i]), 0.4, horn));
    }
    s.add(tone(Wave::Triangle, 0.98, 0.75, hz("C3"), 0.45,
               Envelope{.attack = 0.01, .decay = 0.2, .sustain = 0.7, .release = 0.35}));
    constexpr Envelope roll{.attack = 0.001, .decay = 0.03, .sustain = 0.2, .release = 0.03};
    for (int i = 0; i < 12; ++i) {
        s.add(tone(Wave::Noise, 0.5 + 0.04 * i, 0.015, 7000.0, 0.06 + 0.01 * i, roll));
    }
    s.add(tone(Wave::Noise, 0.98, 0.1, 14000.0, 0.2,
               Envelope{.attack = 0.001, .decay = 0.3, .sustain = 0.3, .release = 0.6}));
    s.normalize(0.8);
    return s;
}

// A crunch of noise over a low, falling buzz: the runner bumped into trouble.
Sound damage()
{
    Sound s(0.4);
    s.add(slide(Wave::Noise, 0.0, 0.06, 5000.0, 1500.0, 0.35,
                Envelope{.attack = 0.001, .decay = 0.05, .sustain = 0.5, .release = 0.08}));
    s.add(slide(Wave::Square, 0.0, 0.22, 330.0, 70.0, 0.3,
                Envelope{.attack = 0.001, .decay = 0.1, .sustain = 0.6, .release = 0.08}, 0.5));
    s.add(slide(Wave::Square, 0.0, 0.12, 220.0, 55.0, 0.2,
                Envelope{.attack = 0.001, .decay = 0.06, .sustain = 0.5, .release = 0.06}, 0.125));
    s.normalize(0.8);
    return s;
}

// A spring: a quick swoop up into a tone that wobbles and dies away, a jump pad's boing.
Sound bound()
{
    Sound s(0.5);
    s.add(slide(Wave::Triangle, 0.0, 0.07, 140.0, 520.0, 0.45,
                Envelope{.attack = 0.002, .decay = 0.02, .sustain = 1.0, .release = 0.01}));
    Note wobble = tone(Wave::Triangle, 0.07, 0.3, 520.0, 0.45,
                       Envelope{.attack = 0.002, .decay = 0.3, .sustain = 0.1, .release = 0.08});
    wobble.vibratoDepth = 1.5;
    wobble.vibratoRate = 14.0;
    s.add(wobble);
    Note ring =
        tone(Wave::Square, 0.07, 0.25, 1040.0, 0.08,
             Envelope{.attack = 0.002, .decay = 0.25, .sustain = 0.0, .release = 0.05}, 0.125);
    ring.vibratoDepth = 1.5;
    ring.vibratoRate = 14.0;
    s.add(ring);
    s.normalize(0.8);
    return s;
}

// Rushing air that rises in pitch, with a faint climbing tone under it: a burst of speed.
Sound speed()
{
    Sound s(0.58);
    s.add(slide(Wave::Noise, 0.0, 0.36, 1500.0, 15000.0, 0.4,
                Envelope{.attack = 0.05, .decay = 0.15, .sustain = 0.8, .release = 0.2}));
    s.add(slide(Wave::Square, 0.02, 0.3, 220.0, 880.0, 0.08,
                Envelope{.attack = 0.08, .decay = 0.1, .sustain = 0.7, .release = 0.12}, 0.125));
    // Noise is all peak: at the others' level it would be the loudest effect by far.
    s.normalize(0.5);
    return s;
}

// The DASH button: a short puff of air and an upward flick.
Sound dashButton()
{
    Sound s(0.2);
    s.add(slide(Wave::Noise, 0.0, 0.07, 3000.0, 12000.0, 0.25,
                Envelope{.attack = 0.01, .decay = 0.04, .sustain = 0.6, .release = 0.06}));
    s.add(slide(Wave::Square, 0.0, 0.06, 440.0, 880.0, 0.3,
                Envelope{.attack = 0.002, .decay = 0.03, .sustain = 0.6, .release = 0.04}, 0.25));
    s.normalize(0.8);
    return s;
}

// The JUMP button: two round notes a fourth apart, up.
Sound jumpButton()
{
    Sound s(0.18);
    s.add(tone(Wave::Square, 0.0, 0.04, hz("E5"), 0.25, kPluck, 0.5));
    s.add(tone(Wave::Triangle, 0.0, 0.04, hz("E5"), 0.3, kPluck));
    s.add(tone(Wave::Square, 0.055, 0.05, hz("A5"), 0.25, kPluck, 0.5));
    s.add(tone(Wave::Triangle, 0.055, 0.05, hz("A5"), 0.3, kPluck));
    s.normalize(0.8);
    return s;
}

// A sparkling four-note bell arpeggio and its echo: the target girl caught.
Sound targetGet()
{
    Sound s(0.58);
    const char* notes[] = {"E6", "G#6", "B6", "E7"};
    for (int i = 0; i < 4; ++i) {
        s.add(tone(Wave::Square, 0.04 * i, 0.3, hz(notes[i]), 0.22, kBell, 0.125));
        s.add(tone(Wave::Triangle, 0.04 * i, 0.3, hz(notes[i]), 0.25, kBell));
        s.add(tone(Wave::Square, 0.2 + 0.04 * i, 0.2, hz(notes[i]), 0.07, kBell, 0.25));
    }
    s.normalize(0.8);
    return s;
}

// One "pop" of the girl-gathered series; the five climb C5, E5, G5, C6, E6.
Sound girlGet(int step)
{
    static const char* pitches[] = {"C5", "E5", "G5", "C6", "E6"};
    const double f = hz(pitches[step]);
    Sound s(0.3);
    constexpr Envelope pop{.attack = 0.002, .decay = 0.1, .sustain = 0.4, .release = 0.14};
    s.add(tone(Wave::Square, 0.0, 0.12, f, 0.25, pop, 0.25));
    s.add(tone(Wave::Triangle, 0.0, 0.12, f, 0.3, pop));
    // A glint an octave up on the front of the note.
    s.add(tone(Wave::Square, 0.0, 0.025, 2.0 * f, 0.08,
               Envelope{.attack = 0.001, .decay = 0.02, .sustain = 0.3, .release = 0.02}, 0.125));
    s.normalize(0.8);
    return s;
}

}  // namespace

void makeSounds(art::ContentWriter& out)
{
    out.sound("sounds/se_btn_click.mp3", buttonClick());
    out.sound("sounds/se_levelup.mp3", levelUp());
    out.sound("sounds/se_jump.mp3", jump());
    out.sound("sounds/se_timeover.mp3", timeOver());
    out.sound("sounds/se_gameover.mp3", gameOver());
    out.sound("sounds/se_gamestart.mp3", gameStart());
    out.sound("sounds/se_clear.mp3", clearFanfare());
    out.sound("sounds/se_damage.mp3", damage());
    out.sound("sounds/se_jump_bound.mp3", bound());
    out.sound("sounds/se_speed.mp3", speed());
    out.sound("sounds/se_btn_dash.mp3", dashButton());
    out.sound("sounds/se_btn_jump.mp3", jumpButton());
    out.sound("sounds/se_target_get.mp3", targetGet());
    for (int i = 0; i < 5; ++i) {
        out.sound("sounds/se_girl_get" + std::to_string(i + 1) + ".mp3", girlGet(i));
    }
}

}  // namespace content
