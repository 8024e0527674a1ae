#include <algorithm>
#include <string>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/palette.hpp"
#include "tools/art/text_style.hpp"
#include "tools/content/content_groups.hpp"

// The HUD's counters are text atlases: one row of equal cells, "0" to "9" and then the unit
// glyphs that the characters after "9" stand for (":" is the first). The girls' count shortens
// big numbers with the myriad units, 万 (":") to 極 ("E"); the speed meter writes its number
// followed by ":;", drawn here as "km" and "/h".
namespace content {

using namespace art;

namespace {

struct Strip {
    const char* file;
    int cellWidth;
    int cellHeight;
    Rgb outline;
    std::vector<std::string> units;
    double unitSize;  // em size of the unit glyphs, pixels
    // Units that read as one word across two cells ("km" "/h") lean together: the first to
    // its cell's right side, the second to its left.
    bool joinUnits;
};

// Units get a thinner outline so that a kanji fits the digits' narrow cell.
TextStyle glyphStyle(double size, const Rgb& outline, bool unit)
{
    TextStyle style = TextStyle::label(size, outline);
    style.weight = FontWeight::ExtraBold;
    style.outlineWidth = unit ? 3.5 : 4.5;
    style.rimWidth = unit ? 1.5 : 2;
    return style;
}

// Each glyph centred in its cell; units sit a little low, on the digits' baseline.
Canvas stripPicture(const Strip& s, ContentWriter& out)
{
    std::vector<std::string> glyphs;
    for (char c = '0'; c <= '9'; ++c) {
        glyphs.emplace_back(1, c);
    }
    glyphs.insert(glyphs.end(), s.units.begin(), s.units.end());
    Canvas canvas(s.cellWidth * int(glyphs.size()), s.cellHeight);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const bool unit = i >= 10;
        const Canvas glyph =
            renderText(glyphs[i], glyphStyle(unit ? s.unitSize : 36, s.outline, unit), 0);
        // A clear column on each side: a scaled or filtered glyph never picks up its neighbour.
        if (glyph.width() > s.cellWidth - 2 || glyph.height() > s.cellHeight - 2) {
            out.reportFailure(std::string(s.file) + ": \"" + glyphs[i] +
                              "\" does not fit its cell");
            continue;
        }
        int x = int(i) * s.cellWidth + (s.cellWidth - glyph.width()) / 2;
        if (unit && s.joinUnits) {
            x = int(i) * s.cellWidth + (i == 10 ? s.cellWidth - 1 - glyph.width() : 1);
        }
        const int lift = unit ? (s.cellHeight - glyph.height()) / 4 : 0;
        const int y =
            std::min((s.cellHeight - glyph.height()) / 2 + lift, s.cellHeight - glyph.height());
        canvas.blit(glyph, x, y);
    }
    return canvas;
}

}  // namespace

void makeCounterFonts(ContentWriter& out)
{
    const Strip strips[] = {
        {"status_layer/font_girls_count.png",
         38,
         52,
         palette::pinkDeep,
         {"万", "億", "兆", "京", "垓", "予", "穣", "溝", "澗", "正", "載", "極"},
         25,
         false},
        {"status_layer/font_speed.png", 38, 52, palette::skyDeep, {"km", "/h"}, 17, true},
    };
    for (const Strip& s : strips) {
        out.picture(s.file, stripPicture(s, out));
    }
}

}  // namespace content
