#include "tools/art/house_fonts.hpp"
#include "tools/content/content_groups.hpp"

namespace content {

// The name the game's labels ask for. Debian ships M+ 2 as OpenType (CFF) files; FreeType
// reads a font by its content, not its extension, so the file keeps the name the game uses.
constexpr const char* gameFontName = "fonts/rounded-mplus-2c-bold.ttf";

void makeFonts(art::ContentWriter& out)
{
    out.copy(gameFontName, art::HouseFonts::gameFontFile());
}

}  // namespace content
