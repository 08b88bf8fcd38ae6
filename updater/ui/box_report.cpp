/*
 * Shows a notice as a modal OK box, with a warning icon for warnings and an error icon otherwise.
 */
#include "box_report.h"

#include "message_box.h"

namespace updater {
namespace {

long icon_of(Severity severity) { return severity == Severity::warning ? wxICON_WARNING : wxICON_ERROR; }

}  // namespace

void BoxReport::notify(const Notice& notice) {
    message_box(notice.text, notice.caption, wxOK | icon_of(notice.severity), parent_);
}

}  // namespace updater
