// The one loaded year: the year loader thread, the synchronous load and the refresh (key R).
#include "ui.h"

#include <fmt/format.h>

#include "config.h"
#include "holidays.h"
#include "nvda.h"
#include "navigation.h"
#include "platform/http.h"
#include "sounds.h"
#include "ui/dates.h"

namespace {

std::string year_text(const std::optional<int>& year) {
    return year ? std::to_string(*year) : "None";
}

navigation::FailedYears::Clock::time_point now() { return navigation::FailedYears::Clock::now(); }

navigation::FailedYears::Clock::duration retry_interval() { return ui::settings().failed_year_retry_interval; }

}  // namespace

// Without force_refresh, a year known to have failed is answered from memory, and a loader already
// running for the same year makes this request end here: its callback is dropped and the earlier
// one runs. A loader running for another year does not hold this one back. With 2025 still
// loading, a request for 2026 starts a second loader, and the result for 2025 is discarded when it
// arrives.
void CalendarFrame::_load_data_for_current_year_threaded(int year_to_load, bool force_refresh,
                                                         std::function<void()> on_finish_callback) {
    _ = config::get_translation_func();
    if (!force_refresh) {
        if (const auto failed_list = _failed_year_answer(year_to_load)) {
            return _answer_failed_year(*failed_list, year_to_load, std::move(on_finish_callback));
        }
    }
    if (year_data_worker_thread && year_data_worker_thread->running() &&
        target_year_for_worker == year_to_load && !force_refresh) {
        return;
    }
    _start_year_loader(year_to_load, force_refresh, std::move(on_finish_callback), false);
}

void CalendarFrame::_answer_failed_year(ui::YearEventList failed_list, int year,
                                        std::function<void()> on_finish_callback) {
    // What the failed load gave is the answer at once, as a loader's would be after waiting the
    // whole bound again; the network is asked in the background.
    target_year_for_worker = year;
    // The target year is set before this, since _finalize_year_data_load discards a list for any
    // other year. Posting the answer before the reload starts also puts it in the queue ahead of
    // whatever the reload delivers.
    ui::WindowRef(this).post([this, failed_list, year, on_finish_callback] {
        _finalize_year_data_load(failed_list, year, on_finish_callback);
    });
    _reload_failed_year_in_background(year);
}

// Runs on the GUI thread and fixes the country code for the whole load, so a later change of
// country does not reach into it. The worker itself uses `this` only inside the posted function,
// which is dropped when the window is gone. An earlier loader is not stopped: only its handle is
// replaced, and its result is sorted out on delivery.
void CalendarFrame::_start_year_loader(int year_to_load, bool force_refresh,
                                       std::function<void()> on_finish_callback, bool in_background) {
    target_year_for_worker = year_to_load;
    const std::string captured_country_code = config::current_country_code();
    ui::WindowRef window(this);
    auto _worker = [this, window, year_to_load, captured_country_code, force_refresh, on_finish_callback,
                    in_background] {
        const holiday_checker::YearLoad load =
            holiday_checker::load_holidays_for_year(year_to_load, captured_country_code, force_refresh);
        window.post([this, load, year_to_load, on_finish_callback, in_background] {
            _deliver_year_load(load, year_to_load, on_finish_callback, in_background);
        });
    };
    year_data_worker_thread = ui::start_worker(_worker);
}

// Back on the GUI thread. The outcome is noted before anything is dropped, so that a result nobody
// sees still counts for later requests of that year.
void CalendarFrame::_deliver_year_load(const holiday_checker::YearLoad& load, int loaded_year,
                                       std::function<void()> on_finish_callback, bool in_background) {
    failed_years.note(loaded_year, load, now());
    // A retry that failed again brings the user nothing new, and one for a year the user has left
    // is not what the view asked for.
    if (in_background && (load.failed || ui::year_of(current_date) != loaded_year)) return;
    _finalize_year_data_load(load.events, loaded_year, std::move(on_finish_callback));
}

// An empty optional means there is no remembered answer and the year has to be loaded. A list held
// in it is the answer, even if that list is itself null or empty.
std::optional<ui::YearEventList> CalendarFrame::_failed_year_answer(int year) {
    return failed_years.answer(year, year == ui::year_of(current_date), now(), retry_interval());
}

// Only the shown year is retried. The year is compared first, so start_reload is not even asked
// about other years.
void CalendarFrame::_reload_failed_year_in_background(int year) {
    if (year != ui::year_of(current_date) || !failed_years.start_reload(year, now(), retry_interval())) return;
    // Data that arrives rewrites the shown date's event text, silently, as the first load does.
    _start_year_loader(year, false, [this] { _start_holiday_info_worker(current_date, false, std::nullopt); },
                       true);
}

