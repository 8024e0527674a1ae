#pragma once

#include <functional>
#include <string>

#include "engine/base/ref_ptr.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/button.hpp"

// The share offer: the layout "TwitterDialog.csb" with two share buttons and a close button,
// popping up from the window's centre. While it is up it swallows every touch. Releasing a
// button sends its analytics event, reports once through the callback (Share for either share
// button, Close for the close button) and removes the dialog with clean-up. With `reward` the
// share buttons also set the configuration's pending share reward (2 or 3, the factor the
// result screen multiplies by); without it they show the plain share pictures.
//
// The share itself is the caller's business: the callback starts it on Share.
// Main thread only.
class TwitterDialog : public engine::Node {
public:
    enum class Result { Share = 0, Close = 1 };
    using Callback = std::function<void(Result)>;

    static constexpr const char* kChildName = "tag_target_dialog";
    static constexpr int kZOrder = 200;
    static constexpr int kLayoutZ = 1;
    static constexpr const char* kLayoutFile = "TwitterDialog.csb";
    static constexpr const char* kShareTwiceButton = "btn_twitter2";
    static constexpr const char* kShareThriceButton = "btn_twitter3";
    static constexpr const char* kCloseButton = "btn_close";
    // The share buttons' pictures when sharing earns nothing, and the sheet that holds them.
    static constexpr const char* kPlainShareLeftFrame = "result_layer/btn_tw_left_ios.png";
    static constexpr const char* kPlainShareRightFrame = "result_layer/btn_tw_right_ios.png";
    static constexpr const char* kSheetFile = "twitter_dialog/twitter_dialog.plist";

    static constexpr float kPopScale = 0.2f;    // the layout's scale when it appears
    static constexpr float kPopSeconds = 0.2f;  // time to grow to full size

    // Analytics: category, then the action of each event (label "" and value 0).
    static constexpr const char* kAnalyticsCategory = "シェア";
    static constexpr const char* kAnalyticsShown = "シェアダイアログ表示回数";
    static constexpr const char* kAnalyticsTwice = "２倍ボタンクリック回数";
    static constexpr const char* kAnalyticsThrice = "３倍ボタンクリック回数";
    static constexpr const char* kAnalyticsClose = "クローズボタンクリック回数";

    struct Builder {
        Callback callback;
        int stageId = 0;
        int subId = 0;
        bool reward = false;  // sharing earns the result screen's share reward

        // A new dialog, or null when it cannot be initialised.
        [[nodiscard]] engine::RefPtr<TwitterDialog> create() const;
    };

    [[nodiscard]] bool initWithBuilder(const Builder& builder);

    // Shows the layout and adds the dialog to `parent` with z-order 200 under
    // "tag_target_dialog"; `text` is not displayed. False, with nothing added and nothing sent,
    // when the layout cannot be loaded. Call once.
    bool show(engine::Node* parent, const std::string& text);

    int getStageId() const { return m_stageId; }
    int getSubId() const { return m_subId; }
    bool isReward() const { return m_reward; }
    // The layout's root (null before show).
    engine::Node* getLayout() const { return m_layout.get(); }
    // One of the layout's buttons by name (null before show or when the layout lacks it).
    engine::Button* getButton(const std::string& name) const;

    TwitterDialog() = default;

private:
    void wireButton(engine::Button* button, std::function<void()> onRelease);
    void finish(Result result);

    Callback m_callback;
    int m_stageId = 0;
    int m_subId = 0;
    bool m_reward = false;
    engine::RefPtr<engine::Node> m_layout;
    bool m_finished = false;  // a button was released; later releases do nothing
};
