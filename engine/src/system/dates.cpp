// The calendar, the time zone, and the user's ways of writing dates.
#include "system/dates.h"

#include <cmath>
#include <ctime>
#include <optional>

namespace {

constexpr int32_t kBaseYear = 1900;
constexpr int32_t kSecondsInMinute = 60;

// Further from 1970 than any year that fits in 32 bits.
constexpr double kFarthestSeconds = 1e17;

std::optional<std::tm> brokenDown(const ZKDateParts& date)
{
    if (date.year < INT32_MIN + kBaseYear || date.month == INT32_MIN)
        return std::nullopt;
    std::tm time = {};
    time.tm_year = date.year - kBaseYear;
    time.tm_mon = date.month - 1;
    time.tm_mday = date.day;
    time.tm_hour = date.hour;
    time.tm_min = date.minute;
    time.tm_sec = date.second;
    time.tm_isdst = -1;
    return time;
}

std::optional<time_t> momentOf(const ZKDateParts& date, time_t (*convert)(std::tm*))
{
    std::optional<std::tm> time = brokenDown(date);
    if (!time)
        return std::nullopt;

    // -1 is a moment too, so success is told by the weekday having been filled in.
    time->tm_wday = -1;
    time_t moment = convert(&*time);
    return time->tm_wday < 0 ? std::nullopt : std::optional(moment);
}

bool dateOf(std::optional<time_t> moment, std::tm* (*convert)(const time_t*, std::tm*), ZKDateParts& date)
{
    std::tm time;
    if (!moment || !convert(&*moment, &time) || time.tm_year > INT32_MAX - kBaseYear)
        return false;
    date = {time.tm_year + kBaseYear,
            time.tm_mon + 1,
            time.tm_mday,
            time.tm_hour,
            time.tm_min,
            time.tm_sec,
            static_cast<int32_t>(time.tm_gmtoff / kSecondsInMinute)};
    return true;
}

} // namespace

void ZKServicesGetLocalDate(ZKDateParts& date)
{
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    dateOf(now.tv_sec, localtime_r, date);
}

bool ZKServicesLocalToUniversal(ZKDateParts& date)
{
    return dateOf(momentOf(date, mktime), gmtime_r, date);
}

bool ZKServicesUniversalToLocal(ZKDateParts& date)
{
    return dateOf(momentOf(date, timegm), localtime_r, date);
}

bool ZKServicesDateToSeconds(const ZKDateParts& date, double& seconds)
{
    std::optional<time_t> moment = momentOf(date, timegm);
    if (moment)
        seconds = static_cast<double>(*moment);
    return moment.has_value();
}

bool ZKServicesSecondsToDate(ZKDateParts& date, double seconds)
{
    return std::abs(seconds) < kFarthestSeconds && dateOf(static_cast<time_t>(std::floor(seconds)), gmtime_r, date);
}
