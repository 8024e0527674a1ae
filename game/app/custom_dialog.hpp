#pragma once

#include <functional>
#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/render/label.hpp"
#include "engine/render/nine_slice_sprite.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"

// The general message box: a stretchable panel around a wrapped message, an optional picture
// above it, and one button (OK) or two (OK and Cancel). While it is up it swallows every touch,
// so nothing below it can be touched. Releasing a button reports that button once through the
// callback and removes the dialog with clean-up.
//
//   CustomDialog::Builder builder;
//   builder.type = CustomDialog::kTypeOkCancel;
//   builder.callback = [](CustomDialog::Result r) { ... };
//   if (auto dialog = builder.create()) dialog->show(layer, "ゲームを終了しますか？");
//
// The dialog lays its children out in its own space at the window's centre, so its parent is
// expected to sit at the origin unscaled (a screen layer). Callers that need to replace a dialog
// remove the earlier "tag_custom_dialog" themselves. Main thread only.
class CustomDialog : public engine::Node {
public:
    enum class Result { OK = 0, Cancel = 1 };
    using Callback = std::function<void(Result)>;

    // Builder::type values; any other type shows no button (and cannot be closed).
    static constexpr int kTypeOk = 0;
    static constexpr int kTypeOkCancel = 1;

    static constexpr const char* kChildName = "tag_custom_dialog";
    static constexpr int kZOrder = 200;

    static constexpr const char* kBackgroundPicture = "dialog.png";
    static constexpr const char* kPositivePicture = "btn_positive.png";
    static constexpr const char* kNegativePicture = "btn_negative.png";
    static constexpr const char* kFontFile = "rounded-mplus-2c-bold.ttf";
    static constexpr float kMessageFontSize = 28.0f;
    static constexpr float kButtonFontSize = 32.0f;
    static constexpr engine::Color4B kMessageColor{60, 140, 239, 255};

    // Geometry in design points.
    static constexpr float kMessageWidth = 510.0f;  // wrap width of the message
    static constexpr float kMinimumWidth = 610.0f;  // the panel is never narrower
    // The panel is the message's height plus these two, plus the picture's height.
    static constexpr float kBodyPadding = 184.0f;
    static constexpr float kButtonPadding = 100.0f;
    static constexpr float kButtonLift = 50.0f;  // button bottoms above the panel's bottom
    static constexpr float kButtonGap = 15.0f;   // half the gap between two buttons
    static constexpr float kMessageAboveImage = 35.0f + 46.0f;  // message centre over the picture

    // Children's z-orders inside the dialog.
    static constexpr int kBackgroundZ = 0;
    static constexpr int kMessageZ = 2;
    static constexpr int kImageZ = 3;
    static constexpr int kButtonZ = 4;

    // Filled by the caller; create() makes a dialog with a copy of these fields.
    struct Builder {
        int type = kTypeOk;
        Callback callback;
        std::string imageFileName;  // a picture above the message; none when empty
        std::string okText = "OK";
        std::string cancelText = "CANCEL";

        // A new dialog, or null when it cannot be initialised.
        [[nodiscard]] engine::RefPtr<CustomDialog> create() const;
    };

    [[nodiscard]] bool initWithBuilder(const Builder& builder);

    // Lays the dialog out around `message` and adds it to `parent` with z-order 200 under
    // "tag_custom_dialog". Call once.
    void show(engine::Node* parent, const std::string& message);

    // The buttons of the two types, placed against the panel's current size (show calls them).
    void createButtonOK();
    void createButtonOKCancel();

    int getType() const { return m_type; }
    const std::string& getOkText() const { return m_okText; }
    const std::string& getCancelText() const { return m_cancelText; }
    engine::NineSliceSprite* getBackground() const { return m_background.get(); }
    engine::Label* getMessageLabel() const { return m_message.get(); }
    engine::Sprite* getImage() const { return m_image.get(); }
    engine::Button* getOkButton() const { return m_okButton.get(); }
    engine::Button* getCancelButton() const { return m_cancelButton.get(); }

    CustomDialog() = default;

private:
    engine::RefPtr<engine::Button> makeButton(const std::string& picture, const std::string& title,
                                              Result result);
    void finish(Result result);
    float backgroundBottom() const;

    int m_type = kTypeOk;
    Callback m_callback;
    std::string m_imageFileName;
    std::string m_okText;
    std::string m_cancelText;

    engine::RefPtr<engine::NineSliceSprite> m_background;
    engine::RefPtr<engine::Label> m_message;
    engine::RefPtr<engine::Sprite> m_image;
    engine::RefPtr<engine::Button> m_okButton;
    engine::RefPtr<engine::Button> m_cancelButton;
    bool m_finished = false;  // a button was released; later releases do nothing
};
