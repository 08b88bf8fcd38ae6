/*
 * Builds the update dialog, keeps its total and its controls in step with the checkboxes, and ties
 * it to the update topics while it exists. The constructor lays out the controls and then
 * subscribes; the listeners unpack the named values and pass them to the handlers. Building the
 * file list fills update_checkboxes_data, from which the total, the enabling of controls and the
 * batch are later worked out. is_updating_flag keeps the update button off during a batch and
 * makes cancelling ask first.
 */
#include "UpdateDialog.h"

#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>

#include <iostream>

using updater::add_sizes;
using updater::format_size;

UpdateDialog::UpdateDialog(wxWindow* parent, const std::string& changelog,
                           const std::vector<updater::OutdatedEntry>& files_to_update_info_list)
    : wxDialog(parent, wxID_ANY, "Update Available", wxDefaultPosition, wxSize(600, 650)) {
    auto* panel = new wxPanel(this);
    auto* vbox = new wxBoxSizer(wxVERTICAL);
    vbox->Add(new wxStaticText(panel, wxID_ANY, "Changelog:"), 0, wxALL | wxEXPAND, 5);
    auto* changelog_area = new wxTextCtrl(panel, wxID_ANY, wxString::FromUTF8(changelog), wxDefaultPosition,
                                          wxSize(-1, 150), wxTE_READONLY | wxTE_MULTILINE | wxBORDER_SUNKEN);
    vbox->Add(changelog_area, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);
    vbox->Add(new wxStaticText(panel, wxID_ANY, "Select the file to be updated:"), 0, wxALL | wxEXPAND, 5);
    vbox->Add(build_file_list(panel, files_to_update_info_list), 1, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);
    vbox->Add(new wxStaticText(panel, wxID_ANY, "Overall progress:"), 0, wxLEFT | wxTOP | wxEXPAND, 5);
    progress = new wxGauge(panel, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 20));
    vbox->Add(progress, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);
    status_text = new wxStaticText(panel, wxID_ANY, "Status: Ready");
    vbox->Add(status_text, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 5);
    vbox->Add(build_buttons(panel), 0, wxALIGN_CENTER | wxTOP, 5);
    panel->SetSizer(vbox);
    Layout();
    Fit();
    Centre();
    // Queued on this dialog, so it runs when pending events are handled, after the constructor has
    // finished. Until then the button carries its plain text without a size.
    CallAfter([this] { _update_total_size_button_label(); });
    // Comes after the gauge, the status line and the buttons have been created, since the handlers
    // write to them.
    subscribe_listeners();
}

wxWindow* UpdateDialog::build_file_list(wxWindow* panel, const std::vector<updater::OutdatedEntry>& files) {
    auto* filelist_scroll_window = new wxScrolledWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                        wxBORDER_SUNKEN);
    // A horizontal rate of 0 turns sideways scrolling off; vertically the list moves in steps of
    // 20 pixels.
    filelist_scroll_window->SetScrollRate(0, 20);
    filelist_sizer = new wxBoxSizer(wxVERTICAL);
    filelist_scroll_window->SetSizer(filelist_sizer);
    for (const auto& file : files) {
        // The path as written: an "&" in it is no access key.
        auto* checkbox = new wxCheckBox(filelist_scroll_window, wxID_ANY,
                                        wxControl::EscapeMnemonics(wxString::FromUTF8(file.filename_in_manifest)));
        // Files start out selected, so the first total covers the whole list.
        checkbox->SetValue(true);
        checkbox->Bind(wxEVT_CHECKBOX, &UpdateDialog::_on_checkbox_toggle, this);
        auto* item_hbox = new wxBoxSizer(wxHORIZONTAL);
        item_hbox->Add(checkbox, 0, wxALIGN_CENTER_VERTICAL);
        auto* size_label = new wxStaticText(filelist_scroll_window, wxID_ANY,
                                            format_size(static_cast<double>(file.size_bytes)));
        item_hbox->Add(size_label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
        filelist_sizer->Add(item_hbox, 0, wxALL | wxEXPAND, 3);
        // Path and digest are kept as the manifest gave them, because the checkbox label is
        // escaped for display and cannot serve as a path. The checkbox pointer is not owned: the
        // scrolled window deletes its children.
        update_checkboxes_data.push_back({checkbox, file.filename_in_manifest, file.size_bytes, file.remote_hash_val});
    }
    return filelist_scroll_window;
}

// Both buttons are kept in members because their text, state and, for cancel, handler change
// later.
wxSizer* UpdateDialog::build_buttons(wxWindow* panel) {
    auto* hbox_buttons = new wxBoxSizer(wxHORIZONTAL);
    update_button = new wxButton(panel, wxID_ANY, "&Update now");
    update_button->Bind(wxEVT_BUTTON, &UpdateDialog::on_update_files, this);
    hbox_buttons->Add(update_button, 0, wxALL, 5);
    cancel_button = new wxButton(panel, wxID_ANY, "&Cancel");
    cancel_button->Bind(wxEVT_BUTTON, &UpdateDialog::on_cancel_update, this);
    hbox_buttons->Add(cancel_button, 0, wxALL, 5);
    return hbox_buttons;
}

