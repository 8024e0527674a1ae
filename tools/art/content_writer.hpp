#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/mp3_encoder.hpp"
#include "tools/art/sheet_builder.hpp"
#include "tools/art/synth.hpp"

namespace art {

// Where a content group puts its files: names are relative to the content root, the way the
// game asks for them ("splash.png", "common/common.plist", "sounds/se_btn_click.mp3"). Folders
// are made as needed; the first failure is kept for the report and every later write still
// runs, so one run shows every problem.
class ContentWriter {
public:
    explicit ContentWriter(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }

    bool picture(std::string_view name, const Canvas& canvas);
    // Writes the sheet's PNG and plist.
    bool sheet(const SheetBuilder& sheet);
    bool sound(std::string_view name, const Sound& sound, const Mp3Options& options = {});
    bool copy(std::string_view name, const std::filesystem::path& source);
    // A text file (JSON data, say), written byte for byte as given.
    bool text(std::string_view name, std::string_view contents);

    // A failure found by the group itself (a picture it could not draw); false.
    bool reportFailure(std::string message) { return failed(std::move(message)); }

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Every file written, relative to the root, in writing order.
    const std::vector<std::string>& written() const { return m_written; }

private:
    std::filesystem::path prepare(std::string_view name);
    bool failed(std::string message);

    std::filesystem::path m_root;
    std::string m_error;
    std::vector<std::string> m_written;
};

}  // namespace art
