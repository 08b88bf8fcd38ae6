#pragma once
// A calendar window with year data made to measure, and the event filter set as the dialog
// would set it.
#include <optional>
#include <string>
#include <vector>

#include <wx/debug.h>

#include "testkit_wx.h"
#include "ui/dates.h"

namespace dialogs_test {

// A public holiday: a red date of type "Public".
struct Holiday {
    std::string date;
    std::string name;
};

// A custom event of the maker's document, on one dated key.
struct CustomEvent {
    CustomEvent(std::string date, std::string name, std::string type, bool is_free = false,
                std::string history = "")
        : date(std::move(date)), name(std::move(name)), type(std::move(type)), is_free(is_free),
          history(std::move(history)) {}
    std::string date;
    std::string name;
    std::string type;
    bool is_free = false;
    std::string history;
};

std::string public_holidays_json(const std::vector<Holiday>& holidays);
std::string custom_document_json(const std::vector<CustomEvent>& events);

ui::Date ymd(int year, int month, int day);
std::string long_date(const ui::Date& d);  // "%A, %B %d, %Y", as the window writes it

class DialogsTest : public testkit_wx::CalendarFixture {
protected:
    void SetUp() override;
    void set_filter(const std::string& red_date_status, const std::string& selected_event_type);
    // Every year from `first` to `last` gets one public holiday on 1 July, so a long search runs
    // through years that have data.
    void fill_years(int first, int last, const std::string& country = "ID");
    void serve(int year, const std::vector<Holiday>& holidays);
    // show_date for a date value.
    void show(const ui::Date& d);
};

}  // namespace dialogs_test
