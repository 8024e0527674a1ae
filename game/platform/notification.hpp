#pragma once

#include <string>

// Local reminders, scheduled through the host's notification helper.
class Notification {
public:
    static constexpr const char* kHelperClassPath =
        "jp/varenko/plexo/notification/NotificationHelper";

    // Shows `text` after `delaySeconds`; a later reminder with the same `id` replaces it.
    static void setNotification(const std::string& text, int delaySeconds, int id);
};
