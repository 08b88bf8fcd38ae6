// What the calendar process logged and spoke, how it is pointed at fakes and how it is closed,
// the same on every system.
#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "calendar_process.h"

namespace {

// Splits at "\n" and drops a "\r" before it, so "a\r\nb\r\n" gives "a" and "b". A final newline
// adds no empty line, but empty lines in between are kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

const std::string SIMULATED = "Simulated Speak (NVDA not loaded): ";

}  // namespace

std::vector<std::pair<std::string, std::string>> CalendarProcess::server_variables() const {
    std::vector<std::pair<std::string, std::string>> variables;
    if (!servers_) return variables;
    // The pairs hold pointers, so a string is copied only for a variable that gets set.
    for (const auto& [name, value] : {std::pair{"VELKARO_TEST_LIBRARY_URL", &servers_->library_url},
                                      std::pair{"VELKARO_TEST_UPDATE_BASE_URL", &servers_->update_base_url},
                                      std::pair{"VELKARO_TEST_MAKER_PUBLIC_KEY", &servers_->maker_public_key}})
        if (!value->empty()) variables.emplace_back(name, *value);
    return variables;
}

std::vector<std::string> CalendarProcess::err_lines() const { return lines_of(testkit::read_all(dir() / "err.txt")); }

std::vector<std::string> CalendarProcess::spoken() const {
    if (speech_ == Speech::stand_in) return lines_of(testkit::read_all(dir() / "spoken.txt"));
    std::vector<std::string> texts;
    // Only lines that start with the prefix count as spoken, and they are returned without it.
    for (const auto& line : lines_of(out()))
        if (line.rfind(SIMULATED, 0) == 0) texts.push_back(line.substr(SIMULATED.size()));
    return texts;
}

std::optional<std::size_t> CalendarProcess::wait_spoken(const std::vector<std::string>& texts, std::size_t from,
                                                        int seconds) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        auto all = spoken();
        // Marks the spoken texts already matched, so a text listed twice must have been spoken
        // twice. With "a", "b", "a" spoken and from = 1, waiting for "a" and "b" matches positions
        // 2 and 1; end is then 3, which can serve as from in the next call.
        std::vector<bool> used(all.size(), false);
        std::size_t end = from, matched = 0;
        for (const auto& text : texts) {
            for (std::size_t at = from; at < all.size(); ++at) {
                if (used[at] || all[at] != text) continue;
                used[at] = true;
                end = std::max(end, at + 1);
                ++matched;
                break;
            }
        }
        if (matched == texts.size()) return end;
        // Checked after the comparison, so even 0 seconds gives one look at the texts.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void close_by_keys(CalendarProcess& calendar, const std::string& window) {
    calendar.key(window, "q");
    auto confirm = calendar.wait_window(CONFIRM_EXIT_TITLE, 10);
    // A failed ASSERT_TRUE returns from this function only: no Return is sent, and the caller goes
    // on.
    ASSERT_TRUE(confirm) << "no exit confirmation";
    calendar.key(*confirm, "Return");
}
