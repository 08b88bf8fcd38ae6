// The keyboard map: letter commands without Alt or Ctrl, then the navigation keys with or
// without them. Everything the user does in the main window starts here.
#include "ui.h"

#include <ctime>
#include <stdexcept>

#include <date/date.h>
#include <fmt/format.h>

#include "config.h"
#include "nvda.h"
#include "sounds.h"
#include "navigation.h"
#include "platform/zone_time.h"
#include "ui/dates.h"

namespace {

using Command = void (*)(CalendarFrame&);

struct KeyCommand {
    int key_code;
    Command run;
};

// Key codes of the letters are those of the upper-case characters, whatever Shift says.
const KeyCommand LETTER_COMMANDS[] = {
    {'L', [](CalendarFrame& f) { f.show_language_dialog(); }},
    {'C', [](CalendarFrame& f) { f.show_country_dialog(); }},
    {'R', [](CalendarFrame& f) { f.refresh_holiday_data_threaded(); }},
    {'F', [](CalendarFrame& f) { f.show_filter_dialog(); }},
    {'I', [](CalendarFrame& f) { f.show_event_history(); }},
    {'Q', [](CalendarFrame& f) { f.Close(); }},
    {'H', [](CalendarFrame& f) { nvda::speak(f.get_instructions_text()); }},
    {'T', [](CalendarFrame& f) { f._announce_time(); }},
    {'B', [](CalendarFrame& f) { f.onFeedback_handler(nullptr); }},
    {'U', [](CalendarFrame& f) { f.onRunUpdater_handler(nullptr); }},
};

const KeyCommand PLAIN_KEY_COMMANDS[] = {
    {WXK_SPACE,
     [](CalendarFrame& f) { f._start_holiday_info_worker(f.current_date, true, "view.wav"); }},
    {WXK_RETURN, [](CalendarFrame& f) { f.search_holiday_online_threaded(); }},
    {WXK_ESCAPE, [](CalendarFrame& f) { f.Close(); }},
};

struct NavigationStep {
    int key_code;
    navigation::Step step;
};

using navigation::Unit;
const NavigationStep NAVIGATION_STEPS[] = {
    {WXK_LEFT, {Unit::Day, -1}},    {WXK_RIGHT, {Unit::Day, +1}},
    {WXK_UP, {Unit::Month, -1}},    {WXK_DOWN, {Unit::Month, +1}},
    {WXK_PAGEUP, {Unit::Year, -1}}, {WXK_PAGEDOWN, {Unit::Year, +1}},
};

template <typename Table>
auto find_key(const Table& table, int key_code) -> decltype(&table[0]) {
    for (const auto& entry : table) {
        if (entry.key_code == key_code) return &entry;
    }
    return nullptr;
}

std::string time_now_in_zone(const std::string& zone_name) {
    const auto seconds = platform::zone_time::local_seconds(zone_name, ui::dtime::now());
    if (!seconds) throw std::runtime_error("unknown time zone " + zone_name);
    const date::local_seconds local{*seconds};
    auto day = date::floor<date::days>(local);
    date::hh_mm_ss<std::chrono::seconds> clock{local - day};
    std::tm tm{};
    tm.tm_hour = static_cast<int>(clock.hours().count());
    tm.tm_min = static_cast<int>(clock.minutes().count());
    tm.tm_sec = static_cast<int>(clock.seconds().count());
    char buf[64];
    // A time locale without AM/PM designators (Indonesian has none) would make the 12-hour
    // clock ambiguous, so such a locale hears the 24-hour clock instead.
    const bool has_am_pm = std::strftime(buf, sizeof buf, "%p", &tm) > 0;
    const char* format = has_am_pm ? "%I:%M:%S %p" : "%H:%M:%S";
    return std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
}

}  // namespace

void CalendarFrame::on_key_down(wxKeyEvent& event) {
    const int key_code = event.GetKeyCode();
    const bool modifier = event.AltDown() || event.ControlDown();
    bool action_taken = false;
    // Everything this key sets off on the GUI thread is one operation: a year is loaded once.
    navigation::Operation operation(year_loads_of_operation);
    try {
        _ = config::get_translation_func();
        const KeyCommand* command = modifier ? nullptr : find_key(LETTER_COMMANDS, key_code);
        if (!command) command = find_key(PLAIN_KEY_COMMANDS, key_code);
        if (command) {
            action_taken = true;
            command->run(*this);
        } else if (const NavigationStep* nav = find_key(NAVIGATION_STEPS, key_code)) {
            action_taken = true;
            _move_shown_date(nav->step);
        }
    } catch (const std::exception& e) {
        // The window stays usable: only this key press ends.
        ui::logger().error(std::string("Failure while handling a key: ") + e.what());
        nvda::speak(_("The command failed."));
    }
    if (!action_taken) event.Skip();
}

void CalendarFrame::_move_shown_date(navigation::Step step) {
    const int year_before = ui::year_of(current_date);
    navigation::Search search;
    if (_is_filter_active()) {
        search = [this](const ui::Date& start, int direction, int attempts) {
            return _find_next_visible_date_in_direction(start, direction, attempts);
        };
    }
    const navigation::StepOutcome outcome = navigation::step(current_date, step, search);
    if (outcome.kind == navigation::StepOutcome::Kind::NoMatch) {
        nvda::speak(_("No further dates match the current filter in this direction."));
    }
    // A step out of years 1 to 9999 changes nothing and says nothing.
    if (outcome.kind != navigation::StepOutcome::Kind::Moved) return;
    current_date = outcome.date;
    if (ui::year_of(current_date) != year_before) {
        _load_data_for_current_year_threaded(ui::year_of(current_date), false,
                                             [this] { update_display_and_speak(true, false); });
        return;
    }
    update_display_and_speak(true, false);
}

void CalendarFrame::_announce_time() {
    const std::string cc = config::current_country_code();
    const auto& zones = config::country_timezones();
    const auto zone = zones.find(cc);
    const std::string time_text = time_now_in_zone(zone == zones.end() ? "UTC" : zone->second);
    nvda::speak(fmt::format(fmt::runtime(_("The current time is {time}")),
                            fmt::arg("time", time_text), fmt::arg("country", cc)));
    sounds::play("tik.wav");
}
