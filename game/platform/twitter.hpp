#pragma once

#include <functional>
#include <string>

// Shares a text with a picture through the host's share helper, and reports back once the user
// has shared. Made on the stack by its callers; the pending callback is kept for the whole
// process, since the host answers after the caller is gone.
class Twitter {
public:
    static constexpr const char* kHelperClassPath = "jp/varenko/plexo/share/ShareHelper";

    // Called with 1 when the user has shared.
    using Callback = std::function<void(int)>;

    // Keeps `callback` as the pending share callback (replacing an earlier one that was never
    // answered), registers onClickShareApp as the helper's "onClickShareApp" callback, and asks
    // the host to share `text` with the picture at `imagePath` (an asset path such as
    // "images/twitter_1.png").
    void share(const std::string& text, const std::string& imagePath, Callback callback);

    // The host's callback once the user has shared: calls the pending callback with 1 and drops
    // it; nothing when none is pending. Main thread only.
    static void onClickShareApp();

    bool isAvailable() const { return true; }

    // True while a share waits for the host's answer with a callback (tests).
    static bool hasPendingCallback();
    // Drops the pending callback (tests).
    static void resetForTests();
};
