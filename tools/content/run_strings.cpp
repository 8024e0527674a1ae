#include <algorithm>
#include <string>

#include "tools/art/palette.hpp"
#include "tools/art/pen.hpp"
#include "tools/art/scenery.hpp"
#include "tools/art/sheet_builder.hpp"
#include "tools/art/text_style.hpp"
#include "tools/content/content_groups.hpp"

namespace content {

using namespace art;

namespace {

// The runners' text pictures: onomatopoeia in the house look, white with a thick coloured
// outline and a tilt. The game scales them as it shows them (a clash by 5, a jump by 2 and
// more for each jump before landing, the girl runner's dash from a half upwards), so each is
// drawn at the size that scale turns into a bold word beside a runner.
struct StringImage {
    const char* name;
    const char* text;
    double size;  // em size in pixels, before the game's scale
    Rgb outline;
    double tilt;
};

const StringImage stringImages[] = {
    // The boy's (a) and the girl runner's (b) versions.
    {"se_image_1a.png", "ジャンプ！", 34, palette::skyDeep, -0.14},
    {"se_image_1b.png", "ぴょん！", 34, palette::pink, -0.14},
    {"se_image_2a.png", "ヘトヘト…", 30, palette::lavender, 0.08},
    {"se_image_2b.png", "はぁはぁ…", 30, palette::lavender, 0.08},
    {"se_image_3a.png", "イテッ！", 18, palette::red, -0.1},
    {"se_image_3b.png", "きゃっ！", 18, palette::pinkDeep, -0.1},
    // Shared by both runners.
    {"se_image_4.png", "ボヨーン！", 34, palette::gold, -0.12},
    {"se_image_5.png", "ビューン！", 34, palette::mint.mix(palette::skyDeep, 0.35), -0.16},
    {"se_image_6.png", "ダッシュ！", 32, palette::pink, -0.2},
    {"se_image_7.png", "つかまえて", 40, palette::pinkDeep, -0.12},
};

// The font has no heart sign: the girls' words end in a drawn one.
bool endsInHeart(const StringImage& s)
{
    return std::string(s.name) == "se_image_7.png";
}

Canvas withHeart(const Canvas& text, double size, const Rgb& color)
{
    const int room = int(size * 1.1);
    Canvas canvas(text.width() + room, std::max(text.height(), room));
    canvas.blit(text, 0, (canvas.height() - text.height()) / 2);
    Pen pen(canvas.cr(), palette::outlineWidth);
    drawHeart(pen, text.width() + room * 0.45, canvas.height() * 0.42, size * 0.8, color);
    return canvas;
}

Canvas stringPicture(const StringImage& s)
{
    TextStyle style = TextStyle::onomatopoeia(s.size, s.outline);
    style.tilt = s.tilt;
    Canvas text = renderText(s.text, style, 2);
    if (endsInHeart(s)) {
        return withHeart(text, s.size, palette::pink);
    }
    return text;
}

// The little cry now and then over a girl of the crowd.
Canvas smallGirlCry()
{
    TextStyle style = TextStyle::onomatopoeia(16, palette::pink);
    style.tilt = -0.1;
    return withHeart(renderText("キャー", style, 2), 16, palette::pink);
}

}  // namespace

void makeRunStrings(ContentWriter& out)
{
    SheetBuilder sheet("run_layer/string_image/strings_image");
    for (const StringImage& s : stringImages) {
        sheet.add(std::string("run_layer/string_image/") + s.name, stringPicture(s));
    }
    sheet.add("run_layer/string_image/dash_small_girl_char_1.png", smallGirlCry());
    out.sheet(sheet);
}

}  // namespace content
