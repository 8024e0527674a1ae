#pragma once

#include <functional>

#include "engine/app/app_config.hpp"
#include "engine/app/application.hpp"
#include "engine/app/command_line.hpp"

class AppSettings;

// The game's answer to the engine's three application hooks.
//
// Launch: the design resolution (1136 x 640, the 640-point height filling the window), the
// frame interval, the search paths and the writable directory, the settings, the host classes
// (through the installer the program's entry gives) and the game's callbacks, the sounds, the
// shared animation files, the splash scene, then the daily ranking reset. Background: the frame
// loop stops and the two reminders are scheduled (3 days, id 1; 7 days, id 2). Foreground: the
// frame loop restarts and the daily ranking reset runs again.
class AppDelegate : public engine::ApplicationDelegate {
public:
    // Registers the host classes that answer the bridge, once the settings are loaded. The
    // program's entry passes the desktop's; without one the host calls do nothing.
    using HostInstaller = std::function<void(const AppSettings& settings)>;

    // The program's name: its messages, the data folder ($XDG_DATA_HOME/plimbo), user agents.
    static constexpr const char* kProgramName = "plimbo";
    static constexpr const char* kWindowTitle = "plimbo_vexel";
    // The M+ 2 bold font of Debian's fonts-mplus: the text of labels that name no font.
    static constexpr const char* kDefaultFontFile =
        "/usr/share/fonts/opentype/mplus/Mplus2-Bold.otf";
    static constexpr float kDesignWidth = 1136.0f;        // points
    static constexpr float kDesignHeight = 640.0f;        // points
    static constexpr double kFrameInterval = 1.0 / 60.0;  // seconds
    static constexpr int kReminder3DaySeconds = 259200;
    static constexpr int kReminder3DayId = 1;
    static constexpr int kReminder7DaySeconds = 604800;
    static constexpr int kReminder7DayId = 2;
    // Registered at launch with the animation player, in this order.
    static constexpr const char* kSharedAnimations[] = {
        "stageclear_anime.ssbp", "stagefailed_anime.ssbp", "heart.ssbp", "heart_anime.ssbp"};

    // What the engine is told about the game at the program's entry: the name, the window at
    // the design size, the default font and where the system's M+ fonts are.
    static engine::AppConfig appConfig();

    explicit AppDelegate(const engine::CommandLine& options, HostInstaller installHosts = {})
        : m_options(options), m_installHosts(std::move(installHosts))
    {}

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The daily ranking reset for today's day of the month (LocalDate).
    static void applicationInit();
    // The reset itself: when the stored ranking day differs from `dayOfMonth`, stores it and
    // sets the day's girl and jump counts to 0. Only the day of the month is compared.
    static void resetRankingDay(int dayOfMonth);

private:
    engine::CommandLine m_options;
    HostInstaller m_installHosts;
};
