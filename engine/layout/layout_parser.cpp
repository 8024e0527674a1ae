#include "engine/layout/layout_parser.hpp"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <climits>
#include <cmath>
#include <initializer_list>
#include <set>

namespace engine {

namespace {

using Value = rapidjson::Value;

// Field names by what reads them.
const std::set<std::string_view> kNodeFields = {"type",  "name",  "tag",      "position", "anchor",
                                                "size",  "scale", "rotation", "visible",  "opacity",
                                                "color", "z",     "children"};
const std::set<std::string_view> kWidgetFields = {"touchEnabled", "swallowTouches", "enabled",
                                                  "bright"};
const std::set<std::string_view> kPanelFields = {"backgroundColor", "background", "nineSlice",
                                                 "capInsets", "clip"};

std::set<std::string_view> ownFields(LayoutNodeType type)
{
    switch (type) {
        case LayoutNodeType::Node:
            return {};
        case LayoutNodeType::Sprite:
            return {"picture", "flipX", "flipY", "blend"};
        case LayoutNodeType::NineSlice:
            return {"picture", "capInsets", "blend"};
        case LayoutNodeType::ImageView:
            return {"picture", "nineSlice", "capInsets"};
        case LayoutNodeType::Button:
            return {"normal",    "pressed",   "disabled",  "nineSlice",
                    "capInsets", "pressZoom", "zoomScale", "title"};
        case LayoutNodeType::Text:
            return {"text", "font", "fontSize", "textColor", "area", "hAlign", "vAlign", "outline"};
        case LayoutNodeType::TextAtlas:
            return {"text", "charMap", "itemWidth", "itemHeight", "startChar"};
        case LayoutNodeType::LoadingBar:
            return {"picture", "direction", "percent"};
        case LayoutNodeType::Panel:
            return kPanelFields;
        case LayoutNodeType::ScrollView: {
            std::set<std::string_view> fields = kPanelFields;
            fields.insert({"direction", "innerSize", "bounce", "inertia", "scrollBar"});
            return fields;
        }
        case LayoutNodeType::PageView: {
            std::set<std::string_view> fields = kPanelFields;
            fields.insert("turnThreshold");
            return fields;
        }
    }
    return {};
}

bool isWidget(LayoutNodeType type)
{
    return type != LayoutNodeType::Node && type != LayoutNodeType::Sprite &&
           type != LayoutNodeType::NineSlice;
}

// Keys starting with '_' are comments.
bool isComment(std::string_view key)
{
    return !key.empty() && key[0] == '_';
}

// Reads one document, remembering the first error.
class Reader {
public:
    std::string error;

    bool fail(const std::string& path, const std::string& what)
    {
        if (error.empty()) {
            error = (path.empty() ? std::string("file") : path) + ": " + what;
        }
        return false;
    }

    // --- scalars and small arrays; each fails with the field's path

    bool number(const Value& v, const std::string& path, float& out)
    {
        if (!v.IsNumber()) {
            return fail(path, "expected a number");
        }
        out = float(v.GetDouble());
        if (!std::isfinite(out)) {
            return fail(path, "expected a finite number");
        }
        return true;
    }

    bool integer(const Value& v, const std::string& path, int& out, int lo = INT_MIN,
                 int hi = INT_MAX)
    {
        if (!v.IsNumber() || v.GetDouble() != std::floor(v.GetDouble())) {
            return fail(path, "expected a whole number");
        }
        const double d = v.GetDouble();
        if (d < lo || d > hi) {
            return fail(path, "expected a whole number from " + std::to_string(lo) + " to " +
                                  std::to_string(hi));
        }
        out = int(d);
        return true;
    }

    bool boolean(const Value& v, const std::string& path, bool& out)
    {
        if (!v.IsBool()) {
            return fail(path, "expected true or false");
        }
        out = v.GetBool();
        return true;
    }

