#pragma once

#include <string>

// Screen views, events and purchases for the host's analytics. What becomes of them is the
// host's business; a host without analytics ignores them.
class Analytics {
public:
    static constexpr const char* kHelperClassPath =
        "com/tolvo/plimbo/runner/jni/analytics/AnalyticsHelper";

    static void sendScreenName(const std::string& name);
    static void sendEvent(const std::string& category, const std::string& action,
                          const std::string& label, int value);
    // `price` in whole units of `currency` ("JPY").
    static void sendPurchase(const std::string& productId, int price, const std::string& currency);
};
