#include "nvda.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>

#include "build_settings.h"
#include "line.h"
#include "platform/fs.h"
#include "platform/thread.h"
#include "platform/utf16.h"
#include "state.h"

namespace nvda {
namespace detail {
State& state() {
    static auto* s = new State;
    return *s;
}

void log_refused_load(const std::string& why) {
    logger().error(std::string("Failed to load ") + DLL_FILE + ": " + why + ". NVDA support will be disabled.");
    logger().info("Ensure NVDA is running or the DLL is correct and compatible (32-bit).");
}
}  // namespace detail

Settings& settings() {
    static auto* s = new Settings{std::string(build_settings::LIBRARY_SERVER) + "/updator/" + DLL_FILE};
    return *s;
}

using detail::logger;
using detail::state;

namespace {

bool file_present(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::function<void()>& between_check_and_load() {
    static auto* hook = new std::function<void()>;
    return *hook;
}

// Steps after the library file is known to exist: verify, load, find the export. The file is
// held from the check to the load, so the working directory's file cannot be swapped between.
void load_library(const std::filesystem::path& path) {
    auto& st = state();
    try {
        platform::library::HeldFile held(path);
        // A library of another architecture is told apart before its digest: no trusted digest
        // can be of a library that this program could not load.
        held.check_architecture();
        detail::verify_digest(held.sha256_hex());
        if (between_check_and_load()) between_check_and_load()();
        st.nvda_lib = held.load();
    } catch (const detail::VerificationError& e) {
        detail::log_refused_load(e.what());
        return;
    } catch (const platform::library::LoadError& e) {
        detail::log_refused_load(e.what());
        return;
    }
    auto fn = reinterpret_cast<detail::SpeakFn>(
        platform::library::find_symbol(st.nvda_lib, "nvdaController_speakText"));
    if (!fn) {
        logger().error(std::string(DLL_FILE) +
                       " loaded but 'nvdaController_speakText' function not found. It might be the wrong DLL.");
        return;
    }
    st.speak_fn = fn;
    st.loaded = true;
    logger().info("NVDA Controller DLL loaded successfully.");
}

void speak_on_thread(detail::SpeakFn fn, std::u16string text, std::uint64_t ticket) {
    if (!detail::line().wait_for_turn(ticket)) return;  // cut: its action is over
    try {
        fn(text.c_str());
    } catch (const std::exception& e) {
        logger().error(std::string("Error during NVDA speak: ") + e.what());
    } catch (...) {
        logger().error("Error during NVDA speak: unknown failure");
    }
    detail::line().done(ticket);
}

}  // namespace

void setup() {
    reset_for_tests();
    auto& st = state();
    std::error_code ec;
    st.dll_path = std::filesystem::absolute(DLL_FILE, ec);
    if (!file_present(st.dll_path)) {
        logger().warning(std::string(DLL_FILE) + " not found. Attempting to download...");
        auto outcome = detail::download_library();
        if (outcome == detail::Download::Refused) return;
        if (outcome == detail::Download::Failed) logger().error(std::string("Cannot proceed without ") + DLL_FILE + ".");
    }
    try {
        if (!file_present(st.dll_path)) {
            logger().error(std::string(DLL_FILE) + " not found at " + DLL_PATH() + " after download attempt.");
            return;
        }
        load_library(st.dll_path);
    } catch (const std::exception& e) {
        logger().error(std::string("An unexpected error occurred while loading ") + DLL_FILE + ": " + e.what());
    }
}

bool NVDA_LOADED() { return state().loaded; }

void cut() { detail::line().cut(); }

void speak(const std::string& text) {
    auto& st = state();
    detail::SpeakFn fn = st.speak_fn;
    if (st.loaded && fn) {
        logger().debug("NVDA Speak: " + text);
        const std::uint64_t ticket = detail::line().take_ticket();
        try {
            platform::thread::start_detached(
                [fn, wide = platform::utf16::from_utf8(text), ticket] { speak_on_thread(fn, wide, ticket); });
        } catch (const std::exception& e) {
            detail::line().done(ticket);  // the texts behind it must not wait for it
            logger().error(std::string("Error during NVDA speak: ") + e.what());
        }
        return;
    }
    logger().warning("NVDA not available. Speak request ignored for: " + vlog::outside(text));
    // A holiday name is a server's text: written raw, a line break would split the line and an
    // escape sequence would reach the terminal as a command.
    std::string line = "Simulated Speak (NVDA not loaded): " + vlog::escaped(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::string URL() { return settings().url; }
std::string DLL_PATH() { return platform::fs::path_to_utf8(state().dll_path); }

void set_between_check_and_load_for_tests(std::function<void()> hook) {
    between_check_and_load() = std::move(hook);
}

void reset_for_tests() {
    auto& st = state();
    st.loaded = false;
    st.speak_fn = nullptr;
    st.nvda_lib = nullptr;
    st.dll_path.clear();
}

}  // namespace nvda
