// The year lists of one operation of the window.
#include "navigation.h"

namespace navigation {

std::optional<holidays::YearEventList> YearLoads::find(int year) const {
    const auto it = lists_.find(year);
    if (it == lists_.end()) return std::nullopt;
    return it->second;
}

void YearLoads::note(int year, holidays::YearEventList list) { lists_[year] = std::move(list); }

Operation::Operation(std::optional<YearLoads>& slot) : slot_(slot), opened_(!slot) {
    if (!opened_) return;
    slot_.emplace();
    failure_texts_.emplace();
}

Operation::~Operation() {
    if (opened_) slot_.reset();
}

}  // namespace navigation
