#pragma once
// The core's notices as Updater shows every message: a modal box, OK and one icon.
#include "report.h"

class wxWindow;

namespace updater {

class BoxReport : public Report {
public:
    // The boxes have `parent` (none: no parent window).
    explicit BoxReport(wxWindow* parent = nullptr) : parent_(parent) {}
    void notify(const Notice& notice) override;

private:
    wxWindow* parent_;
};

}  // namespace updater
