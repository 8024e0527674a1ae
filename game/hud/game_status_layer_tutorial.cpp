// The first stage's tutorial pages: two pictures that a button press dismisses, and three
// message boxes with a picture and an OK button. The run layer has paused the run before it
// asks for a page; dismissing one resumes it.
#include <string>

#include "engine/app/trace.hpp"
#include "engine/core/director.hpp"
#include "engine/event/event_custom.hpp"
#include "engine/event/event_dispatcher.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "game/app/custom_dialog.hpp"
#include "game/hud/game_status_layer.hpp"
#include "game/hud/hud_picture.hpp"

namespace {

struct TutorialDialogPage {
    const char* picture;
    const char* message;
};

// Pages 2 to 4.
constexpr TutorialDialogPage kDialogPages[] = {
    {"tutorial_stamina_end.png", "キャラクターがバテてない？\n指を離すと回復するよ"},
    {"tutorial_mini_girl.png", "チビ子に触れると\n君がどんどん速くなる!"},
    {"tutorial_target_girl.png", "TARGETの女の子に\n触れればクリア!!"},
};

constexpr const char* kFirstPicture = "tutorial_1.png";   // beside JUMP, on the left half
constexpr const char* kSecondPicture = "tutorial_2.png";  // beside DASH, on the right half
constexpr const char* kDialogOkText = "わかった";
// The size a missing page picture stands in with, points.
constexpr engine::Size kPictureFallbackSize{500.0f, 420.0f};

}  // namespace

void GameStatusLayer::onTutorialShow(engine::EventCustom* event)
{
    if (!event || event->getDataKind() != engine::EventCustom::DataKind::Integer) {
        return;
    }
    showTutorialPage(event->getIntData());
}

void GameStatusLayer::showTutorialPage(int page)
{
    if (page < 0 || page > 4) {
        return;
    }
    m_tutorialStep = page;
    engine::Trace::line("hud: tutorial page " + std::to_string(page));
    const engine::Size window = windowSize();
    const engine::Size half{window.width / 2, window.height};
    if (page == 0 || page == 1) {
        // The dim half is the one away from the button the page asks for; the picture lies on
        // it, against the middle of the window.
        const float dimX = page == 0 ? 0.0f : window.width / 2;
        addTutorialOverlay(half, {0.0f, 0.5f}, screenPoint(dimX, window.height / 2), kDimOpacity);
        engine::RefPtr<engine::Sprite> picture =
            createHudSprite(page == 0 ? kFirstPicture : kSecondPicture, kPictureFallbackSize);
        picture->setAnchorPoint({page == 0 ? 1.0f : 0.0f, 0.5f});
        picture->setPosition(screenPoint(window.width / 2, window.height / 2));
        removeChildByName(kTutorialName);
        addChild(picture, kTutorialZ, kTutorialName);
        return;
    }
    addTutorialOverlay(window, {0.5f, 0.5f}, screenPoint(window.width / 2, window.height / 2),
                       kDimOpacity);
    const TutorialDialogPage& dialogPage = kDialogPages[page - 2];
    showTutorialDialog(dialogPage.picture, dialogPage.message);
}

void GameStatusLayer::addTutorialOverlay(engine::Size size, engine::Vec2 anchor,
                                         engine::Vec2 position, uint8_t opacity)
{
    removeChildByName(kTutorialBgName);
    engine::RefPtr<engine::NineSliceSprite> overlay = engine::NineSliceSprite::create(kDimPicture);
    if (!overlay) {
        return;
    }
    overlay->setContentSize(size);
    overlay->setAnchorPoint(anchor);
    overlay->setPosition(position);
    overlay->setOpacity(opacity);
    addChild(overlay, kTutorialZ, kTutorialBgName);
}

void GameStatusLayer::showTutorialDialog(const char* picture, const char* message)
{
    CustomDialog::Builder builder;
    builder.type = CustomDialog::kTypeOk;
    builder.imageFileName = picture;
    builder.okText = kDialogOkText;
    builder.callback = [this](CustomDialog::Result result) {
        if (result != CustomDialog::Result::OK) {
            return;
        }
        removeChildByName(kTutorialBgName);
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
            kGameResumeEvent);
    };
    if (engine::RefPtr<CustomDialog> dialog = builder.create()) {
        dialog->show(this, message);
    }
}
