/*
 * Builds the JSON body of a feedback report. build_system_info describes the client, with its time
 * text from format_report_time, and build_payload places that object last, after the message and
 * the attachment. Both use ordered_json, so the order of the assignments is the order of the keys
 * sent.
 */
#include <date/date.h>

#include "config.h"
#include "feedback.h"
#include "unitext.h"
#include "vars.h"

namespace feedback {

std::string format_report_time(std::chrono::system_clock::time_point t) {
    // Floored first, because the clock may tick finer than a microsecond: 12:00:05.0000004 becomes
    // a whole second and prints as 12:00:05Z.
    auto us = date::floor<std::chrono::microseconds>(t);
    bool whole_second = us.time_since_epoch() % std::chrono::seconds(1) == std::chrono::microseconds(0);
    if (whole_second) return date::format("%FT%TZ", date::floor<std::chrono::seconds>(us));
    // %S prints as many decimals as the duration type carries, so microseconds give six digits, as
    // in 05.250000.
    return date::format("%FT%TZ", us);
}

nlohmann::ordered_json build_system_info(std::chrono::system_clock::time_point now,
                                         const platform::sysinfo::Description& d,
                                         const std::string& ip_address) {
    nlohmann::ordered_json info;
    info["report_time_client_utc"] = format_report_time(now);
    info["app_name"] = config::APP_NAME;
    info["app_version"] = vars::APP_VERSION;
    info["os_system"] = d.system;
    info["os_release"] = d.release;
    info["os_version"] = d.version;
    info["os_platform_full"] = d.platform;
    info["architecture"] = d.machine;
    info["processor"] = d.processor;
    // A fixed value of the form the server already receives.
    info["python_version"] = "3.10.11";
    info["self._ip_address"] = ip_address;
    return info;
}

nlohmann::ordered_json build_payload(const std::string& computer_name, const std::string& title,
                                     const std::string& message,
                                     const std::optional<Attachment>& attachment,
                                     nlohmann::ordered_json system_info) {
    // An attachment with empty text counts as not attached: its file name is still sent, while the
    // content stays null.
    bool attached = attachment && !attachment->text.empty();
    nlohmann::ordered_json payload;
    payload["computer_name_reported"] = computer_name;
    payload["title"] = title;
    payload["message"] = message;
    payload["file_attached"] = attached;
    payload["file_name"] = attachment ? attachment->file_name : std::string();
    // Assigned in either case so that the key exists and keeps its place before
    // system_info_client.
    payload["file_content"] = nullptr;
    if (attached) payload["file_content"] = unitext::split_lines(attachment->text);
    payload["system_info_client"] = std::move(system_info);
    return payload;
}

}  // namespace feedback
