/*
 * Reads JSON text into a LayoutDocument, checking values as it goes. LayoutParser::parse() drives
 * one LayoutDataReader over the document: first the root node, then the timelines. A node's type
 * selects a table of field rules, and the "children" rule in that table calls back into node(),
 * which is how the tree is walked. Timelines are read by nested loops instead, down to single
 * keys. Steps return false once something is wrong and their callers stop at once, so reading ends
 * at the first fault and no partial document is handed out.
 */
#include "engine/layout/layout_parser.hpp"

#include <array>
#include <span>
#include <vector>

#include "engine/data/data_fields.hpp"
#include "engine/data/data_reader.hpp"

namespace engine {

namespace {

using Desc = LayoutNodeDescription;

// The kit's reads, the layout's own values (pictures, scales) and the nodes and timelines of
// one document.
class LayoutDataReader : public DataReader {
public:
    using DataReader::DataReader;
    using DataReader::read;

    // "file.png", {"file": "file.png"} or {"frame": "name.png"}.
    bool read(const DataField& field, PictureRef& out);
    // [x, y] or one number for both.
    bool readScale(const DataField& field, Vec2& out);

    bool node(const DataField& field, Desc& out);
    bool timeline(const DataField& field, TimelineData& out);

private:
    bool track(const DataField& keys, const TimelineData& timeline, TimelineTrack& out);
    bool keyValue(const DataField& value, TimelineProperty property, TimelineKey& out);

    // Nodes are read (and later built) recursively; a layout is a few levels deep, so a file
    // nested deeper than this is refused before it can exhaust the stack.
    static constexpr int kMaxNodeDepth = 64;
    // The number of node() calls now open, not of nodes read, so siblings do not add up.
    int m_depth = 0;
};

using NodeRule = DataFieldRule<Desc, LayoutDataReader>;

// A rule that reads a member of the description as its type reads.
template <auto Member>
constexpr auto member = &readField<Member, LayoutDataReader>;

bool LayoutDataReader::read(const DataField& field, PictureRef& out)
{
    // An absent picture is no fault: the description keeps its empty PictureRef, which
    // setUpPanel() takes as no background.
    if (!field.exists()) {
        return true;
    }
    if (field->isString()) {
        out = {field->getString(), PictureKind::File};
        return true;
    }
    // Exactly one member, so front() below has something to return and a picture cannot name both
    // a file and a frame.
    if (!field->isObject() || field->size() != 1) {
        return fail(field, "expected a picture: \"file.png\", {\"file\": ...} or {\"frame\": ...}");
    }
    const DataMember only = field.members().front();
    if (only.name != "file" && only.name != "frame") {
        return fail(field, "a picture is {\"file\": ...} or {\"frame\": ...}");
    }
    out.kind = only.name == "file" ? PictureKind::File : PictureKind::SpriteFrame;
    return require(only.field) && DataReader::read(only.field, out.name);
}

// A lone number is copied to both axes, so 1.5 gives (1.5, 1.5). Anything else, a missing field
// included, goes to the ordinary Vec2 read, which also reports the fault if the value has the
// wrong form.
bool LayoutDataReader::readScale(const DataField& field, Vec2& out)
{
    if (!field.exists() || !field->isNumber()) {
        return read(field, out);
    }
    float s = 0.0f;
    if (!read(field, s)) {
        return false;
    }
    out = {s, s};
    return true;
}

bool readFontSize(LayoutDataReader& r, const DataField& f, Desc& d)
{
    if (!r.read(f, d.fontSize)) {
        return false;
    }
    // Unset passes, and so does a size above 0. For 0 or less the last operand runs, and fail()
    // both records the message and gives the false to return.
    return !d.fontSize || *d.fontSize > 0 || r.fail(f, "expected a size above 0");
}

// The rule behind "children". It calls node() for each item, which leads back here for the item's
// own children.
bool readChildren(LayoutDataReader& r, const DataField& f, Desc& d)
{
    if (!f.exists()) {
        return true;
    }
    if (!f->isArray()) {
        return r.fail(f, "expected an array of nodes");
    }
    const std::vector<DataField> items = f.items();
    // Sized once before the loop, so the element being filled does not move while node() recurses
    // into it.
    d.children.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        if (!r.node(items[i], d.children[i])) {
            return false;
        }
        // Can be tested just after the child is read, since that is when its type is known. d.type
        // is already set, because node() stores it before running the rules.
        // LayoutBuilder::build() casts pages to Panel on the strength of this check.
        if (d.type == LayoutNodeType::PageView && d.children[i].type != LayoutNodeType::Panel) {
            return r.fail(items[i], "the pages of a PageView are Panels");
        }
    }
    return true;
}

// --- the tables of fields: what each node type may hold, and how each field is read

const NodeRule kEveryNodeFields[] = {
    // Read first, to choose this table.
    {"type", [](LayoutDataReader&, const DataField&, Desc&) { return true; }, true},
    {"name", member<&Desc::name>},
    {"tag", member<&Desc::tag>},
    {"position", member<&Desc::position>},
    {"anchor", member<&Desc::anchor>},
    {"size", member<&Desc::size>},
    {"scale",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         // Must return before the assignment below: otherwise a node without "scale" would get a
         // set optional holding a default Vec2, and the builder would apply it instead of leaving
         // the node's own scale.
         if (!f.exists()) {
             return true;
         }
         Vec2 s;
         if (!r.readScale(f, s)) {
             return false;
         }
         d.scale = s;
         return true;
     }},
    {"rotation", member<&Desc::rotation>},
    {"visible", member<&Desc::visible>},
    {"opacity",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         // Read as an int so that the range is checked before narrowing; 300 cast straight to
         // uint8_t would become 44. Starting from the current value keeps 255 when the field is
         // absent.
         int o = d.opacity;
         if (!r.readInteger(f, o, 0, 255)) {
             return false;
         }
         d.opacity = uint8_t(o);
         return true;
     }},
    {"color", member<&Desc::color>},
    {"z", member<&Desc::z>},
};

