#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/art/canvas.hpp"

namespace art {

// One frame of a sprite sheet as the plist (format 2) describes it.
struct SheetFrame {
    std::string name;      // as the game asks for it, e.g. "common/curtain.png"
    PixelBox frame;        // in the texture, top-left origin; w x h is the upright size
    bool rotated = false;  // stored turned 90 degrees clockwise: covers h x w pixels
    double offsetX = 0.0;  // trimmed centre minus source centre, pixels, y up
    double offsetY = 0.0;
    PixelBox sourceColorRect;  // the kept pixels inside the untrimmed picture, top-left origin
    int sourceWidth = 0;       // the untrimmed picture
    int sourceHeight = 0;

    // The pixels of the texture the frame covers (h x w when rotated).
    PixelBox textureBox() const
    {
        return rotated ? PixelBox{frame.x, frame.y, frame.h, frame.w} : frame;
    }
};

// A sprite sheet's description: its frames and texture. Reads and writes Apple XML plists of
// format 2 ("frames" name -> {frame, offset, rotated, sourceColorRect, sourceSize}; "metadata"
// {format, size, textureFileName, realTextureFileName}).
struct SheetFile {
    std::vector<SheetFrame> frames;
    std::string textureFileName;  // next to the plist
    int width = 0;
    int height = 0;

    // Frames are written sorted by name so that the text does not depend on the adding order.
    std::string toPlist() const;
    // None (and a message) when the text is not such a plist or a value does not parse.
    static std::optional<SheetFile> parse(std::string_view xml, std::string* error = nullptr);
    static std::optional<SheetFile> read(const std::filesystem::path& path,
                                         std::string* error = nullptr);

    const SheetFrame* find(std::string_view name) const;
};

// The upright picture of a frame, untrimmed: what a sprite of that frame shows.
Canvas extractFrame(const Canvas& texture, const SheetFrame& frame);

}  // namespace art
