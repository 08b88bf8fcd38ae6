// Test stand-in for the screen-reader client library: records every text it is given (as UTF-8)
// so that a test in the same process can read them back through the extra vk_recorder_* exports.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/utf16.h"

#define VK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
struct Record {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> texts;
    std::string fail_next;  // non-empty: the next call fails with this text
};
Record& record() {
    static auto* r = new Record;  // speech threads may still call while the process ends
    return *r;
}
}  // namespace

VK_EXPORT int nvdaController_speakText(const char16_t* text) {
    auto& r = record();
    std::string utf8 = platform::utf16::to_utf8(text);
    std::unique_lock<std::mutex> lock(r.mutex);
    if (!r.fail_next.empty()) {
        std::string why;
        why.swap(r.fail_next);
        throw std::runtime_error(why);
    }
    r.texts.push_back(std::move(utf8));
    r.changed.notify_all();
    return 0;
}

VK_EXPORT void vk_recorder_texts(std::vector<std::string>* out) {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    *out = r.texts;
}

VK_EXPORT void vk_recorder_clear() {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.texts.clear();
    r.fail_next.clear();
}

VK_EXPORT bool vk_recorder_wait(std::size_t count, long timeout_ms) {
    auto& r = record();
    std::unique_lock<std::mutex> lock(r.mutex);
    return r.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                              [&] { return r.texts.size() >= count; });
}

VK_EXPORT void vk_recorder_fail_next(const char* why) {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.fail_next = why && *why ? why : "speech failed";
}
