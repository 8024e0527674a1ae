/*
 * Checks how a share goes out to the host and how the user's answer finds its callback. The
 * waiting callback belongs to the class and not to one object, so the tests can share from
 * temporaries and answer later. There is room for one callback: a new share replaces it and an
 * answer uses it up.
 */
#include "game/platform/twitter.hpp"

#include <gtest/gtest.h>

#include "game/desktop/desktop_platform.hpp"
#include "game/platform/app_settings.hpp"
#include "game/platform/platform_services.hpp"
#include "host/bridge/host_bridge.hpp"
#include "tests/game/platform/platform_test_support.hpp"

namespace {

using host::HostBridge;

class TwitterTest : public platform_test::PlatformTest {
protected:
    // The host's callback once the user has shared, as the host makes it.
    static void userShared()
    {
        // Fails if the game has no such method registered, so a missing callback cannot pass for
        // an answer that did nothing.
        ASSERT_TRUE(HostBridge::invokeNative(Twitter::kHelperClassPath, "onClickShareApp", "()V"));
    }

    std::vector<std::string> results;
    Twitter::Callback record(const std::string& name)
    {
        // Writes "name:result", so one list shows which callback ran, in what order and with what
        // value.
        return [this, name](int result) { results.push_back(name + ":" + std::to_string(result)); };
    }
};

TEST_F(TwitterTest, ShareHandsTextAndPictureToTheHost)
{
    auto helper = std::make_unique<platform_test::RecordingHostClass>(
        std::vector<std::pair<std::string, std::string>>{
            {"shareTwitter", "(Ljava/lang/String;Ljava/lang/String;)V"}});
    // Taken before the move, since the bridge owns the helper afterwards.
    auto calls = helper->calls;
    HostBridge::registerHostClass(Twitter::kHelperClassPath, std::move(helper));
    Twitter twitter;
    EXPECT_TRUE(twitter.isAvailable());
    twitter.share("12 人 メロメロ!", "images/twitter_3.png", record("a"));
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_EQ((*calls)[0].args, (host::ValueList{"12 人 メロメロ!", "images/twitter_3.png"}));
    // Handing the share over is not an answer; the callback waits for the user.
    EXPECT_TRUE(results.empty());
    userShared();
    EXPECT_EQ(results, (std::vector<std::string>{"a:1"}));
}

TEST_F(TwitterTest, TwoSharesBeforeTheAnswerCallOnlyTheSecondCallbackOnce)
{
    // A host that never answers by itself: the test plays the user.
    Twitter().share("first", "images/twitter_1.png", record("first"));
    // Takes the place of the first callback, which is then never called. The first answer uses up
    // the second one, so the next answer finds nothing.
    Twitter().share("second", "images/twitter_1.png", record("second"));
    userShared();
    userShared();
    EXPECT_EQ(results, (std::vector<std::string>{"second:1"}));
    EXPECT_FALSE(Twitter::hasPendingCallback());
}

TEST_F(TwitterTest, TwoSharesThroughTheDesktopHostCallOnlyTheSecondCallbackOnce)
{
    DesktopPlatform::installHosts(AppSettings::getInstance());
    PlatformServices::start();
    Twitter().share("first", "images/twitter_1.png", record("first"));
    Twitter().share("second", "images/twitter_2.png", record("second"));
    // Both answers are played only now, after the second share has replaced the callback. Both
    // shares are still written to the file.
    drainMainThreadQueue();
    EXPECT_EQ(results, (std::vector<std::string>{"second:1"}));
    EXPECT_EQ(platform_test::readLines(dataFile("shares.jsonl")).size(), 2u);
}

TEST_F(TwitterTest, AnswersWithoutAPendingShareDoNothing)
{
    // Answers before any share has been made; the share below then leaves an empty callback, which
    // must not be called.
    Twitter::onClickShareApp();
    Twitter().share("x", "images/twitter_1.png", nullptr);
    userShared();
    EXPECT_TRUE(results.empty());
}

TEST_F(TwitterTest, ACallbackMayStartTheNextShare)
{
    // The waiting callback has to be cleared before it is called. Clearing it afterwards would
    // throw away the one that this share stores from inside the call.
    Twitter().share("first", "images/twitter_1.png", [this](int result) {
        results.push_back("first:" + std::to_string(result));
        Twitter().share("again", "images/twitter_1.png", record("again"));
    });
    userShared();
    EXPECT_TRUE(Twitter::hasPendingCallback());
    userShared();
    EXPECT_EQ(results, (std::vector<std::string>{"first:1", "again:1"}));
}

}  // namespace
