// Test stand-in for the screen-reader client library: records every text it is given (as UTF-8)
// so that a test in the same process can read them back through the extra vk_recorder_* exports,
// which pass only C types (the library may carry a C++ runtime of its own).
// With VELKARO_TEST_SPOKEN_FILE set, it also appends each text and a line end to that file
// (UTF-8), so a test can follow what a program running as a process of its own said.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/export.h"
#include "platform/os.h"
#include "platform/utf16.h"

// The screen reader client's own call: UTF-16 text (Windows' wchar_t is char16_t's size and
// representation) and a 32-bit status (Windows' unsigned long), passed alike by both systems'
// calling conventions, so one declaration serves both and matches the nvda module's.
using Status = std::int32_t;

namespace {
struct Record {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> texts;
    std::size_t calls = 0;
    std::string fail_next;    // non-empty: the next call fails with this text
    Status refuse_next = 0;   // nonzero: the next call returns it and records nothing
    bool hold_next = false;   // the next call waits inside the library until released
    std::vector<std::string> hold_texts;  // so do the calls of these texts, once each
    std::vector<std::string> inside;      // the texts of the calls waiting so now
    std::uint64_t releases = 0;           // each release lets out the calls waiting so far
};
Record& record() {
    static auto* r = new Record;  // speech threads may still call while the process ends
    return *r;
}

// Under the record's lock, so the lines of texts spoken at once do not mix.
void append_to_spoken_file(const std::string& utf8) {
    const auto path = platform::env::get("VELKARO_TEST_SPOKEN_FILE");
    if (!path || path->empty()) return;
    // The stand-in links no file layer of ours; UTF-16 becomes a path without a code page on
    // every system.
    std::ofstream f(std::filesystem::path(platform::utf16::from_utf8(*path)), std::ios::binary | std::ios::app);
    f << utf8 << '\n';
}

// Under the record's lock: whether the call of `text` is one to hold, which uses up its hold.
bool take_hold(Record& r, const std::string& text) {
    if (r.hold_next) {
        r.hold_next = false;
        return true;
    }
    const auto it = std::find(r.hold_texts.begin(), r.hold_texts.end(), text);
    if (it == r.hold_texts.end()) return false;
    r.hold_texts.erase(it);
    return true;
}

// A refused call: the library cannot reach the screen reader. A C++ exception must not leave a
// Windows library, so there it answers as NVDA's own client does when NVDA is not running.
Status refuse(const std::string& why) {
    if (platform::os::is_windows) return 1722;  // RPC_S_SERVER_UNAVAILABLE
    throw std::runtime_error(why);
}
}  // namespace

PLATFORM_EXPORT_C Status nvdaController_speakText(const char16_t* text) {
    auto& r = record();
    std::string utf8 = platform::utf16::to_utf8(text);
    std::unique_lock<std::mutex> lock(r.mutex);
    ++r.calls;
    if (!r.fail_next.empty()) {
        std::string why;
        why.swap(r.fail_next);
        return refuse(why);
    }
    if (r.refuse_next != 0) {
        Status status = r.refuse_next;
        r.refuse_next = 0;
        return status;
    }
    if (take_hold(r, utf8)) {
        // A screen reader that is slow to take a text: the call returns only when released.
        r.inside.push_back(utf8);
        r.changed.notify_all();
        const std::uint64_t release = r.releases;
        r.changed.wait(lock, [&] { return r.releases != release; });
        r.inside.erase(std::find(r.inside.begin(), r.inside.end(), utf8));
    }
    append_to_spoken_file(utf8);
    r.texts.push_back(std::move(utf8));
    r.changed.notify_all();
    return 0;
}

PLATFORM_EXPORT_C std::size_t vk_recorder_count() {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.texts.size();
}

// Copies up to `capacity` bytes of text `index` into `out`; returns the text's whole length.
PLATFORM_EXPORT_C std::size_t vk_recorder_text(std::size_t index, char* out, std::size_t capacity) {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (index >= r.texts.size()) return 0;
    const std::string& t = r.texts[index];
    if (capacity > 0) std::memcpy(out, t.data(), t.size() < capacity ? t.size() : capacity);
    return t.size();
}

// Every call of the speaking function, refused ones included.
PLATFORM_EXPORT_C std::size_t vk_recorder_calls() {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.calls;
}

PLATFORM_EXPORT_C void vk_recorder_clear() {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.texts.clear();
    r.calls = 0;
    r.fail_next.clear();
    r.refuse_next = 0;
    r.hold_next = false;
    r.hold_texts.clear();
    ++r.releases;
    r.changed.notify_all();
}

PLATFORM_EXPORT_C int vk_recorder_wait(std::size_t count, long timeout_ms) {
    auto& r = record();
    std::unique_lock<std::mutex> lock(r.mutex);
    return r.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                              [&] { return r.texts.size() >= count; });
}

PLATFORM_EXPORT_C void vk_recorder_fail_next(const char* why) {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.fail_next = why && *why ? why : "speech failed";
}

PLATFORM_EXPORT_C void vk_recorder_refuse_next(unsigned long status) {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.refuse_next = static_cast<Status>(status);
}

PLATFORM_EXPORT_C void vk_recorder_hold_next() {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.hold_next = true;
}

// The call of `text` (UTF-8), when it comes, waits inside the library until released.
PLATFORM_EXPORT_C void vk_recorder_hold_text(const char* text) {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.hold_texts.emplace_back(text ? text : "");
}

// True once a call is held inside the library, within `timeout_ms`.
PLATFORM_EXPORT_C int vk_recorder_wait_holding(long timeout_ms) {
    auto& r = record();
    std::unique_lock<std::mutex> lock(r.mutex);
    return r.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return !r.inside.empty(); });
}

// True once the call of `text` is held inside the library, within `timeout_ms`.
PLATFORM_EXPORT_C int vk_recorder_wait_holding_text(const char* text, long timeout_ms) {
    auto& r = record();
    const std::string wanted = text ? text : "";
    std::unique_lock<std::mutex> lock(r.mutex);
    return r.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        return std::find(r.inside.begin(), r.inside.end(), wanted) != r.inside.end();
    });
}

// Lets out every call held inside the library.
PLATFORM_EXPORT_C void vk_recorder_release() {
    auto& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    ++r.releases;
    r.changed.notify_all();
}
