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

}  // namespace

void makeSounds(art::ContentWriter& out)
{
    out.sound("sounds/se_btn_click.mp3", buttonClick());
    out.sound("sounds/se_jump.mp3", jump());
}

}  // namespace content
