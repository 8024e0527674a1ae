/*
 * Lays text out into lines, paints them onto one canvas and draws that canvas as a single textured
 * quad. Setters that can move a line break or change the size run relayout(), which measures at
 * one pixel per point and marks the texture dirty; alignment and text colour just mark it. The
 * texture is rebuilt lazily: draw() calls rasterise() when the mark is set or the renderer's scale
 * has changed. rasterise() reuses the lines and widths of the last relayout(), so wrapping does
 * not depend on the screen's scale. The default font and the font directories are shared by the
 * whole program and consulted when a name is resolved, so labels already resolved keep their path.
 */
#include "engine/render/label.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/platform/file_utils.hpp"
#include "engine/render/font_cache.hpp"

namespace engine {

namespace {

// A function-local static is built on first use, so the string is ready even for a label
// constructed during static initialisation.
std::string& defaultFontFile()
{
    static std::string file;
    return file;
}

std::vector<std::string>& fontDirectories()
{
    static std::vector<std::string> directories;
    return directories;
}

[[nodiscard]] TTF_Font* openFont(const std::string& path, int pixelSize, int outline)
{
    return FontCache::getInstance()->getFont(path, pixelSize, outline);
}

// A font name as it goes into a log line: long names (they come from data) are cut at a
// character boundary and their length is given instead.
std::string shownName(const std::string& name)
{
    // The loop below steps back off continuation bytes (10xxxxxx). With a three-byte character at
    // bytes 59 to 61, name[60] is a continuation byte, so cut becomes 59 and the character is left
    // out whole.
    constexpr size_t kShown = 60;  // bytes
    if (name.size() <= kShown) {
        return name;
    }
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return name.substr(0, cut) + "... (" + std::to_string(name.size()) + " bytes)";
}

// Why `name` cannot name any file, or empty: a part longer than a file name may be, or the
// whole longer than a path may be (bytes; Linux limits).
std::string whyNameIsTooLong(const std::string& name)
{
    // PATH_MAX counts the terminating null, hence >= here and PATH_MAX - 1 in the message.
    if (name.size() >= PATH_MAX) {
        return "the name is " + std::to_string(name.size()) + " bytes, a path holds at most " +
               std::to_string(PATH_MAX - 1);
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        end = end == std::string::npos ? name.size() : end;
        if (end - start > NAME_MAX) {
            return "a part of the name is " + std::to_string(end - start) +
                   " bytes, a file name holds at most " + std::to_string(NAME_MAX);
        }
        start = end + 1;
    }
    return {};
}

// Tries the search paths with the full name, then each font directory in order with the bare file
// name, and the first hit wins. An overlong name skips both lookups. The fallback is the default
// font as it was set, with no lookup of its own.
std::string resolveFont(const std::string& fontFile)
{
    std::string why = whyNameIsTooLong(fontFile);
    if (why.empty()) {
        const std::string found = FileUtils::getInstance()->fullPathForFilename(fontFile);
        if (!found.empty()) {
            return found;
        }
        // The name comes from data (layout files, game code), so only the error_code forms of
        // std::filesystem are used: a refused lookup is a missing font, never an exception.
        const std::string name = std::filesystem::path(fontFile).filename().string();
        why = "not found";
        for (const std::string& dir : fontDirectories()) {
            const std::string candidate =
                dir + (!dir.empty() && dir.back() != '/' ? "/" : "") + name;
            std::error_code ec;
            if (std::filesystem::is_regular_file(candidate, ec)) {
                return candidate;
            }
            // An absent file is the ordinary case and leaves the reason as it was. Another error,
            // such as a directory that may not be read, replaces it; with several, the last one is
            // logged.
            if (ec && ec != std::errc::no_such_file_or_directory) {
                why = candidate + ": " + ec.message();
            }
        }
    }
    static std::set<std::string> reported;
    // insert() reports whether the name is new, which keeps the log to one line per font name
    // however many labels ask for it.
    if (reported.insert(fontFile).second) {
        SDL_Log("label: font %s cannot be used (%s); using %s", shownName(fontFile).c_str(),
                why.c_str(), Label::getDefaultFontFile().c_str());
    }
    return Label::getDefaultFontFile();
}

// Gives the byte count the lead byte announces and does not look at the bytes after it. Text may
// end in the middle of a character, so callers clamp the result to what is left.
size_t utf8Length(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if ((lead >> 5) == 0x6) {
        return 2;
    }
    if ((lead >> 4) == 0xE) {
        return 3;
    }
    if ((lead >> 3) == 0x1E) {
        return 4;
    }
    return 1;  // a stray continuation byte: step over it alone
}

// Characters that must not start a line: they stick to the one before.
bool isClosingPunctuation(std::string_view ch)
{
    static const std::set<std::string_view> closing = {
        "、", "。", "，", "．", "」", "』", "）", "】", "〉", "》", "！", "？", "ー", "…",
        "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ", "ゃ", "ゅ", "ょ", "ァ", "ィ", "ゥ", "ェ", "ォ",
        "ッ", "ャ", "ュ", "ョ", "〜", "～", ",",  ".",  "!",  "?",  ")",  ":",  ";"};
    return closing.count(ch) != 0;
}

// Pieces a line may break between: a run of Latin letters and digits, one space, or one other
// character (with any closing punctuation that follows it).
std::vector<std::string> tokenize(const std::string& paragraph)
{
    // The tokens joined together give the paragraph back byte for byte, and each holds at least
    // one byte, so the loop ends. "Hello, world" becomes "Hello,", " " and "world": the run stops
    // at the comma, and the second loop then attaches it.
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < paragraph.size()) {
        const unsigned char c = paragraph[i];
        size_t end = i + utf8Length(c);
        if (c == ' ') {
            end = i + 1;
        } else if (c < 0x80) {
            while (end < paragraph.size() && paragraph[end] != ' ' &&
                   static_cast<unsigned char>(paragraph[end]) < 0x80 &&
                   !isClosingPunctuation(std::string_view(&paragraph[end], 1))) {
                ++end;
            }
        }
        end = std::min(end, paragraph.size());
        while (end < paragraph.size()) {
            const size_t len = std::min(utf8Length(paragraph[end]), paragraph.size() - end);
            if (!isClosingPunctuation(std::string_view(&paragraph[end], len))) {
                break;
            }
            end += len;
        }
        tokens.push_back(paragraph.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// Width in pixels of the font's size. Text that cannot be measured counts as 0 and therefore fits
// on any line.
int textWidth(TTF_Font* font, const std::string& text)
{
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

void trimTrailingSpaces(std::string& line)
{
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
}

// Greedy wrapping of one paragraph into lines no wider than maxWidth pixels.
void wrapParagraph(TTF_Font* font, const std::string& paragraph, int maxWidth,
                   std::vector<std::string>& lines)
{
    std::string current;
    // Marks where this paragraph begins in the shared list. Spaces at the start of a paragraph are
    // kept as indentation; those after a wrap are dropped.
    const size_t firstLine = lines.size();
    auto pushLine = [&]() {
        trimTrailingSpaces(current);
        lines.push_back(current);
        current.clear();
    };
    for (const std::string& token : tokenize(paragraph)) {
        if (token == " " && current.empty() && lines.size() > firstLine) {
            continue;  // no leading space on a wrapped line
        }
        // Measures the joined string instead of adding up token widths, because kerning can make
        // the two differ.
        if (textWidth(font, current + token) <= maxWidth) {
            current += token;
            continue;
        }
        if (!current.empty()) {
            pushLine();
            if (token == " ") {
                continue;
            }
        }
        if (textWidth(font, token) <= maxWidth) {
            current = token;
            continue;
        }
        // A single piece wider than the line: break it between characters.
        for (size_t i = 0; i < token.size();) {
            // current is empty when this loop starts. A character is placed on an empty line even
            // when it is wider than maxWidth, so narrow widths still make progress.
            const size_t len = std::min(utf8Length(token[i]), token.size() - i);
            const std::string ch = token.substr(i, len);
            if (!current.empty() && textWidth(font, current + ch) > maxWidth) {
                // Closing punctuation may not start the new line: the character before it
                // moves down with it.
                std::string carried;
                if (isClosingPunctuation(ch)) {
                    // Finds the first byte of the line's last character. If "あい" is full and "。"
                    // comes next, last goes from 5 back to 3, "い" is carried down and the new line
                    // reads "い。". With last at 0 the line holds a single character, which stays so
                    // that no empty line is pushed.
                    size_t last = current.size() - 1;
                    while (last > 0 && (static_cast<unsigned char>(current[last]) & 0xC0) == 0x80) {
                        --last;
                    }
                    if (last > 0) {
                        carried = current.substr(last);
                        current.erase(last);
                    }
                }
                pushLine();
                current = carried;
            }
            current += ch;
            i += len;
        }
    }
    // Whatever is left becomes the last line. An empty paragraph arrives here with no tokens and
    // adds one empty line, which is how blank lines in the text keep their height.
    trimTrailingSpaces(current);
    lines.push_back(current);
}

// Straight-alpha "over": draws src onto dst at (x, y); both RGBA32.
void compositeOver(const SDL_Surface* src, SDL_Surface* dst, int x, int y)
{
    // Rows and columns outside dst are skipped, so text larger than its box is cut at the edge and
    // x and y may be negative. Rows are stepped by pitch because a surface may pad them.
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h) {
            continue;
        }
        const uint8_t* s = static_cast<const uint8_t*>(src->pixels) + size_t(sy) * src->pitch;
        uint8_t* d = static_cast<uint8_t*>(dst->pixels) + size_t(dy) * dst->pitch;
        for (int sx = 0; sx < src->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w) {
                continue;
            }
            const uint8_t* sp = s + size_t(sx) * 4;
            uint8_t* dp = d + size_t(dx) * 4;
            const float sa = float(sp[3]) / 255.0f, da = float(dp[3]) / 255.0f;
            // The colours are divided by outA to stay straight, and fully transparent results are
            // skipped to avoid dividing by zero. On an empty canvas da is 0, so the source colour
            // is kept unchanged and a soft glyph edge does not darken.
            const float outA = sa + da * (1.0f - sa);
            if (outA <= 0.0f) {
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                dp[k] = uint8_t(
                    std::lround((float(sp[k]) * sa + float(dp[k]) * da * (1.0f - sa)) / outA));
            }
            dp[3] = uint8_t(std::lround(outA * 255.0f));
        }
    }
}

// Renders one line in `color` as an RGBA32 surface (owned by the caller), or null.
SDL_Surface* renderLine(TTF_Font* font, const std::string& line, Color4B color)
{
    if (line.empty()) {
        return nullptr;
    }
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{color.r, color.g, color.b, color.a});
    if (!rendered) {
        return nullptr;
    }
    // compositeOver() reads four bytes per pixel in the order R, G, B, A, so the surface SDL_ttf
    // made is converted first. It is freed even when the conversion fails.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    return converted;
}

}  // namespace

