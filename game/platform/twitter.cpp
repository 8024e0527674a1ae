/*
 * Hands a share to the host and later passes the answer to a callback held in one process-wide
 * slot, so the answer needs no live Twitter object.
 */
#include "game/platform/twitter.hpp"

#include "host/bridge/host_bridge.hpp"

namespace {

constexpr const char* kShareTwitter = "shareTwitter";
constexpr const char* kShareTwitterSignature = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kOnClickShareApp = "onClickShareApp";
constexpr const char* kOnClickShareAppSignature = "()V";

Twitter::Callback& pendingCallback()
{
    static Twitter::Callback callback;
    return callback;
}

}  // namespace

void Twitter::share(const std::string& text, const std::string& imagePath, Callback callback)
{
    // Stored and registered before the request goes out, so an answer arriving during callVoid
    // already finds its callback.
    pendingCallback() = std::move(callback);
    host::HostBridge::registerNativeMethod(kHelperClassPath, kOnClickShareApp,
                                           kOnClickShareAppSignature, &Twitter::onClickShareApp);
    host::HostBridge::callVoid(kHelperClassPath, kShareTwitter, kShareTwitterSignature,
                               {text, imagePath});
}

void Twitter::onClickShareApp()
{
    // Dropped before the call: the callback may well start the next share.
    Callback callback = std::move(pendingCallback());
    // A moved-from std::function has an unspecified state, so the slot is emptied explicitly for
    // hasPendingCallback to read false.
    pendingCallback() = nullptr;
    if (callback) {
        callback(1);
    }
}

bool Twitter::hasPendingCallback()
{
    return static_cast<bool>(pendingCallback());
}

void Twitter::resetForTests()
{
    pendingCallback() = nullptr;
}
