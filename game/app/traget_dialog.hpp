#pragma once

#include <functional>
#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/math/geometry.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"

namespace engine {
class Text;
}  // namespace engine

class PlayerBase;

// The card that presents a sub-stage's target girl: the layout "TargetDialog.csb" with her
// level, name, post, profile and icon from the girls table, and her runner figure standing in
// its portrait window. At the start of a run (`runStart`) it pops up full size in the middle;
// in the girls collection a little smaller and higher, over the list. While it is up it
// swallows every touch. Its OK button can be pressed from 0.5 s after it shows; releasing it
// reports OK once through the callback and removes the dialog with clean-up.
//
// The girl's icon is "ic_target_%04d.png" of her character id, a sprite frame of a loaded sheet
// or a picture file; without one the layout's stand-in stays.
//
// Main thread only.
class TragetDialog : public engine::Node {
public:
    enum class Result { OK = 0 };
    using Callback = std::function<void(Result)>;

    static constexpr const char* kChildName = "tag_target_dialog";
    static constexpr int kZOrder = 200;
    static constexpr int kLayoutZ = 1;
    static constexpr int kFigureZ = 3;
    static constexpr const char* kLayoutFile = "TargetDialog.csb";
    // Children of the layout.
    static constexpr const char* kOkButton = "btn_ok";
    static constexpr const char* kLevelText = "text_level";
    static constexpr const char* kNameText = "text_name";
    static constexpr const char* kPostText = "text_post";
    static constexpr const char* kProfileText = "text_profile";
    static constexpr const char* kIconImage = "img_target_icon";
    static constexpr const char* kIconPattern = "ic_target_%04d.png";
    // The icon's box in the medallion, points; the name and post are scaled down to fit their
    // strips when longer.
    static constexpr float kIconSize = 76.0f;
    static constexpr float kNameWidth = 256.0f;
    static constexpr float kPostWidth = 236.0f;

    // The figure: a display runner (mode 1, no gauge) standing.
    static constexpr int kFigureMode = 1;

    static constexpr float kPopScale = 0.2f;        // layout and figure when it appears
    static constexpr float kPopSeconds = 0.2f;      // time to grow to their sizes
    static constexpr float kOkDelaySeconds = 0.5f;  // the OK button waits this long

    // Where the layout and the figure go, from the window's middle, and their sizes.
    struct Placement {
        engine::Vec2 layoutOffset;
        float layoutScale;
        engine::Vec2 figureOffset;
        float figureScale;
    };
    static constexpr Placement kRunStartPlacement{{0, 0}, 1.0f, {-183, -183}, 1.6f};
    static constexpr Placement kCollectionPlacement{{0, 30}, 0.85f, {-1100.0f / 7.0f, -91}, 1.2f};

    struct Builder {
        Callback callback;
        int stageId = 0;
        int subId = 0;
        bool runStart = false;  // true at the start of a run, false in the girls collection

        // A new dialog, or null when it cannot be initialised.
        [[nodiscard]] engine::RefPtr<TragetDialog> create() const;
    };

    [[nodiscard]] bool initWithBuilder(const Builder& builder);

    // Fills and shows the card and adds the dialog to `parent` with z-order 200 under
    // "tag_target_dialog"; `text` is not displayed. False, with nothing added, when the
    // sub-stage has no girl record or the layout cannot be loaded. Call once.
    bool show(engine::Node* parent, const std::string& text);

    int getStageId() const { return m_stageId; }
    int getSubId() const { return m_subId; }
    bool isRunStart() const { return m_runStart; }
    // The layout's root and the girl's figure (null before show; the figure also when her
    // character cannot be made).
    engine::Node* getLayout() const { return m_layout.get(); }
    PlayerBase* getFigure() const { return m_figure.get(); }
    engine::Button* getOkButton() const;
    // One of the layout's texts by name (null before show or when the layout lacks it).
    engine::Text* getText(const std::string& name) const;

    TragetDialog() = default;

private:
    void fillTexts(int level, const std::string& name, const std::string& post,
                   const std::string& profile);
    void showIcon(int charaId);
    void wireOkButton();
    void finish(Result result);

    Callback m_callback;
    int m_stageId = 0;
    int m_subId = 0;
    bool m_runStart = false;
    engine::RefPtr<engine::Node> m_layout;
    engine::RefPtr<PlayerBase> m_figure;
    bool m_finished = false;  // OK was released; later releases do nothing
};
