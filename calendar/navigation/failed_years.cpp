// The years whose last load failed, and when they may be waited on or loaded again.
#include "navigation.h"

namespace navigation {

void FailedYears::note(int year, const holidays::YearLoad& load, Clock::time_point now) {
    if (load.failed) {
        years_[year] = {load.events, now};
    } else {
        years_.erase(year);
    }
}

std::optional<holidays::YearEventList> FailedYears::answer(int year, bool user_stays, Clock::time_point now,
                                                           Clock::duration interval) const {
    const auto it = years_.find(year);
    if (it == years_.end()) return std::nullopt;
    if (!user_stays && now - it->second.last_attempt >= interval) return std::nullopt;
    return it->second.list;
}

bool FailedYears::start_reload(int year, Clock::time_point now, Clock::duration interval) {
    const auto it = years_.find(year);
    if (it == years_.end() || now - it->second.last_attempt < interval) return false;
    it->second.last_attempt = now;
    return true;
}

}  // namespace navigation
