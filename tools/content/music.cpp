// The eight music loops: whole bars of a melody over a bass line and a beat, each with its own
// key, tempo, metre and rhythm so that every screen is known by ear. Major keys throughout,
// except the two boss tracks in minor.

#include "tools/art/sequencer.hpp"
#include "tools/content/content_groups.hpp"

namespace content {

using art::Envelope;
using art::Groove;
using art::Sequencer;
using art::Sound;
using art::Voice;
using art::Wave;

namespace {

// The house band. Volumes are before the final normalisation, so only their ratios matter.
Voice lead(double duty = 0.25)
{
    Voice v;
    v.wave = Wave::Square;
    v.duty = duty;
    v.volume = 0.3;
    v.envelope = Envelope{.attack = 0.004, .decay = 0.09, .sustain = 0.65, .release = 0.05};
    v.gate = 0.9;
    v.vibratoDepth = 0.22;
    v.vibratoRate = 5.5;
    v.vibratoFrom = 0.28;
    return v;
}

// The lead's shadow a moment later, thinner and quieter.
Voice echo(double duty = 0.125)
{
    Voice v = lead(duty);
    v.volume = 0.08;
    v.vibratoDepth = 0.0;
    return v;
}

Voice bass(int lowNote = 40)
{
    Voice v;
    v.wave = Wave::Triangle;
    v.volume = 0.4;
    v.envelope = Envelope{.attack = 0.002, .decay = 0.05, .sustain = 0.85, .release = 0.03};
    v.gate = 0.8;
    v.lowNote = lowNote;
    return v;
}

Voice arpeggio(int lowNote = 60, double volume = 0.06)
{
    Voice v;
    v.wave = Wave::Square;
    v.duty = 0.125;
    v.volume = volume;
    v.envelope = Envelope{.attack = 0.002, .decay = 0.05, .sustain = 0.4, .release = 0.03};
    v.gate = 0.7;
    v.lowNote = lowNote;
    return v;
}

// Short chords on the off-beats.
Voice stab(int lowNote = 60, double volume = 0.05)
{
    Voice v;
    v.wave = Wave::Square;
    v.duty = 0.5;
    v.volume = volume;
    v.envelope = Envelope{.attack = 0.002, .decay = 0.06, .sustain = 0.3, .release = 0.04};
    v.gate = 0.5;
    v.lowNote = lowNote;
    return v;
}

// Main menu: C major, 138 bpm, a bouncy tune with off-beat chords and an octave-hopping bass.
Sound mainTheme()
{
    Sequencer s(Groove{.bpm = 138}, 16);
    s.setChords("C | Am | F | G | C | Am | Dm G | C | F | G | Em Am | F | C | Am | Dm | G");
    const char* tune =
        "E5 - G5 - C6 - G5 - | A5 - G5 E5 C5 - E5 - | F5 - A5 - C6 - A5 F5 | G5 - - - D5 - . . |"
        "E5 - G5 - C6 - D6 - | E6 - D6 C6 A5 - C6 - | D6 - C6 A5 B5 - G5 - | C6 - - - G5 E5 C5 . |"
        "A5 - A5 G5 A5 - C6 - | B5 - B5 A5 B5 - D6 - | G5 - E5 G5 A5 - E5 - | F5 - A5 C6 F6 - - - |"
        "E6 - D6 C6 G5 - E5 - | A5 - C6 - E6 - D6 C6 | D6 - F5 - A5 - D6 - | B5 - A5 - G5 - D5 . ";
    s.melody(lead(0.5), tune, 2);
    s.melody(echo(), tune, 2, 0, 1.5);
    s.accompany(bass(), "1 . 1 5 8 . 5 .", 2);
    s.accompany(stab(), ". c . c . c . c", 2);
    s.drums("kh h sh h kh kh sh h", 2);
    s.drums("c", 2, 0, 1);
    return s.finish();
}

// Story scenes: F major waltz at 112 bpm, a soft singing lead over oom-pah-pah.
Sound storyTheme()
{
    Sequencer s(Groove{.bpm = 112, .beatsPerBar = 3}, 16);
    s.setChords("F | Dm | Bb | C | F | Am | Bb C | F | Bb | C | Am | Dm | Gm | C | Bb | C");
    const char* tune =
        "A5 - - - C6 - | D6 - C6 - A5 - | Bb5 - - - D6 - | C6 - - - - - |"
        "A5 - G5 - F5 - | E5 - - - C5 - | D5 - F5 - E5 G5 | F5 - - - - . |"
        "F5 - Bb5 - D6 - | E6 - D6 - C6 - | C6 - A5 - E5 - | F5 - A5 - D6 - |"
        "D6 - Bb5 - G5 - | E5 - G5 - C6 - | D6 - C6 - Bb5 - | G5 - - - E5 . ";
    Voice singer = lead(0.5);
    singer.envelope = Envelope{.attack = 0.03, .decay = 0.2, .sustain = 0.7, .release = 0.12};
    singer.vibratoDepth = 0.3;
    singer.vibratoRate = 5.0;
    s.melody(singer, tune, 2);
    Voice shadow = echo(0.25);
    shadow.envelope = singer.envelope;
    s.melody(shadow, tune, 2, 0, 3);
    Voice oom = bass(41);
    oom.gate = 0.9;
    oom.volume = 0.28;  // held for whole beats, it would cover the tune at the usual level
    s.accompany(oom, "1 - - - 5, -", 2);
    s.accompany(stab(57, 0.045), ". . c . c .", 2);
    s.drums("k . h . h .", 2, 0, -1, 0.7);
    return s.finish();
}

// Result screen: G major shuffle at 120 bpm, swung eighths and a walking bass.
Sound resultTheme()
{
    Sequencer s(Groove{.bpm = 120, .swing = 1.0 / 3.0}, 12);
    s.setChords("G | Em | C | D | G | Em | Am D | G | C | D | Bm Em | Am D");
    const char* tune =
        "D5 G5 B5 D6 - - B5 - | E6 - D6 B5 G5 - E5 - | E5 G5 C6 E6 - - C6 - |"
        "D6 - C6 A5 F#5 - D5 - | G5 - B5 - D6 - G6 - | F#6 - E6 - B5 - G5 - |"
        "A5 - C6 - F#5 - A5 - | G5 - - - - - . . | E6 - E6 D6 C6 - G5 - |"
        "F#6 - F#6 E6 D6 - A5 - | D6 - B5 - E6 - B5 - | C6 - A5 - F#5 - D5 - ";
    s.melody(lead(0.25), tune, 2);
    s.melody(echo(0.5), tune, 2, 0, 2);
    s.accompany(bass(), "1 . 3 . 5 . 3 .", 2);
    s.accompany(stab(55), ". . c . . . c .", 2);
    s.drums("kh h sh h kh h sh ho", 2);
    s.drums("c", 2, 0, 1);
    return s.finish();
}

// Stage 1, the school in the morning: D major at 160 bpm, a running tune, an octave bass in
// eighths and a sixteenth-note arpeggio.
Sound stage1Theme()
{
    Sequencer s(Groove{.bpm = 160}, 16);
    s.setChords("D | Bm | G | A | D | Bm | Em A | D | G | A | F#m Bm | Em A | G | A | Bm G | A");
    const char* tune =
        "A5 A5 . F#5 A5 - D6 - | C#6 - B5 - F#5 - D5 - | G5 G5 . B5 D6 - B5 - |"
        "C#6 - - - E5 - A5 - | A5 A5 . F#5 A5 - D6 - | F#6 - E6 - D6 - B5 - |"
        "G5 - B5 - A5 - C#6 - | D6 - - - . . D5 E5 | G5 - B5 G5 D6 - B5 - |"
        "A5 - C#6 A5 E6 - C#6 - | F#6 - C#6 - D6 - B5 - | G5 - E5 - A5 - C#6 - |"
        "D6 - B5 - G5 - B5 D6 | E6 - C#6 - A5 - C#6 E6 | F#6 - D6 - B5 - D6 - |"
        "C#6 - - - A5 - E5 - ";
    s.melody(lead(0.25), tune, 2);
    s.melody(echo(), tune, 2, 0, 1);
    s.accompany(bass(38), "1 8 1 8 1 8 1 8", 2);
    s.accompany(arpeggio(62), "1 3 5 8 5 3 1 3 5 8 5 3 1 3 5 8", 4);
    s.drums("kh . h . sh . h . kh . kh . sh . h h", 4);
    s.drums("c", 4, 0, 1);
    s.drums("c", 4, 8, 9);
    return s.finish();
}

// Stage 2, the school gone retro at sunset: B-flat major at 132 bpm, a boogie bass walking up
// the chord and a lead of long, wobbling notes.
Sound stage2Theme()
{
    Sequencer s(Groove{.bpm = 132}, 16);
    s.setChords("Bb | Bb | Eb | Bb | F | Eb | Bb | F");
    const char* tune =
        "D6 - - - F6 - D6 - | C6 - Bb5 - F5 - - - | G5 - Bb5 - Eb6 - D6 - | C6 - - - - - . . |"
        "A5 - C6 - F6 - Eb6 - | D6 - C6 - Bb5 - G5 - | F5 - Bb5 - D6 - C6 Bb5 | C6 - - - - - . . |"
        "F6 - - - D6 - Bb5 - | C6 - D6 - F6 - G6 - | G6 - F6 - Eb6 - Bb5 - | D6 - C6 - Bb5 - - - |"
        "C6 - F5 - A5 - C6 - | Bb5 - G5 - Eb6 - - - | D6 - Bb5 - F5 - Bb5 - | A5 - C6 - F6 - Eb6 "
        "- ";
    Voice wobble = lead(0.5);
    wobble.vibratoDepth = 0.4;
    wobble.vibratoRate = 6.5;
    wobble.vibratoFrom = 0.2;
    s.melody(wobble, tune, 2);
    s.melody(echo(0.25), tune, 2, 0, 3);
    Voice boogie = bass(34);
    boogie.gate = 0.7;
    s.accompany(boogie, "1 3 5 6 7 6 5 3", 2);
    s.drums("kh h sh h kh kh sh ho", 2);
    s.drums("c", 2, 0, 1);
    s.drums("c", 2, 8, 9);
    return s.finish();
}

// Stage 3, the shopping street in the afternoon: A major at 148 bpm in sixteenths, everything
// on a 3-3-2 pulse.
Sound stage3Theme()
{
    Sequencer s(Groove{.bpm = 148}, 16);
    s.setChords("A | C#m | D | E | A | C#m | D E | A | F#m | C#m | D | E | F#m | D | Bm | E");
    const char* tune =
        "E5 - - A5 - - C#6 - E6 - - C#6 - - A5 - |"
        "G#5 - - E5 - - G#5 - C#6 - - B5 - - G#5 - |"
        "F#5 - - A5 - - D6 - F#6 - - E6 - - D6 - |"
        "E6 - - - - - B5 - G#5 - - - B5 - - - |"
        "E5 - - A5 - - C#6 - E6 - - C#6 - - A5 - |"
        "G#5 - - B5 - - E6 - G#6 - - E6 - - C#6 - |"
        "F#6 - - E6 - - D6 - E6 - - D6 - - B5 - |"
        "A5 - - - - - - - . . . . E5 - F#5 - |"
        "A5 - - F#5 - - A5 - C#6 - - A5 - - F#5 - |"
        "G#5 - - E5 - - G#5 - B5 - - G#5 - - E5 - |"
        "F#5 - - A5 - - D6 - F#6 - - A6 - - F#6 - |"
        "E6 - - - - - D6 - B5 - - - G#5 - - - |"
        "C#6 - - A5 - - F#5 - A5 - - C#6 - - F#6 - |"
        "F#6 - - E6 - - D6 - A5 - - D6 - - F#6 - |"
        "F#6 - - D6 - - B5 - D6 - - F#6 - - B6 - |"
        "G#6 - - - - - - - E6 - - - B5 - - - ";
    s.melody(lead(0.125), tune, 4);
    s.melody(echo(0.5), tune, 4, 0, 3);
    s.accompany(bass(40), "1 - . 1 - . 8 . 1 - . 5 - . 8 .", 4);
    s.accompany(stab(60, 0.04), ". . . . c . . . . . . . c . . .", 4);
    s.drums("kh . h kh . h sh . kh . h kh . h sh h", 4);
    s.drums("c", 4, 0, 1);
    return s.finish();
}

// The boss: A minor at 168 bpm, a pounding root bass, a biting thin lead and a harmonic-minor
// turn on every dominant.
Sound bossTheme()
{
    Sequencer s(Groove{.bpm = 168}, 16);
    s.setChords("Am | F | G | E | Am | F | Dm | E | F | G | Am | Am | F | G | E | E");
    const char* tune =
        "A5 - A5 - C6 - B5 A5 | C6 - - - A5 - F5 - | B5 - B5 - D6 - C6 B5 | G#5 - - - E5 - B4 - |"
        "A5 - E6 - D6 - C6 - | F6 - E6 - C6 - A5 - | D6 - F6 - E6 - D6 - | B5 - G#5 - E5 - G#5 - |"
        "A5 - C6 - F6 - E6 - | D6 - B5 - G5 - B5 - | C6 - E6 - A6 - - - | G#6 - A6 - E6 - C6 - |"
        "F6 - - - E6 - D6 - | D6 - - - C6 - B5 - | B5 - C6 - D6 - E6 - | G#6 - - - E6 - B5 - ";
    s.melody(lead(0.125), tune, 2);
    s.melody(echo(0.25), tune, 2, 0, 1);
    s.accompany(bass(33), "1 1 8 1 1 1 8 1", 2);
    s.accompany(arpeggio(57, 0.05), "1 5 8 5 1 5 8 5 1 5 8 5 1 5 8 5", 4);
    s.drums("kh . h kh sh . h . kh . h kh sh . sh sh", 4);
    s.drums("c", 4, 0, 1);
    s.drums("c", 4, 8, 9);
    return s.finish();
}

// The last boss: D minor at 180 bpm over 24 bars, a march of toms, a sixteenth-note bass and a
// second voice answering the lead a beat later.
Sound lastBossTheme()
{
    Sequencer s(Groove{.bpm = 180}, 24);
    s.setChords(
        "Dm | Bb | Gm | A | Dm | Bb | Gm | A7 | Bb | C | Am | Dm | Gm | A | Bb | A |"
        "Dm | C | Bb | A | Gm | A | Dm | A");
    const char* tune =
        "D6 - - - A5 - D6 - | F6 - - - D6 - Bb5 - | G5 - Bb5 - D6 - G6 - | E6 - - - C#6 - A5 - |"
        "D6 - E6 - F6 - A6 - | G6 - F6 - D6 - Bb5 - | Bb5 - A5 - G5 - Bb5 - | A5 - - - - - C#6 - |"
        "D6 - F6 - D6 - Bb5 - | C6 - E6 - G6 - E6 - | A6 - G6 - E6 - C6 - | D6 - - - - - F6 - |"
        "G6 - F6 - D6 - Bb5 - | C#6 - E6 - A6 - E6 - | F6 - E6 - D6 - Bb5 - | A5 - C#6 - E6 - G6 - "
        "|"
        "F6 - - - E6 - D6 - | E6 - - - D6 - C6 - | D6 - C6 - Bb5 - A5 - | C#6 - - - A5 - - - |"
        "Bb5 - D6 - G6 - F6 - | E6 - C#6 - A5 - E6 - | F6 - E6 - D6 - A5 - | C#6 - - - E6 - A5 - ";
    s.melody(lead(0.25), tune, 2);
    Voice answer = echo(0.5);
    answer.volume = 0.09;
    answer.transpose = -12;
    s.melody(answer, tune, 2, 0, 2);
    s.accompany(bass(38), "1 1 8 1 1 1 8 1 1 1 8 1 5 5 8 5", 4);
    s.drums("kh . h . sh . kh . kh . h . sh . th mh", 4);
    s.drums("c", 4, 0, 1);
    s.drums("c", 4, 8, 9);
    s.drums("c", 4, 16, 17);
    return s.finish();
}

// LAME's quality 5 encodes these loops about twice as fast as its default with no difference
// that a square wave lets anyone hear.
constexpr art::Mp3Options kMusicMp3{.bitrateKbps = 128, .quality = 5};

}  // namespace

void makeMusic(art::ContentWriter& out)
{
    out.sound("sounds/bgm_main.mp3", mainTheme(), kMusicMp3);
    out.sound("sounds/bgm_sinario.mp3", storyTheme(), kMusicMp3);
    out.sound("sounds/bgm_result.mp3", resultTheme(), kMusicMp3);
    out.sound("sounds/bgm_stage1.mp3", stage1Theme(), kMusicMp3);
    out.sound("sounds/bgm_stage2.mp3", stage2Theme(), kMusicMp3);
    out.sound("sounds/bgm_stage3.mp3", stage3Theme(), kMusicMp3);
    out.sound("sounds/bgm_stage_boss.mp3", bossTheme(), kMusicMp3);
    out.sound("sounds/bgm_stage_lastboss.mp3", lastBossTheme(), kMusicMp3);
}

}  // namespace content
