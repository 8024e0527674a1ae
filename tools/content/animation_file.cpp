#include "tools/content/animation_file.hpp"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace content {

namespace {

using art::PartTransform;

// The figure's feet stand at this point of the player's 110 x 180 content box.
constexpr double feetX = 55.0;

// Fixed decimals, trailing zeros dropped, never "-0".
std::string number(double value, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') {
            s.pop_back();
        }
        if (s.back() == '.') {
            s.pop_back();
        }
    }
    if (s == "-0") {
        s = "0";
    }
    return s;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// A part's values as the file holds them: y up, degrees clockwise.
struct PartValues {
    std::string position;
    std::string rotation;
    std::string scale;
    bool visible = true;
};

PartValues valuesOf(const art::PuppetPart& part, const PartTransform& t, bool root)
{
    const double x = part.rest.x + t.offset.x + (root ? feetX : 0.0);
    const double y = -(part.rest.y + t.offset.y);
    PartValues v;
    v.position = "[" + number(x, 2) + ", " + number(y, 2) + "]";
    v.rotation = number(t.rotation * 180.0 / std::numbers::pi, 2);
    v.scale = "[" + number(t.scaleX, 3) + ", " + number(t.scaleY, 3) + "]";
    v.visible = t.visible;
    return v;
}

std::vector<std::vector<PartValues>> valuesOfKeys(const MotionClip& clip)
{
    const art::PuppetFigure& figure = art::PuppetLayout::standard().figure();
    const auto& parts = art::puppetParts();
    std::vector<std::vector<PartValues>> keys;
    for (const MotionKey& key : clip.keys) {
        const std::vector<PartTransform> pose = art::posePuppet(figure, key.stance);
        std::vector<PartValues> values;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            values.push_back(valuesOf(parts[i], pose[i], parts[i].parent < 0));
        }
        keys.push_back(std::move(values));
    }
    return keys;
}

void writeParts(std::string& out, const AnimationDataSet& set, const std::vector<PartValues>& setup)
{
    const art::PuppetLayout& layout = art::PuppetLayout::standard();
    const auto& parts = art::puppetParts();
    const auto& order = art::puppetDrawOrder();
    out += "  \"parts\": [\n";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const art::PuppetPart& part = parts[i];
        out += "    { \"name\": " + quoted(part.name);
        if (part.parent >= 0) {
            out += ", \"parent\": " + quoted(parts[std::size_t(part.parent)].name);
        }
        if (part.cell) {
            const art::PuppetCellInfo& cell = layout.cell(*part.cell);
            int z = 0;
            for (std::size_t k = 0; k < order.size(); ++k) {
                if (order[k] == int(i)) {
                    z = int(k) + 1;
                }
            }
            out += ", \"texture\": " + quoted(set.textureSlot) + ",\n      \"rect\": [" +
                   std::to_string(cell.box.x) + ", " + std::to_string(cell.box.y) + ", " +
                   std::to_string(cell.box.w) + ", " + std::to_string(cell.box.h) + "]";
            // Pivots count from the cell's bottom-left, as fractions.
            out += ", \"pivot\": [" + number(cell.pivot.x / cell.box.w, 5) + ", " +
                   number((cell.box.h - cell.pivot.y) / cell.box.h, 5) + "]";
            out += ", \"z\": " + std::to_string(z);
        }
        const PartValues& v = setup[i];
        out += ",\n      \"position\": " + v.position;
        if (v.rotation != "0") {
            out += ", \"rotation\": " + v.rotation;
        }
        if (v.scale != "[1, 1]") {
            out += ", \"scale\": " + v.scale;
        }
        if (!v.visible) {
            out += ", \"visible\": false";
        }
        out += i + 1 < parts.size() ? " },\n" : " }\n";
    }
    out += "  ],\n";
}

// One animation: each part's keys, with only the values that move somewhere in the clip.
void writeClip(std::string& out, const MotionClip& clip, const std::vector<PartValues>& setup,
               bool last)
{
    const auto& parts = art::puppetParts();
    const auto keys = valuesOfKeys(clip);
    out += "    " + quoted(clip.name) + ": {\n      \"fps\": " + number(clip.fps, 3) +
           ", \"frames\": " + std::to_string(clip.frames) + ",\n      \"parts\": {";
    bool firstPart = true;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool position = false, rotation = false, scale = false, visible = false;
        for (const auto& key : keys) {
            position |= key[i].position != setup[i].position;
            rotation |= key[i].rotation != setup[i].rotation;
            scale |= key[i].scale != setup[i].scale;
            visible |= key[i].visible != setup[i].visible;
        }
        if (!position && !rotation && !scale && !visible) {
            continue;
        }
        out += firstPart ? "\n" : ",\n";
        firstPart = false;
        out += "        " + quoted(parts[i].name) + ": [";
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const PartValues& v = keys[k][i];
            out += k == 0 ? "\n" : ",\n";
            out += "          { \"frame\": " + std::to_string(clip.keys[k].frame);
            if (position) {
                out += ", \"position\": " + v.position;
            }
            if (rotation) {
                out += ", \"rotation\": " + v.rotation;
            }
            if (scale) {
                out += ", \"scale\": " + v.scale;
            }
            if (visible) {
                out += std::string(", \"visible\": ") + (v.visible ? "true" : "false");
            }
            out += " }";
        }
        out += " ]";
    }
    out += firstPart ? "}\n" : "\n      }\n";
    out += last ? "    }\n" : "    },\n";
}

}  // namespace

std::string animationFileText(const AnimationDataSet& set)
{
    const art::PuppetFigure& figure = art::PuppetLayout::standard().figure();
    const auto& parts = art::puppetParts();
    const std::vector<PartTransform> rest = art::posePuppet(figure, setupStance(set.style));
    std::vector<PartValues> setup;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        setup.push_back(valuesOf(parts[i], rest[i], parts[i].parent < 0));
    }

    std::string out = "{\n  \"_about\": \"" + set.name +
                      ": the runners' shared puppet; generated by tools/content, do not edit\",\n";
    out += "  \"version\": 1,\n  \"fps\": 30,\n";
    out += "  \"textures\": { " + quoted(set.textureSlot) + ": " + quoted(set.picture) + " },\n";
    writeParts(out, set, setup);
    out += "  \"animations\": {\n";
    const std::vector<MotionClip> clips = motionClips(set.style);
    for (std::size_t c = 0; c < clips.size(); ++c) {
        writeClip(out, clips[c], setup, c + 1 == clips.size());
    }
    out += "  }\n}\n";
    return out;
}

}  // namespace content
