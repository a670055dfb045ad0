// The calendar, the time zone, and the user's ways of writing dates.
#include "system/dates.h"

#include <cmath>
#include <ctime>
#include <optional>

namespace {

constexpr int32_t kBaseYear = 1900;
constexpr int32_t kSecondsInMinute = 60;
constexpr time_t kSecondsInDay = 86400;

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

// The zone's offset from universal time at a moment, in seconds.
std::optional<long> offsetAt(time_t moment)
{
    std::tm local;
    if (!localtime_r(&moment, &local))
        return std::nullopt;
    return local.tm_gmtoff;
}

// The moment that a local date names, in the time zone that the first conversion took and that every one keeps:
// mktime would read the TZ variable again at each call, which localtime_r does not. A date that a change of offset
// skips is read with the offset before the change; of a date that it repeats, the earlier moment is taken.
std::optional<time_t> localMoment(const ZKDateParts& date)
{
    std::optional<time_t> wall = momentOf(date, timegm);
    if (!wall)
        return std::nullopt;
    // Offsets change seldom, and never twice in a day, so a day away on each side lies outside any change.
    std::optional<long> before = offsetAt(*wall - kSecondsInDay);
    std::optional<long> after = offsetAt(*wall + kSecondsInDay);
    if (!before || !after)
        return std::nullopt;
    const time_t early = *wall - *before;
    const time_t late = *wall - *after;
    if (offsetAt(early) != before && offsetAt(late) == after)
        return late;
    return early;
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
    return dateOf(localMoment(date), gmtime_r, date);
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
