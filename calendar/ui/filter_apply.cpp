// The filter command (key F): the dialog over the shown year's event types, then the new filter
// applied to the view.
#include "ui.h"

#include <algorithm>
#include <vector>

#include "config.h"
#include "navigation.h"
#include "nvda.h"
#include "sounds.h"
#include "ui/FilterDialog.h"
#include "ui/dates.h"
#include "ui/wxtext.h"

namespace {

// The two display entries first, then the year's types in code-point order (a std::set of UTF-8
// text is already in that order), leaving out a type that would read like a display entry.
std::vector<std::string> type_choices(const std::set<std::string>& types,
                                      const config::TranslationFunc& _) {
    const std::string all_types_display = _("All Types");
    const std::string all_events_display = _("All Events");
    std::vector<std::string> choices{all_types_display, all_events_display};
    for (const std::string& type : types) {
        if (type != all_types_display && type != all_events_display) choices.push_back(type);
    }
    return choices;
}

}  // namespace

void CalendarFrame::show_filter_dialog() {
    _ = config::get_translation_func();
    // Waiting for its year the command is still on its way: the load carries the key's claim to
    // the dialog, and drops it with itself when it is dropped or overtaken.
    auto open_dialog_actual = [this, hold = dialog_gate.in_force()] {
        const ui::EndOfClaim end_of_claim(hold);
        _ = config::get_translation_func();
        const std::vector<std::string> type_choices_for_dialog =
            type_choices(all_event_types_for_year, _);
        bool applied = false;
        {
            FilterDialog dlg(this, _("Filter Events"), active_filters, type_choices_for_dialog);
            if (dlg.ShowModal() == wxID_OK) {
                active_filters = dlg.GetFilters();
                applied = true;
            }
        }
        if (applied) _apply_filters_and_update_view();
        panel->SetFocus();
    };
    const int shown_year = ui::year_of(current_date);
    if (current_year_of_data != shown_year || all_event_types_for_year.empty()) {
        _load_data_for_current_year_threaded(shown_year, false, open_dialog_actual);
        return;
    }
    open_dialog_actual();
}

void CalendarFrame::_apply_filters_and_update_view() {
    _ = config::get_translation_func();
    navigation::Operation operation(year_loads_of_operation);
    filter_status_text->SetLabelText(ui::to_wx(_get_filter_status_display_string()));
    if (_is_filter_active()) {
        nvda::speak(_("Filters applied."));
        sounds::play("button.wav");
        _ensure_year_data_loaded_if_needed_sync(ui::year_of(current_date));
        if (!_is_date_visible_according_to_filters(current_date)) {
            nvda::speak(_("Current date is now hidden by filter. Finding nearest visible date..."));
            if (const std::optional<ui::Date> found_date = _find_nearest_visible_date(current_date)) {
                current_date = *found_date;
            } else {
                nvda::speak(_("No dates nearby match the new filter. Current view may not reflect "
                              "a filter match until navigated."));
            }
        }
    } else {
        nvda::speak(_("Filters reset."));
        sounds::play("info.wav");
    }
    update_display_and_speak(true, true);
    panel->Layout();
}
