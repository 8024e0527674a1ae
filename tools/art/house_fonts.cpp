#include "tools/art/house_fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <system_error>

#ifndef PLIMBO_MPLUS_DIR
#define PLIMBO_MPLUS_DIR "/usr/share/fonts/opentype/mplus"
#endif

// Fontconfig keeps its character sets behind offsets rather than pointers, so a leak checker
// reports the font setup, alive for the whole process on purpose, as lost. Sanitizer builds ask
// this hook which reports to silence; other builds never call it.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime looks for this very name.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace art {

std::filesystem::path HouseFonts::directory()
{
    return PLIMBO_MPLUS_DIR;
}

std::filesystem::path HouseFonts::gameFontFile()
{
    return directory() / "Mplus2-Bold.otf";
}

bool HouseFonts::install(std::string* error)
{
    static bool installed = false;
    if (installed) {
        return true;
    }
    // Only the M+ 2 family at the weights our pictures use: a private fontconfig setup keeps
    // the machine's own fonts and rules (hinting, substitutions) out of the rendering.
    static constexpr const char* files[] = {"Mplus2-Bold.otf", "Mplus2-ExtraBold.otf",
                                            "Mplus2-Black.otf"};
    FcConfig* config = FcConfigCreate();
    for (const char* file : files) {
        const std::filesystem::path path = directory() / file;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec) ||
            !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
            if (error) {
                *error = "font file missing or unreadable: " + path.string();
            }
            FcConfigDestroy(config);
            return false;
        }
    }
    PangoFontMap* fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!fontMap) {
        if (error) {
            *error = "pango has no FreeType font map";
        }
        FcConfigDestroy(config);
        return false;
    }
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
    // The configuration stays alive for the whole process, as the default font map does.
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(fontMap));
    g_object_unref(fontMap);  // the default holds its own reference
    installed = true;
    return true;
}

}  // namespace art
