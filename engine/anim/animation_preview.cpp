/*
 * Builds a scene that shows one animation both in motion and as a strip of held poses. createScene
 * finds the data set, has chooseAnimation settle the name, and then calls makeFigure for the large
 * figure and for each pose, so they share data and texture swaps and differ in scale, place and
 * time. When the data set, the animation or a figure is missing, it returns null and passes the
 * reason through refuse.
 */
#include "engine/anim/animation_preview.hpp"

#include <cstdio>

#include "engine/anim/animation_data_cache.hpp"
#include "engine/anim/animation_player.hpp"
#include "engine/render/label.hpp"
#include "engine/scene/layer_color.hpp"

namespace engine {

namespace {

constexpr float kWidth = 1136.0f;  // points: the design screen
constexpr float kHeight = 640.0f;
constexpr Color4B kBackground{250, 246, 238, 255};
constexpr Color4B kFloor{232, 222, 236, 255};
constexpr Color4B kInk{58, 35, 64, 255};    // the outline colour of the art
constexpr Size kFigureBox{110.0f, 180.0f};  // a character's content box
constexpr const char* kDefaultAnimation = "run/anime_1";

RefPtr<AnimationPlayer> makeFigure(const RefPtr<AnimationData>& data,
                                   const AnimationPreviewOptions& options,
                                   const std::string& animation, float scale, Vec2 feet)
{
    RefPtr<AnimationPlayer> player = AnimationPlayer::create();
    if (!player) {
        return nullptr;
    }
    // Comes before the texture swaps and play, because setData drops both.
    player->setData(data);
    for (const auto& [name, texture] : options.textures) {
        static_cast<void>(player->setPartTexture(name, texture));  // unknown names: no swap
    }
    player->setContentSize(kFigureBox);
    player->setScale(scale);
    // Half the scaled box is taken off to centre it on feet.x: at scale 2.2 and x 220 the position
    // is 220 - 121 = 99.
    player->setPosition(feet.x - kFigureBox.width * 0.5f * scale, feet.y);
    // Loops forever by default. The result is not checked, as createScene has already found the
    // name in the data.
    player->play(animation);
    return player;
}

void addText(Node& parent, const std::string& text, float size, Vec2 position)
{
    // Without a label the text is left out and the preview is still made.
    RefPtr<Label> label = Label::createWithTTF(text, Label::getDefaultFontFile(), size);
    if (label) {
        label->setTextColor(kInk);
        label->setAnchorPoint({0.0f, 0.0f});
        label->setPosition(position);
        parent.addChild(label);
    }
}

std::string formatFrame(double frame)
{
    char text[32];
    // Whole frames print without decimals and others with one: 15 gives "15" and 7.5 gives "7.5".
    std::snprintf(text, sizeof text, frame == double(int(frame)) ? "%.0f" : "%.1f", frame);
    return text;
}

}  // namespace

std::string AnimationPreview::chooseAnimation(const AnimationData& data,
                                              const std::string& requested)
{
    // A name that was asked for is never replaced by the default, so a mistyped one is reported
    // instead of showing another animation.
    if (!requested.empty()) {
        return data.findAnimation(requested) ? requested : std::string();
    }
    if (data.findAnimation(kDefaultAnimation)) {
        return kDefaultAnimation;
    }
    return data.getAnimations().empty() ? std::string() : data.getAnimations().front().name;
}

RefPtr<Scene> AnimationPreview::createScene(const AnimationPreviewOptions& options,
                                            std::string* error)
{
    auto refuse = [&](const std::string& why) {
        // The caller may pass null when it does not want the reason.
        if (error) {
            *error = why;
        }
        return RefPtr<Scene>();
    };
    RefPtr<AnimationData> data(AnimationDataCache::getInstance()->getData(options.dataName));
    if (!data) {
        return refuse("no animation data set named " + options.dataName);
    }
    const std::string animation = chooseAnimation(*data, options.animation);
    if (animation.empty()) {
        std::string names;
        // The names are listed in the message so the caller can see what could have been asked
        // for.
        for (const RigAnimation& a : data->getAnimations()) {
            names += (names.empty() ? "" : ", ") + a.name;
        }
        return refuse(options.dataName + " has no animation " +
                      (options.animation.empty() ? "at all" : options.animation) +
                      (names.empty() ? "" : " (it has " + names + ")"));
    }
    // The name came from this data set, so the lookup is dereferenced directly; the reference is
    // good while data is held.
    const RigAnimation& played = *data->findAnimation(animation);

    RefPtr<Scene> scene = Scene::create();
    RefPtr<LayerColor> background = LayerColor::create(kBackground, kWidth, kHeight);
    RefPtr<LayerColor> floor = LayerColor::create(kFloor, kWidth, 96.0f);
    if (!scene || !background || !floor) {
        return refuse("the preview scene could not be made");
    }
    // Background, floor and figures are added from back to front. The floor is 96 points high, the
    // same height as the feet of the large figure and the lower row.
    scene->addChild(background);
    scene->addChild(floor);

    char rate[64];
    std::snprintf(rate, sizeof rate, "%d frames at %g fps", played.frames, played.fps);
    addText(*scene, options.dataName + "  " + animation + "  " + rate + "  " + options.caption,
            22.0f, {24.0f, 598.0f});

    RefPtr<AnimationPlayer> figure = makeFigure(data, options, animation, kFigureScale, {220, 96});
    if (!figure) {
        return refuse("the preview figure could not be made");
    }
    scene->addChild(figure);

    // The strip: two rows of four poses, each held at its frame.
    for (int i = 0; i < kStripPoses; ++i) {
        // Column is i % 4 and the first four poses form the upper row: i = 5 stands at x 690, y
        // 96.
        const Vec2 feet{520.0f + float(i % 4) * 170.0f, i < 4 ? 336.0f : 96.0f};
        RefPtr<AnimationPlayer> pose = makeFigure(data, options, animation, 1.0f, feet);
        if (!pose) {
            return refuse("the preview figure could not be made");
        }
        // Dividing by the number of poses leaves out the end frame, where a loop starts again: 40
        // frames give 0, 5, 10 and so on up to 35.
        const double frame = double(played.frames) * i / kStripPoses;
        // Has to run before the pause, since a paused player ignores update. Pose 0 passes a step
        // of zero, which is ignored too and leaves it at frame 0.
        pose->update(static_cast<float>(frame / played.fps));
        // Without this the pose would start moving once the scene runs, as each player schedules
        // its own updates.
        pose->pauseAnimation();
        scene->addChild(pose);
        addText(*scene, "frame " + formatFrame(frame), 16.0f, {feet.x - 30.0f, feet.y - 30.0f});
    }
    return scene;
}

}  // namespace engine
