#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/rect_packer.hpp"
#include "tools/art/sheet_file.hpp"

namespace art {

// Collects the pictures of one sprite sheet and writes its texture and plist.
//
//   SheetBuilder sheet("common/common");       // -> common/common.png + common/common.plist
//   sheet.add("common/curtain.png", drawCurtain());
//   if (!sheet.write(out.root(), &error)) ...
class SheetBuilder {
public:
    struct Options {
        PackOptions pack;
        // Copy each frame's edge pixels one pixel out into its padding, so that filtering at
        // a frame's border never blends in a neighbour or transparency.
        bool extrude = true;
    };

    // `path` is relative to the content root, without extension.
    explicit SheetBuilder(std::string path);
    SheetBuilder(std::string path, Options options);

    // `trim` drops the picture's fully transparent border (offset and sourceColorRect keep
    // where it sat); frame names must be unique.
    void add(std::string frameName, Canvas picture, bool trim = false);

    struct Built {
        Canvas texture;
        SheetFile file;
    };
    // None, with the packer's message, when the frames do not fit.
    [[nodiscard]] std::optional<Built> build(std::string* error = nullptr) const;
    // Writes <root>/<path>.png and <root>/<path>.plist, making folders as needed.
    [[nodiscard]] bool write(const std::filesystem::path& root, std::string* error = nullptr) const;

    const std::string& path() const { return m_path; }

private:
    struct Entry {
        std::string name;
        Canvas picture;  // trimmed when asked
        PixelBox kept;   // where `picture` sat in the original
        int sourceWidth;
        int sourceHeight;
    };

    std::string m_path;
    Options m_options;
    std::vector<Entry> m_entries;
};

}  // namespace art