// nodeRules() adds this group to the types flagged as widgets in kNodeTypes.
const NodeRule kWidgetFields[] = {
    {"touchEnabled", member<&Desc::touchEnabled>},
    {"swallowTouches", member<&Desc::swallowTouches>},
    {"enabled", member<&Desc::enabled>},
    {"bright", member<&Desc::bright>},
};

// Last, so a node's own faults come before its descendants'.
const NodeRule kChildrenField[] = {
    {"children", readChildren},
};

// The file names a blend mode, the description keeps a flag, and blendOf() in the builder turns
// the flag back into a mode.
bool readBlend(LayoutDataReader& r, const DataField& f, Desc& d)
{
    return r.readChoice(f, {{"normal", false}, {"additive", true}}, d.additive);
}

const NodeRule kSpriteFields[] = {
    {"picture", member<&Desc::picture>},
    {"flipX", member<&Desc::flipX>},
    {"flipY", member<&Desc::flipY>},
    {"blend", readBlend},
};

const NodeRule kNineSliceFields[] = {
    {"picture", member<&Desc::picture>},
    {"capInsets", member<&Desc::capInsets>},
    {"blend", readBlend},
};

const NodeRule kImageViewFields[] = {
    {"picture", member<&Desc::picture>},
    {"nineSlice", member<&Desc::nineSlice>},
    {"capInsets", member<&Desc::capInsets>},
};

// A button's title, read into the same description as a Text's fields.
const NodeRule kTitleFields[] = {
    {"text", [](LayoutDataReader& r, const DataField& f, Desc& d) { return r.read(f, *d.text); }},
    {"font", member<&Desc::font>},
    {"fontSize", readFontSize},
    {"color",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         // A title colour has three components but shares textColor, a Color4B, with Text. Reading
         // into an optional first keeps an absent colour unset, so the button's own title colour
         // stays.
         std::optional<Color3B> c;
         if (!r.read(f, c)) {
             return false;
         }
         if (c) {
             d.textColor = Color4B(*c);
         }
         return true;
     }},
};

const NodeRule kButtonFields[] = {
    {"normal", member<&Desc::picture>},
    {"pressed", member<&Desc::pressedPicture>},
    {"disabled", member<&Desc::disabledPicture>},
    {"nineSlice", member<&Desc::nineSlice>},
    {"capInsets", member<&Desc::capInsets>},
    {"pressZoom", member<&Desc::pressZoom>},
    {"zoomScale", member<&Desc::zoomScale>},
    {"title",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         // Leaves text unset, which is how makeButton() knows there is no title.
         if (!f.exists()) {
             return true;
         }
         if (!f->isObject()) {
             return r.fail(f, "expected {\"text\", \"font\", \"fontSize\", \"color\"}");
         }
         // Must come before readFields(), because the "text" rule in kTitleFields dereferences
         // this optional. It also means that an empty title object gives an empty title, not a
         // missing one.
         d.text.emplace();
         return readFields(r, f, kTitleFields, d);
     }},
};

