// Submit of the feedback dialog: the checks in order, the attachment, the payload, the POST and
// its outcome, each told in a message box over the dialog. Nothing of a submission is logged.
#include <chrono>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "feedback.h"
#include "log.h"
#include "ui.h"
#include "ui/feedback_dialog.h"
#include "ui/wxtext.h"
#include "platform/utf8.h"
#include "unitext.h"

namespace ui {
namespace {

void show_box(wxDialog* parent, const std::string& text, const std::string& caption, long icon) {
    wxMessageBox(to_wx(text), to_wx(caption), wxOK | icon, parent);
}

// The answer's body as the box shows it: text, no more of it than a box can show at once, and
// its control characters written out, not obeyed (a NUL would end the text there). Line breaks,
// LF or CR LF, stay line breaks.
constexpr std::size_t SHOWN_ANSWER_CHARS = 2000;

std::string shown_answer(const std::string& body) {
    std::string text = platform::utf8::decode_lossy(body);
    text.resize(platform::utf8::bytes_of_first_chars(text, SHOWN_ANSWER_CHARS));
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    return vlog::escaped(text, true);
}

// Sends the payload; true when the server took it (status 200).
bool send_and_report(wxDialog* dialog, const TranslationFunc& _, const nlohmann::ordered_json& payload) {
    platform::http::Response res;
    try {
        res = feedback::post_feedback(payload);
    } catch (const platform::http::Error& e) {
        show_box(dialog, _("Request failed") + ": " + e.what(), _("Error"), wxICON_ERROR);
        return false;
    }
    if (res.status == 200) {
        show_box(dialog, _("Feedback submitted successfully!"), _("Success"), wxICON_INFORMATION);
        return true;
    }
    show_box(dialog,
             _("Failed to submit") + ": " + std::to_string(res.status) + " " + shown_answer(res.body),
             _("Error"), wxICON_ERROR);
    return false;
}

}  // namespace

void FeedbackDialog::onSubmitFB(wxCommandEvent&) {
    const TranslationFunc& _ = frame->_;
    const std::string title = unitext::strip(from_wx(txt_title->GetValue()));
    const std::string message = unitext::strip(from_wx(txt_message->GetValue()));
    if (title.empty() || message.empty())
        return show_box(dialog, _("Title and Message are required."), _("Error"), wxICON_ERROR);
    if (!chk_agree->GetValue())
        return show_box(dialog, _("You must agree before submitting."), _("Error"), wxICON_ERROR);
    try {
        std::optional<feedback::Attachment> attachment;
        try {
            attachment = feedback::read_attachment(from_wx(txt_filepath->GetValue()));
        } catch (const feedback::ReadError& e) {
            return show_box(dialog, _("Failed to read file") + ": " + e.what(), _("Error"), wxICON_ERROR);
        }
        const auto now = std::chrono::system_clock::now();
        const platform::sysinfo::Description system = platform::sysinfo::describe();
        const std::string ip_address = frame->get_ip();
        nlohmann::ordered_json payload = feedback::build_payload(
            system.node, title, message, attachment, feedback::build_system_info(now, system, ip_address));
        if (send_and_report(dialog, _, payload)) dialog->EndModal(wxID_OK);
    } catch (const std::exception&) {
        // Anything else ends this press only; the dialog stays open with what was entered.
    }
}

}  // namespace ui
