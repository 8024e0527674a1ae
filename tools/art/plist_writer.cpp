/*
 * Builds the document as one growing string, each call adding a line indented by the number of
 * open dictionaries. Putting a key before each value in a dictionary is up to the caller.
 */
#include "tools/art/plist_writer.hpp"

#include "engine/base/assert.hpp"
#include "tools/art/xml_text.hpp"

namespace art {

PlistWriter::PlistWriter()
{
    m_text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
}

void PlistWriter::line(std::string_view text)
{
    m_text.append(static_cast<std::size_t>(m_depth), '\t');
    m_text.append(text);
    m_text.push_back('\n');
}

void PlistWriter::beginDict()
{
    line("<dict>");
    ++m_depth;
}

void PlistWriter::endDict()
{
    ENGINE_ASSERT(m_depth > 0, "endDict without beginDict");
    // The depth drops before the line is written, so the closing tag lines up with its opening
    // one.
    --m_depth;
    line("</dict>");
}

void PlistWriter::key(std::string_view name)
{
    line("<key>" + escape(name) + "</key>");
}

void PlistWriter::string(std::string_view value)
{
    line("<string>" + escape(value) + "</string>");
}

void PlistWriter::integer(long long value)
{
    line("<integer>" + std::to_string(value) + "</integer>");
}

void PlistWriter::boolean(bool value)
{
    line(value ? "<true/>" : "<false/>");
}

std::string PlistWriter::finish()
{
    ENGINE_ASSERT(m_depth == 0, "a plist dictionary is still open");
    // The closing tag goes on a copy, so m_text itself stays as it was.
    return m_text + "</plist>\n";
}

std::string PlistWriter::escape(std::string_view text)
{
    return xmlEscaped(text);
}

}  // namespace art