// A list for a year that is no longer the target changes nothing, and its callback does not run.
// Otherwise the order matters: the operation must exist before _install_year, which notes the list
// in it, and the callback comes after both because it may read the installed year.
void CalendarFrame::_finalize_year_data_load(ui::YearEventList year_events_list, int loaded_year,
                                             std::function<void()> on_finish_callback) {
    _ = config::get_translation_func();
    if (target_year_for_worker != loaded_year) {
        ui::logger().info(fmt::format(
            "Data for year {} loaded, but view is now for a different year ({}). Discarding.",
            loaded_year, year_text(target_year_for_worker)));
        return;
    }
    // The callback belongs to this load: it does not fetch the year again, also when it is empty.
    navigation::Operation operation(year_loads_of_operation);
    _install_year(year_events_list, loaded_year);
    if (ui::year_of(current_date) == loaded_year) {
        nvda::speak(fmt::format(fmt::runtime(_("We are currently in {year}.")),
                                fmt::arg("year", loaded_year)));
    }
    if (on_finish_callback) on_finish_callback();
    panel->SetFocus();
}

// A null list gives an empty set. Events merged into a record count as well: a record of type "A"
// with collided events of types "A" and "B" yields "A" and "B", once each.
std::set<std::string> CalendarFrame::_extract_types_from_events(const ui::YearEventList& events_list) {
    std::set<std::string> types;
    if (!events_list) return types;
    for (const holiday_checker::EventRecord& record : *events_list) {
        if (holiday_checker::counts_as_true(record.primary_type)) {
            types.insert(holiday_checker::text_of(record.primary_type));
        }
        for (const holiday_checker::CollidedEvent& collided : record.collided_events) {
            if (holiday_checker::counts_as_true(collided.type))
                types.insert(holiday_checker::text_of(collided.type));
        }
    }
    return types;
}

// Tries the cheapest source first: the installed year, the lists noted in this operation, a
// remembered failure, and last a load that blocks the GUI thread. An installed but empty list does
// not count as loaded, so a new operation may ask again. target_year_for_worker stays as it was,
// so a loader still under way is delivered as usual.
void CalendarFrame::_ensure_year_data_loaded_if_needed_sync(int year_to_load) {
    if (current_year_of_data == year_to_load && current_year_full_events &&
        !current_year_full_events->empty()) {
        return;
    }
    navigation::Operation operation(year_loads_of_operation);
    if (const auto loaded = operation.loads().find(year_to_load)) {
        // Loaded by this operation already: what it gave stands, even an empty list.
        if (current_year_of_data != year_to_load || current_year_full_events != *loaded) {
            _install_year(*loaded, year_to_load);
        }
        return;
    }
    if (const auto failed_list = _failed_year_answer(year_to_load)) {
        // No key waits twice on a server that has just failed to answer.
        _install_year(*failed_list, year_to_load);
        _reload_failed_year_in_background(year_to_load);
        return;
    }
    ui::logger().info(fmt::format(
        "Synchronously loading data for year {} for navigation/filter/history check.",
        year_to_load));
    // No key is handled meanwhile: both requests of the year together get no more than one wait.
    const platform::http::Deadline deadline(
        std::chrono::seconds(platform::http::settings().bounds.blocking_year_load_seconds));
    const holiday_checker::YearLoad load =
        holiday_checker::load_holidays_for_year(year_to_load, config::current_country_code(), false);
    failed_years.note(year_to_load, load, now());
    _install_year(load.events, year_to_load);
}

// Sets the list, its types and its year together, because _ensure_year_data_loaded_if_needed_sync
// takes a matching current_year_of_data as proof that the list belongs to that year. Outside an
// operation year_loads_of_operation is null and nothing is noted.
void CalendarFrame::_install_year(holiday_checker::YearEventList year_events_list, int loaded_year) {
    current_year_full_events = year_events_list;
    all_event_types_for_year = _extract_types_from_events(year_events_list);
    current_year_of_data = loaded_year;
    if (year_loads_of_operation) year_loads_of_operation->note(loaded_year, year_events_list);
}

void CalendarFrame::refresh_holiday_data_threaded() {
    _ = config::get_translation_func();
    const int year_to_refresh = ui::year_of(current_date);
    nvda::speak(fmt::format(fmt::runtime(_("Refreshing data for {year_val}...")),
                            fmt::arg("year_val", year_to_refresh)));
    // A failed load runs the callback too, so the closing message speaks of an attempt. If the
    // user has moved to another year by then, the result is discarded and that message is not
    // spoken.
    _load_data_for_current_year_threaded(year_to_refresh, true,
                                         [this] { _finalize_refresh_and_update_display(); });
}

void CalendarFrame::_finalize_refresh_and_update_display() {
    _ = config::get_translation_func();
    navigation::Operation operation(year_loads_of_operation);
    // Fresh data can hide the shown date from the active filter. The date is therefore moved
    // before the display is updated, and it stays where it is when no visible date is found.
    if (_is_filter_active()) {
        _ensure_year_data_loaded_if_needed_sync(ui::year_of(current_date));
        if (!_is_date_visible_according_to_filters(current_date)) {
            if (auto found_date = _find_nearest_visible_date(current_date)) current_date = *found_date;
        }
    }
    update_display_and_speak(false, true);
    nvda::speak(_("Data refresh attempt complete."));
    sounds::play("info.wav");
    panel->SetFocus();
}