using Outline = std::pair<Color4B, float>;
// Both parts are marked as required, so an outline never has a colour without a width. These rules
// fill an Outline, not a node description, hence the separate rule type.
const DataFieldRule<Outline, LayoutDataReader> kOutlineFields[] = {
    {"color",
     [](LayoutDataReader& r, const DataField& f, Outline& o) { return r.read(f, o.first); }, true},
    {"width",
     [](LayoutDataReader& r, const DataField& f, Outline& o) { return r.read(f, o.second); }, true},
};

const NodeRule kTextFields[] = {
    {"text", member<&Desc::text>},
    {"font", member<&Desc::font>},
    {"fontSize", readFontSize},
    {"textColor", member<&Desc::textColor>},
    {"area", member<&Desc::area>},
    {"hAlign",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         // Writes one of the listed values; without the field the description keeps Left.
         return r.readChoice(f,
                             {{"left", TextHAlignment::Left},
                              {"center", TextHAlignment::Center},
                              {"right", TextHAlignment::Right}},
                             d.hAlignment);
     }},
    {"vAlign",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         return r.readChoice(f,
                             {{"top", TextVAlignment::Top},
                              {"center", TextVAlignment::Center},
                              {"bottom", TextVAlignment::Bottom}},
                             d.vAlignment);
     }},
    {"outline",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         if (!f.exists()) {
             return true;
         }
         if (!f->isObject()) {
             return r.fail(f, "expected {\"color\": [r, g, b, a], \"width\": n}");
         }
         // Filled aside and stored at the end, so the description's optional is set just when both
         // parts have been read.
         Outline outline;
         if (!readFields(r, f, kOutlineFields, outline)) {
             return false;
         }
         d.outline = outline;
         return true;
     }},
};

const NodeRule kTextAtlasFields[] = {
    {"text",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         // Gives the optional a value before it is dereferenced; an atlas without "text" ends up
         // with an empty string.
         d.text.emplace();
         return r.read(f, *d.text);
     }},
    {"charMap", member<&Desc::charMap>, true},
    {"itemWidth",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         // The lower bound of 1 rules out character cells with no width; the height below has the
         // same bound.
         return r.readInteger(f, d.itemWidth, 1);
     },
     true},
    {"itemHeight",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         return r.readInteger(f, d.itemHeight, 1);
     },
     true},
    // One character, or its code.
    {"startChar",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         // Both forms give the same number: "0" and 48 each set startChar to 48.
         if (!f->isString()) {
             return r.readInteger(f, d.startChar, 0, 255);
         }
         // size() counts bytes, so a character that takes several bytes in UTF-8 is refused, and
         // the result fits the 0 to 255 of the numeric form.
         if (f->getString().size() != 1) {
             return r.fail(f, "expected one character");
         }
         // Going through unsigned char keeps a byte above 127 from turning negative where char is
         // signed.
         d.startChar = static_cast<unsigned char>(f->getString()[0]);
         return true;
     },
     true},
};

const NodeRule kLoadingBarFields[] = {
    {"picture", member<&Desc::picture>},
    {"direction",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         return r.readChoice(f,
                             {{"leftToRight", LoadingBar::Direction::LeftToRight},
                              {"rightToLeft", LoadingBar::Direction::RightToLeft}},
                             d.barDirection);
     }},
    {"percent", member<&Desc::percent>},
};

// Shared by the three container types. "background" lands in the same picture member that a Sprite
// uses, and setUpPanel() reads it from there.
const NodeRule kPanelFields[] = {
    {"backgroundColor", member<&Desc::backgroundColor>},
    {"background", member<&Desc::picture>},
    {"nineSlice", member<&Desc::nineSlice>},
    {"capInsets", member<&Desc::capInsets>},
    {"clip", member<&Desc::clip>},
};

// Added after the panel fields, so a ScrollView takes a background and clipping as well.
const NodeRule kScrollViewFields[] = {
    {"direction",
     [](LayoutDataReader& r, const DataField& f, Desc& d) {
         return r.readChoice(f,
                             {{"vertical", ScrollView::Direction::Vertical},
                              {"horizontal", ScrollView::Direction::Horizontal},
                              {"both", ScrollView::Direction::Both}},
                             d.scrollDirection);
     }},
    {"innerSize", member<&Desc::innerSize>},
    {"bounce", member<&Desc::bounce>},
    {"inertia", member<&Desc::inertia>},
    {"scrollBar", member<&Desc::scrollBar>},
};

