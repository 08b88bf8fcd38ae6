/*
 * The result of a date lookup becomes one line of text, which is shown in the window and, on
 * request, spoken. compose_event_text picks the wording from the record's resolution type.
 * _finalize_holiday_info_update, which the lookup worker posts back to the window, drops stale
 * answers before it uses that text.
 */
#include "ui/event_text.h"

#include "config.h"
#include "nvda.h"
#include "sounds.h"
#include "ui.h"
#include "ui/wxtext.h"

namespace ui {

namespace {

std::string trimmed(const std::string& text) {
    const char* blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    // A text of blanks alone has no first character to cut from, and substr would throw on npos.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string in_parentheses_if_set(const std::string& text) {
    return text.empty() ? "" : "(" + text + ")";
}

std::string optional_text(const std::optional<holiday_checker::Json>& value) {
    return value ? holiday_checker::text_of(*value) : "";
}

std::string colliding_part(const holiday_checker::DateLookupRecord& r, const TranslationFunc& _) {
    const std::string status =
        r.colliding_is_informational.value_or(false) ? " - " + _("(informational)") : "";
    // Trimming removes the blanks left by absent parts: with no name and the type "X", " (X)"
    // becomes "(X)".
    return trimmed(optional_text(r.colliding_name) + " " +
                   in_parentheses_if_set(optional_text(r.colliding_type)) + status);
}

}  // namespace

std::string compose_event_text(const std::optional<holiday_checker::DateLookupRecord>& record,
                               const TranslationFunc& _) {
    if (!record) return _("Nothing special on this date.");
    const holiday_checker::DateLookupRecord& r = *record;
    // The colon belongs to the tail, so a label can be put directly in front. Label "Info", name
    // "A" and type "B" give "Info: A (B)", and an empty type leaves "Info: A" without a trailing
    // blank.
    const std::string tail = trimmed(": " + holiday_checker::text_of(r.name) + " " +
                                     in_parentheses_if_set(holiday_checker::text_of(r.type)));
    auto head = [&](const char* label) { return _(label) + tail; };
    const std::string not_holiday = " - " + _("(Not a public holiday)");
    const std::string& kind = r.resolution_type;
    if (kind == "nager_only" || kind == "custom_red_day") return head("Red Day");
    if (kind == "custom_informational") return head("Info") + not_holiday;
    if (kind == "nager_with_custom_collision") {
        return head("Red Day") + _("; also: ") + colliding_part(r, _);
    }
    // Every other resolution type ends here, including unknown ones. Only here does is_red_day
    // decide on the suffix; the branches above go by the type alone.
    return head("Event") + (r.is_red_day ? "" : not_holiday);
}

}  // namespace ui

void CalendarFrame::_finalize_holiday_info_update(
    std::optional<holiday_checker::DateLookupRecord> event_details_raw, ui::Date original_target_date,
    bool announce_holiday_details_only, std::optional<std::string> sound_to_play) {
    // The translation is fetched anew before the text is composed, since the language may have
    // changed while the worker ran.
    _ = config::get_translation_func();
    // A late answer for a date the user has left must not overwrite the shown date's text.
    if (current_date != original_target_date) return;
    const std::string text = ui::compose_event_text(event_details_raw, _);
    holiday_info_text->SetLabelText(ui::to_wx(text));
    panel->Layout();
    if (announce_holiday_details_only && current_date == original_target_date) {
        nvda::speak(text);
        // The sound belongs to the announcement: a silent update of the text plays none.
        if (sound_to_play && !sound_to_play->empty()) sounds::play(*sound_to_play);
    }
}
