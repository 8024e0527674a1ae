#pragma once

#include "engine/app/application.hpp"
#include "engine/app/command_line.hpp"

// The game's answer to the application hooks: the view, the resolution, the search paths and the
// first scene.
class AppDelegate : public engine::ApplicationDelegate {
public:
    static constexpr const char* kWindowTitle = "plimbo_vexel";

    explicit AppDelegate(const engine::CommandLine& options) : m_options(options) {}

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    engine::CommandLine m_options;
};