const std::string& Label::getDefaultFontFile()
{
    return defaultFontFile();
}

// Affects labels constructed afterwards, which copy the name into m_fontFile, and later lookups
// that fall back to it.
void Label::setDefaultFontFile(const std::string& fontFile)
{
    defaultFontFile() = fontFile;
}

// Replaces the whole list. The order matters, since the first directory that has the file is
// taken.
void Label::setFontDirectories(const std::vector<std::string>& directories)
{
    fontDirectories() = directories;
}

RefPtr<Label> Label::create()
{
    return makeRef<Label>([](Label& label) { return label.init(); });
}

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                   float fontSize, Size dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment)
{
    // init() runs first and lays out an empty text in the default font. The fields are then
    // written directly instead of through the setters, so the real text is laid out once, with all
    // of them in place. The result is false when not even the fallback font opens.
    return makeRef<Label>([&](Label& label) {
        if (!label.init()) {
            return false;
        }
        label.m_text = text;
        label.m_fontFile = fontFile;
        label.m_fontPath = resolveFont(fontFile);
        label.m_fontSize = fontSize;
        label.m_dimensions = dimensions;
        label.m_hAlignment = hAlignment;
        label.m_vAlignment = vAlignment;
        label.relayout();
        return openFont(label.m_fontPath, int(std::lround(fontSize)), 0) != nullptr;
    });
}