void UpdateDialog::subscribe_listeners() {
    using namespace updater;
    auto add = [this](const std::string& topic, topics::Listener listener) {
        // Holding the Subscription in a member ties the listener's life to the dialog's, which the
        // captured `this` depends on.
        subscriptions_.emplace_back(topic, std::move(listener));
    };
    // A message that lacks its named value, or has it in another type, throws topics::Error out of
    // publish before the handler is reached. The same holds for the status and error topics below.
    add(UPDATE_PROGRESS_TOPIC,
        [this](const topics::Values& v) { handle_update_progress(topics::int_arg(v, "progress_value")); });
    add(UPDATE_STATUS_TOPIC,
        [this](const topics::Values& v) { handle_update_status(topics::text_arg(v, "status_message")); });
    add(DOWNLOAD_COMPLETE_TOPIC, [this](const topics::Values&) { handle_download_complete(); });
    add(DOWNLOAD_ERROR_TOPIC,
        [this](const topics::Values& v) { handle_download_error(topics::text_arg(v, "error_message")); });
}

// Every removal is tried even after one fails: a listener left behind would call into a window
// that no longer exists.
bool UpdateDialog::Destroy() {
    std::string first_failure;
    for (auto& subscription : subscriptions_) {
        try {
            subscription.cancel();
        } catch (const std::exception& e) {
            if (first_failure.empty()) first_failure = e.what();
        }
    }
    // A cancel sets its id to 0 even when it fails, so destroying the entries here does not try to
    // unsubscribe again.
    subscriptions_.clear();
    if (!first_failure.empty())
        std::cout << "Info/Error saat berhenti berlangganan pesan topik: " << first_failure << std::endl;
    // wxWidgets may delete a top-level window only later, from its event loop, so the listeners
    // have to be gone before this call.
    return wxDialog::Destroy();
}

// Sums the checked sizes and shows the result on the update button: 1024 and 3584 bytes make 4608,
// shown as "4.5 KB". Direct callers pass no event; a real one is skipped so that other handlers
// still see it.
void UpdateDialog::_update_total_size_button_label(wxCommandEvent* event) {
    std::int64_t total = 0;
    bool any_selected = false;
    for (const auto& choice : update_checkboxes_data) {
        if (choice.checkbox->GetValue()) {
            total = add_sizes(total, choice.size);
            // Kept apart from the total, because a selected file of 0 bytes is still a choice.
            any_selected = true;
        }
    }
    if (update_button) {
        relabel(update_button, wxString::FromUTF8("&Update Now (" + format_size(static_cast<double>(total)) + ")"));
        update_button->Enable(any_selected && !is_updating_flag);
    }
    if (event) event->Skip();
}

void UpdateDialog::_on_checkbox_toggle(wxCommandEvent& event) {
    _update_total_size_button_label();
    event.Skip();
}

void UpdateDialog::_set_controls_active_state(bool is_active) {
    if (update_button) {
        update_button->Enable(is_active);
        // Runs after the Enable above and has the last word: with nothing selected, or with
        // is_updating_flag still set, the button ends up disabled. Callers therefore clear the
        // flag before they pass true.
        if (is_active) _update_total_size_button_label();
    }
    if (cancel_button) {
        relabel(cancel_button, is_active ? "&Batal" : "Batalkan Update");
        // Stays enabled in both states, so the user can still leave while a batch runs.
        cancel_button->Enable(true);
    }
    for (const auto& choice : update_checkboxes_data) choice.checkbox->Enable(is_active);
}

void UpdateDialog::on_cancel_update(wxCommandEvent&) {
    // The flag alone is not enough: it stays set until the final message is handled, and by then
    // the thread may have ended. In that gap the dialog closes without asking.
    bool running = is_updating_flag && download_thread && download_thread->is_alive();
    if (running) {
        int answer = wxMessageBox("The app is updating. Are you sure you want to close and cancel the update anyway?",
                                  "Confirmation", wxYES_NO | wxICON_QUESTION, this);
        // Any answer but Yes leaves the dialog and the batch as they are.
        if (answer != wxYES) return;
        if (status_text) status_text->SetLabel("Status: The update is canceled by the user.");
    }
    Close();
}

// Takes the place of on_cancel_update once a batch is complete, when there is nothing left to
// confirm.
void UpdateDialog::on_close_dialog_and_exit(wxCommandEvent&) { Close(); }

void UpdateDialog::relabel(wxButton* button, const wxString& label) {
    button->SetLabel(label);
    // The layout is done on the parent, since its sizer places the buttons.
    button->GetParent()->Layout();
}