const NodeRule kPageViewFields[] = {
    {"turnThreshold", member<&Desc::turnThreshold>},
};

// Each type: whether it is a widget and its own groups of fields.
struct NodeTypeFields {
    LayoutNodeType type;
    bool widget;
    // Spans refer to the rule arrays above without copying them; the arrays are file-level, so
    // they outlive the spans.
    std::vector<std::span<const NodeRule>> own;
};

// nodeRules() places each row by its enum value and makes as many tables as there are rows. Each
// LayoutNodeType therefore needs exactly one row, and the enum values must run from 0 without
// gaps: 11 rows give indexes 0 to 10, and PageView is 10. The order of the rows themselves does
// not matter.
const NodeTypeFields kNodeTypes[] = {
    {LayoutNodeType::Node, false, {}},
    {LayoutNodeType::Sprite, false, {kSpriteFields}},
    {LayoutNodeType::NineSlice, false, {kNineSliceFields}},
    {LayoutNodeType::ImageView, true, {kImageViewFields}},
    {LayoutNodeType::Button, true, {kButtonFields}},
    {LayoutNodeType::Text, true, {kTextFields}},
    {LayoutNodeType::TextAtlas, true, {kTextAtlasFields}},
    {LayoutNodeType::LoadingBar, true, {kLoadingBarFields}},
    {LayoutNodeType::Panel, true, {kPanelFields}},
    {LayoutNodeType::ScrollView, true, {kPanelFields, kScrollViewFields}},
    {LayoutNodeType::PageView, true, {kPanelFields, kPageViewFields}},
};

// Every field a node of `type` may have, in reading order: every node's, a widget's, its own,
// then its children.
const std::vector<NodeRule>& nodeRules(LayoutNodeType type)
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid and later nodes cost just an index.
    static const std::vector<std::vector<NodeRule>> tables = [] {
        std::vector<std::vector<NodeRule>> all(std::size(kNodeTypes));
        for (const NodeTypeFields& t : kNodeTypes) {
            std::vector<NodeRule>& rules = all[size_t(t.type)];
            // The order of these inserts is the reading order, and so decides which of several
            // faults is reported. A ScrollView, for example, gets 12 common rules, 4 for widgets,
            // 5 for panels, 5 of its own and 1 for children, 27 in all.
            rules.assign(std::begin(kEveryNodeFields), std::end(kEveryNodeFields));
            if (t.widget) {
                rules.insert(rules.end(), std::begin(kWidgetFields), std::end(kWidgetFields));
            }
            for (std::span<const NodeRule> group : t.own) {
                rules.insert(rules.end(), group.begin(), group.end());
            }
            rules.insert(rules.end(), std::begin(kChildrenField), std::end(kChildrenField));
        }
        return all;
    }();
    return tables[size_t(type)];
}

// Reads one node and, through its rules, everything below it. The type is read ahead of the other
// fields because it chooses which rules apply.
bool LayoutDataReader::node(const DataField& field, Desc& out)
{
    if (!field->isObject()) {
        return fail(field, "expected a node object");
    }
    // The root enters with a depth of 0, so 64 levels are accepted and a node on the 65th is
    // refused.
    if (m_depth >= kMaxNodeDepth) {
        return fail(field, "nodes nested too deep (more than " + std::to_string(kMaxNodeDepth) +
                               " levels)");
    }
    const DataField type = field["type"];
    std::string typeName;
    if (!require(type) || !DataReader::read(type, typeName)) {
        return false;
    }
    const auto parsedType = layoutNodeTypeFromName(typeName);
    if (!parsedType) {
        return fail(type, "unknown node type \"" + typeName + "\"");
    }
    // Stored before the fields are read, since readChildren() looks at it to hold a PageView to
    // Panel pages.
    out.type = *parsedType;
    ++m_depth;
    // The result is kept so that the depth is lowered again on failure as well as on success; an
    // early return here would leave the count too high.
    const bool read = readFields(*this, field, nodeRules(out.type), out);
    --m_depth;
    return read;
}

// --- timelines