    bool string(const Value& v, const std::string& path, std::string& out)
    {
        if (!v.IsString()) {
            return fail(path, "expected a text");
        }
        out.assign(v.GetString(), v.GetStringLength());
        return true;
    }

    bool numbers(const Value& v, const std::string& path, float* out, size_t count,
                 const char* shape)
    {
        if (!v.IsArray() || v.Size() != count) {
            return fail(path, std::string("expected ") + shape);
        }
        for (rapidjson::SizeType i = 0; i < count; ++i) {
            if (!v[i].IsNumber() || !std::isfinite(v[i].GetDouble())) {
                return fail(path, std::string("expected ") + shape);
            }
            out[i] = float(v[i].GetDouble());
            if (!std::isfinite(out[i])) {
                return fail(path, std::string("expected ") + shape + " of finite numbers");
            }
        }
        return true;
    }

    bool vec2(const Value& v, const std::string& path, Vec2& out)
    {
        float xy[2];
        if (!numbers(v, path, xy, 2, "[x, y]")) {
            return false;
        }
        out = {xy[0], xy[1]};
        return true;
    }

    bool size(const Value& v, const std::string& path, Size& out)
    {
        float wh[2];
        if (!numbers(v, path, wh, 2, "[width, height]")) {
            return false;
        }
        if (wh[0] < 0 || wh[1] < 0) {
            return fail(path, "a size cannot be negative");
        }
        out = {wh[0], wh[1]};
        return true;
    }

    bool rect(const Value& v, const std::string& path, Rect& out)
    {
        float r[4];
        if (!numbers(v, path, r, 4, "[x, y, width, height]")) {
            return false;
        }
        if (r[2] < 0 || r[3] < 0) {
            return fail(path, "a size cannot be negative");
        }
        out = {r[0], r[1], r[2], r[3]};
        return true;
    }

    // [x, y] or one number for both.
    bool scale(const Value& v, const std::string& path, Vec2& out)
    {
        if (v.IsNumber()) {
            float s = 0.0f;
            if (!number(v, path, s)) {
                return false;
            }
            out = {s, s};
            return true;
        }
        return vec2(v, path, out);
    }

    // [r, g, b] (alpha 255), or [r, g, b, a] where allowed; channels 0..255.
    bool color(const Value& v, const std::string& path, Color4B& out, bool withAlpha)
    {
        const char* shape =
            withAlpha ? "[r, g, b] or [r, g, b, a] of 0..255" : "[r, g, b] of 0..255";
        if (!v.IsArray() || v.Size() < 3 || v.Size() > (withAlpha ? 4u : 3u)) {
            return fail(path, std::string("expected ") + shape);
        }
        int c[4] = {0, 0, 0, 255};
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) {
            if (!v[i].IsNumber() || v[i].GetDouble() != std::floor(v[i].GetDouble()) ||
                v[i].GetDouble() < 0 || v[i].GetDouble() > 255) {
                return fail(path, std::string("expected ") + shape);
            }
            c[i] = int(v[i].GetDouble());
        }
        out = {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3])};
        return true;
    }

    // "file.png", {"file": "file.png"} or {"frame": "name.png"}.
    bool picture(const Value& v, const std::string& path, PictureRef& out)
    {
        if (v.IsString()) {
            out = {std::string(v.GetString(), v.GetStringLength()), PictureKind::File};
            return true;
        }
        if (!v.IsObject() || v.MemberCount() != 1) {
            return fail(path,
                        "expected a picture: \"file.png\", {\"file\": ...} or {\"frame\": ...}");
        }
        const auto& member = *v.MemberBegin();
        const std::string_view key(member.name.GetString(), member.name.GetStringLength());
        if (key != "file" && key != "frame") {
            return fail(path, "a picture is {\"file\": ...} or {\"frame\": ...}");
        }
        out.kind = key == "file" ? PictureKind::File : PictureKind::SpriteFrame;
        return string(member.value, path + "." + std::string(key), out.name);
    }

    // One of `names`; the index goes to `out`.
    bool choice(const Value& v, const std::string& path, std::initializer_list<const char*> names,
                int& out)
    {
        std::string text;
        if (!string(v, path, text)) {
            return false;
        }
        int i = 0;
        std::string list;
        for (const char* name : names) {
            if (text == name) {
                out = i;
                return true;
            }
            list += (list.empty() ? "" : ", ") + std::string(name);
            ++i;
        }
        return fail(path, "expected one of " + list);
    }

    bool knownFields(const Value& object, const std::string& path,
                     const std::set<std::string_view>& allowed)
    {
        for (const auto& member : object.GetObject()) {
            const std::string_view key(member.name.GetString(), member.name.GetStringLength());
            if (!isComment(key) && allowed.count(key) == 0) {
                return fail(path, "unknown field \"" + std::string(key) + "\"");
            }
        }
        return true;
    }

    // --- nodes

    // Nodes are read (and later built) recursively; a layout is a few levels deep, so a file
    // nested deeper than this is refused before it can exhaust the stack.
    static constexpr int kMaxNodeDepth = 64;
    int depth = 0;

    bool node(const Value& v, const std::string& path, LayoutNodeDescription& out);
    bool nodeBody(const Value& v, const std::string& path, LayoutNodeDescription& out);
    bool nodeFields(const Value& v, const std::string& path, LayoutNodeDescription& out);
    bool typeFields(const Value& v, const std::string& path, LayoutNodeDescription& out);

    // --- timelines

    bool timeline(const Value& v, const std::string& path, TimelineData& out);
    bool track(const Value& keys, const std::string& path, const TimelineData& timeline,
               TimelineTrack& out);
    bool keyValue(const Value& v, const std::string& path, TimelineProperty property,
                  TimelineKey& out);
};

