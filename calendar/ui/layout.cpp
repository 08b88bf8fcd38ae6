// The seven static texts of the main window and the map that relabels them.
#include "ui.h"

#include <wx/font.h>
#include <wx/sizer.h>

#include "config.h"
#include "ui/screen_reader.h"
#include "ui/wxtext.h"

using ui::to_wx;

namespace {

// The panel becomes the parent and deletes the control, so the returned pointer is not the
// caller's to free. Proportion 0 keeps the text at its own height when the window grows.
wxStaticText* add_text(wxPanel* panel, wxSizer* sizer, const std::string& label, int flags,
                       int border, long style = 0) {
    auto* text = new wxStaticText(panel, wxID_ANY, to_wx(label), wxDefaultPosition,
                                  wxDefaultSize, style);
    sizer->Add(text, 0, flags, border);
    return text;
}

}  // namespace

// Each call adds seven controls and five entries to controls_to_translate, so it must run only
// once for a panel. An entry pairs a member name with either the untranslated text or a function
// that makes the text, and refresh_ui_text relabels from these entries.
void CalendarFrame::setup_ui() {
    _ = config::get_translation_func();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const int heading = wxALL | wxEXPAND;

    date_display_label_key = "Current Date:";
    date_display_label = add_text(panel, sizer, _(date_display_label_key), heading, 5);
    controls_to_translate.emplace_back("date_display_label", date_display_label_key);

    // This text and holiday_info_text start empty and get no entry in controls_to_translate, so
    // relabelling leaves their content alone.
    date_display_text = add_text(panel, sizer, "", wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    date_display_text->SetFont(
        wxFont(18, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));

    holiday_info_label_key = "Events / Status:";
    holiday_info_label = add_text(panel, sizer, _(holiday_info_label_key), heading, 5);
    controls_to_translate.emplace_back("holiday_info_label", holiday_info_label_key);

    holiday_info_text = add_text(panel, sizer, "", heading, 5, wxST_ELLIPSIZE_END);
    holiday_info_text->SetFont(
        wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));

    filter_status_label_key = "Active Filter:";
    filter_status_label = add_text(panel, sizer, _(filter_status_label_key), heading, 5);
    controls_to_translate.emplace_back("filter_status_label", filter_status_label_key);

    filter_status_text = add_text(panel, sizer, _("None"), heading, 5);
    // A function rather than a fixed text, because the status depends on the filter at the moment
    // of relabelling: the key "None" would overwrite the name of an active filter at every
    // language change.
    controls_to_translate.emplace_back(
        "filter_status_text", std::function<std::string()>(
                                  [this] { return _get_filter_status_display_string(); }));

    instructions_display = add_text(panel, sizer, get_instructions_text(), heading, 10);
    controls_to_translate.emplace_back(
        "instructions_display",
        std::function<std::string()>([this] { return get_instructions_text(); }));

    // The panel takes every key: the screen reader names it by the caption of the date it moves.
    ui::set_accessible_name(*panel, _(date_display_label_key));
    panel->SetSizer(sizer);
    panel->Layout();
}

// The names here must match those that setup_ui registers. A name without a match gives nullptr,
// and refresh_ui_text then skips the entry silently, which leaves that control in the old
// language.
wxStaticText* CalendarFrame::_control_named(const std::string& member_name) const {
    const std::pair<const char*, wxStaticText*> controls[] = {
        {"date_display_label", date_display_label},
        {"date_display_text", date_display_text},
        {"holiday_info_label", holiday_info_label},
        {"holiday_info_text", holiday_info_text},
        {"filter_status_label", filter_status_label},
        {"filter_status_text", filter_status_text},
        {"instructions_display", instructions_display},
    };
    for (const auto& [name, control] : controls) {
        if (member_name == name) return control;
    }
    return nullptr;
}
