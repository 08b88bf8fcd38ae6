// Running a batch from the update dialog and the listeners that follow it.
#include <wx/msgdlg.h>

#include <algorithm>
#include <thread>

#include "UpdateDialog.h"
#include "downloader.h"
#include "main_app.h"

// Carries an update from the button click to its end. The click collects the ticked entries, stops
// the main application and hands the list to a detached thread; the handlers below then show
// status, progress and outcome in the dialog. is_updating_flag is set by the click and cleared
// when nothing was ticked, on completion and on error, with the controls switched along with it.
void UpdateDialog::on_update_files(wxCommandEvent&) {
    is_updating_flag = true;
    _set_controls_active_state(false);
    std::vector<updater::BatchRecord> selected_files_to_download;
    std::int64_t total_bytes_for_download = 0;
    for (const auto& choice : update_checkboxes_data) {
        if (!choice.checkbox->GetValue()) continue;
        selected_files_to_download.push_back({choice.path, choice.size, choice.digest});
        total_bytes_for_download += choice.size;
    }
    if (selected_files_to_download.empty()) {
        wxMessageBox("No files selected to be updated.", "Info", wxOK | wxICON_INFORMATION, this);
        is_updating_flag = false;
        _set_controls_active_state(true);
        return;
    }
    if (progress) progress->SetValue(0);
    handle_update_status("Menghentikan aplikasi utama...");
    updater::terminate_main_app();
    handle_update_status("Memulai unduhan...");
    // Owned jointly by the thread and the dialog, so the flag stays valid whichever of them goes
    // first.
    auto running = std::make_shared<std::atomic<bool>>(true);
    download_thread = DownloadThread{running};
    // Detached: closing the dialog ends the program without waiting for the transfer; the
    // installed copy of a file cut short is never touched.
    std::thread([running, files = std::move(selected_files_to_download), total = total_bytes_for_download,
                 base = updater::BASE_DOWNLOAD_URL]() mutable {
        updater::_download_worker_entry(std::move(files), total, std::move(base));
        // Reached after a failed download too, because the worker turns the failure into a
        // message.
        running->store(false);
    }).detach();
}

void UpdateDialog::handle_update_status(const std::string& status_message) {
    if (status_text) status_text->SetLabel(wxString::FromUTF8("Status: " + status_message));
}

void UpdateDialog::handle_update_progress(std::int64_t progress_value) {
    // The percentage can pass 100 when more bytes arrive than were announced: 150 is shown as 100.
    // The cap is applied before the narrowing to int.
    if (progress) progress->SetValue(static_cast<int>(std::min<std::int64_t>(progress_value, 100)));
}

void UpdateDialog::handle_download_complete() {
    is_updating_flag = false;
    if (status_text) status_text->SetLabel("Status: Update is complete! Restarting the application...");
    if (progress) progress->SetValue(100);
    _set_controls_active_state(true);
    if (update_button) {
        update_button->SetLabel("UPdate");
        // Comes after _set_controls_active_state so that the button ends up disabled whatever
        // state that call gave it.
        update_button->Disable();
    }
    if (cancel_button) {
        cancel_button->SetLabel("Cancel");
        // Without this step a click would still be bound to on_cancel_update beside the new
        // handler.
        cancel_button->Unbind(wxEVT_BUTTON, &UpdateDialog::on_cancel_update, this);
        cancel_button->Bind(wxEVT_BUTTON, &UpdateDialog::on_close_dialog_and_exit, this);
        cancel_button->Enable();
    }
    updater::restart_main_app(this);
}

void UpdateDialog::handle_download_error(const std::string& error_message) {
    // Cleared before the message box, which runs its own event loop until the user closes it.
    is_updating_flag = false;
    if (status_text) status_text->SetLabel(wxString::FromUTF8("Status: Error! Unduhan gagal."));
    wxMessageBox(wxString::FromUTF8("Error while Updating:\n" + error_message), "Update Error", wxOK | wxICON_ERROR,
                 this);
    _set_controls_active_state(true);
}
