#include "game/data/app_common.hpp"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/action/appearance_actions.hpp"
#include "engine/action/composite_actions.hpp"
#include "engine/action/transform_actions.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/scene/node.hpp"

namespace {

// The units of digitOmission, for 10^4, 10^8, ..., 10^48.
constexpr int kUnitCount = 12;
constexpr const char* kUnitTexts[kUnitCount] = {
    "万", "億", "兆", "京", "垓", "予", "穣", "溝", "澗", "正", "載", "極",
};
// In a number-picture font the glyphs after '9' (code 57) stand for the units in order.
constexpr char kFirstAtlasUnit = ':';

// Seconds of one pulse of the light, and the scale it grows to.
constexpr float kLightPulseSeconds = 1.5f;
constexpr float kLightPulseScale = 1.5f;

// The leading decimal integer of a piece (spaces, then a sign, then digits), kept modulo 2^32:
// only its low 8 bits matter, and those survive the wrap-around.
uint8_t lowByteOfLeadingInteger(const std::string& piece)
{
    size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
        negative = piece[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i) {
        value = value * 10u + static_cast<uint32_t>(piece[i] - '0');
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<uint8_t>(value & 0xffu);
}

std::string format(const char* pattern, long double value)
{
    char text[512];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

std::vector<std::string> AppCommon::splitString(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

engine::Color4B AppCommon::getColor4B(const std::string& text)
{
    const auto pieces = splitString(text, ',');
    if (pieces.empty()) {
        return {0, 0, 0, 255};
    }
    auto channel = [&](size_t i) -> uint8_t {
        return i < pieces.size() ? lowByteOfLeadingInteger(pieces[i]) : 0;
    };
    return {channel(0), channel(1), channel(2), 255};
}

std::string AppCommon::digitOmission(double number, bool cutZeros, bool forAtlas)
{
    if (!std::isfinite(number)) {
        return "0";
    }
    if (number < kOmissionThreshold) {
        return format("%.0Lf", static_cast<long double>(number));
    }
    // The powers are the doubles nearest to 10^4u, so a number written as 1e44 is 1.00 of its
    // unit rather than 10000 of the one below.
    int unit = kUnitCount - 1;
    double scale = std::pow(10.0, 4 * (unit + 1));
    while (unit > 0 && number < scale) {
        --unit;
        scale = std::pow(10.0, 4 * (unit + 1));
    }
    const long double q = static_cast<long double>(number) / static_cast<long double>(scale);
    std::string text;
    if (q >= 1000.0L) {
        text = format("%.0Lf", q);
    } else {
        text = format(q >= 100.0L ? "%.1Lf" : "%.2Lf", q);
        if (cutZeros) {
            zeroCut(text);
        }
    }
    if (forAtlas) {
        text += static_cast<char>(kFirstAtlasUnit + unit);
    } else {
        text += kUnitTexts[unit];
    }
    return text;
}

void AppCommon::zeroCut(std::string& text)
{
    if (text.find('.') == std::string::npos) {
        return;
    }
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
}

void AppCommon::runLightEffect(engine::Node* node, const std::string& frameName)
{
    if (!node || node->getChildByTag(kLightEffectTag)) {
        return;
    }
    engine::RefPtr<engine::Sprite> light;
    if (engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        light = engine::Sprite::createWithSpriteFrameName(frameName);
    } else {
        light = engine::Sprite::create(frameName);
    }
    if (!light) {
        return;
    }
    const engine::Size size = node->getContentSize();
    light->setPosition(size.width * 0.5f, size.height * 0.5f);
    light->setColor(engine::Color3B::white());
    light->setBlendMode(engine::BlendMode::Additive);
    node->addChild(light, 0, kLightEffectTag);

    // Grows and fades out over one pulse, then snaps back to its size and full opacity.
    auto grow =
        engine::Sequence::create(engine::ScaleTo::create(kLightPulseSeconds, kLightPulseScale),
                                 engine::ScaleTo::create(0.0f, 1.0f));
    auto fade = engine::Sequence::create(engine::FadeOut::create(kLightPulseSeconds),
                                         engine::FadeIn::create(0.0f));
    auto pulse = engine::RepeatForever::create(engine::Spawn::create(grow, fade));
    pulse->setTag(kLightEffectTag);
    light->runAction(pulse);
}

void AppCommon::stopLightEffect(engine::Node* node)
{
    if (node && node->getChildByTag(kLightEffectTag)) {
        node->removeChildByTag(kLightEffectTag, true);
    }
}
