#pragma once
// The window shown when installed files are outdated: changelog, choice of files, progress.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Updater.h"
#include "batch.h"
#include "sizes.h"
#include "topics.h"

class UpdateDialog : public wxDialog {
public:
    struct FileChoice {
        wxCheckBox* checkbox;
        std::string path;
        std::int64_t size;
        std::string digest;
    };
    using DownloadThread = updater::DownloadThread;

    UpdateDialog(wxWindow* parent, const std::string& changelog,
                 const std::vector<updater::OutdatedEntry>& files_to_update_info_list);
    bool Destroy() override;

    void _update_total_size_button_label(wxCommandEvent* event = nullptr);
    void _on_checkbox_toggle(wxCommandEvent& event);
    void _set_controls_active_state(bool is_active);
    void on_cancel_update(wxCommandEvent& event);
    void on_close_dialog_and_exit(wxCommandEvent& event);

    void on_update_files(wxCommandEvent& event);
    void handle_update_status(const std::string& status_message);
    void handle_update_progress(std::int64_t progress_value);
    void handle_download_complete();
    void handle_download_error(const std::string& error_message);

    bool is_updating_flag = false;
    std::optional<DownloadThread> download_thread;
    wxBoxSizer* filelist_sizer = nullptr;
    std::vector<FileChoice> update_checkboxes_data;
    wxGauge* progress = nullptr;
    wxStaticText* status_text = nullptr;
    wxButton* update_button = nullptr;
    wxButton* cancel_button = nullptr;

private:
    wxWindow* build_file_list(wxWindow* panel, const std::vector<updater::OutdatedEntry>& files);
    wxSizer* build_buttons(wxWindow* panel);
    void subscribe_listeners();
    // Sets a button's text and lays its row out again, so a longer text is not cut off.
    void relabel(wxButton* button, const wxString& label);

    // Removed by Destroy, and by the destructor when the dialog is deleted without it.
    std::vector<topics::Subscription> subscriptions_;
};
