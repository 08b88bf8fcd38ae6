/*
 * Gives a test control of the recorder library: installs a copy the nvda module will accept, has
 * that module load it, then calls the library's C exports by name to read texts back or steer
 * coming calls. Each wrapper looks its export up afresh through recorder_function, which asks the
 * nvda module for the current path and so follows a reload from another folder. With speech off
 * the look-up gives null, and the wrappers return empty, zero or false at once, or do nothing.
 * Call load_speech_recorder first.
 */
#include "fake_speech.h"

#include <mutex>
#include <stdexcept>

#include "nvda.h"
#include "platform/digest.h"
#include "platform/fs.h"
#include "platform/library.h"

namespace testkit {
namespace {

struct Loaded {
    std::mutex mutex;
    std::string path;
    platform::library::Handle handle = nullptr;
};
Loaded& loaded() {
    // Never deleted, so the mutex and handle still exist for code that runs during process exit.
    static auto* l = new Loaded;
    return *l;
}

// The recorder instance the nvda module loaded: the same file path gives the same instance.
template <class Fn>
Fn recorder_function(const char* name) {
    auto& l = loaded();
    std::lock_guard<std::mutex> lock(l.mutex);
    std::string path = nvda::NVDA_LOADED() ? nvda::DLL_PATH() : std::string();
    if (path.empty()) return nullptr;
    if (path != l.path) {
        l.handle = platform::library::load(platform::fs::path_from_utf8(path));
        l.path = path;
    }
    return reinterpret_cast<Fn>(platform::library::find_symbol(l.handle, name));
}

class WorkingDirectory {
public:
    // old_ is read before the body changes the directory. The working directory belongs to the
    // whole process, so other threads see the change too.
    explicit WorkingDirectory(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectory() {
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }

private:
    std::filesystem::path old_;
};

}  // namespace

std::filesystem::path speech_recorder_library() { return VK_SPEECH_RECORDER; }
std::filesystem::path no_export_library() { return VK_NO_EXPORT_LIBRARY; }

std::filesystem::path install_speech_recorder(const std::filesystem::path& dir) {
    auto target = dir / nvda::DLL_FILE;
    std::filesystem::copy_file(speech_recorder_library(), target,
                               std::filesystem::copy_options::overwrite_existing);
    // Hashes the copy, so the digest that becomes trusted is that of the very file to be loaded.
    auto digest = platform::digest::sha256_file_hex(target);
    if (!digest) throw std::runtime_error("cannot read " + platform::fs::path_to_utf8(target));
    nvda::add_trusted_digest(*digest);
    return target;
}

void load_speech_recorder(const std::filesystem::path& dir) {
    install_speech_recorder(dir);
    nvda::reset_for_tests();
    {
        // Ends with this block, so the old directory is back before the check below, and also when
        // setup() throws.
        WorkingDirectory cwd(dir);
        nvda::setup();
    }
    if (!nvda::NVDA_LOADED()) throw std::runtime_error("the recording speech library did not load");
    clear_spoken();
}

std::vector<std::string> spoken_texts() {
    std::vector<std::string> out;
    auto count = recorder_function<std::size_t (*)()>("vk_recorder_count");
    auto text = recorder_function<std::size_t (*)(std::size_t, char*, std::size_t)>("vk_recorder_text");
    if (!count || !text) return out;
    for (std::size_t i = 0, n = count(); i < n; ++i) {
        // The first call, with no room, only returns the length; the second fills the string. For
        // "Hello" that is 5, then 5 bytes without a terminator. n is read once, so texts arriving
        // during the loop are left out.
        std::string t(text(i, nullptr, 0), '\0');
        text(i, t.data(), t.size());
        out.push_back(std::move(t));
    }
    return out;
}

std::size_t speak_calls() {
    auto fn = recorder_function<std::size_t (*)()>("vk_recorder_calls");
    return fn ? fn() : 0;
}

void clear_spoken() {
    if (auto fn = recorder_function<void (*)()>("vk_recorder_clear")) fn();
}

bool wait_for_spoken(std::size_t count, std::chrono::milliseconds timeout) {
    auto fn = recorder_function<int (*)(std::size_t, long)>("vk_recorder_wait");
    return fn && fn(count, static_cast<long>(timeout.count())) != 0;
}

void fail_next_speak(const std::string& why) {
    if (auto fn = recorder_function<void (*)(const char*)>("vk_recorder_fail_next")) fn(why.c_str());
}

void refuse_next_speak(unsigned long status) {
    if (auto fn = recorder_function<void (*)(unsigned long)>("vk_recorder_refuse_next")) fn(status);
}

void hold_next_speak() {
    if (auto fn = recorder_function<void (*)()>("vk_recorder_hold_next")) fn();
}

bool wait_for_held_speak(std::chrono::milliseconds timeout) {
    auto fn = recorder_function<int (*)(long)>("vk_recorder_wait_holding");
    return fn && fn(static_cast<long>(timeout.count())) != 0;
}

void hold_speak_of(const std::string& text) {
    // The recorder compares whole texts, so one that merely contains this text is not held.
    if (auto fn = recorder_function<void (*)(const char*)>("vk_recorder_hold_text")) fn(text.c_str());
}

bool wait_for_held_speak_of(const std::string& text, std::chrono::milliseconds timeout) {
    auto fn = recorder_function<int (*)(const char*, long)>("vk_recorder_wait_holding_text");
    return fn && fn(text.c_str(), static_cast<long>(timeout.count())) != 0;
}

void release_held_speak() {
    if (auto fn = recorder_function<void (*)()>("vk_recorder_release")) fn();
}

}  // namespace testkit