const Value* member(const Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string at(const std::string& path, const char* key)
{
    return path + "." + key;
}

bool Reader::node(const Value& v, const std::string& path, LayoutNodeDescription& out)
{
    if (!v.IsObject()) {
        return fail(path, "expected a node object");
    }
    if (depth >= kMaxNodeDepth) {
        return fail(
            path, "nodes nested too deep (more than " + std::to_string(kMaxNodeDepth) + " levels)");
    }
    ++depth;
    const bool read = nodeBody(v, path, out);
    --depth;
    return read;
}

bool Reader::nodeBody(const Value& v, const std::string& path, LayoutNodeDescription& out)
{
    const Value* type = member(v, "type");
    if (!type) {
        return fail(path, "missing field \"type\"");
    }
    std::string typeName;
    if (!string(*type, at(path, "type"), typeName)) {
        return false;
    }
    const auto parsedType = layoutNodeTypeFromName(typeName);
    if (!parsedType) {
        return fail(at(path, "type"), "unknown node type \"" + typeName + "\"");
    }
    out.type = *parsedType;

    std::set<std::string_view> allowed = kNodeFields;
    if (isWidget(out.type)) {
        allowed.insert(kWidgetFields.begin(), kWidgetFields.end());
    }
    const std::set<std::string_view> own = ownFields(out.type);
    allowed.insert(own.begin(), own.end());
    return knownFields(v, path, allowed) && nodeFields(v, path, out) && typeFields(v, path, out);
}

bool Reader::nodeFields(const Value& v, const std::string& path, LayoutNodeDescription& out)
{
    if (const Value* f = member(v, "name"); f && !string(*f, at(path, "name"), out.name)) {
        return false;
    }
    if (const Value* f = member(v, "tag"); f && !integer(*f, at(path, "tag"), out.tag)) {
        return false;
    }
    if (const Value* f = member(v, "position")) {
        Vec2 p;
        if (!vec2(*f, at(path, "position"), p)) {
            return false;
        }
        out.position = p;
    }
    if (const Value* f = member(v, "anchor")) {
        Vec2 a;
        if (!vec2(*f, at(path, "anchor"), a)) {
            return false;
        }
        out.anchor = a;
    }
    if (const Value* f = member(v, "size")) {
        Size s;
        if (!size(*f, at(path, "size"), s)) {
            return false;
        }
        out.size = s;
    }
    if (const Value* f = member(v, "scale")) {
        Vec2 s;
        if (!scale(*f, at(path, "scale"), s)) {
            return false;
        }
        out.scale = s;
    }
    if (const Value* f = member(v, "rotation")) {
        float r = 0.0f;
        if (!number(*f, at(path, "rotation"), r)) {
            return false;
        }
        out.rotation = r;
    }
    if (const Value* f = member(v, "visible");
        f && !boolean(*f, at(path, "visible"), out.visible)) {
        return false;
    }
    if (const Value* f = member(v, "opacity")) {
        int o = 0;
        if (!integer(*f, at(path, "opacity"), o, 0, 255)) {
            return false;
        }
        out.opacity = uint8_t(o);
    }
    if (const Value* f = member(v, "color")) {
        Color4B c;
        if (!color(*f, at(path, "color"), c, false)) {
            return false;
        }
        out.color = {c.r, c.g, c.b};
    }
    if (const Value* f = member(v, "z"); f && !integer(*f, at(path, "z"), out.z)) {
        return false;
    }
    if (isWidget(out.type)) {
        if (const Value* f = member(v, "touchEnabled")) {
            bool b = false;
            if (!boolean(*f, at(path, "touchEnabled"), b)) {
                return false;
            }
            out.touchEnabled = b;
        }
        if (const Value* f = member(v, "swallowTouches")) {
            bool b = false;
            if (!boolean(*f, at(path, "swallowTouches"), b)) {
                return false;
            }
            out.swallowTouches = b;
        }
        if (const Value* f = member(v, "enabled");
            f && !boolean(*f, at(path, "enabled"), out.enabled)) {
            return false;
        }
        if (const Value* f = member(v, "bright");
            f && !boolean(*f, at(path, "bright"), out.bright)) {
            return false;
        }
    }
    if (const Value* f = member(v, "children")) {
        if (!f->IsArray()) {
            return fail(at(path, "children"), "expected an array of nodes");
        }
        out.children.resize(f->Size());
        for (rapidjson::SizeType i = 0; i < f->Size(); ++i) {
            const std::string childPath = path + ".children[" + std::to_string(i) + "]";
            if (!node((*f)[i], childPath, out.children[i])) {
                return false;
            }
            if (out.type == LayoutNodeType::PageView &&
                out.children[i].type != LayoutNodeType::Panel) {
                return fail(childPath, "the pages of a PageView are Panels");
            }
        }
    }
    return true;
}

bool Reader::typeFields(const Value& v, const std::string& path, LayoutNodeDescription& out)
{
    auto pictureField = [&](const char* key, PictureRef& ref) {
        const Value* f = member(v, key);
        return !f || picture(*f, at(path, key), ref);
    };
    auto optionalBool = [&](const char* key, std::optional<bool>& target) {
        const Value* f = member(v, key);
        if (!f) {
            return true;
        }
        bool b = false;
        if (!boolean(*f, at(path, key), b)) {
            return false;
        }
        target = b;
        return true;
    };
    auto optionalNumber = [&](const char* key, std::optional<float>& target) {
        const Value* f = member(v, key);
        if (!f) {
            return true;
        }
        float n = 0.0f;
        if (!number(*f, at(path, key), n)) {
            return false;
        }
        target = n;
        return true;
    };
    auto rectField = [&](const char* key, Rect& target) {
        const Value* f = member(v, key);
        return !f || rect(*f, at(path, key), target);
    };
    auto boolField = [&](const char* key, bool& target) {
        const Value* f = member(v, key);
        return !f || boolean(*f, at(path, key), target);
    };
    auto blendField = [&]() {
        const Value* f = member(v, "blend");
        int index = 0;
        if (f && !choice(*f, at(path, "blend"), {"normal", "additive"}, index)) {
            return false;
        }
        out.additive = index == 1;
        return true;
    };

    switch (out.type) {
        case LayoutNodeType::Node:
            return true;
        case LayoutNodeType::Sprite:
            return pictureField("picture", out.picture) && boolField("flipX", out.flipX) &&
                   boolField("flipY", out.flipY) && blendField();
        case LayoutNodeType::NineSlice:
            return pictureField("picture", out.picture) && rectField("capInsets", out.capInsets) &&
                   blendField();
        case LayoutNodeType::ImageView:
            return pictureField("picture", out.picture) &&
                   optionalBool("nineSlice", out.nineSlice) &&
                   rectField("capInsets", out.capInsets);
        case LayoutNodeType::Button: {
            if (!pictureField("normal", out.picture) ||
                !pictureField("pressed", out.pressedPicture) ||
                !pictureField("disabled", out.disabledPicture) ||
                !optionalBool("nineSlice", out.nineSlice) ||
                !rectField("capInsets", out.capInsets) || !boolField("pressZoom", out.pressZoom) ||
                !optionalNumber("zoomScale", out.zoomScale)) {
                return false;
            }
            const Value* title = member(v, "title");
            if (!title) {
                return true;
            }
            const std::string titlePath = at(path, "title");
            if (!title->IsObject()) {
                return fail(titlePath, "expected {\"text\", \"font\", \"fontSize\", \"color\"}");
            }
            if (!knownFields(*title, titlePath, {"text", "font", "fontSize", "color"})) {
                return false;
            }
            std::string text;
            if (const Value* f = member(*title, "text")) {
                if (!string(*f, at(titlePath, "text"), text)) {
                    return false;
                }
            }
            out.text = text;
            if (const Value* f = member(*title, "font");
                f && !string(*f, at(titlePath, "font"), out.font)) {
                return false;
            }
            if (const Value* f = member(*title, "fontSize")) {
                float size = 0.0f;
                if (!number(*f, at(titlePath, "fontSize"), size)) {
                    return false;
                }
                if (size <= 0) {
                    return fail(at(titlePath, "fontSize"), "expected a size above 0");
                }
                out.fontSize = size;
            }
            if (const Value* f = member(*title, "color")) {
                Color4B c;
                if (!color(*f, at(titlePath, "color"), c, false)) {
                    return false;
                }
                out.textColor = c;
            }
            return true;
        }
        case LayoutNodeType::Text: {
            if (const Value* f = member(v, "text")) {
                std::string text;
                if (!string(*f, at(path, "text"), text)) {
                    return false;
                }
                out.text = text;
            }
            if (const Value* f = member(v, "font"); f && !string(*f, at(path, "font"), out.font)) {
                return false;
            }
            if (!optionalNumber("fontSize", out.fontSize)) {
                return false;
            }
            if (out.fontSize && *out.fontSize <= 0) {
                return fail(at(path, "fontSize"), "expected a size above 0");
            }
            if (const Value* f = member(v, "textColor")) {
                Color4B c;
                if (!color(*f, at(path, "textColor"), c, true)) {
                    return false;
                }
                out.textColor = c;
            }
            if (const Value* f = member(v, "area"); f && !size(*f, at(path, "area"), out.area)) {
                return false;
            }
            int h = 0, vert = 0;
            if (const Value* f = member(v, "hAlign");
                f && !choice(*f, at(path, "hAlign"), {"left", "center", "right"}, h)) {
                return false;
            }
            if (const Value* f = member(v, "vAlign");
                f && !choice(*f, at(path, "vAlign"), {"top", "center", "bottom"}, vert)) {
                return false;
            }
            out.hAlignment = TextHAlignment(h);
            out.vAlignment = TextVAlignment(vert);
            if (const Value* f = member(v, "outline")) {
                const std::string outlinePath = at(path, "outline");
                if (!f->IsObject() || !member(*f, "color") || !member(*f, "width")) {
                    return fail(outlinePath, "expected {\"color\": [r, g, b, a], \"width\": n}");
                }
                if (!knownFields(*f, outlinePath, {"color", "width"})) {
                    return false;
                }
                Color4B c;
                float width = 0.0f;
                if (!color(*member(*f, "color"), at(outlinePath, "color"), c, true) ||
                    !number(*member(*f, "width"), at(outlinePath, "width"), width)) {
                    return false;
                }
                out.outline = std::make_pair(c, width);
            }
            return true;
        }
        case LayoutNodeType::TextAtlas: {
            for (const char* required : {"charMap", "itemWidth", "itemHeight", "startChar"}) {
                if (!member(v, required)) {
                    return fail(path, "missing field \"" + std::string(required) + "\"");
                }
            }
            std::string text;
            if (const Value* f = member(v, "text"); f && !string(*f, at(path, "text"), text)) {
                return false;
            }
            out.text = text;
            if (!string(*member(v, "charMap"), at(path, "charMap"), out.charMap) ||
                !integer(*member(v, "itemWidth"), at(path, "itemWidth"), out.itemWidth, 1) ||
                !integer(*member(v, "itemHeight"), at(path, "itemHeight"), out.itemHeight, 1)) {
                return false;
            }
            const Value& start = *member(v, "startChar");
            if (start.IsString()) {
                if (start.GetStringLength() != 1) {
                    return fail(at(path, "startChar"), "expected one character");
                }
                out.startChar = static_cast<unsigned char>(start.GetString()[0]);
                return true;
            }
            return integer(start, at(path, "startChar"), out.startChar, 0, 255);
        }
        case LayoutNodeType::LoadingBar: {
            int direction = 0;
            if (const Value* f = member(v, "direction");
                f &&
                !choice(*f, at(path, "direction"), {"leftToRight", "rightToLeft"}, direction)) {
                return false;
            }
            out.barDirection = LoadingBar::Direction(direction);
            if (const Value* f = member(v, "percent");
                f && !number(*f, at(path, "percent"), out.percent)) {
                return false;
            }
            return pictureField("picture", out.picture);
        }
        case LayoutNodeType::Panel:
        case LayoutNodeType::ScrollView:
        case LayoutNodeType::PageView: {
            if (const Value* f = member(v, "backgroundColor")) {
                Color4B c;
                if (!color(*f, at(path, "backgroundColor"), c, true)) {
                    return false;
                }
                out.backgroundColor = c;
            }
            if (!pictureField("background", out.picture) ||
                !optionalBool("nineSlice", out.nineSlice) ||
                !rectField("capInsets", out.capInsets) || !optionalBool("clip", out.clip)) {
                return false;
            }
            if (out.type == LayoutNodeType::ScrollView) {
                int direction = 0;
                if (const Value* f = member(v, "direction");
                    f && !choice(*f, at(path, "direction"), {"vertical", "horizontal", "both"},
                                 direction)) {
                    return false;
                }
                out.scrollDirection = ScrollView::Direction(direction);
                if (const Value* f = member(v, "innerSize")) {
                    Size s;
                    if (!size(*f, at(path, "innerSize"), s)) {
                        return false;
                    }
                    out.innerSize = s;
                }
                return optionalBool("bounce", out.bounce) && optionalBool("inertia", out.inertia) &&
                       optionalBool("scrollBar", out.scrollBar);
            }
            if (out.type == LayoutNodeType::PageView) {
                return optionalNumber("turnThreshold", out.turnThreshold);
            }
            return true;
        }
    }
    return true;
}

// --- timelines

bool Reader::keyValue(const Value& v, const std::string& path, TimelineProperty property,
                      TimelineKey& out)
{
    switch (property) {
        case TimelineProperty::Position: {
            Vec2 p;
            if (!vec2(v, path, p)) {
                return false;
            }
            out.value = {p.x, p.y, 0.0f};
            return true;
        }
        case TimelineProperty::Scale: {
            Vec2 s;
            if (!scale(v, path, s)) {
                return false;
            }
            out.value = {s.x, s.y, 0.0f};
            return true;
        }
        case TimelineProperty::Rotation:
            return number(v, path, out.value[0]);
        case TimelineProperty::Opacity:
            if (!number(v, path, out.value[0])) {
                return false;
            }
            if (out.value[0] < 0 || out.value[0] > 255) {
                return fail(path, "expected an opacity from 0 to 255");
            }
            return true;
        case TimelineProperty::Visible: {
            bool b = false;
            if (!boolean(v, path, b)) {
                return false;
            }
            out.value[0] = b ? 1.0f : 0.0f;
            return true;
        }
        case TimelineProperty::Color: {
            Color4B c;
            if (!color(v, path, c, false)) {
                return false;
            }
            out.value = {float(c.r), float(c.g), float(c.b)};
            return true;
        }
        case TimelineProperty::SpriteFrame:
            return picture(v, path, out.picture);
    }
    return false;
}

bool Reader::track(const Value& keys, const std::string& path, const TimelineData& timeline,
                   TimelineTrack& out)
{
    if (!keys.IsArray() || keys.Empty()) {
        return fail(path, "expected a non-empty array of keys");
    }
    for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
        const std::string keyPath = path + "[" + std::to_string(i) + "]";
        const Value& k = keys[i];
        if (!k.IsObject()) {
            return fail(keyPath, "expected {\"frame\": n, \"value\": ...}");
        }
        if (!knownFields(k, keyPath, {"frame", "value", "ease"})) {
            return false;
        }
        const Value* frame = member(k, "frame");
        const Value* value = member(k, "value");
        if (!frame) {
            return fail(keyPath, "missing field \"frame\"");
        }
        if (!value) {
            return fail(keyPath, "missing field \"value\"");
        }
        TimelineKey key;
        if (!integer(*frame, at(keyPath, "frame"), key.frame, 0, timeline.duration - 1)) {
            return false;
        }
        if (!out.keys.empty() && key.frame <= out.keys.back().frame) {
            return fail(at(keyPath, "frame"), "keys must come in increasing frame order");
        }
        if (!keyValue(*value, at(keyPath, "value"), out.property, key)) {
            return false;
        }
        if (const Value* ease = member(k, "ease")) {
            int index = 0;
            if (!choice(*ease, at(keyPath, "ease"),
                        {"constant", "linear", "easeIn", "easeOut", "easeInOut", "sineIn",
                         "sineOut", "sineInOut"},
                        index)) {
                return false;
            }
            key.ease = KeyEase(index);
        }
        out.keys.push_back(std::move(key));
    }
    return true;
}

