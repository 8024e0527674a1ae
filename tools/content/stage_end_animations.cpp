/*
 * Draws the pictures for the run's ending effects with cairo, sets their movement as keyframe
 * tracks, and hands both to the content writer. Each clip builder registers its pictures by name
 * in a shared `EffectParts`, then pushes tracks that refer to those same names, so the two
 * spellings must match. Small picture functions feed the builders, and `popIn`, `dropIn` and
 * `pulse` turn a few numbers into full tracks. Key fields run frame, x, y, scale, opacity, turn.
 * Track y grows upward, whereas y inside the cairo pictures grows downward.
 */
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/text_style.hpp"
#include "tools/content/content_groups.hpp"
#include "tools/content/effect_animation.hpp"

// How a run ends, as effect animations played once over the middle of the screen:
// - "stageclear_anime", "stageclear_animation/anime_1": CLEAR! pops in letter by letter over
//   turning light, a ribbon reads ステージクリア！ and hearts burst out.
// - "stagefailed_anime", "stagefailed_animation/anime_1": time up; an alarm clock rings while
//   TIME UP! drops in, the ribbon reads 時間切れ…
// - the same data, "stagefailed_animation_2/anime_1": the girl lost; a heart breaks in two
//   while 見失った… sinks in, the ribbon reads ターゲットとはぐれちゃった
// Each is 2.5 s (75 frames at 30 a second) and ends with everything faded out, so nothing stays
// on screen after it (the clear's heart wipe and talk follow on the first clear).
namespace content {

using namespace art;

namespace {

constexpr double pi = std::numbers::pi;
// Clip length, and also the frame of the closing key in the shared track helpers. The point lists
// in `clearClip` write this last frame as a plain 75, so a new length has to be carried over there
// too.
constexpr int kFrames = 75;
// Every part's entrance must have its last key before this frame, or the keys of its track would
// no longer run in ascending order.
constexpr int kFadeFrom = 60;  // the last half second fades everything out

// One letter as its own picture, so each can move on its own track. The outline grows with the
// size (132 gives 11.88 pixels) while the rim and shadow offsets stay fixed. Tilt is zeroed so
// that the picture is upright and any lean comes from the track's turn.
Canvas letterPicture(const std::string& letter, double size, const Rgb& outline, const Rgb& lower)
{
    TextStyle style = TextStyle::onomatopoeia(size, outline);
    style.weight = FontWeight::Black;
    style.tilt = 0;
    style.outlineWidth = size * 0.09;
    style.rimWidth = 3.5;
    style.shadow = palette::outline.withAlpha(0.55);
    style.shadowDx = 3;
    style.shadowDy = 6;
    style.fillLower = lower;
    return renderText(letter, style, 3);
}

// The canvas leaves 70 pixels beyond `width` on each side and centres band and text on the same
// point. `width` is not measured from the text: a caller that changes the wording has to choose a
// fitting width as well.
Canvas ribbonPicture(const std::string& text, double width, const Rgb& colour)
{
    Canvas canvas(int(width) + 140, 96);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    drawRibbon(pen, canvas.width() / 2.0, 48, width, 60, Tone::of(colour, 0.2),
               Tone::of(colour.mix(palette::shadeTint, 0.25), 0.2));
    TextStyle style = TextStyle::label(34, colour.mix(palette::outline, 0.25));
    style.shadow = palette::outline.withAlpha(0.35);
    style.shadowDy = 3;
    drawText(canvas.cr(), text, canvas.width() / 2.0, 48, style);
    return canvas;
}

// The extra 10 by 6 pixels are margin around the heart: a width of 52 gives a 62 by 58 canvas.
Canvas heartPicture(double width, const Rgb& colour)
{
    Canvas canvas(int(width) + 10, int(width) + 6);
    Pen pen(canvas.cr(), palette::outlineWidth);
    drawHeart(pen, canvas.width() / 2.0, canvas.height() / 2.0 + 1, width, colour);
    return canvas;
}

// Four spare pixels on each side of the sparkle: a size of 48 gives a 56 pixel square.
Canvas sparklePicture(double size, const Rgb& colour)
{
    Canvas canvas(int(size) + 8, int(size) + 8);
    Pen pen(canvas.cr(), palette::outlineWidth);
    drawSparkle(pen, canvas.width() / 2.0, canvas.height() / 2.0, size, colour);
    return canvas;
}

// Soft white rays turning behind the clear.
Canvas raysPicture()
{
    // The rays are clipped to a circle of radius 218 on a canvas of half-width 220, so the turning
    // picture shows a round rim and no square corners.
    Canvas canvas(440, 440);
    cairo_t* cr = canvas.cr();
    SavedState saved(cr);
    cairo_new_path(cr);
    shapes::circle(220, 220, 218)(cr);
    cairo_clip(cr);
    paintSunburst(cr, 220, 220, 220, 14, palette::white.withAlpha(0.7));
    Pen pen(cr, 0);
    pen.fill(shapes::circle(220, 220, 70), palette::white.withAlpha(0.35));
    return canvas;
}

// The time-up clock: a red alarm clock with two bells, its hands at twelve.
Canvas clockPicture()
{
    Canvas canvas(150, 150);
    Pen pen(canvas.cr(), palette::outlineWidthBold);
    const double c = 75;
    // Painted from back to front: feet, bells and the top knob come first so that the red body,
    // drawn after them, covers their inner ends.
    pen.line({{c - 40, c + 44}, {c - 50, c + 62}}, 8, palette::outline);
    pen.line({{c + 40, c + 44}, {c + 50, c + 62}}, 8, palette::outline);
    pen.shaded(shapes::circle(c - 38, c - 46, 20), Tone::of(palette::gold, 0.2), 4);
    pen.shaded(shapes::circle(c + 38, c - 46, 20), Tone::of(palette::gold, 0.2), 4);
    pen.flat(shapes::rect(c - 5, c - 66, 10, 14), palette::gold);
    pen.shaded(shapes::circle(c, c + 4, 56), Tone::of(palette::red, 0.2), 7);
    pen.shaded(shapes::circle(c, c + 4, 44), Tone{palette::white, palette::skyPale}, 4);
    for (int k = 0; k < 12; ++k) {
        // Sine for x and minus cosine for y start the marks at the top and go clockwise: k = 0
        // lands at (75, 43), k = 3 at (111, 79). Each third mark is the larger one.
        const double a = 2 * pi * k / 12;
        pen.fill(shapes::circle(c + 36 * std::sin(a), c + 4 - 36 * std::cos(a), k % 3 ? 2 : 3.5),
                 palette::outline);
    }
    pen.line({{c, c + 4}, {c, c - 28}}, 5, palette::outline);
    pen.line({{c, c + 4}, {c + 4, c - 18}}, 6, palette::red);
    pen.fill(shapes::circle(c, c + 4, 5), palette::outline);
    return canvas;
}

// One half of a heart broken along a zigzag, drawn on the whole heart's box so both halves
// share their pivot.
Canvas brokenHalf(bool left)
{
    // The heart is drawn whole but clipped to one side of the zigzag. Both halves use the same
    // points, canvas and centre, so when laid over each other at the same place they make up the
    // full heart.
    const double w = 150;
    Canvas canvas(int(w) + 12, int(w) + 6);
    cairo_t* cr = canvas.cr();
    const double cx = canvas.width() / 2.0;
    SavedState saved(cr);
    cairo_new_path(cr);
    const double side = left ? -1 : 1;
    cairo_move_to(cr, cx + side * 200, -10);
    // Offsets from the centre line, paired with y. They start above and end below the 156 pixel
    // high canvas, so the cut passes through the whole picture; the 200 pixel side reach likewise
    // goes past its edge.
    const double zig[][2] = {{0, -10}, {-8, 30}, {10, 58}, {-10, 88}, {8, 116}, {0, 170}};
    for (const auto& p : zig) {
        cairo_line_to(cr, cx + p[0], p[1]);
    }
    cairo_line_to(cr, cx + side * 200, 170);
    cairo_close_path(cr);
    cairo_clip(cr);
    Pen pen(cr, palette::outlineWidthBold);
    drawHeart(pen, cx, canvas.height() / 2.0 + 1, w, palette::pink.mix(palette::lavender, 0.35));
    // The crack's own edge, outlined like the rest.
    cairo_reset_clip(cr);
    std::vector<Point> crack;
    for (const auto& p : zig) {
        // Shifted 1.5 pixels, half the line's width, towards this half, so the stroke lies mostly
        // on its own side of the break.
        crack.push_back({cx + p[0] + side * 1.5, p[1]});
    }
    SavedState inner(cr);
    cairo_new_path(cr);
    // Keeps the crack's line from running on above and below the heart; centre and width must
    // equal those given to `drawHeart`.
    shapes::heart(cx, canvas.height() / 2.0 + 1, w)(cr);
    cairo_clip(cr);
    pen.line(crack, 3, palette::outline);
    return canvas;
}

// --- key builders

// A part that pops in at `start` (from small and a little low) and holds until the fade.
EffectTrack popIn(const std::string& part, int start, double x, double y, double overshoot = 1.3)
{
    // The two invisible keys hold the part in place until `start`. It overshoots in size and
    // height after 4 frames and rests after 8, so `start` has to be above 0 and below 52 for the
    // frames to stay in order.
    return {part,
            {{0, x, y - 30, 0.1, 0},
             {start, x, y - 30, 0.1, 0},
             {start + 4, x, y + 6, overshoot, 255},
             {start + 8, x, y, 1.0, 255},
             {kFadeFrom, x, y, 1.0, 255},
             {kFrames, x, y + 30, 1.15, 0}}};
}

// A part that drops in from above at `start`, bounces, and sinks away at the end.
EffectTrack dropIn(const std::string& part, int start, double x, double y, double tilt)
{
    // Falls 220 units in 5 frames, dips 12 below its place, rebounds 6 above it and rests at
    // `start` + 11. `start` must therefore lie above 0 and below 49. The tilt halves on the
    // rebound and doubles during the fade.
    return {part,
            {{0, x, y + 220, 1.0, 0},
             {start, x, y + 220, 1.0, 0},
             {start + 5, x, y - 12, 1.0, 255, tilt},
             {start + 8, x, y + 6, 1.0, 255, tilt * 0.5},
             {start + 11, x, y, 1.0, 255, tilt},
             {kFadeFrom, x, y - 6, 1.0, 255, tilt},
             {kFrames, x, y - 50, 0.95, 0, tilt * 2}}};
}

// A part whose opacity and scale follow (frame, scale, opacity) points at a fixed place.
EffectTrack pulse(const std::string& part, double x, double y,
                  std::initializer_list<std::array<double, 3>> points, double turn = 0)
{
    // The turn is proportional to the frame, so uneven key spacing does not change its rate: with
    // `turn` 150, frame 60 gets 120 and frame 75 the full 150. Frame and opacity are cut to whole
    // numbers.
    EffectTrack track{part, {}};
    for (const auto& p : points) {
        track.keys.push_back({int(p[0]), x, y, p[1], int(p[2]), turn * p[0] / kFrames});
    }
    return track;
}

// A row of letters: each a part named prefix + index, laid left to right round x = 0.
std::vector<double> rowCentres(const std::vector<int>& widths, double overlap)
{
    // The count becomes a double before 1 is taken off, so an empty row does not wrap around.
    // Widths 100, 60, 100 with overlap 10 total 240, start at -120 and give the centres -70, 0 and
    // 70.
    double total = -overlap * (double(widths.size()) - 1);
    for (int w : widths) {
        total += w;
    }
    std::vector<double> centres;
    double x = -total / 2;
    for (int w : widths) {
        centres.push_back(x + w / 2.0);
        x += w - overlap;
    }
    return centres;
}

// Splits UTF-8 text into code points, reading each one's length from its lead byte: "C" takes 1
// byte, "見" takes 3. The text must be valid UTF-8, since stray continuation bytes are not
// recognised, and a combining mark would become a letter of its own.
std::vector<std::string> letters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Adds the letters of `text` as parts (prefix + 1, 2, ...; a space only makes room) and
// returns their centres' x, in the parts' order.
std::vector<double> addLetters(EffectParts& parts, const std::string& prefix,
                               const std::string& text, double size, const Rgb& outline,
                               const Rgb& lower, double overlap)
{
    std::vector<int> widths;
    std::vector<bool> drawn;
    int i = 0;
    for (const std::string& letter : letters(text)) {
        // The space gets a width but no picture and no number. At size 112 it is 33 wide, which
        // with an overlap of 8 moves the next letter 25 further on.
        if (letter == " ") {
            widths.push_back(int(size * 0.3));
            drawn.push_back(false);
            continue;
        }
        Canvas picture = letterPicture(letter, size, outline, lower);
        // The width has to be read before the picture is moved into `parts`.
        widths.push_back(picture.width());
        drawn.push_back(true);
        parts.add(prefix + std::to_string(++i), std::move(picture), 20);
    }
    const std::vector<double> all = rowCentres(widths, overlap);
    std::vector<double> centres;
    for (size_t k = 0; k < all.size(); ++k) {
        // Spaces counted in the layout are dropped here, so entry k of the result belongs to the
        // part numbered k + 1, which the callers rely on when they build track names.
        if (drawn[k]) {
            centres.push_back(all[k]);
        }
    }
    return centres;
}

// --- the clear

EffectClip clearClip(EffectParts& parts)
{
    EffectClip clip{"stageclear_animation/anime_1", kFrames, {}};
    parts.add("clear_rays", raysPicture(), 1);
    clip.tracks.push_back(pulse("clear_rays", 0, 20,
                                {{0, 0.3, 0}, {8, 1.0, 200}, {kFadeFrom, 1.1, 200}, {75, 1.25, 0}},
                                150));
    const std::vector<double> xs =
        addLetters(parts, "clear_letter_", "CLEAR!", 132, palette::pink, palette::pinkPale, 10);
    for (size_t i = 0; i < xs.size(); ++i) {
        // Alternate letters sit at y 26 and 38, giving the word an uneven line. Starts run from 3
        // to 18 in steps of 3, so the last letter rests at frame 26, while the ribbon is arriving.
        const double bounce = i % 2 ? 8 : -4;
        clip.tracks.push_back(
            popIn("clear_letter_" + std::to_string(i + 1), 3 + 3 * int(i), xs[i], 30 + bounce));
    }
    parts.add("clear_ribbon", ribbonPicture("ステージクリア！", 360, palette::pink), 15);
    clip.tracks.push_back(popIn("clear_ribbon", 22, 0, -82, 1.1));
    for (int k = 0; k < 8; ++k) {
        const std::string name = "clear_heart_" + std::to_string(k + 1);
        parts.add(name, heartPicture(k % 2 ? 40 : 52, k % 2 ? palette::sky : palette::pink), 10);
        // Eight directions 45 degrees apart, offset by 22.5 so that none points straight up or
        // sideways. The larger x factors spread the hearts in a wide oval. They are gone by frame
        // 56, before the common fade.
        const double a = pi * k / 4 + pi / 8;
        const double c = std::cos(a);
        const double s = std::sin(a);
        clip.tracks.push_back({name,
                               {{0, 0, 10, 0.3, 0},
                                {20, 30 * c, 10 + 30 * s, 0.4, 0},
                                {24, 90 * c, 10 + 70 * s, 1.0, 255},
                                {46, 300 * c, 10 + 190 * s, 1.0, 255, k % 2 ? 20.0 : -20.0},
                                {56, 340 * c, 10 + 210 * s, 0.7, 0, k % 2 ? 30.0 : -30.0}}});
    }
    const double spots[][2] = {{-250, 110}, {260, 96}, {-200, -60}, {230, -70}};
    for (int k = 0; k < 4; ++k) {
        const std::string name = "clear_sparkle_" + std::to_string(k + 1);
        parts.add(name, sparklePicture(48, k % 2 ? palette::white : palette::yellow), 25);
        // Starts are 12, 20, 28 and 36. The last sparkle's final twinkle key falls at 58, just
        // ahead of the fade key at 60, so there is no room for a later start or a longer twinkle.
        const double t0 = 12 + 8 * k;
        clip.tracks.push_back(pulse(name, spots[k][0], spots[k][1],
                                    {{0, 0.1, 0},
                                     {t0, 0.1, 0},
                                     {t0 + 6, 1.2, 255},
                                     {t0 + 14, 0.6, 255},
                                     {t0 + 22, 1.0, 255},
                                     {kFadeFrom, 0.8, 255},
                                     {75, 0.2, 0}},
                                    180));
    }
    return clip;
}

// --- the failures

EffectClip timeUpClip(EffectParts& parts)
{
    EffectClip clip{"stagefailed_animation/anime_1", kFrames, {}};
    parts.add("timeup_clock", clockPicture(), 10);
    EffectTrack clock{"timeup_clock", {{0, 0, 150, 0.2, 0}, {5, 0, 150, 1.1, 255}}};
    // Eight swings, 3 frames apart, from frame 8 to 29, alternating between -14 and 14; the next
    // key brings the clock upright at 34.
    for (int k = 0; k < 8; ++k) {
        clock.keys.push_back({8 + 3 * k, 0, 150, 1.0, 255, k % 2 ? 14.0 : -14.0});
    }
    clock.keys.push_back({34, 0, 150, 1.0, 255, 0});
    clock.keys.push_back({kFadeFrom, 0, 146, 1.0, 255, 0});
    clock.keys.push_back({kFrames, 0, 110, 0.9, 0, 8});
    clip.tracks.push_back(clock);
    const std::vector<double> xs =
        addLetters(parts, "timeup_letter_", "TIME UP!", 112, palette::skyDeep, palette::skyPale, 8);
    for (size_t i = 0; i < xs.size(); ++i) {
        // Neighbouring letters lean opposite ways. Seven letters start at frames 6 to 18, so the
        // last comes to rest at 29, together with the clock's last swing.
        const double tilt = (i % 2 ? 1 : -1) * 6.0;
        clip.tracks.push_back(
            dropIn("timeup_letter_" + std::to_string(i + 1), 6 + 2 * int(i), xs[i], 10, tilt));
    }
    parts.add("timeup_ribbon", ribbonPicture("時間切れ…", 300, palette::lavender), 15);
    clip.tracks.push_back(popIn("timeup_ribbon", 26, 0, -100, 1.1));
    return clip;
}

// Both halves have identical keys up to frame 22 and so read as one heart. From 26 on `side`
// mirrors their shift and turn, and they drift apart while sinking.
EffectClip girlsLostClip(EffectParts& parts)
{
    EffectClip clip{"stagefailed_animation_2/anime_1", kFrames, {}};
    parts.add("lost_heart_left", brokenHalf(true), 10);
    parts.add("lost_heart_right", brokenHalf(false), 10);
    for (int side : {-1, 1}) {
        clip.tracks.push_back({side < 0 ? "lost_heart_left" : "lost_heart_right",
                               {{0, 0, 150, 0.2, 0},
                                {6, 0, 150, 1.15, 255},
                                {10, 0, 150, 1.0, 255},
                                {22, 0, 150, 1.0, 255},
                                {26, side * 4.0, 150, 1.0, 255, side * 4.0},
                                {32, side * 30.0, 138, 1.0, 255, side * 16.0},
                                {kFadeFrom, side * 38.0, 128, 1.0, 255, side * 20.0},
                                {kFrames, side * 60.0, 90, 1.0, 0, side * 34.0}}});
    }
    const std::vector<double> xs = addLetters(parts, "lost_letter_", "見失った…", 100,
                                              palette::lavender.mix(palette::shadeTint, 0.2),
                                              palette::lavender.lighter(0.7), 4);
    // Five letters start at frames 14 to 26, so the heart splits while they are still falling; the
    // last rests at 37. With a tilt of 0 they drop straight.
    for (size_t i = 0; i < xs.size(); ++i) {
        clip.tracks.push_back(
            dropIn("lost_letter_" + std::to_string(i + 1), 14 + 3 * int(i), xs[i], 0, 0));
    }
    parts.add("lost_ribbon", ribbonPicture("ターゲットとはぐれちゃった", 460, palette::pinkDeep),
              15);
    clip.tracks.push_back(popIn("lost_ribbon", 32, 0, -104, 1.1));
    return clip;
}

}  // namespace

// In each block the clips are built before the write, because building them is what fills `parts`.
void makeStageEndAnimations(ContentWriter& out)
{
    {
        EffectParts parts;
        const std::vector<EffectClip> clips = {clearClip(parts)};
        writeEffectAnimation(out, "stageclear_anime", parts, clips);
    }
    {
        // Both failures share one set of parts and are written as one animation, so their part
        // names must differ; the "timeup_" and "lost_" prefixes see to that.
        EffectParts parts;
        const std::vector<EffectClip> clips = {timeUpClip(parts), girlsLostClip(parts)};
        writeEffectAnimation(out, "stagefailed_anime", parts, clips);
    }
}

}  // namespace content
