/*
 * Declares a dialog that pairs each outdated file with a checkbox and follows a download through
 * handlers for status, progress, completion and error. Those handlers mirror the messages of the
 * download worker, and the flag, thread handle and controls below are the state they share with
 * the button handlers.
 */
#pragma once
// The window shown when installed files are outdated: changelog, choice of files, progress.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Updater.h"
#include "topics.h"

// Bytes as text with one decimal and a binary unit ("4.5 KB").
std::string format_size(double size_bytes);

class UpdateDialog : public wxDialog {
public:
    struct FileChoice {
        // Not owned here: wxWidgets deletes child windows together with their parent.
        wxCheckBox* checkbox;
        std::string path;
        std::int64_t size;
        std::string digest;
    };
    // The download worker of a batch; only whether it still runs is asked of it.
    struct DownloadThread {
        // Shared, so the flag stays valid for whichever side outlives the other.
        std::shared_ptr<std::atomic<bool>> running;
        // A handle without a flag counts as not running.
        bool is_alive() const { return running && running->load(); }
    };

    UpdateDialog(wxWindow* parent, const std::string& changelog,
                 const std::vector<updater::OutdatedEntry>& files_to_update_info_list);
    bool Destroy() override;

    // The event is optional, so the label can also be refreshed directly and not just from a
    // checkbox event.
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

    // Removal needs both the topic and the id. Plain ids do not unsubscribe themselves as
    // topics::Subscription does, so each has to be removed explicitly.
    std::vector<std::pair<std::string, topics::SubscriptionId>> subscriptions_;
};
