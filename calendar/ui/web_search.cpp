// The web search for the shown date (Enter): the question in the current language, opened in
// the default browser by a worker, the outcome spoken back on the GUI thread.
#include "ui.h"

#include <fmt/format.h>

#include "config.h"
#include "nvda.h"
#include "platform/browser.h"
#include "ui/dates.h"
#include "websearch.h"

namespace {

void _open_browser_worker(const ui::WindowRef& window, const std::string& url) {
    const config::TranslationFunc translate = config::get_translation_func();
    std::string spoken;
    try {
        platform::browser::open_url(url);
        spoken = translate("Opening browser to search.");
    } catch (const std::exception& e) {
        ui::logger().error(std::string("Failed to open browser: ") + e.what());
        spoken = translate("Failed to open browser.");
    }
    window.post([spoken] { nvda::speak(spoken); });
}

}  // namespace

void CalendarFrame::search_holiday_online_threaded() {
    _translate = config::get_translation_func();
    const std::string query_date_str = ui::iso_date(current_date);
    const std::string country_name_str = config::current_country_name();
    const std::string query_template_string = _translate("Is {date} a public holiday in {country}?");
    const std::string query = fmt::format(fmt::runtime(query_template_string),
                                          fmt::arg("date", query_date_str),
                                          fmt::arg("country", country_name_str));
    const std::string url = websearch::search_url(query);
    ui::WindowRef window(this);
    ui::start_worker([window, url] { _open_browser_worker(window, url); });
}
