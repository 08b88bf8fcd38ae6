// The shown date in the window and the worker that looks up its events.
#include "ui.h"

#include "config.h"
#include "holidays.h"
#include "navigation.h"
#include "nvda.h"
#include "sounds.h"
#include "ui/dates.h"
#include "ui/wxtext.h"

namespace {

const char* const DATE_PATTERN = "%A, %B %d, %Y";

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
    // The date's year becomes the loaded one within this operation; when its load gave nothing,
    // the empty list is the answer, not a reason for the worker to fetch the year once more.
    navigation::Operation operation(year_loads_of_operation);
    _ensure_year_data_loaded_if_needed_sync(ui::year_of(date_to_check));
    const holiday_checker::YearEventList loaded_list = current_year_full_events;
    const ui::Date target_date_captured = date_to_check;
    ui::WindowRef window(this);
    auto _worker = [this, window, target_date_captured, announce_holiday_details_only,
                    sound_to_play_after_details, loaded_list] {
        auto event_details_raw = holiday_checker::check_date_is_holiday(
            ui::to_calendar_date(target_date_captured), loaded_list);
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
