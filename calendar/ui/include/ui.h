#pragma once
// The calendar's main window: a keyboard-only frame that speaks every move. The frame's code is
// split by concern under ui/: construction and layout, keys and navigation, year loading, date
// display, event text, re-translation and closing, and the commands (filter, history, language
// and country, feedback, web search, Updater start).
#include <optional>
#include <set>
#include <string>

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/string.h>

#include "ui/dialog_gate.h"
#include "ui/module.h"
#include "ui/worker.h"

class FilterDialog;
class HistoryDialog;

using ui::EventFilter;

class CalendarFrame : public wxFrame {
public:
    CalendarFrame(wxWindow* parent, const wxString& title);

    ui::TranslationFunc _;
    ui::TranslationFunc _translate;  // set by the first web search
    ui::Date current_date;
    wxPanel* panel = nullptr;
    std::string title;  // untranslated
    ui::ControlsToTranslate controls_to_translate;
    std::shared_ptr<ui::Worker> holiday_info_worker_thread;
    std::shared_ptr<ui::Worker> year_data_worker_thread;
    std::optional<int> target_year_for_worker;
    ui::EventFilter active_filters;
    ui::YearEventList current_year_full_events;
    std::set<std::string> all_event_types_for_year;
    std::optional<int> current_year_of_data;
    // The years loaded by the operation running on the GUI thread (one key press, one Apply, one
    // installed year with its callback); empty between operations.
    std::optional<navigation::YearLoads> year_loads_of_operation;
    // The years whose last load failed for want of an answer: not waited on again soon.
    navigation::FailedYears failed_years;
    // The one dialog of a dialog key, from the key's acceptance until the dialog is destroyed.
    ui::DialogGate dialog_gate;

    wxStaticText* date_display_label = nullptr;
    wxStaticText* date_display_text = nullptr;
    wxStaticText* holiday_info_label = nullptr;
    wxStaticText* holiday_info_text = nullptr;
    wxStaticText* filter_status_label = nullptr;
    wxStaticText* filter_status_text = nullptr;
    wxStaticText* instructions_display = nullptr;
    std::string date_display_label_key;
    std::string holiday_info_label_key;
    std::string filter_status_label_key;

    // Construction and layout (ui/frame.cpp, ui/layout.cpp).
    void _initial_display_setup();
    void setup_ui();
    std::string get_instructions_text();
    std::string _get_filter_status_display_string();
    void bind_events();
    void on_close_app(wxCloseEvent& event);

    // Feedback (ui/feedback*.cpp).
    std::string get_ip();
    void onFeedback_handler(wxEvent* event = nullptr);

    // Updater start (ui/updater_start*.cpp).
    void run_updater_thread_logic(std::string updater_path, std::string updater_url);
    void onRunUpdater_handler(wxEvent* event = nullptr);

    // Keys and navigation (ui/keys.cpp).
    void on_key_down(wxKeyEvent& event);

    // Event history (ui/history*.cpp).
    void show_event_history();

    // Year loading (ui/year_loading.cpp).
    void _load_data_for_current_year_threaded(int year_to_load, bool force_refresh = false,
                                              std::function<void()> on_finish_callback = {});
    void _finalize_year_data_load(ui::YearEventList year_events_list, int loaded_year,
                                  std::function<void()> on_finish_callback);
    std::set<std::string> _extract_types_from_events(const ui::YearEventList& events_list);
    // Makes a list the loaded year, and part of what the running operation has loaded.
    void _install_year(holiday_checker::YearEventList year_events_list, int loaded_year);
    // A year loader; one `in_background` retries a failed year and installs only data.
    void _start_year_loader(int year_to_load, bool force_refresh, std::function<void()> on_finish_callback,
                            bool in_background);
    void _deliver_year_load(const holiday_checker::YearLoad& load, int loaded_year,
                            std::function<void()> on_finish_callback, bool in_background);
    // The empty list of a year that failed, when it is not to be waited on now.
    std::optional<ui::YearEventList> _failed_year_answer(int year);
    void _answer_failed_year(ui::YearEventList failed_list, int year, std::function<void()> on_finish_callback);
    void _reload_failed_year_in_background(int year);

    // Filter (ui/filter*.cpp), but for the synchronous year load (ui/year_loading.cpp).
    bool _is_filter_active();
    bool _is_date_visible_according_to_filters(ui::Date date_obj);
    void _ensure_year_data_loaded_if_needed_sync(int year_to_load);
    std::optional<ui::Date> _find_next_visible_date_in_direction(
        ui::Date start_date, int direction_days,
        int max_attempts = navigation::MAX_SEARCH_ATTEMPTS);
    // The first visible date among `around` and the 34 days after it, else among it and the 34
    // days before it (after Apply and after a refresh). Never leaves years 1 to 9999.
    std::optional<ui::Date> _find_nearest_visible_date(ui::Date around);
    void show_filter_dialog();
    void _apply_filters_and_update_view();

    // Refresh (ui/year_loading.cpp).
    void refresh_holiday_data_threaded();
    void _finalize_refresh_and_update_display();

    // Date display and event text (ui/display.cpp, ui/event_text*.cpp).
    void update_display_and_speak(bool speak_date = true, bool speak_details = false);
    void _start_holiday_info_worker(ui::Date date_to_check, bool announce_holiday_details_only,
                                    std::optional<std::string> sound_to_play_after_details =
                                        std::string("info.wav"));
    void _finalize_holiday_info_update(std::optional<holiday_checker::DateLookupRecord> event_details_raw,
                                       ui::Date original_target_date,
                                       bool announce_holiday_details_only,
                                       std::optional<std::string> sound_to_play =
                                           std::string("info.wav"));

    // Language and country (ui/choice*.cpp).
    void show_language_dialog();
    void show_country_dialog();

    // Web search (ui/web_search*.cpp).
    void search_holiday_online_threaded();

    // Re-translation (ui/retranslate.cpp).
    void refresh_ui_text();

    // Helpers of the key map.
    void _announce_time();
    void _move_shown_date(navigation::Step step);
    wxStaticText* _control_named(const std::string& member_name) const;
};
