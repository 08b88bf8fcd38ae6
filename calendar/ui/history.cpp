// The event history command (key I): the shown date's history text in a read-only dialog, or
// the reason there is none.
#include "ui.h"

#include <fmt/format.h>

#include "config.h"
#include "holidays.h"
#include "navigation.h"
#include "nvda.h"
#include "sounds.h"
#include "ui/HistoryDialog.h"
#include "ui/dates.h"
#include "unitext.h"

namespace {

// A public holiday sent without a name can still carry a custom event's history: the title then
// names the custom event.
std::string event_name_of(const holiday_checker::DateLookupRecord& event_info) {
    std::string name = holiday_checker::text_of(event_info.name);
    if (name.empty() && event_info.colliding_name) name = holiday_checker::text_of(*event_info.colliding_name);
    return name;
}

// The year could not be had even synchronously: say so and try once more in the background,
// unless a loader is already on its way.
void report_missing_history_data(CalendarFrame& frame, int shown_year) {
    nvda::speak(frame._("Event data for this year is not yet available. Please try again shortly."));
    sounds::play("error.wav");
    if (!frame.year_data_worker_thread || !frame.year_data_worker_thread->running()) {
        frame._load_data_for_current_year_threaded(
            shown_year, false, [&frame] { frame.update_display_and_speak(false, true); });
    }
    frame.panel->SetFocus();
}

void show_history_dialog(CalendarFrame& frame, const std::string& event_name,
                         const std::string& history_text) {
    const std::string dialog_title = fmt::format(fmt::runtime(frame._("History for: {event_name}")),
                                                 fmt::arg("event_name", event_name));
    HistoryDialog dlg(&frame, dialog_title, history_text);
    dlg.ShowModal();
}

}  // namespace

void CalendarFrame::show_event_history() {
    _ = config::get_translation_func();
    navigation::Operation operation(year_loads_of_operation);
    const int shown_year = ui::year_of(current_date);
    _ensure_year_data_loaded_if_needed_sync(shown_year);
    if (current_year_of_data != shown_year || !current_year_full_events ||
        current_year_full_events->empty()) {
        report_missing_history_data(*this, shown_year);
        return;
    }
    const std::optional<holiday_checker::DateLookupRecord> event_info = holiday_checker::check_date_is_holiday(
        ui::to_calendar_date(current_date), current_year_full_events);
    const std::string history_text =
        event_info ? unitext::strip(holiday_checker::text_of(event_info->history)) : std::string();
    if (!event_info || history_text.empty()) {
        nvda::speak(event_info ? _("Nothing to display yet for this event's history.")
                               : _("No event on this date to show history for."));
        sounds::play("info.wav");
    } else {
        sounds::play("history.wav");
        show_history_dialog(*this, event_name_of(*event_info), history_text);
        sounds::play("button.wav");
    }
    panel->SetFocus();
}
