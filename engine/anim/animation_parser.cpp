/*
 * Turns the JSON text of a rig into an AnimationData, or gives null and a message when something
 * in it is wrong. The sections are read in a fixed order because later ones lean on earlier ones:
 * parts look up texture names, and animations look up part names and start from the file's frame
 * rate. These lists, and the length of the current animation, travel in the reader that is handed
 * to the field rules. Names become indices on the way, and duplicates, ranges and parent cycles
 * are checked before the result is built, since its constructor relies on them.
 */
#include "engine/anim/animation_parser.hpp"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/ref.hpp"
#include "engine/data/data_fields.hpp"
#include "engine/data/data_reader.hpp"

namespace engine {

namespace {

// The reader with what the fields read so far tell the later ones.
class AnimationReader : public DataReader {
public:
    using DataReader::DataReader;

    // A number, or [sx, sy].
    bool readScale(const DataField& field, Vec2& out)
    {
        // One number sets both axes, so 2 becomes {2, 2}.
        if (field.exists() && field->isNumber()) {
            float s = 1.0f;
            if (!read(field, s)) {
                return false;
            }
            out = {s, s};
            return true;
        }
        // Starting from the current value means that an absent field leaves the scale as it was.
        float xy[2] = {out.x, out.y};
        if (field.exists() && !readNumbers(field, xy, 2, "a number or [sx, sy]")) {
            return false;
        }
        out = {xy[0], xy[1]};
        return true;
    }

    bool readFps(const DataField& field, double& out)
    {
        float fps = static_cast<float>(out);
        if (!readNumber(field, fps, 0.0f, AnimationParser::kMaxFps)) {
            return false;
        }
        // Zero is the lower bound of the range above, but getDuration divides by the rate, so it
        // is refused here.
        if (fps <= 0.0f) {
            return fail(field, "expected a frame rate above 0");
        }
        out = fps;
        return true;
    }

