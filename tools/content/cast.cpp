#include "tools/content/cast.hpp"

#include <algorithm>
#include <cstdint>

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

ChibiLook boyStreetLook()
{
    ChibiLook look = boyLook();
    look.outfit = Outfit::Hoodie;
    look.top = palette::yellow;
    look.inner = palette::white;
    look.bottom = Rgb::hex(0x4a6ab8);
    look.accent = palette::pink;
    look.shoes = palette::red;
    return look;
}

ChibiLook boyNightLook()
{
    ChibiLook look = boyLook();
    look.outfit = Outfit::Jacket;
    look.top = Rgb::hex(0x8e3058);
    look.inner = Rgb::hex(0xf4f0ff);
    look.bottom = Rgb::hex(0x4a4866);
    look.accent = Rgb::hex(0x4fd8ff);
    look.shoes = Rgb::hex(0x5a3a3a);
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

namespace {

// One character's look in a line; shoes 0 take the accent colour, darkened a little.
struct LookRecipe {
    HairStyle hair;
    std::uint32_t hairColor;
    Rgb skin;
    std::uint32_t eyes;
    Outfit outfit;
    std::uint32_t top;
    std::uint32_t bottom;
    std::uint32_t accent;
    std::uint32_t shoes;
    Expression expression;
};

ChibiLook lookOf(const LookRecipe& r, bool girl)
{
    ChibiLook look;
    look.hair = r.hair;
    look.hairColor = Rgb::hex(r.hairColor);
    look.skin = r.skin;
    look.eyeColor = Rgb::hex(r.eyes);
    look.outfit = r.outfit;
    look.top = Rgb::hex(r.top);
    look.bottom = Rgb::hex(r.bottom);
    look.accent = Rgb::hex(r.accent);
    look.shoes = r.shoes != 0 ? Rgb::hex(r.shoes) : look.accent.mix(palette::outline, 0.15);
    look.expression = r.expression;
    look.lashes = girl;
    return look;
}

// The target girls, 3001 to 3032, dressed for the street of their stage: the school, the
// retro school, the shopping street, the fashion street, the neon district, the bar street.
constexpr LookRecipe targetGirls[] = {
    // 3001 the late first-year: sakura-pink bob, sailor uniform.
    {HairStyle::Bob, 0xff9ec8, palette::skinLight, 0xe8508f, Outfit::Sailor, 0xffffff, 0x4a6fc0,
     0xf2546b, 0, Expression::Joy},
    // 3002 the class representative: long navy hair, blazer.
    {HairStyle::Long, 0x34305a, palette::skinLight, 0x3f8fd8, Outfit::BlazerSkirt, 0x4f6fc8,
     0x6a7196, 0xf2546b, 0x6a4a3a, Expression::Determined},
    // 3003 the library committee girl: chestnut twin buns, mint bow.
    {HairStyle::Buns, 0x8a5a44, palette::skinWarm, 0x5a8a3a, Outfit::Sailor, 0xffffff, 0x5a8ad0,
     0x3ac0a0, 0x4a5aa8, Expression::Smile},
    // 3004 the track team captain: dark red ponytail, sporty colours.
    {HairStyle::Ponytail, 0xb0443a, palette::skinTan, 0xc05a2a, Outfit::Sailor, 0xffffff, 0xf2546b,
     0xffd94f, 0x3e9ee6, Expression::Grin},
    // 3005 the girl boss: long black hair, ankle-long skirt.
    {HairStyle::Long, 0x2a2438, palette::skinLight, 0xc03a4a, Outfit::LongSkirt, 0x3a4074, 0x3a4074,
     0xf2546b, 0x2a2438, Expression::Determined},
    // 3006 the new girl growing her skirt: copper bob.
    {HairStyle::Bob, 0xd0703a, palette::skinWarm, 0x8a4a2a, Outfit::LongSkirt, 0xffffff, 0x3a3a6a,
     0xff7eb9, 0x3a3a6a, Expression::Smile},
    // 3007 the bicycle club tomboy: short red hair, jacket and trousers.
    {HairStyle::Spiky, 0xe0503a, palette::skinTan, 0x8a5a3a, Outfit::Blazer, 0xf6b73c, 0x4a5a8a,
     0xf2546b, 0xffffff, Expression::Grin},
    // 3008 the legendary leader: long purple hair, dark long skirt.
    {HairStyle::Long, 0x6a3a8a, palette::skinLight, 0x9a3ab0, Outfit::LongSkirt, 0x5a3a7a, 0x5a3a7a,
     0xf6b73c, 0x2a2438, Expression::Determined},
    // 3009 the vintage shop clerk: orange buns, mint dress.
    {HairStyle::Buns, 0xff9a5a, palette::skinLight, 0x3aa0a0, Outfit::Dress, 0x7fe3c4, 0x7fe3c4,
     0xffd94f, 0xff8f7a, Expression::Wink},
    // 3010 the street basketball queen: navy ponytail, orange jersey.
    {HairStyle::Ponytail, 0x30407a, palette::skinTan, 0x3a6ad0, Outfit::BlazerSkirt, 0xff8f3a,
     0x3a3a6a, 0xffffff, 0xff8f3a, Expression::Grin},
    // 3011 the burger shop girl: pink twin tails, red dress.
    {HairStyle::TwinTails, 0xffa8d0, palette::skinLight, 0xe8508f, Outfit::Dress, 0xf2546b,
     0xf2546b, 0xffd94f, 0xffd94f, Expression::Joy},
    // 3012 the photo sticker fan: blonde twin tails, pink skirt.
    {HairStyle::TwinTails, 0xffd36a, palette::skinLight, 0x3f8fd8, Outfit::Sailor, 0xffffff,
     0xff7eb9, 0x6cc8ff, 0, Expression::Wink},
    // 3013 the dreamer: long pink hair, lavender dress.
    {HairStyle::Long, 0xff8fc8, palette::skinLight, 0x8a4ab0, Outfit::Dress, 0xb9a6ff, 0xb9a6ff,
     0xff7eb9, 0, Expression::Smile},
    // 3014 the street dancer: teal ponytail, yellow jacket and trousers.
    {HairStyle::Ponytail, 0x2ab0a0, palette::skinWarm, 0x2a8a7a, Outfit::Blazer, 0xffd94f, 0x3a3a6a,
     0xff7eb9, 0xffffff, Expression::Grin},
    // 3015 the receptionist: long blonde hair, sky blue blazer.
    {HairStyle::Long, 0xffe08a, palette::skinLight, 0x3e9ee6, Outfit::BlazerSkirt, 0x6cc8ff,
     0x3e6ea0, 0xffffff, 0x3e6ea0, Expression::Smile},
    // 3016 the pastel shop owner: pastel pink twin tails, sky dress.
    {HairStyle::TwinTails, 0xffb8d9, palette::skinLight, 0xb060d0, Outfit::Dress, 0xa9e0ff,
     0xa9e0ff, 0xff7eb9, 0, Expression::Joy},
    // 3017 the crepe stand girl: brown buns, cream dress with strawberry pink.
    {HairStyle::Buns, 0x8a5a44, palette::skinWarm, 0x8a4a2a, Outfit::Dress, 0xfff0d8, 0xfff0d8,
     0xff5c9a, 0, Expression::Grin},
    // 3018 the reader model: long silver-lilac hair, coral dress.
    {HairStyle::Long, 0xd8c8f0, palette::skinLight, 0x6a4ab0, Outfit::Dress, 0xff8f7a, 0xff8f7a,
     0xffffff, 0xffffff, Expression::Wink},
    // 3019 the fashion student: mint bob, yellow dress.
    {HairStyle::Bob, 0x6fd8b8, palette::skinLight, 0x2a8a6a, Outfit::Dress, 0xffd94f, 0xffd94f,
     0xb060d0, 0, Expression::Joy},
    // 3020 the mysterious exchange student: long silver hair, navy sailor.
    {HairStyle::Long, 0xe8e8f4, palette::skinLight, 0xd04a6a, Outfit::Sailor, 0x303a6a, 0x303a6a,
     0x6cc8ff, 0x303a6a, Expression::Smile},
    // 3021 the girls' bar favourite: long blue hair, violet gown.
    {HairStyle::Long, 0x3a4ab0, palette::skinLight, 0x6a3ab0, Outfit::Gown, 0x7a4ad0, 0x7a4ad0,
     0xf6b73c, 0xf6b73c, Expression::Smile},
    // 3022 the club hostess: golden ponytail, magenta gown.
    {HairStyle::Ponytail, 0xf6c04a, palette::skinLight, 0xb03a8a, Outfit::Gown, 0xe8508f, 0xe8508f,
     0xb9a6ff, 0, Expression::Wink},
    // 3023 the karaoke diva: neon magenta twin tails, cyan dress.
    {HairStyle::TwinTails, 0xff4fc0, palette::skinLight, 0x3ab0e0, Outfit::Dress, 0x3ac0ff,
     0x3ac0ff, 0xffd94f, 0, Expression::Joy},
    // 3024 the young club owner: long gold hair, raspberry gown.
    {HairStyle::Long, 0xf6b73c, palette::skinWarm, 0xb07a2a, Outfit::Gown, 0xc0407a, 0xc0407a,
     0xf6d94f, 0xf6b73c, Expression::Smile},
    // 3025 the night gamer: purple bob, hoodie and trousers.
    {HairStyle::Bob, 0x8a6ad0, palette::skinLight, 0x3ad0a0, Outfit::Blazer, 0x7a6ad8, 0x3a3a5a,
     0x7fe3c4, 0x7fe3c4, Expression::Grin},
    // 3026 the night queen: long wine-red hair, red gown.
    {HairStyle::Long, 0xa02a4a, palette::skinLight, 0xc03a4a, Outfit::Gown, 0xf2546b, 0xf2546b,
     0xf6b73c, 0xf6b73c, Expression::Wink},
    // 3027 the snack bar mama: platinum bob, pink gown.
    {HairStyle::Bob, 0xfff0b0, palette::skinWarm, 0xe8508f, Outfit::Gown, 0xff7eb9, 0xff7eb9,
     0xf2546b, 0, Expression::Joy},
    // 3028 the pub landlady: black buns, plum gown like a kimono.
    {HairStyle::Buns, 0x2a2438, palette::skinLight, 0x6a3a2a, Outfit::Gown, 0x9a3a6a, 0x9a3a6a,
     0xffd94f, 0x2a2438, Expression::Smile},
    // 3029 the show dancer: lilac ponytail, pink dress.
    {HairStyle::Ponytail, 0xc8a0ff, palette::skinWarm, 0xb060d0, Outfit::Dress, 0xff7eb9, 0xff7eb9,
     0xf6b73c, 0xf6b73c, Expression::Joy},
    // 3030 the bartender: dark blue hair tied back, plum waistcoat, dark trousers.
    {HairStyle::Ponytail, 0x3a3a78, palette::skinLight, 0x6a4ab0, Outfit::Blazer, 0x7a4a9a,
     0x3a3458, 0xf2546b, 0x2a2438, Expression::Smile},
    // 3031 the grand mama: flaming buns, emerald gown.
    {HairStyle::Buns, 0xff6a3a, palette::skinTan, 0x3a9a5a, Outfit::Gown, 0x3ac07a, 0x3ac07a,
     0xf6b73c, 0xf6b73c, Expression::Grin},
    // 3032 the fortune teller: long deep purple hair, violet gown with a gold star.
    {HairStyle::Long, 0x4a2a6a, palette::skinLight, 0xb060d0, Outfit::Gown, 0x7a5ac8, 0x7a5ac8,
     0xf6b73c, 0xb9a6ff, Expression::Smile},
};

// The player's two other boys, the rival and the other figures.
constexpr LookRecipe kendoBoy = {
    HairStyle::Short, 0x3a3058, palette::skinLight, 0x6a4a3a, Outfit::Blazer,
    0x3a4a8a,         0x343a66, 0xf6b73c,           0x4a3a3a, Expression::Determined};
constexpr LookRecipe batBoy = {HairStyle::Spiky, 0xc8703a,        palette::skinTan, 0x3a7a5a,
                               Outfit::Blazer,   0xf4f4ff,        0x5a6a9a,         0x6cc8ff,
                               0x3e9ee6,         Expression::Grin};
constexpr LookRecipe rival = {
    HairStyle::Spiky, 0xf6d04a, palette::skinLight, 0xc03a4a, Outfit::Blazer,
    0x8a3ab0,         0x3a2a5a, 0xf6b73c,           0x2a2438, Expression::Determined};
constexpr LookRecipe others[] = {
    // 1001 a classmate: brown hair, the boy's school blazer.
    {HairStyle::Short, 0x6a4a3a, palette::skinWarm, 0x5a4a3a, Outfit::Blazer, 0x4f6fc8, 0x6a7196,
     0x6cc8ff, 0x6a4a3a, Expression::Smile},
    // 1002 the gym teacher: black hair, green tracksuit.
    {HairStyle::Spiky, 0x2a2438, palette::skinTan, 0x3a3a3a, Outfit::Blazer, 0x3ab07a, 0x3ab07a,
     0xffffff, 0xffffff, Expression::Grin},
    // 1003 a girl of the boy's class: chestnut ponytail, blazer.
    {HairStyle::Ponytail, 0x9a5a3a, palette::skinLight, 0x6a3a8a, Outfit::BlazerSkirt, 0x4f6fc8,
     0x6a7196, 0xff7eb9, 0x6a4a3a, Expression::Smile},
};

}  // namespace

ChibiLook smallGirlLook(int girlId)
{
    const std::vector<ChibiLook> splash = smallGirlLooks();
    const int i = std::clamp(girlId, 1, smallGirlCount) - 1;
    if (i < int(splash.size())) {
        return splash[std::size_t(i)];
    }
    // The rest from lists whose lengths share no factor: style and hair colour repeat together
    // only after 5 x 12 girls, so no two of the 48 share both.
    static constexpr HairStyle styles[] = {HairStyle::TwinTails, HairStyle::Ponytail,
                                           HairStyle::Bob, HairStyle::Long, HairStyle::Buns};
    static constexpr std::uint32_t hairs[] = {0xff8fc8, 0xffd36a, 0x8a5a44, 0x3a3358,
                                              0xff9a5a, 0xb9a2ff, 0x5a3a3a, 0x6fd8b8,
                                              0xe0503a, 0x6cc8ff, 0xfff0b0, 0x2a2438};
    static constexpr std::uint32_t dresses[] = {0xff7eb9, 0x6cc8ff, 0xffd94f, 0x7fe3c4,
                                                0xb9a6ff, 0xff8f7a, 0xffffff, 0xf2546b,
                                                0x3e9ee6, 0xffb8d9, 0x9ee6c8};
    static constexpr std::uint32_t accents[] = {0xff5c9a, 0xffffff, 0x4a78d0, 0xf6b73c,
                                                0xe8508f, 0x3ac0a0, 0xb060d0};
    static constexpr Outfit outfits[] = {Outfit::Dress, Outfit::Sailor, Outfit::BlazerSkirt};
    static constexpr Expression faces[] = {Expression::Joy, Expression::Grin, Expression::Smile,
                                           Expression::Wink};
    static constexpr Rgb skins[] = {palette::skinLight, palette::skinWarm, palette::skinLight,
                                    palette::skinTan, palette::skinLight};
    ChibiLook look;
    look.hair = styles[i % 5];
    look.hairColor = Rgb::hex(hairs[i % 12]);
    look.outfit = outfits[(i / 2) % 3];
    look.top = Rgb::hex(dresses[i % 11]);
    look.bottom = look.outfit == Outfit::Dress ? look.top : Rgb::hex(dresses[(i + 4) % 11]);
    if (look.outfit == Outfit::Sailor) {
        look.top = palette::white;
    }
    const std::uint32_t accent = accents[(i * 3) % 7];
    look.accent = Rgb::hex(accent);
    look.eyeColor = Rgb::hex(hairs[(i + 5) % 12]).mix(palette::outline, 0.35);
    look.skin = skins[i % 5];
    look.shoes = accent == 0xffffff ? palette::pink : look.accent.mix(palette::outline, 0.1);
    look.expression = faces[i % 4];
    look.lashes = true;
    return look;
}

const std::vector<CastMember>& puppetCast()
{
    static const std::vector<CastMember> cast = [] {
        std::vector<CastMember> members;
        members.push_back({1, boyLook()});
        members.push_back({2, boyStreetLook()});
        members.push_back({3, boyNightLook()});
        members.push_back({100, lookOf(kendoBoy, false), Prop::BambooSword});
        members.push_back({301, lookOf(batBoy, false), Prop::Bat});
        members.push_back({1000, lookOf(rival, false)});
        for (int i = 0; i < int(std::size(others)); ++i) {
            members.push_back({1001 + i, lookOf(others[i], others[i].outfit != Outfit::Blazer)});
        }
        for (int i = 0; i < int(std::size(targetGirls)); ++i) {
            members.push_back({3001 + i, lookOf(targetGirls[i], true)});
        }
        return members;
    }();
    return cast;
}

const CastMember* findCastMember(int charaId)
{
    for (const CastMember& m : puppetCast()) {
        if (m.charaId == charaId) {
            return &m;
        }
    }
    return nullptr;
}

}  // namespace content