bool Label::init()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    // A path that is already resolved is kept, so calling init() again does not repeat the lookup.
    if (m_fontPath.empty()) {
        m_fontPath = resolveFont(m_fontFile);
    }
    relayout();
    return true;
}

void Label::setString(const std::string& text)
{
    if (text != m_text) {
        m_text = text;
        relayout();
    }
}

void Label::setFontFile(const std::string& fontFile)
{
    // Compares the requested name, not the resolved path. Setting the same name again does not
    // search again, even if the font directories have changed since.
    if (fontFile != m_fontFile) {
        m_fontFile = fontFile;
        m_fontPath = resolveFont(fontFile);
        relayout();
    }
}

void Label::setFontSize(float points)
{
    if (points != m_fontSize) {
        m_fontSize = points;
        relayout();
    }
}

void Label::setDimensions(Size dimensions)
{
    if (!(dimensions == m_dimensions)) {
        m_dimensions = dimensions;
        relayout();
    }
}

void Label::setHorizontalAlignment(TextHAlignment alignment)
{
    setAlignment(alignment, m_vAlignment);
}

void Label::setVerticalAlignment(TextVAlignment alignment)
{
    setAlignment(m_hAlignment, alignment);
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v)
{
    // Alignment moves no line break and does not change the content size; it is applied as an
    // offset in rasterise(), so no new layout is needed.
    if (h != m_hAlignment || v != m_vAlignment) {
        m_hAlignment = h;
        m_vAlignment = v;
        m_textureDirty = true;
    }
}

