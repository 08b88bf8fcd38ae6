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

// When a command opens a modal dialog. Run inside the key's own handling, the dialog would get
// what the system still makes of that key press: on Windows the character of the key, typed into
// the dialog's first field ("b" in the feedback title). Such a command runs once the key press has
// been handled, from the window's queue.
enum class Opens { nothing, dialog };

struct KeyCommand {
    int key_code;
    Command run;
    Opens opens;
};

// Key codes of the letters are those of the upper-case characters, whatever Shift says.
const KeyCommand LETTER_COMMANDS[] = {
    {'L', [](CalendarFrame& f) { f.show_language_dialog(); }, Opens::dialog},
    {'C', [](CalendarFrame& f) { f.show_country_dialog(); }, Opens::dialog},
    {'R', [](CalendarFrame& f) { f.refresh_holiday_data_threaded(); }, Opens::nothing},
    {'F', [](CalendarFrame& f) { f.show_filter_dialog(); }, Opens::dialog},
    {'I', [](CalendarFrame& f) { f.show_event_history(); }, Opens::dialog},
    {'Q', [](CalendarFrame& f) { f.Close(); }, Opens::dialog},
    {'H', [](CalendarFrame& f) { nvda::speak(f.get_instructions_text()); }, Opens::nothing},
    {'T', [](CalendarFrame& f) { f._announce_time(); }, Opens::nothing},
    {'B', [](CalendarFrame& f) { f.onFeedback_handler(nullptr); }, Opens::dialog},
    {'U', [](CalendarFrame& f) { f.onRunUpdater_handler(nullptr); }, Opens::nothing},
};

const KeyCommand PLAIN_KEY_COMMANDS[] = {
    {WXK_SPACE, [](CalendarFrame& f) { f._start_holiday_info_worker(f.current_date, true, "view.wav"); },
     Opens::nothing},
    {WXK_RETURN, [](CalendarFrame& f) { f.search_holiday_online_threaded(); }, Opens::nothing},
    {WXK_ESCAPE, [](CalendarFrame& f) { f.Close(); }, Opens::dialog},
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

// Everything a key sets off on the GUI thread is one operation: a year is loaded once. A failure
// ends that operation only, and the window stays usable.
template <typename Work>
void run_key_operation(CalendarFrame& f, Work work) {
    navigation::Operation operation(f.year_loads_of_operation);
    try {
        work();
    } catch (const std::exception& e) {
        ui::logger().error(std::string("Failure while handling a key: ") + e.what());
        nvda::speak(f._("The command failed."));
    }
}

void run_command(CalendarFrame& f, const KeyCommand& command) {
    if (command.opens == Opens::nothing) return command.run(f);
    // While another dialog is on its way or open, the key is dropped: one typed after the dialog
    // has opened reaches the dialog instead.
    ui::DialogHold hold = f.dialog_gate.claim();
    if (!hold) return;
    // A call queued on the window is dropped with it; a window already closing opens nothing more.
    f.CallAfter([&f, run = command.run, hold = std::move(hold)]() mutable {
        // Ours lapses when the command returns; a command that opens its dialog later keeps a copy.
        const ui::DialogHold held = std::move(hold);
        if (!f.IsBeingDeleted()) run_key_operation(f, [&] { run(f); });
    });
}

}  // namespace

void CalendarFrame::on_key_down(wxKeyEvent& event) {
    const int key_code = event.GetKeyCode();
    const bool modifier = event.AltDown() || event.ControlDown();
    bool action_taken = false;
    run_key_operation(*this, [&] {
        _ = config::get_translation_func();
        const KeyCommand* command = modifier ? nullptr : find_key(LETTER_COMMANDS, key_code);
        if (!command) command = find_key(PLAIN_KEY_COMMANDS, key_code);
        if (command) {
            action_taken = true;
            run_command(*this, *command);
        } else if (const NavigationStep* nav = find_key(NAVIGATION_STEPS, key_code)) {
            action_taken = true;
            _move_shown_date(nav->step);
        }
    });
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
