#pragma once

#include <optional>
#include <string>

// The calendar as the game's daily rules see it: today's day of the month in local time.
//
// Test hook: the environment variable PLIMBO_TODAY=YYYY-MM-DD stands in for today while it is
// set (end-to-end tests of the daily ranking reset run the program on chosen dates). This is
// the one place that reads it; a value that is not a real calendar date is ignored.
class LocalDate {
public:
    static constexpr const char* kTodayVariable = "PLIMBO_TODAY";

    // 1 to 31.
    static int getDayOfMonth();
    // The day of a "YYYY-MM-DD" date (four, two and two digits; leap years counted); nullopt
    // for anything else.
    static std::optional<int> dayOfMonthOf(const std::string& isoDate);
};