bool LayoutDataReader::keyValue(const DataField& value, TimelineProperty property, TimelineKey& out)
{
    // Each property is packed into the key's three floats, except a sprite frame, which goes into
    // the key's picture. The reader of a key must know the track's property to tell what the
    // numbers mean.
    switch (property) {
        case TimelineProperty::Position: {
            Vec2 p;
            if (!read(value, p)) {
                return false;
            }
            // Two-component values leave the third slot at 0.
            out.value = {p.x, p.y, 0.0f};
            return true;
        }
        case TimelineProperty::Scale: {
            Vec2 s;
            if (!readScale(value, s)) {
                return false;
            }
            out.value = {s.x, s.y, 0.0f};
            return true;
        }
        case TimelineProperty::Rotation:
            return read(value, out.value[0]);
        case TimelineProperty::Opacity:
            // Stays on the 0 to 255 scale of the node's own opacity and is not divided down to 1.
            return readNumber(value, out.value[0], 0, 255);
        case TimelineProperty::Visible: {
            bool b = false;
            if (!read(value, b)) {
                return false;
            }
            // A flag is stored as a number like the other properties: 1 for true, 0 for false.
            out.value[0] = b ? 1.0f : 0.0f;
            return true;
        }
        case TimelineProperty::Color: {
            Color3B c;
            if (!read(value, c)) {
                return false;
            }
            // Components go in undivided, so a full channel is 255.
            out.value = {float(c.r), float(c.g), float(c.b)};
            return true;
        }
        // Takes the same picture forms as a node's "picture", a file as well as a frame.
        case TimelineProperty::SpriteFrame:
            return read(value, out.picture);
    }
    return false;
}

// Reads the keys of one track. The caller must have set out.property, which decides how values are
// read, and timeline.duration, which limits the frames.
bool LayoutDataReader::track(const DataField& keys, const TimelineData& timeline,
                             TimelineTrack& out)
{
    if (!keys->isArray() || keys->size() == 0) {
        return fail(keys, "expected a non-empty array of keys");
    }
    for (const DataField& k : keys.items()) {
        if (!k->isObject()) {
            return fail(k, "expected {\"frame\": n, \"value\": ...}");
        }
        TimelineKey key;
        // The order matters: unknown names are refused first, then both required fields are known
        // to exist before the frame is read. With a duration of 60 a key may sit on frames 0 to
        // 59.
        if (!checkFields(k, {"frame", "value", "ease"}) || !require(k["frame"]) ||
            !require(k["value"]) || !readInteger(k["frame"], key.frame, 0, timeline.duration - 1)) {
            return false;
        }
        // An equal frame is refused too, so keys at 0, 10, 10 fail on the third. The first key is
        // exempt, as there is no back() to compare with, and it need not be on frame 0.
        if (!out.keys.empty() && key.frame <= out.keys.back().frame) {
            return fail(k["frame"], "keys must come in increasing frame order");
        }
        // Without "ease" the key keeps the default that TimelineKey gives it.
        if (!keyValue(k["value"], out.property, key) ||
            !readChoice(k["ease"],
                        {{"constant", KeyEase::Constant},
                         {"linear", KeyEase::Linear},
                         {"easeIn", KeyEase::EaseIn},
                         {"easeOut", KeyEase::EaseOut},
                         {"easeInOut", KeyEase::EaseInOut},
                         {"sineIn", KeyEase::SineIn},
                         {"sineOut", KeyEase::SineOut},
                         {"sineInOut", KeyEase::SineInOut}},
                        key.ease)) {
            return false;
        }
        out.keys.push_back(std::move(key));
    }
    return true;
}

