/*
 * Writes generated files below one root folder and keeps a record of the outcome. Each write
 * resolves its target, reports failure through one shared path that remembers the first message,
 * and adds its name to the written list only after success. A failure does not block later writes,
 * so the overall state has to be checked at the end.
 */
#include "tools/art/content_writer.hpp"

#include <fstream>
#include <system_error>

namespace art {

ContentWriter::ContentWriter(std::filesystem::path root) : m_root(std::move(root)) {}

std::filesystem::path ContentWriter::prepare(std::string_view name)
{
    // Names must be relative, since joining an absolute path would drop the root.
    const std::filesystem::path path = m_root / std::filesystem::path(name);
    std::error_code ec;
    // An error here is not reported by itself; it shows up when the write that follows cannot open
    // its file.
    std::filesystem::create_directories(path.parent_path(), ec);
    return path;
}

bool ContentWriter::failed(std::string message)
{
    if (m_error.empty()) {
        m_error = std::move(message);
    }
    // Always false, so callers can return it directly.
    return false;
}

bool ContentWriter::picture(std::string_view name, const Canvas& canvas)
{
    if (!canvas.writePng(prepare(name))) {
        return failed("cannot write " + std::string(name));
    }
    m_written.emplace_back(name);
    return true;
}

bool ContentWriter::sheet(const SheetBuilder& sheet)
{
    std::string why;
    if (!sheet.write(m_root, &why)) {
        return failed(why);
    }
    m_written.push_back(sheet.path() + ".png");
    m_written.push_back(sheet.path() + ".plist");
    return true;
}

bool ContentWriter::sound(std::string_view name, const Sound& sound, const Mp3Options& options)
{
    std::string why;
    if (!writeMp3(prepare(name), sound, options, &why)) {
        return failed(std::string(name) + ": " + why);
    }
    m_written.emplace_back(name);
    return true;
}

bool ContentWriter::copy(std::string_view name, const std::filesystem::path& source)
{
    std::error_code ec;
    std::filesystem::copy_file(source, prepare(name),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        return failed("cannot copy " + source.string() + " to " + std::string(name) + ": " +
                      ec.message());
    }
    m_written.emplace_back(name);
    return true;
}

bool ContentWriter::text(std::string_view name, std::string_view contents)
{
    std::ofstream file(prepare(name), std::ios::binary | std::ios::trunc);
    file.write(contents.data(), std::streamsize(contents.size()));
    // Flushing pushes out buffered bytes before the check, so a failed open, write or flush is
    // seen here.
    if (!file.flush()) {
        return failed("cannot write " + std::string(name));
    }
    m_written.emplace_back(name);
    return true;
}

}  // namespace art
