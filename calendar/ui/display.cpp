// The shown date in the window and the worker that looks up its events.
#include "ui.h"

#include "config.h"
#include "holidays.h"
#include "nvda.h"
#include "sounds.h"
#include "ui/dates.h"
#include "ui/wxtext.h"

namespace {

const char* const DATE_PATTERN = "%A, %B %d, %Y";

std::optional<holiday_checker::DateLookupRecord> look_up(const ui::Date& target,
                                                  std::optional<int> loaded_year,
                                                  const ui::YearEventList& loaded_list,
                                                  const std::string& country_code) {
    const int year = ui::year_of(target);
    if (loaded_year == year && loaded_list && !loaded_list->empty()) {
        return holiday_checker::check_date_is_holiday(ui::to_calendar_date(target), loaded_list);
    }
    ui::logger().warning("Holiday info worker: Data for " + std::to_string(year) +
                         " not in sync with main cache. Fetching directly for this date.");
    ui::YearEventList year_events_temp = holiday_checker::get_holidays_for_year(year, country_code, false);
    return holiday_checker::check_date_is_holiday(ui::to_calendar_date(target), year_events_temp);
}

}  // namespace

void CalendarFrame::update_display_and_speak(bool speak_date, bool speak_details) {
    const std::string text = ui::format_date(current_date, DATE_PATTERN);
    date_display_text->SetLabelText(ui::to_wx(text));
    if (speak_date || speak_details) {
        nvda::speak(text);
        sounds::play("move.wav");
    }
    _start_holiday_info_worker(current_date, speak_details);
    panel->Layout();
}

void CalendarFrame::_start_holiday_info_worker(ui::Date date_to_check,
                                               bool announce_holiday_details_only,
                                               std::optional<std::string> sound_to_play_after_details) {
    _ensure_year_data_loaded_if_needed_sync(ui::year_of(date_to_check));
    const std::string captured_country_code_for_worker = config::current_country_code();
    const std::optional<int> loaded_year = current_year_of_data;
    const ui::YearEventList loaded_list = current_year_full_events;
    const ui::Date target_date_captured = date_to_check;
    ui::WindowRef window(this);
    auto _worker = [this, window, target_date_captured, announce_holiday_details_only,
                    sound_to_play_after_details, captured_country_code_for_worker, loaded_year,
                    loaded_list] {
        auto event_details_raw = look_up(target_date_captured, loaded_year, loaded_list,
                                         captured_country_code_for_worker);
        window.post([=] {
            _finalize_holiday_info_update(event_details_raw, target_date_captured,
                                          announce_holiday_details_only,
                                          sound_to_play_after_details);
        });
    };
    holiday_info_worker_thread = ui::start_worker(_worker);
}

void CalendarFrame::_initial_display_setup() {
    _ = config::get_translation_func();
    date_display_text->SetLabelText(ui::to_wx(ui::format_date(current_date, DATE_PATTERN)));
    _start_holiday_info_worker(current_date, false, std::nullopt);
    panel->SetFocus();
}
