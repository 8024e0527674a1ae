/*
 * Opens dialogs on a test screen and checks their layout, their buttons and what a touch does to
 * them. A Builder holds the texts, the type, the picture and the callback; create() makes the
 * dialog, and show() lays it out and hands it to the screen, which finds it again by its child
 * name. Releasing a button runs the callback once and closes the dialog, and until then no touch
 * gets past it. Tests that loop over cases call restart() between them so that one dialog does not
 * meet the next.
 */
#include "game/app/custom_dialog.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/event/event_listener_touch_one_by_one.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "tests/game/app/dialog_test_support.hpp"

namespace {

using dialog_test::DialogFixture;
using engine::Rect;
using engine::Vec2;
using Result = CustomDialog::Result;

constexpr const char* kOneLine = "セーブしました。";
// Five lines by their breaks; each is well inside the 510-point wrap width.
constexpr const char* kFiveLines =
    "通信に失敗しました。\n電波の良いところで\nもう一度\nお試し\nください。";

// A plain picture of w x h registered in the texture cache under `name`, as if it were a file.
void registerPicture(const std::string& name, int w, int h)
{
    // Four bytes per pixel, all 200. The factors are widened to size_t before they are multiplied,
    // so the product is not computed in int.
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 200);
    auto texture = engine::Texture::createWithPixels(rgba.data(), w, h);
    engine::TextureCache::getInstance()->addTexture(name, texture);
}

// Dialogs opened through show() report into m_results, so a test can check both which answer came
// and how often.
class CustomDialogTest : public DialogFixture {
protected:
    // Runs one frame after showing, so touches can follow at once. The returned pointer is good
    // only until the dialog closes; compare shown() with it afterwards instead of using it.
    CustomDialog* show(int type, const std::string& message, const std::string& image = {})
    {
        CustomDialog::Builder builder;
        builder.type = type;
        builder.imageFileName = image;
        builder.callback = [this](Result r) { m_results.push_back(r); };
        auto dialog = builder.create();
        EXPECT_TRUE(dialog);
        dialog->show(m_screen, message);
        frame();
        return dialog.get();  // the screen owns it now
    }

    // Null when the screen has no child of that name, which is how the tests recognise a closed
    // dialog.
    CustomDialog* shown() const
    {
        return dynamic_cast<CustomDialog*>(m_screen->getChildByName(CustomDialog::kChildName));
    }

    std::vector<Result> m_results;
};

TEST_F(CustomDialogTest, BuilderStartsWithOneOkButtonAndEnglishTitles)
{
    const CustomDialog::Builder builder;
    // The builder is const, so creating a dialog leaves it unchanged.
    auto dialog = builder.create();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->getType(), CustomDialog::kTypeOk);
    EXPECT_EQ(dialog->getOkText(), "OK");
    EXPECT_EQ(dialog->getCancelText(), "CANCEL");
}

