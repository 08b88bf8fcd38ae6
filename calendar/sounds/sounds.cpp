#include "sounds.h"

#include <cctype>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <random>
#include <set>

#include "log.h"
#include "nvda.h"
#include "platform/fs.h"
#include "platform/sound.h"
#include "platform/thread.h"

namespace sounds {
namespace {

// Reads a decimal whole number with optional surrounding blanks and sign; nullopt otherwise
// (also when it does not fit, which no sound name needs).
std::optional<long long> parse_whole_number(const std::string& text) {
    std::size_t i = 0, end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    bool negative = i < end && text[i] == '-';
    if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == end) return std::nullopt;
    long long value = 0;
    for (; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        if (value > (std::numeric_limits<long long>::max() - 9) / 10) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

long long draw(long long max_number) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    return std::uniform_int_distribution<long long>(1, max_number)(rng);
}

// The file name a variant name stands for, or nullopt when its number is unusable.
std::optional<std::string> resolve_variant(const std::string& sound_file) {
    auto star = sound_file.find('*');
    std::string base_name = sound_file.substr(0, star);
    std::string num_range = sound_file.substr(star + 1);
    auto max_number = parse_whole_number(num_range.substr(0, num_range.find('.')));
    if (!max_number || *max_number < 1) return std::nullopt;
    return base_name + std::to_string(draw(*max_number)) + ".wav";
}

// Said once for a program folder: every later sound from it would say the same.
void report_no_short_name(const platform::sound::NoShortName& e) {
    static auto* mutex = new std::mutex;  // never destroyed: play workers may outlive the program
    static auto* told = new std::set<std::filesystem::path>;
    {
        std::lock_guard<std::mutex> lock(*mutex);
        if (!told->insert(platform::fs::program_dir()).second) return;
    }
    vlog::get("root").warning(std::string("Sounds may stay silent: ") + e.what() + ".");
}

std::filesystem::path resource_file(const std::string& filename) {
    return platform::fs::program_dir() / "sounds" / platform::fs::path_from_utf8(filename);
}

void play_in_thread(const std::string& sound_file) {
    try {
        platform::sound::stop();
        auto sound_path = resource_file(sound_file);
        std::error_code ec;
        if (std::filesystem::exists(sound_path, ec))
            platform::sound::play_async(sound_path);
        else
            speak("Sound file '" + sound_file + "' not found.");
    } catch (const platform::sound::NoShortName& e) {
        report_no_short_name(e);
    } catch (...) {
        // A sound that cannot be played is not worth interrupting the user for.
    }
}

}  // namespace

void play(const std::string& sound_file) {
    std::string name = sound_file;
    if (sound_file.find('*') != std::string::npos) {
        auto variant = resolve_variant(sound_file);
        if (!variant) {
            speak("Invalid range format.");
            return;
        }
        name = *variant;
    }
    try {
        platform::thread::start_detached([name] { play_in_thread(name); });
    } catch (...) {
        // No thread left for a sound: the action goes on without it.
    }
}

std::string get_resource_path(const std::string& filename) {
    return platform::fs::path_to_utf8(resource_file(filename));
}

void speak(const std::string& text) { nvda::speak(text); }

}  // namespace sounds
