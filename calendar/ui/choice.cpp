// The language and country choices (keys L and C): one single-choice list over the supported
// entries, the current one preselected, and the change applied through the settings module.
#include "ui.h"

#include <wx/choicdlg.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "config.h"
#include "nvda.h"
#include "ui/screen_reader.h"
#include "ui/wxtext.h"

namespace {

struct ChoiceVariant {
    const config::ChoiceTable& (*table)();
    std::string (*current_value)();
    const char* message;
    const char* caption;
    void (*setter)(const std::string& code);
    const char* spoken_prefix;
};

const ChoiceVariant LANGUAGE_CHOICE{
    config::SUPPORTED_LANGUAGES, config::current_language, "Select Language:",
    "Language Selection", [](const std::string& code) { config::set_global_language(code); },
    "Language changed to"};

const ChoiceVariant COUNTRY_CHOICE{
    config::SUPPORTED_COUNTRIES, config::current_country_code, "Choose country:",
    "Country Selection", config::set_global_country, "Country changed to"};

std::string display_name_of(const config::ChoiceTable& table, const std::string& code) {
    for (const auto& [entry_code, display_name] : table) {
        if (entry_code == code) return display_name();
    }
    return code;
}

// The position of the current value; one the table lacks (an unsupported stored country)
// preselects the first entry.
int position_of(const config::ChoiceTable& table, const std::string& current) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].first == current) return static_cast<int>(i);
    }
    return 0;
}

wxListBox* list_of(wxSingleChoiceDialog& dlg) {
    for (wxWindow* child : dlg.GetChildren()) {
        if (auto* list = dynamic_cast<wxListBox*>(child)) return list;
    }
    return nullptr;
}

// The toolkit sizes the list for fewer rows than a row takes on screen (the sixth country needed
// scrolling): every entry gets the room of a row of text and the theme's padding. The screen
// reader names the list by the dialog's prompt.
void show_every_entry(wxSingleChoiceDialog& dlg, std::size_t count, const std::string& prompt) {
    wxListBox* list = list_of(dlg);
    if (!list) return;
    ui::set_accessible_name(*list, prompt);
    const int row = list->GetCharHeight() + 10;
    list->SetMinSize(wxSize(list->GetBestSize().x, row * static_cast<int>(count) + 4));
    dlg.GetSizer()->SetSizeHints(&dlg);
    dlg.Centre();
}

// The confirmed code, or nothing when the user cancelled.
std::optional<std::string> ask_choice(CalendarFrame& frame, const ChoiceVariant& variant) {
    const config::ChoiceTable& table = variant.table();
    wxArrayString display_names;
    for (const auto& entry : table) display_names.Add(ui::to_wx(entry.second()));
    wxSingleChoiceDialog dlg(&frame, ui::to_wx(frame._(variant.message)),
                             ui::to_wx(frame._(variant.caption)), display_names, nullptr,
                             wxCHOICEDLG_STYLE);
    show_every_entry(dlg, table.size(), frame._(variant.message));
    dlg.SetSelection(position_of(table, variant.current_value()));
    if (dlg.ShowModal() != wxID_OK) return std::nullopt;
    const int selection_idx = dlg.GetSelection();
    if (selection_idx < 0 || static_cast<std::size_t>(selection_idx) >= table.size()) {
        return std::nullopt;
    }
    return table[static_cast<std::size_t>(selection_idx)].first;
}

void apply_choice(CalendarFrame& frame, const ChoiceVariant& variant, const std::string& new_code) {
    bool saved = true;
    try {
        variant.setter(new_code);
    } catch (const config::SaveError&) {
        // Already logged by the settings module. The new value is in force all the same: the
        // window follows it, and the user hears that it will not survive a restart.
        saved = false;
    }
    frame.refresh_ui_text();
    const config::TranslationFunc fresh_ = config::get_translation_func();
    nvda::speak(fresh_(variant.spoken_prefix) + " " + display_name_of(variant.table(), new_code));
    if (!saved) nvda::speak(fresh_("The setting could not be saved."));
}

void run_choice(CalendarFrame& frame, const ChoiceVariant& variant) {
    frame._ = config::get_translation_func();
    const std::optional<std::string> chosen = ask_choice(frame, variant);
    if (chosen && *chosen != variant.current_value()) apply_choice(frame, variant, *chosen);
    frame.panel->SetFocus();
}

}  // namespace

void CalendarFrame::show_language_dialog() { run_choice(*this, LANGUAGE_CHOICE); }

void CalendarFrame::show_country_dialog() { run_choice(*this, COUNTRY_CHOICE); }
