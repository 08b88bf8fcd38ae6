/*
 * Turns plain lists of holidays and custom events into the JSON that the test server answers with,
 * and wraps the steps the dialog tests repeat on the calendar window. Holidays go to the server
 * year by year through serve or fill_years, while the custom document is returned as text for the
 * test to hand over. The filter is written straight into the frame, past the dialog.
 */
#include "dialogs_fixture.h"

#include <nlohmann/json.hpp>

namespace dialogs_test {

namespace {

// A toolkit assertion is a fault of the code under test: fail the case instead of showing a
// message box nobody can answer.
void fail_on_wx_assert(const wxString& file, int line, const wxString& func, const wxString& cond,
                       const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << msg.utf8_string();
}

}  // namespace

std::string public_holidays_json(const std::vector<Holiday>& holidays) {
    // Starting from array() makes an empty list dump as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const Holiday& h : holidays) {
        list.push_back({{"date", h.date}, {"localName", h.name}, {"name", h.name},
                        {"types", {"Public"}}});
    }
    return list.dump();
}

std::string custom_document_json(const std::vector<CustomEvent>& events) {
    nlohmann::json dated = nlohmann::json::object();
    for (const CustomEvent& e : events) {
        // Keyed by date: a second event on the same date replaces the first.
        dated[e.date] = {{"name", e.name}, {"type", e.type}, {"is_free", e.is_free},
                         {"history", e.history}};
    }
    return nlohmann::json{{"specific_date_events", dated}}.dump();
}

ui::Date ymd(int year, int month, int day) { return date::year{year} / month / day; }

std::string long_date(const ui::Date& d) { return ui::format_date(d, "%A, %B %d, %Y"); }

void DialogsTest::SetUp() {
    // Set before the base SetUp, so an assertion raised while that runs fails the case too.
    wxSetAssertHandler(fail_on_wx_assert);
    CalendarFixture::SetUp();
}

void DialogsTest::set_filter(const std::string& red_date_status,
                             const std::string& selected_event_type) {
    // Replaces the whole map; the status text and the shown date stay as they are.
    frame->active_filters = {{"red_date_status", red_date_status},
                             {"selected_event_type", selected_event_type}};
}

void DialogsTest::fill_years(int first, int last, const std::string& country) {
    for (int year = first; year <= last; ++year) {
        server.set_public_holidays(
            year, public_holidays_json({{std::to_string(year) + "-07-01", "Filler"}}), country);
    }
}

void DialogsTest::serve(int year, const std::vector<Holiday>& holidays) {
    server.set_public_holidays(year, public_holidays_json(holidays));
}

void DialogsTest::show(const ui::Date& d) {
    show_date(ui::year_of(d), static_cast<int>(static_cast<unsigned>(d.month())),
              static_cast<int>(static_cast<unsigned>(d.day())));
}

}  // namespace dialogs_test
