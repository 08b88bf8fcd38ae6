#include "box_report.h"

#include "message_box.h"

namespace updater {
namespace {

long icon_of(Severity severity) {
    switch (severity) {
        case Severity::information: return wxICON_INFORMATION;
        case Severity::warning: return wxICON_WARNING;
        case Severity::error: break;
    }
    return wxICON_ERROR;
}

}  // namespace

void BoxReport::notify(const Notice& notice) {
    message_box(notice.text, notice.caption, wxOK | icon_of(notice.severity), parent_);
}

}  // namespace updater