bool LayoutDataReader::timeline(const DataField& field, TimelineData& out)
{
    if (!field->isObject()) {
        return fail(field, "expected a timeline object");
    }
    // The duration has to be read before ranges and tracks, which are checked against it. Its
    // minimum of 1 keeps the upper limit, duration - 1, from falling below 0. The frame rate may
    // be left out; the duration may not.
    if (!checkFields(field, {"fps", "duration", "ranges", "tracks"}) ||
        !readInteger(field["fps"], out.fps, 1, 1000) || !require(field["duration"]) ||
        !readInteger(field["duration"], out.duration, 1)) {
        return false;
    }
    if (const DataField ranges = field["ranges"]; ranges.exists()) {
        if (!ranges->isObject()) {
            return fail(ranges, "expected {\"name\": [start, end], ...}");
        }
        for (const DataMember& r : ranges.members()) {
            if (!r.field->isArray() || r.field->size() != 2) {
                return fail(r.field, "expected [start frame, end frame]");
            }
            TimelineRange range{std::string(r.name), 0, 0};
            // Both ends must be frames of the timeline: with a duration of 60, [0, 59] is the
            // widest range and [0, 60] is refused.
            if (!readInteger(r.field[size_t(0)], range.start, 0, out.duration - 1) ||
                !readInteger(r.field[size_t(1)], range.end, 0, out.duration - 1)) {
                return false;
            }
            // Equal ends pass and give a range of a single frame.
            if (range.end < range.start) {
                return fail(r.field, "the end frame comes before the start frame");
            }
            out.ranges.push_back(range);
        }
    }
    if (const DataField tracks = field["tracks"]; tracks.exists()) {
        if (!tracks->isObject()) {
            return fail(tracks, "expected {\"node name\": {\"property\": [keys]}}");
        }
        for (const DataMember& node : tracks.members()) {
            if (!node.field->isObject()) {
                return fail(node.field, "expected {\"property\": [keys], ...}");
            }
            // The file groups properties under a node name, while the result is a flat list with
            // one track per pair. Two nodes with two properties each give four tracks, and each
            // track repeats its target's name.
            for (const DataMember& property : node.field.members()) {
                TimelineTrack track;
                track.target = std::string(node.name);
                std::string unknown;
                std::optional<TimelineProperty> known;
                // The names a file may use for properties. "frame" here means a sprite frame, not
                // the "frame" number inside a key.
                static const std::pair<std::string_view, TimelineProperty> kProperties[] = {
                    {"position", TimelineProperty::Position},
                    {"scale", TimelineProperty::Scale},
                    {"rotation", TimelineProperty::Rotation},
                    {"opacity", TimelineProperty::Opacity},
                    {"visible", TimelineProperty::Visible},
                    {"color", TimelineProperty::Color},
                    {"frame", TimelineProperty::SpriteFrame},
                };
                for (const auto& [name, p] : kProperties) {
                    if (name == property.name) {
                        known = p;
                    }
                }
                if (!known) {
                    return fail(property.field,
                                "unknown property (position, scale, rotation, opacity, visible, "
                                "color, frame)");
                }
                // Set before the keys are read, because track() passes it on to keyValue().
                track.property = *known;
                // The local variable hides the method of the same name, so this-> is needed to
                // call it.
                if (!this->track(property.field, out, track)) {
                    return false;
                }
                out.tracks.push_back(std::move(track));
            }
        }
    }
    return true;
}

}  // namespace

// Gives the whole document or nullopt. `error` may be null; `source` is handed to the reader that
// produces the messages.
std::optional<LayoutDocument> LayoutParser::parse(std::string_view json, std::string* error,
                                                  const std::string& source)
{
    LayoutDataReader reader(source);
    LayoutDocument result;
    // Run on the spot, so that each early return inside lands at the one place below where the
    // error is passed out.
    const bool read = [&] {
        JsonParseOptions options;
        // Lets layout files carry comments, which plain JSON does not allow.
        options.comments = true;
        if (!reader.parse(json, options)) {
            return false;
        }
        const DataField document = reader.root();
        if (!document->isObject()) {
            return reader.fail(document, "expected an object with \"root\"");
        }
        if (!reader.checkFields(document, {"version", "root", "timelines"})) {
            return false;
        }
        // The starting value stands when the file has no "version", so such a file counts as
        // version 1.
        int version = 1;
        if (!reader.readInteger(document["version"], version)) {
            return false;
        }
        if (version != 1) {
            return reader.fail(document["version"], "only version 1 is known");
        }
        if (!reader.require(document["root"]) || !reader.node(document["root"], result.root)) {
            return false;
        }
        // Optional: a layout without timelines is complete once its root has been read.
        const DataField timelines = document["timelines"];
        if (!timelines.exists()) {
            return true;
        }
        if (!timelines->isObject()) {
            return reader.fail(timelines, "expected {\"name\": timeline, ...}");
        }
        // Appended in member order, which matters to findTimeline(): with an empty name and no
        // "default" it gives the first one.
        for (const DataMember& t : timelines.members()) {
            // Filled through a pointer to mutable data, then stored as a pointer to const, so
            // those who share it later cannot change it through the document.
            auto data = std::make_shared<TimelineData>();
            data->name = std::string(t.name);
            if (!reader.timeline(t.field, *data)) {
                return false;
            }
            result.timelines.push_back(std::move(data));
        }
        return true;
    }();
    // Also written on success, with an empty string, so a message left from an earlier call does
    // not linger.
    if (error) {
        *error = read ? std::string() : reader.error();
    }
    // After a fault the result may be half filled, so it is dropped instead of returned.
    if (!read) {
        return std::nullopt;
    }
    return result;
}

}  // namespace engine