// The panel is the message's height plus 284 (plus the picture's height) tall, at least 610
// wide, centred on the screen whatever the message; the buttons stand 50 points above its
// bottom and the message sits above the picture or a little above the centre.
TEST_F(CustomDialogTest, PanelGrowsAroundTheCentreWithTheMessageAndThePicture)
{
    // A missing picture has the same expectations as none: no image, no extra height and the
    // message in its usual place.
    const struct {
        const char* what;
        const char* message;
        size_t lines;
        const char* image;  // registered, missing or none
        std::optional<engine::Size> picture;
        float width;
    } cases[] = {
        {"one line", kOneLine, 1, "", std::nullopt, 610},
        {"five lines", kFiveLines, 5, "", std::nullopt, 610},
        {"picture wider than 610", kOneLine, 1, "test/wide.png", engine::Size(800, 120), 800},
        {"small picture", kFiveLines, 5, "test/small.png", engine::Size(200, 90), 610},
        {"missing picture", kOneLine, 1, "test/none.png", std::nullopt, 610},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        registerPicture("test/wide.png", 800, 120);
        registerPicture("test/small.png", 200, 90);
        CustomDialog* dialog = show(CustomDialog::kTypeOk, c.message, c.image);
        const engine::Label* message = dialog->getMessageLabel();
        // Checked first, because the five-line cases would say little about growth if the text had
        // wrapped differently.
        ASSERT_EQ(message->getLineCount(), c.lines);
        // Read from the label instead of being written down, so the panel's formula is tested
        // whatever height the font gives.
        const float messageHeight = message->getContentSize().height;
        const float pictureHeight = c.picture ? c.picture->height : 0.0f;

        const Rect panel = dialog->getBackground()->getBoundingBox();
        EXPECT_FLOAT_EQ(panel.getMidX(), 568);
        EXPECT_FLOAT_EQ(panel.getMidY(), 320);
        EXPECT_FLOAT_EQ(panel.size.width, c.width);
        // The 800 x 120 picture adds 120 to the height and widens the panel to 800; the 200 x 90
        // one adds 90 and leaves the width at its minimum of 610.
        EXPECT_FLOAT_EQ(panel.size.height, messageHeight + 284 + pictureHeight);
        EXPECT_FLOAT_EQ(message->getContentSize().width, 510);

        if (c.picture) {
            ASSERT_TRUE(dialog->getImage());
            const Rect picture = dialog->getImage()->getBoundingBox();
            // 184 / 7 is about 26.3, so the picture's centre lies near 293.7, a little under the
            // middle of the screen.
            EXPECT_FLOAT_EQ(picture.getMidY(), 320 - 184.0f / 7);
            // For the 120-point picture the top edge is near 353.7, which puts the message near
            // 434.7.
            EXPECT_FLOAT_EQ(message->getPositionY(), picture.getMaxY() + 81);
        } else {
            EXPECT_EQ(dialog->getImage(), nullptr);
            // 184 / 3 is about 61.3, so without a picture the message stands near 381.3.
            EXPECT_FLOAT_EQ(message->getPositionY(), 320 + 184.0f / 3);
        }
        EXPECT_FLOAT_EQ(message->getPositionX(), 568);
        const Rect ok = dialog->getOkButton()->getBoundingBox();
        EXPECT_FLOAT_EQ(ok.getMinY(), panel.getMinY() + 50);
        EXPECT_FLOAT_EQ(ok.getMidX(), 568);
        restart();
    }
}

