#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/ref_ptr.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/recording_host.hpp"

namespace engine {
class EventListenerCustom;
}

namespace app_test {

// Each test starts from nothing: a fresh director running an empty scene at the 1136 x 640
// design size, the generated content and the assets on the search paths (with the common sheet
// loaded), a writable folder and a settings store of its own in a temp folder, fresh game
// singletons, no host classes or callbacks, an empty main-thread queue.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temp folder, ending with '/'; the writable path is its "data/".
    const std::string& dir() const { return m_dir; }
    std::string dataFile(const std::string& name) const { return m_dir + "data/" + name; }
    engine::Scene* scene() const { return m_scene.get(); }

    // Replaces the settings store with a new, empty file (and the saved-state singletons).
    void useFreshStore();

    // Runs whole frames of 1/60 s, with no drawing.
    static void runFrames(int frames);
    // Runs frames for `seconds`, rounded to whole frames.
    static void runSeconds(float seconds);

private:
    std::string m_dir;
    engine::RefPtr<engine::Scene> m_scene;
    int m_stores = 0;
};

// Counts the custom events of one name for as long as it lives.
class EventCounter {
public:
    explicit EventCounter(std::string eventName);
    ~EventCounter();
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int count() const { return *m_count; }

private:
    std::string m_name;
    engine::EventListenerCustom* m_listener = nullptr;  // owned by the dispatcher
    std::shared_ptr<int> m_count = std::make_shared<int>(0);
};

using test_support::recordHostCalls;
using test_support::RecordingHostClass;

}  // namespace app_test
