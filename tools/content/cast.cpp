#include "tools/content/cast.hpp"

#include "tools/art/palette.hpp"

namespace content {

using art::ChibiLook;
using art::Expression;
using art::HairStyle;
using art::Outfit;
using art::Rgb;
namespace palette = art::palette;

ChibiLook boyLook()
{
    ChibiLook look;
    look.hair = HairStyle::Spiky;
    look.hairColor = Rgb::hex(0x3d3f78);
    look.skin = palette::skinLight;
    look.eyeColor = Rgb::hex(0x8a5a3a);
    look.outfit = Outfit::Blazer;
    look.top = Rgb::hex(0x4f6fc8);
    look.bottom = Rgb::hex(0x6a7196);
    look.accent = palette::pink;
    look.shoes = palette::red;
    look.expression = Expression::Grin;
    return look;
}

std::vector<ChibiLook> smallGirlLooks()
{
    struct Recipe {
        HairStyle hair;
        std::uint32_t hairColor;
        Outfit outfit;
        std::uint32_t top;
        std::uint32_t bottom;
        std::uint32_t accent;
        std::uint32_t eyes;
        Rgb skin;
        Expression expression;
    };
    static const Recipe recipes[] = {
        {HairStyle::TwinTails, 0xff8fc8, Outfit::Sailor, 0xffffff, 0x5aa9f0, 0xff5c9a, 0x6a4ab0,
         palette::skinLight, Expression::Joy},
        {HairStyle::Ponytail, 0xffd36a, Outfit::Dress, 0x7cc9ff, 0x7cc9ff, 0xffffff, 0x3f8fd8,
         palette::skinLight, Expression::Grin},
        {HairStyle::Bob, 0x8a5a44, Outfit::Dress, 0x82e3c0, 0x82e3c0, 0xff8fb8, 0x7a4a32,
         palette::skinWarm, Expression::Smile},
        {HairStyle::Long, 0x3a3358, Outfit::Sailor, 0xffffff, 0xb59cff, 0xff6f9c, 0x8a4ab0,
         palette::skinLight, Expression::Wink},
        {HairStyle::Buns, 0xff9a5a, Outfit::Dress, 0xffe066, 0xffe066, 0xff7eb9, 0x5a8a3a,
         palette::skinWarm, Expression::Joy},
        {HairStyle::TwinTails, 0xb9a2ff, Outfit::Dress, 0xff9a8a, 0xff9a8a, 0xffffff, 0x5a4ab0,
         palette::skinLight, Expression::Grin},
        {HairStyle::Ponytail, 0x5a3a3a, Outfit::Sailor, 0xffffff, 0xff7eb9, 0x4a78d0, 0x6a3a2a,
         palette::skinTan, Expression::Smile},
    };
    std::vector<ChibiLook> looks;
    for (const Recipe& r : recipes) {
        ChibiLook look;
        look.hair = r.hair;
        look.hairColor = Rgb::hex(r.hairColor);
        look.outfit = r.outfit;
        look.top = Rgb::hex(r.top);
        look.bottom = Rgb::hex(r.bottom);
        look.accent = Rgb::hex(r.accent);
        look.eyeColor = Rgb::hex(r.eyes);
        look.skin = r.skin;
        look.shoes = look.accent.mix(palette::outline, 0.1);
        if (r.accent == 0xffffff) {
            look.shoes = palette::pink;
        }
        look.expression = r.expression;
        look.lashes = true;
        looks.push_back(look);
    }
    return looks;
}

}  // namespace content