void Label::setTextColor(Color4B color)
{
    // This colour is painted into the texture, so a change costs a new raster. The node's
    // displayed colour and opacity go into the quad's vertices in draw() and do not.
    if (!(color == m_textColor)) {
        m_textColor = color;
        m_textureDirty = true;
    }
}

void Label::enableOutline(Color4B color, float width)
{
    // Negative widths count as no outline. A change needs a new layout because the outline narrows
    // the wrap width and enlarges the content size.
    width = std::max(0.0f, width);
    if (!(color == m_outlineColor) || width != m_outlineWidth) {
        m_outlineColor = color;
        m_outlineWidth = width;
        relayout();
    }
}

void Label::setLineSpacing(float points)
{
    if (points != m_lineSpacing) {
        m_lineSpacing = points;
        relayout();
    }
}

void Label::relayout()
{
    // Set before the font is opened, so the old texture is also replaced when the font is missing.
    // In that case the label has no lines and takes its dimensions as its size.
    m_textureDirty = true;
    m_lines.clear();
    m_lineWidths.clear();
    TTF_Font* font = openFont(m_fontPath, int(std::lround(m_fontSize)), 0);
    if (!font) {
        setContentSize(m_dimensions);
        return;
    }
    // The outline is rounded to whole points here and again in rasterise(); the two must agree or
    // the text would not fit the measured box. A width of 200 with an outline of 2 leaves 196 for
    // the text.
    const float outline = std::round(m_outlineWidth);
    const int wrap = m_dimensions.width > 0 ? int(m_dimensions.width - 2 * outline) : 0;
    size_t start = 0;
    // Runs at least once, so m_lines holds one line even for an empty text and m_lines.size() - 1
    // below cannot wrap around.
    while (true) {
        const size_t end = m_text.find('\n', start);
        const std::string paragraph =
            m_text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (wrap > 0) {
            wrapParagraph(font, paragraph, wrap, m_lines);
        } else {
            m_lines.push_back(paragraph);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    float widest = 0.0f;
    for (const std::string& line : m_lines) {
        m_lineWidths.push_back(float(textWidth(font, line)));
        widest = std::max(widest, m_lineWidths.back());
    }
    m_fontHeight = float(TTF_FontHeight(font));
    // The advance applies between lines and the last line adds just its own height: three lines
    // with an advance of 30 and a height of 28 give 2 * 30 + 28 = 88.
    m_lineAdvance = float(TTF_FontLineSkip(font)) + m_lineSpacing;
    const float textHeight =
        m_text.empty() ? 0.0f : float(m_lines.size() - 1) * m_lineAdvance + m_fontHeight;
    const float w = m_dimensions.width > 0 ? m_dimensions.width
                                           : (m_text.empty() ? 0.0f : widest + 2 * outline);
    const float h = m_dimensions.height > 0 ? m_dimensions.height
                                            : (m_text.empty() ? 0.0f : textHeight + 2 * outline);
    setContentSize(Size(w, h));
}

void Label::rasterise(float pixelsPerPoint)
{
    // Cleared before anything can fail, so a label whose raster fails is not tried again on each
    // frame, but after the next change or at another scale.
    m_textureDirty = false;
    m_rasterScale = pixelsPerPoint;
    m_texture.reset();
    const Size box = getContentSize();
    // Rounded up so that a fractional box still fits; draw() leaves the surplus part of the last
    // pixel out through its texture coordinates.
    const int canvasW = int(std::ceil(box.width * pixelsPerPoint));
    const int canvasH = int(std::ceil(box.height * pixelsPerPoint));
    if (m_text.empty() || canvasW <= 0 || canvasH <= 0) {
        return;
    }
    const float outline = std::round(m_outlineWidth);
    const int outlinePx = int(std::lround(outline * pixelsPerPoint));
    const int fontPx = int(std::lround(m_fontSize * pixelsPerPoint));
    TTF_Font* font = openFont(m_fontPath, fontPx, 0);
    TTF_Font* outlineFont = outlinePx > 0 ? openFont(m_fontPath, fontPx, outlinePx) : nullptr;
    if (!font) {
        return;
    }
    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, canvasW, canvasH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) {
        return;
    }
    SDL_FillRect(canvas, nullptr, 0);
    ++m_rasteriseCount;

    // Positions are worked out in points and converted to pixels per line. A text of 80 centred in
    // a box of 50 starts at -15, and compositeOver() cuts off both ends.
    const float textHeight = float(m_lines.size() - 1) * m_lineAdvance + m_fontHeight + 2 * outline;
    float blockTop = 0.0f;  // points from the box's top
    if (m_vAlignment == TextVAlignment::Center) {
        blockTop = (box.height - textHeight) * 0.5f;
    } else if (m_vAlignment == TextVAlignment::Bottom) {
        blockTop = box.height - textHeight;
    }
    for (size_t i = 0; i < m_lines.size(); ++i) {
        // With a box of 200, a line of 150 and an outline of 2, total is 154 and a centred line
        // starts at 23; at two pixels per point x is 46.
        const float total = m_lineWidths[i] + 2 * outline;
        float left = 0.0f;
        if (m_hAlignment == TextHAlignment::Center) {
            left = (box.width - total) * 0.5f;
        } else if (m_hAlignment == TextHAlignment::Right) {
            left = box.width - total;
        }
        const float top = blockTop + float(i) * m_lineAdvance;
        const int x = int(std::lround(left * pixelsPerPoint));
        const int y = int(std::lround(top * pixelsPerPoint));
        // The outline goes down first and the text over it. Lines are painted in turn, so with
        // tight spacing the outline of a line can cover part of the line above.
        if (outlineFont) {
            if (SDL_Surface* s = renderLine(outlineFont, m_lines[i], m_outlineColor)) {
                compositeOver(s, canvas, x, y);
                SDL_FreeSurface(s);
            }
        }
        if (SDL_Surface* s = renderLine(font, m_lines[i], m_textColor)) {
            // A surface rendered with an outline is larger by that outline on each side, so the
            // plain glyphs are shifted by it to sit in the middle.
            compositeOver(s, canvas, x + outlinePx, y + outlinePx);
            SDL_FreeSurface(s);
        }
    }
    m_texture = Texture::createWithSurface(canvas);
    SDL_FreeSurface(canvas);
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (renderer.isNull()) {
        return;
    }
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0 || m_text.empty()) {
        return;
    }
    // Text is never rasterised below one pixel per point, even when the renderer's scale is
    // smaller.
    const float scale = std::max(1.0f, renderer.getContentScaleFactor());
    if (m_textureDirty || scale != m_rasterScale) {
        rasterise(scale);
    }
    if (!m_texture) {
        return;
    }
    const Size box = getContentSize();
    // The share of the texture the box really covers. A box 10.3 wide at scale 2 needs 20.6 pixels
    // on a canvas of 21, so u is about 0.98 and the text is not stretched.
    const float u = box.width * m_rasterScale / float(m_texture->getPixelsWide());
    const float v = box.height * m_rasterScale / float(m_texture->getPixelsHigh());
    const Color4B color(getDisplayedColor(), opacity);
    Quad quad;
    // Node space has y up while the canvas has its first row at the top, so the bottom corners
    // take v and the top corners 0.
    quad.bottomLeft = {nodeToWorld.apply({0, 0}), {0, v}, color};
    quad.bottomRight = {nodeToWorld.apply({box.width, 0}), {u, v}, color};
    quad.topLeft = {nodeToWorld.apply({0, box.height}), {0, 0}, color};
    quad.topRight = {nodeToWorld.apply({box.width, box.height}), {u, 0}, color};
    renderer.drawQuad(m_texture.get(), quad, BlendMode::Normal);
}

}  // namespace engine
