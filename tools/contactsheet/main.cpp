// contactsheet: one picture of every frame of every sprite sheet, for reviewing the art.
//
//   contactsheet CONTENT_DIR OUT.png

#include <cstdio>
#include <string>

#include "tools/art/contact_sheet.hpp"
#include "tools/art/house_fonts.hpp"

// Exits with 2 for wrong usage and 1 when a step fails, so scripts can tell them apart; messages
// go to stderr, the result line to stdout.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: contactsheet CONTENT_DIR OUT.png\n");
        return 2;
    }
    std::string error;
    // Fonts come first, before anything is drawn, and a failure here stops the run without
    // touching the output path.
    if (!art::HouseFonts::install(&error)) {
        std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
        return 1;
    }
    const std::optional<art::Canvas> sheet = art::makeContactSheet(argv[1], &error);
    if (!sheet) {
        std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
        return 1;
    }
    if (!sheet->writePng(argv[2])) {
        std::fprintf(stderr, "contactsheet: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %d x %d\n", argv[2], sheet->width(), sheet->height());
    return 0;
}
