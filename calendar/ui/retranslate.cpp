// Putting the window into the current language after a language or country change.
#include "ui.h"

#include "config.h"
#include "ui/dates.h"
#include "ui/screen_reader.h"
#include "ui/wxtext.h"

namespace {

// Visitor for the two kinds of entry: a source text is translated here, while a function's result
// is taken as it is, so the function must translate its own text.
struct LabelOf {
    const config::TranslationFunc& _;
    std::string operator()(const std::string& source) const { return _(source); }
    std::string operator()(const std::function<std::string()>& make) const { return make(); }
};

}  // namespace

void CalendarFrame::refresh_ui_text() {
    _ = config::get_translation_func();
    SetTitle(ui::to_wx(_(title)));
    for (const auto& [member_name, source] : controls_to_translate) {
        wxStaticText* control = _control_named(member_name);
        if (!control) continue;
        control->SetLabelText(ui::to_wx(std::visit(LabelOf{_}, source)));
    }
    ui::set_accessible_name(*panel, _(date_display_label_key));
    // Forced, so that neither a remembered failure nor a loader already running for this year
    // replaces a load with the present country code. The callback runs only after this method has
    // returned.
    _load_data_for_current_year_threaded(ui::year_of(current_date), true,
                                         [this] { _finalize_refresh_and_update_display(); });
    panel->Layout();
    panel->Refresh();
    panel->SetFocus();
}
