// Running a batch from the update dialog and the listeners that follow it.
#include <wx/msgdlg.h>

#include <algorithm>

#include "UpdateDialog.h"
#include "box_report.h"
#include "main_app.h"

// Turns the checked files into batch records and hands them to start_batch. Progress and outcome
// come back through the topic listeners, not as a result of this method.
void UpdateDialog::on_update_files(wxCommandEvent&) {
    // Set before the controls are switched off and, on the empty path, cleared before they are
    // switched on, because re-enabling works out the update button from this flag.
    is_updating_flag = true;
    _set_controls_active_state(false);
    std::vector<updater::BatchRecord> selected_files_to_download;
    std::int64_t total_bytes_for_download = 0;
    for (const auto& choice : update_checkboxes_data) {
        // The checkboxes are disabled by now, but a disabled checkbox keeps its value.
        if (!choice.checkbox->GetValue()) continue;
        selected_files_to_download.push_back({choice.path, choice.size, choice.digest});
        total_bytes_for_download = updater::add_sizes(total_bytes_for_download, choice.size);
    }
    if (selected_files_to_download.empty()) {
        wxMessageBox("No files selected to be updated.", "Info", wxOK | wxICON_INFORMATION, this);
        is_updating_flag = false;
        _set_controls_active_state(true);
        return;
    }
    if (progress) progress->SetValue(0);
    // The stop's boxes have no parent; the phases show on the status line as they begin.
    updater::BoxReport stop_boxes;
    download_thread = updater::start_batch(std::move(selected_files_to_download), total_bytes_for_download,
                                           stop_boxes, [this](const std::string& s) { handle_update_status(s); });
}

void UpdateDialog::handle_update_status(const std::string& status_message) {
    // Shown as written: a file name's "&" is no access key.
    if (status_text) status_text->SetLabelText(wxString::FromUTF8("Status: " + status_message));
}

void UpdateDialog::handle_update_progress(std::int64_t progress_value) {
    // The minimum is taken in 64 bits before the cast, so a value such as 250 or one too large for
    // int becomes 100, the gauge's range.
    if (progress) progress->SetValue(static_cast<int>(std::min<std::int64_t>(progress_value, 100)));
}

void UpdateDialog::handle_download_complete() {
    is_updating_flag = false;
    if (status_text) status_text->SetLabel("Status: Update is complete! Restarting the application...");
    if (progress) progress->SetValue(100);
    _set_controls_active_state(true);
    if (update_button) {
        // Has to follow _set_controls_active_state, which would otherwise put the size text back
        // and enable the button again.
        relabel(update_button, "UPdate");
        update_button->Disable();
    }
    if (cancel_button) {
        relabel(cancel_button, "Cancel");
        // Bind adds a handler and does not replace one, so the confirming handler is removed
        // first.
        cancel_button->Unbind(wxEVT_BUTTON, &UpdateDialog::on_cancel_update, this);
        cancel_button->Bind(wxEVT_BUTTON, &UpdateDialog::on_close_dialog_and_exit, this);
        cancel_button->Enable();
    }
    updater::BoxReport boxes(this);
    // Comes last, so the dialog already shows its finished state if the restart reports something.
    updater::restart_main_app(boxes);
}

void UpdateDialog::handle_download_error(const std::string& error_message) {
    is_updating_flag = false;
    if (status_text) status_text->SetLabel(wxString::FromUTF8("Status: Error! Unduhan gagal."));
    wxMessageBox(wxString::FromUTF8("Error while Updating:\n" + error_message), "Update Error", wxOK | wxICON_ERROR,
                 this);
    // Reached once the modal box is dismissed. The selection is unchanged, so the user can start
    // the same batch again.
    _set_controls_active_state(true);
}