TEST_F(CustomDialogTest, TypeChoosesTheButtonsAndTheirPlaces)
{
    // The types 2 and -1 stand for unknown values: the dialog still appears, but without buttons.
    const struct {
        int type;
        bool ok;
        bool cancel;
    } cases[] = {{CustomDialog::kTypeOk, true, false},
                 {CustomDialog::kTypeOkCancel, true, true},
                 {2, false, false},
                 {-1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CustomDialog::Builder builder;
        builder.type = c.type;
        builder.okText = "はい";
        builder.cancelText = "いいえ";
        auto dialog = builder.create();
        dialog->show(m_screen, kOneLine);
        // No frame has run since show(), so these checks also prove that the layout is complete
        // when show() returns.
        const Rect panel = dialog->getBackground()->getBoundingBox();
        engine::Button* ok = dialog->getOkButton();
        engine::Button* cancel = dialog->getCancelButton();
        ASSERT_EQ(ok != nullptr, c.ok);
        ASSERT_EQ(cancel != nullptr, c.cancel);
        if (ok) {
            EXPECT_EQ(ok->getTitleText(), "はい");
            EXPECT_FLOAT_EQ(ok->getTitleFontSize(), 32);
            EXPECT_TRUE(ok->isPressZoomEnabled());
            // Anchored at the middle of its lower edge, so the button's y is the height of that
            // edge and the 50 points above the panel's bottom can be read from it directly.
            EXPECT_EQ(ok->getAnchorPoint(), Vec2(0.5f, 0.0f));
            EXPECT_EQ(ok->getLocalZOrder(), 4);
            EXPECT_FLOAT_EQ(ok->getPositionY(), panel.getMinY() + 50);
        }
        if (cancel) {
            EXPECT_EQ(cancel->getTitleText(), "いいえ");
            // `ok` can be used here without its own check because the table has no case with
            // Cancel alone.
            EXPECT_FLOAT_EQ(cancel->getPositionY(), ok->getPositionY());
            // OK on the right, Cancel on the left, 30 points apart around the centre.
            EXPECT_FLOAT_EQ(ok->getBoundingBox().getMinX(), 568 + 15);
            // The gap is split evenly around 568: Cancel ends at 553 and OK starts at 583.
            EXPECT_FLOAT_EQ(cancel->getBoundingBox().getMaxX(), 568 - 15);
        } else if (ok) {
            EXPECT_FLOAT_EQ(ok->getPositionX(), 568);
        }
        restart();
    }
}

TEST_F(CustomDialogTest, ShowsOnTopOfItsParentUnderItsName)
{
    CustomDialog* dialog = show(CustomDialog::kTypeOk, kOneLine);
    EXPECT_EQ(shown(), dialog);
    // The dialog's own order places it among the screen's children; the orders below it count only
    // inside the dialog.
    EXPECT_EQ(dialog->getLocalZOrder(), 200);
    EXPECT_EQ(dialog->getBackground()->getLocalZOrder(), 0);
    EXPECT_EQ(dialog->getMessageLabel()->getLocalZOrder(), 2);
    EXPECT_EQ(dialog->getMessageLabel()->getTextColor(), engine::Color4B(60, 140, 239, 255));
    EXPECT_FLOAT_EQ(dialog->getMessageLabel()->getFontSize(), 28);
}

// The design space stays centred in a wider window, and so does the dialog.
TEST_F(CustomDialogTest, StaysInTheMiddleOfAWideWindow)
{
    // At three times the height, the window shows 1920 points from x = -392, so its middle is -392
    // + 960 = 568, the same as in the design space.
    engine::Director::getInstance()->setFrameSize(1920, 640);
    CustomDialog* dialog = show(CustomDialog::kTypeOkCancel, kOneLine);
    const engine::Director* director = engine::Director::getInstance();
    const float middle = director->getVisibleOrigin().x + director->getVisibleSize().width / 2;
    EXPECT_FLOAT_EQ(middle, 568);
    EXPECT_FLOAT_EQ(dialog->getBackground()->getBoundingBox().getMidX(), middle);
    EXPECT_FLOAT_EQ(dialog->getOkButton()->getBoundingBox().getMinX(), middle + 15);
}

TEST_F(CustomDialogTest, ReleasingAButtonReportsItOnceAndCloses)
{
    const struct {
        int type;
        bool pressCancel;
        Result expected;
    } cases[] = {{CustomDialog::kTypeOk, false, Result::OK},
                 {CustomDialog::kTypeOkCancel, false, Result::OK},
                 {CustomDialog::kTypeOkCancel, true, Result::Cancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressCancel ? "cancel" : "ok");
        m_results.clear();
        CustomDialog* dialog = show(c.type, kOneLine);
        // Taken while the dialog is up, since its buttons cannot be asked once the release has
        // closed it.
        const Vec2 at = centreOf(c.pressCancel ? dialog->getCancelButton() : dialog->getOkButton());

        ASSERT_TRUE(down(at));
        frame();
        EXPECT_TRUE(m_results.empty()) << "a touch going down reports nothing";
        up(at);
        frame();
        EXPECT_EQ(m_results, std::vector<Result>{c.expected});
        EXPECT_EQ(shown(), nullptr);

        // Touches the place where the button was, so a second report could only come from a dialog
        // that had not really closed.
        tap(at);
        EXPECT_EQ(m_results.size(), 1u) << "the second press finds no dialog";
        restart();
    }
}

// Two ways to abandon a press: sliding 200 points off the button before letting go, and a cancel
// while the touch is still on it. Neither may report, and the dialog has to stay open for a later
// answer.
TEST_F(CustomDialogTest, TouchesThatLeaveTheButtonOrAreCancelledReportNothing)
{
    CustomDialog* dialog = show(CustomDialog::kTypeOkCancel, kOneLine);
    const Vec2 ok = centreOf(dialog->getOkButton());
    down(ok);
    move({ok.x, ok.y + 200});
    up({ok.x, ok.y + 200});
    frame();
    down(ok);
    dispatcher().touchesCancelled(engine::EventDispatcher::kMouseTouchId, ok);
    frame();
    EXPECT_TRUE(m_results.empty());
    EXPECT_EQ(shown(), dialog);
}

// The callback may close the dialog by name and put a follow-up in its place; closing must
// then leave the follow-up alone.
TEST_F(CustomDialogTest, AFollowUpShownFromTheCallbackStays)
{
    CustomDialog* follow = nullptr;
    CustomDialog::Builder builder;
    builder.callback = [&](Result) {
        // Removes the dialog whose button is being handled. `first` still holds a reference, so
        // the object survives its own callback.
        m_screen->removeChildByName(CustomDialog::kChildName);
        CustomDialog::Builder next;
        auto dialog = next.create();
        dialog->show(m_screen, "購入が完了しました。");
        // The local reference ends with the callback; from then on the screen keeps the follow-up
        // alive, so the raw pointer stays usable.
        follow = dialog.get();
    };
    auto first = builder.create();
    first->show(m_screen, kOneLine);
    frame();
    tap(centreOf(first->getOkButton()));
    ASSERT_NE(follow, nullptr);
    // The old and the new dialog share one child name. Closing by name after the callback would
    // remove the follow-up, and this would find null.
    EXPECT_EQ(shown(), follow);
    // One child means that the first dialog is really gone and not merely hidden behind the
    // follow-up.
    EXPECT_EQ(m_screen->getChildren().size(), 1u);
}

// A listener under the dialog (the screen it covers) hears nothing while the dialog is up,
// wherever the touch lands, and hears touches again once it has closed.
TEST_F(CustomDialogTest, SwallowsEveryTouchWhileUp)
{
    int heardBelow = 0;
    auto below = engine::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++heardBelow;
        // Returning true claims the touch, as a real control on the covered screen would.
        return true;
    };
    // Bound to the screen's place in the scene graph, so the dialog, a child drawn above it, is
    // offered a touch first.
    dispatcher().addEventListenerWithSceneGraphPriority(below, m_screen);

    CustomDialog* dialog = show(CustomDialog::kTypeOkCancel, kOneLine);
    const Rect panel = dialog->getBackground()->getBoundingBox();
    // Points off the buttons, so a touch is neither heard below nor taken for an answer.
    const Vec2 points[] = {
        {5, 5},                                   // outside, a corner of the screen
        {1130, 320},                              // outside, beside the panel
        {panel.getMidX(), panel.getMaxY() - 10},  // on the panel
        centreOf(dialog->getMessageLabel()),      // on the message
    };
    for (const Vec2& p : points) {
        tap(p);
    }
    EXPECT_EQ(heardBelow, 0);
    EXPECT_TRUE(m_results.empty());

    tap(centreOf(dialog->getCancelButton()));
    ASSERT_EQ(m_results, std::vector<Result>{Result::Cancel});
    // The same corner that was silent before: the count goes from 0 to 1 only because the dialog
    // has gone.
    tap({5, 5});
    EXPECT_EQ(heardBelow, 1);
}

TEST_F(CustomDialogTest, EveryPictureItNamesIsGenerated)
{
    // Looks for the files on disk under the content folder, so a picture renamed in the class but
    // not in the content is caught here.
    for (const char* name : {CustomDialog::kBackgroundPicture, CustomDialog::kPositivePicture,
                             CustomDialog::kNegativePicture, "bg_black.png"}) {
        EXPECT_TRUE(std::filesystem::exists(dialog_test::contentDir() + "/" + name))
            << name << " (build the content target)";
    }
}

}  // namespace