bool Reader::timeline(const Value& v, const std::string& path, TimelineData& out)
{
    if (!v.IsObject()) {
        return fail(path, "expected a timeline object");
    }
    if (!knownFields(v, path, {"fps", "duration", "ranges", "tracks"})) {
        return false;
    }
    if (const Value* f = member(v, "fps"); f && !integer(*f, at(path, "fps"), out.fps, 1, 1000)) {
        return false;
    }
    const Value* duration = member(v, "duration");
    if (!duration) {
        return fail(path, "missing field \"duration\"");
    }
    if (!integer(*duration, at(path, "duration"), out.duration, 1)) {
        return false;
    }
    if (const Value* ranges = member(v, "ranges")) {
        if (!ranges->IsObject()) {
            return fail(at(path, "ranges"), "expected {\"name\": [start, end], ...}");
        }
        for (const auto& r : ranges->GetObject()) {
            const std::string name(r.name.GetString(), r.name.GetStringLength());
            const std::string rangePath = at(path, "ranges") + "." + name;
            if (!r.value.IsArray() || r.value.Size() != 2) {
                return fail(rangePath, "expected [start frame, end frame]");
            }
            TimelineRange range{name, 0, 0};
            if (!integer(r.value[0], rangePath, range.start, 0, out.duration - 1) ||
                !integer(r.value[1], rangePath, range.end, 0, out.duration - 1)) {
                return false;
            }
            if (range.end < range.start) {
                return fail(rangePath, "the end frame comes before the start frame");
            }
            out.ranges.push_back(range);
        }
    }
    if (const Value* tracks = member(v, "tracks")) {
        if (!tracks->IsObject()) {
            return fail(at(path, "tracks"), "expected {\"node name\": {\"property\": [keys]}}");
        }
        for (const auto& node : tracks->GetObject()) {
            const std::string target(node.name.GetString(), node.name.GetStringLength());
            const std::string nodePath = at(path, "tracks") + "." + target;
            if (!node.value.IsObject()) {
                return fail(nodePath, "expected {\"property\": [keys], ...}");
            }
            for (const auto& property : node.value.GetObject()) {
                const std::string_view name(property.name.GetString(),
                                            property.name.GetStringLength());
                const std::string propertyPath = nodePath + "." + std::string(name);
                static const std::pair<std::string_view, TimelineProperty> kProperties[] = {
                    {"position", TimelineProperty::Position},
                    {"scale", TimelineProperty::Scale},
                    {"rotation", TimelineProperty::Rotation},
                    {"opacity", TimelineProperty::Opacity},
                    {"visible", TimelineProperty::Visible},
                    {"color", TimelineProperty::Color},
                    {"frame", TimelineProperty::SpriteFrame},
                };
                TimelineTrack track;
                track.target = target;
                bool known = false;
                for (const auto& [n, p] : kProperties) {
                    if (n == name) {
                        track.property = p;
                        known = true;
                    }
                }
                if (!known) {
                    return fail(propertyPath,
                                "unknown property (position, scale, rotation, opacity, visible, "
                                "color, frame)");
                }
                if (!this->track(property.value, propertyPath, out, track)) {
                    return false;
                }
                out.tracks.push_back(std::move(track));
            }
        }
    }
    return true;
}

}  // namespace