    // A texture's index in this list is what AnimationPart::texture stores, so the order must not
    // change once parts are being read.
    std::vector<AnimationTexture> textures;
    // In file order: an index here is also the index of the part and of its track in each
    // animation.
    std::vector<std::string> partNames;
    int frames = 1;  // the length of the animation whose keys are being read
};

using Reader = AnimationReader;

std::string quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

// ---- parts

struct RawPart {
    // Its parent and texture indices stay at kNoParent and kNoTexture until the names below have
    // been looked up.
    AnimationPart part;
    std::optional<std::string> parentName;
    std::optional<std::string> textureName;
    // Copied into the part only together with a texture.
    std::optional<Rect> rect;
};

// Pose values go straight into the part, while parent, texture and rect go to the optionals of
// RawPart, because they can only be settled by readParts with the other parts and the textures at
// hand.
const DataFieldRule<RawPart, Reader> kPartFields[] = {
    {"name",
     [](Reader& r, const DataField& f, RawPart& p) {
         if (!r.read(f, p.part.name)) {
             return false;
         }
         return !p.part.name.empty() || r.fail(f, "a part needs a name");
     },
     true},
    {"parent", readField<&RawPart::parentName, Reader>},
    {"texture", readField<&RawPart::textureName, Reader>},
    {"rect", readField<&RawPart::rect, Reader>},
    {"pivot", [](Reader& r, const DataField& f, RawPart& p) { return r.read(f, p.part.pivot); }},
    {"z", [](Reader& r, const DataField& f, RawPart& p) { return r.read(f, p.part.z); }},
    {"position",
     [](Reader& r, const DataField& f, RawPart& p) { return r.read(f, p.part.setup.position); }},
    {"rotation",
     [](Reader& r, const DataField& f, RawPart& p) { return r.read(f, p.part.setup.rotation); }},
    {"scale",
     [](Reader& r, const DataField& f, RawPart& p) { return r.readScale(f, p.part.setup.scale); }},
    {"opacity", [](Reader& r, const DataField& f,
                   RawPart& p) { return r.readNumber(f, p.part.setup.opacity, 0.0f, 255.0f); }},
    {"visible",
     [](Reader& r, const DataField& f, RawPart& p) { return r.read(f, p.part.setup.visible); }},
};

// Every part's parent chain ends at the root within the depth limit; a chain that comes back
// to a part it passed is a cycle, named in the message.
bool checkParents(Reader& reader, const DataField& partsField, const std::vector<RawPart>& raw)
{
    // The indices passed on the way up from the current part, which come first to last in the
    // order child, parent, grandparent.
    std::vector<int> chain;
    for (size_t i = 0; i < raw.size(); ++i) {
        chain.clear();
        for (int at = static_cast<int>(i); at != AnimationPart::kNoParent;
             at = raw[size_t(at)].part.parent) {
            const auto seen = std::find(chain.begin(), chain.end(), at);
            if (seen != chain.end()) {
                // Names start at the repeated part, not where the walk began. If c hangs under a,
                // and a and b are each other's parent, a walk from c passes c, a, b and meets a
                // again; the message says "a -> b -> a" and leaves c out.
                std::string names;
                for (auto it = seen; it != chain.end(); ++it) {
                    names += raw[size_t(*it)].part.name + " -> ";
                }
                names += raw[size_t(at)].part.name;
                return reader.fail(partsField[i]["parent"], "the parents form a cycle: " + names);
            }
            // Tested after the search above, so that a cycle within the limit is reported as a
            // cycle and not as depth. The part itself counts: a chain of exactly kMaxParentDepth
            // parts passes, one more fails.
            if (chain.size() == AnimationParser::kMaxParentDepth) {
                return reader.fail(
                    partsField[i]["parent"],
                    "parent chain deeper than " + std::to_string(AnimationParser::kMaxParentDepth));
            }
            chain.push_back(at);
        }
    }
    return true;
}

bool readParts(Reader& reader, const DataField& field, std::vector<AnimationPart>& out)
{
    if (!reader.expectArray(field)) {
        return false;
    }
    const std::vector<DataField> items = field.items();
    if (items.empty()) {
        return reader.fail(field, "a rig needs at least one part");
    }
    if (items.size() > AnimationParser::kMaxParts) {
        return reader.fail(field,
                           "more than " + std::to_string(AnimationParser::kMaxParts) + " parts");
    }
    std::vector<RawPart> raw(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        RawPart& part = raw[i];
        if (!readFields(reader, items[i], kPartFields, part)) {
            return false;
        }
        // The search runs before this part's own name is added, so a hit is an earlier part and
        // its position is the index shown in the message.
        const auto earlier =
            std::find(reader.partNames.begin(), reader.partNames.end(), part.part.name);
        if (earlier != reader.partNames.end()) {
            return reader.fail(items[i]["name"],
                               "a part named " + quoted(part.part.name) + " is already parts[" +
                                   std::to_string(earlier - reader.partNames.begin()) + "]");
        }
        reader.partNames.push_back(part.part.name);
        if (part.textureName) {
            const auto slot = std::find_if(
                reader.textures.begin(), reader.textures.end(),
                [&](const AnimationTexture& t) { return t.name == *part.textureName; });
            if (slot == reader.textures.end()) {
                return reader.fail(items[i]["texture"],
                                   "no texture named " + quoted(*part.textureName));
            }
            // A rect is needed only with a texture, hence the check here; it has to succeed before
            // part.rect is dereferenced below.
            if (!reader.require(items[i]["rect"])) {
                return false;
            }
            part.part.texture = static_cast<int>(slot - reader.textures.begin());
            part.part.rect = *part.rect;
        }
    }
    // Parents may be listed after their children, so they are resolved once all are known.
    for (size_t i = 0; i < raw.size(); ++i) {
        if (!raw[i].parentName) {
            continue;
        }
        // A part that names itself is found here too; checkParents then refuses it as a cycle of
        // one, "a -> a".
        const auto parent =
            std::find(reader.partNames.begin(), reader.partNames.end(), *raw[i].parentName);
        if (parent == reader.partNames.end()) {
            return reader.fail(items[i]["parent"], "no part named " + quoted(*raw[i].parentName));
        }
        raw[i].part.parent = static_cast<int>(parent - reader.partNames.begin());
    }
    // Must follow the loop above, since it walks the resolved indices. AnimationData orders
    // parents before children and can place every part only if there is no cycle.
    if (!checkParents(reader, field, raw)) {
        return false;
    }
    // File order is kept, so the parent indices and the positions in partNames stay valid for the
    // output.
    for (RawPart& part : raw) {
        out.push_back(std::move(part.part));
    }
    return true;
}

// ---- textures

bool readTextures(Reader& reader, const DataField& field)
{
    // Any name may be a texture's, but none twice.
    if (!reader.expectObject(field) ||
        !reader.checkFields(field, [](std::string_view) { return true; })) {
        return false;
    }
    for (const DataMember& member : field.members()) {
        // A leading underscore marks a note, so no texture can have such a name. The empty test
        // comes first because front() on an empty name is undefined.
        if (member.name.empty() || member.name.front() == '_') {
            if (member.name.empty()) {
                return reader.fail(member.field, "a texture needs a name");
            }
            continue;  // a note
        }
        AnimationTexture texture;
        texture.name = std::string(member.name);
        if (!reader.read(member.field, texture.file)) {
            return false;
        }
        if (texture.file.empty()) {
            return reader.fail(member.field, "expected a picture file name");
        }
        reader.textures.push_back(std::move(texture));
    }
    return true;
}

// ---- key frames

struct RawKey {
    // The optionals tell a value that the key leaves out from one that it sets to a default; only
    // the latter adds a key to its list.
    int frame = 0;
    std::optional<Vec2> position;
    std::optional<float> rotation;
    std::optional<Vec2> scale;
    std::optional<float> opacity;
    std::optional<bool> visible;
    bool step = false;
};

const DataFieldRule<RawKey, Reader> kKeyFields[] = {
    {"frame",
     [](Reader& r, const DataField& f, RawKey& k) {
         // The length itself is allowed: an animation of 20 frames may have keys from 0 up to 20,
         // the end of a play.
         return r.readInteger(f, k.frame, 0, r.frames);
     },
     true},
    {"position", readField<&RawKey::position, Reader>},
    {"rotation", readField<&RawKey::rotation, Reader>},
    {"scale",
     [](Reader& r, const DataField& f, RawKey& k) {
         // Without this test an absent scale would be stored as {1, 1} and become a key that
         // overrides the setup pose.
         if (!f.exists()) {
             return true;
         }
         Vec2 scale{1.0f, 1.0f};
         if (!r.readScale(f, scale)) {
             return false;
         }
         k.scale = scale;
         return true;
     }},
    {"opacity",
     [](Reader& r, const DataField& f, RawKey& k) {
         // An absent opacity has to leave the optional empty, or the 255 below could become a key
         // that the file does not contain.
         if (!f.exists()) {
             return true;
         }
         float opacity = 255.0f;
         if (!r.readNumber(f, opacity, 0.0f, 255.0f)) {
             return false;
         }
         k.opacity = opacity;
         return true;
     }},
    {"visible", readField<&RawKey::visible, Reader>},
    {"interpolation",
     [](Reader& r, const DataField& f, RawKey& k) {
         // One choice covers all values of the key except visible, which readTrack steps in any
         // case.
         return r.readChoice<bool>(f, {{"linear", false}, {"step", true}}, k.step);
     }},
};

template <typename T>
void addKey(std::vector<AnimationKey<T>>& keys, const std::optional<T>& value, int frame, bool step)
{
    // A value that the key leaves out adds nothing, so the lists of a track can differ in their
    // frames. With positions at 0 and 20 and only a rotation at 10, the position runs straight
    // from 0 to 20.
    if (value) {
        keys.push_back({frame, *value, step});
    }
}

bool readTrack(Reader& reader, const DataField& field, PartTrack& track)
{
    if (!reader.expectArray(field, "expected an array of key frames")) {
        return false;
    }
    // One below the lowest frame, so the test in the loop also lets a first key at 0 pass.
    int previous = -1;
    for (const DataField& item : field.items()) {
        RawKey key;
        if (!readFields(reader, item, kKeyFields, key)) {
            return false;
        }
        // Sampling does a binary search by frame, which needs ascending keys. Equal frames are
        // refused as well: 0, 10, 10 fails at the third key.
        if (key.frame <= previous) {
            return reader.fail(item["frame"], "frame " + std::to_string(key.frame) +
                                                  " is not after the previous key's frame " +
                                                  std::to_string(previous));
        }
        previous = key.frame;
        addKey(track.position, key.position, key.frame, key.step);
        addKey(track.rotation, key.rotation, key.frame, key.step);
        addKey(track.scale, key.scale, key.frame, key.step);
        addKey(track.opacity, key.opacity, key.frame, key.step);
        // Stepped whatever the key says, as there is nothing between true and false.
        addKey(track.visible, key.visible, key.frame, true);
    }
    return true;
}

// ---- animations

const DataFieldRule<RigAnimation, Reader> kAnimationFields[] = {
    {"fps", [](Reader& r, const DataField& f, RigAnimation& a) { return r.readFps(f, a.fps); }},
    {"frames",
     [](Reader& r, const DataField& f, RigAnimation& a) {
         // At least one frame, so that the duration is never zero.
         return r.readInteger(f, a.frames, 1, AnimationParser::kMaxFrames);
     },
     true},
    {"parts",
     [](Reader& r, const DataField& f, RigAnimation& a) {
         if (!f.exists()) {
             return true;
         }
         if (!r.expectObject(f) || !r.checkFields(f, [](std::string_view) { return true; })) {
             return false;
         }
         // The rule for keys checks against r.frames, so the length must have been read before
         // this rule runs and be copied before the first readTrack. With the default of 1, a key
         // at frame 10 would be refused.
         r.frames = a.frames;
         for (const DataMember& member : f.members()) {
             // An empty name is not a note; it goes on to the search and fails there, because no
             // part has an empty name.
             if (!member.name.empty() && member.name.front() == '_') {
                 continue;
             }
             const auto part = std::find(r.partNames.begin(), r.partNames.end(), member.name);
             if (part == r.partNames.end()) {
                 return r.fail(member.field, "no part named " + quoted(member.name));
             }
             // The position in partNames picks the track, which relies on readAnimations having
             // sized tracks beforehand.
             if (!readTrack(r, member.field, a.tracks[size_t(part - r.partNames.begin())])) {
                 return false;
             }
         }
         return true;
     }},
};

bool readAnimations(Reader& reader, const DataField& field, double fileFps,
                    std::vector<RigAnimation>& out)
{
    if (!reader.expectObject(field) ||
        !reader.checkFields(field, [](std::string_view) { return true; })) {
        return false;
    }
    for (const DataMember& member : field.members()) {
        // Notes are skipped before anything is built for them, so their value can have any form.
        if (!member.name.empty() && member.name.front() == '_') {
            continue;
        }
        if (member.name.empty()) {
            return reader.fail(member.field, "an animation needs a name");
        }
        RigAnimation animation;
        animation.name = std::string(member.name);
        // The file's rate is only the starting value; an "fps" of the animation's own replaces it.
        animation.fps = fileFps;
        // Sized before the fields are read, because the rule for parts indexes into it. Parts that
        // the animation does not mention keep an empty track and with it their setup pose.
        animation.tracks.resize(reader.partNames.size());
        if (!readFields(reader, member.field, kAnimationFields, animation)) {
            return false;
        }
        out.push_back(std::move(animation));
    }
    return true;
}

}  // namespace

RefPtr<AnimationData> AnimationParser::parse(std::string_view text, std::string* error,
                                             const std::string& source)
{
    Reader reader(source);
    JsonParseOptions options;
    options.comments = true;
    options.maxDepth = 16;  // the format nests 6 deep; a deeper text is no animation file
    std::vector<AnimationPart> parts;
    std::vector<RigAnimation> animations;
    double fps = 30.0;
    int version = 1;
    // The chain stops at the first failure, so the error belongs to that step and no section is
    // read against incomplete lists. The order of the calls is therefore part of the logic: moving
    // readParts ahead of readTextures would make every texture name unknown.
    const bool ok =
        reader.parseObject(text, options) &&
        reader.checkFields(reader.root(), {"version", "fps", "textures", "parts", "animations"}) &&
        reader.readInteger(reader.root()["version"], version, 1, 1) &&
        reader.readFps(reader.root()["fps"], fps) &&
        readTextures(reader, reader.root()["textures"]) &&
        readParts(reader, reader.root()["parts"], parts) &&
        readAnimations(reader, reader.root()["animations"], fps, animations);
    if (!ok) {
        // The caller may pass null when it does not want the reason.
        if (error) {
            *error = reader.error();
        }
        return nullptr;
    }
    // The textures leave the reader only now, when no lookup needs them any more.
    return RefPtr<AnimationData>::adopt(
        new AnimationData(std::move(reader.textures), std::move(parts), std::move(animations)));
}

}  // namespace engine
