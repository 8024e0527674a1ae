// Sprite sheets (XML property lists): refused, or read into frames of sane geometry.
#include <cmath>

#include "engine/render/sprite_sheet.hpp"
#include "fuzz/fuzz_target.hpp"

PLIMBO_FUZZ_TARGET(sprite_sheet)
{
    const auto sheet = engine::SpriteSheet::parse(plimbo_fuzz::text(data, size));
    if (!sheet) {
        return;
    }
    for (const auto& frame : sheet->frames) {
        for (float v : {frame.rect.origin.x, frame.rect.origin.y, frame.rect.size.width,
                        frame.rect.size.height, frame.offset.x, frame.offset.y,
                        frame.originalSize.width, frame.originalSize.height}) {
            PLIMBO_FUZZ_CHECK(std::isfinite(v));
        }
    }
}