std::optional<LayoutDocument> LayoutParser::parse(std::string_view json, std::string* error)
{
    Reader reader;
    auto failed = [&]() -> std::optional<LayoutDocument> {
        if (error) {
            *error = reader.error;
        }
        return std::nullopt;
    };

    rapidjson::Document document;
    // Iterative: the recursive parser follows nested arrays down the stack without a limit.
    document.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(json.data(),
                                                                                   json.size());
    if (document.HasParseError()) {
        reader.fail("", std::string("not JSON: ") +
                            rapidjson::GetParseError_En(document.GetParseError()) + " at offset " +
                            std::to_string(document.GetErrorOffset()));
        return failed();
    }
    if (!document.IsObject()) {
        reader.fail("", "expected an object with \"root\"");
        return failed();
    }
    if (!reader.knownFields(document, "", {"version", "root", "timelines"})) {
        return failed();
    }
    if (const Value* version = member(document, "version")) {
        int v = 0;
        if (!reader.integer(*version, "version", v) || v != 1) {
            reader.fail("version", "only version 1 is known");
            return failed();
        }
    }
    const Value* root = member(document, "root");
    if (!root) {
        reader.fail("", "missing field \"root\"");
        return failed();
    }
    LayoutDocument result;
    if (!reader.node(*root, "root", result.root)) {
        return failed();
    }
    if (const Value* timelines = member(document, "timelines")) {
        if (!timelines->IsObject()) {
            reader.fail("timelines", "expected {\"name\": timeline, ...}");
            return failed();
        }
        for (const auto& t : timelines->GetObject()) {
            auto data = std::make_shared<TimelineData>();
            data->name.assign(t.name.GetString(), t.name.GetStringLength());
            if (!reader.timeline(t.value, "timelines." + data->name, *data)) {
                return failed();
            }
            result.timelines.push_back(std::move(data));
        }
    }
    if (error) {
        error->clear();
    }
    return result;
}

}  // namespace engine
