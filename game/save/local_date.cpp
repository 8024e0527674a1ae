/*
 * Gives the day of the month from the kTodayVariable environment variable when that holds a real
 * date, and from the system clock in local time otherwise.
 */
#include "game/save/local_date.hpp"

#include <cctype>
#include <cstdlib>
#include <ctime>

namespace {

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

std::optional<int> LocalDate::dayOfMonthOf(const std::string& isoDate)
{
    if (isoDate.size() != 10 || isoDate[4] != '-' || isoDate[7] != '-') {
        return std::nullopt;
    }
    // With signs and spaces refused here, atoi below sees nothing but digits.
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (!std::isdigit(static_cast<unsigned char>(isoDate[i]))) {
            return std::nullopt;
        }
    }
    const int year = std::atoi(isoDate.substr(0, 4).c_str());
    const int month = std::atoi(isoDate.substr(5, 2).c_str());
    const int day = std::atoi(isoDate.substr(8, 2).c_str());
    // The month is checked before daysInMonth uses it as a table index. 2023-02-29 fails because
    // 29 > 28, while 2024-02-29 passes.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    return day;
}

int LocalDate::getDayOfMonth()
{
    if (const char* today = std::getenv(kTodayVariable)) {
        if (const auto day = dayOfMonthOf(today)) {
            return *day;
        }
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}
