/*
 * Checks that a "YYYY-MM-DD" text gives its day of the month when it names a real calendar date,
 * and that an environment variable can stand in for today.
 */
#include "game/save/local_date.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

TEST(LocalDate, ReadsTheDayOfARealDateOnly)
{
    // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 has one.
    const struct {
        const char* text;
        int day;  // 0: not a date
    } cases[] = {
        {"2024-04-13", 13},
        {"2031-01-01", 1},
        {"2024-02-29", 29},
        {"2000-02-29", 29},
        {"1999-12-31", 31},
        {"2023-02-29", 0},
        {"1900-02-29", 0},
        {"2024-04-31", 0},
        {"2024-13-01", 0},
        {"2024-00-10", 0},
        {"2024-04-00", 0},
        {"2024-4-13", 0},
        {"24-04-13", 0},
        {"2024/04/13", 0},
        {"2024-04-13 ", 0},
        {"2024-0a-13", 0},
        {"", 0},
        {"+024-04-13", 0},
    };
    for (const auto& c : cases) {
        const auto day = LocalDate::dayOfMonthOf(c.text);
        // No date has day 0, so value_or(0) lets one int column cover both outcomes.
        EXPECT_EQ(day.value_or(0), c.day) << '"' << c.text << '"';
    }
}

TEST(LocalDate, TheTestDateStandsInForTodayWhenItIsADate)
{
    setenv(LocalDate::kTodayVariable, "2030-05-27", 1);
    EXPECT_EQ(LocalDate::getDayOfMonth(), 27);

    // A value that is not a date leaves the real calendar in charge.
    setenv(LocalDate::kTodayVariable, "someday", 1);
    const auto calendarDay = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local.tm_mday;
    };
    const int before = calendarDay();
    const int day = LocalDate::getDayOfMonth();
    const int after = calendarDay();  // midnight may pass between the readings
    // The variable belongs to the whole process and would otherwise outlive this test.
    unsetenv(LocalDate::kTodayVariable);
    EXPECT_TRUE(day == before || day == after) << day;
}

}  // namespace
