#include "fake_sound.h"

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/fs.h"
#include "platform/sound.h"

namespace testkit {
namespace {

std::string name_in_sounds_folder(const std::filesystem::path& file) {
    auto rel = file.lexically_normal().lexically_relative(
        (platform::fs::program_dir() / "sounds").lexically_normal());
    if (rel.empty() || *rel.begin() == "..") return platform::fs::path_to_utf8(file);
    return testkit::generic_utf8(rel);
}

class RecordingPlayer : public platform::sound::Player {
public:
    void stop() override {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back("stop");
        changed_.notify_all();
        if (fail_) throw std::runtime_error("no audio output");
    }
    void play_async(const std::filesystem::path& file) override {
        std::lock_guard<std::mutex> lock(mutex_);
        played_.push_back(name_in_sounds_folder(file));
        events_.push_back("play " + played_.back());
        changed_.notify_all();
        if (fail_) throw std::runtime_error("no audio output");
        if (no_short_names_) throw platform::sound::NoShortName("no short name for " + played_.back());
    }

    std::vector<std::string> played() {
        std::lock_guard<std::mutex> lock(mutex_);
        return played_;
    }
    std::vector<std::string> events() {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        played_.clear();
        events_.clear();
        fail_ = false;
        no_short_names_ = false;
    }
    void set_fail(bool fail) {
        std::lock_guard<std::mutex> lock(mutex_);
        fail_ = fail;
    }
    void set_no_short_names(bool on) {
        std::lock_guard<std::mutex> lock(mutex_);
        no_short_names_ = on;
    }
    bool wait(bool plays_only, std::size_t count, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] {
            return (plays_only ? played_.size() : events_.size()) >= count;
        });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> played_;
    std::vector<std::string> events_;
    bool fail_ = false;
    bool no_short_names_ = false;
};

// Never destroyed: play workers may still report after a test ends.
std::shared_ptr<RecordingPlayer>& recorder() {
    static auto* r = new std::shared_ptr<RecordingPlayer>(std::make_shared<RecordingPlayer>());
    return *r;
}

}  // namespace

void record_sounds() {
    recorder()->clear();
    platform::sound::set_player(recorder());
}

void stop_recording_sounds() { platform::sound::set_player(nullptr); }

std::vector<std::string> played_sounds() { return recorder()->played(); }
std::vector<std::string> sound_events() { return recorder()->events(); }
void clear_played() { recorder()->clear(); }
void fail_sound_playback(bool fail) { recorder()->set_fail(fail); }
void play_without_short_names(bool on) { recorder()->set_no_short_names(on); }

bool wait_for_played(std::size_t count, std::chrono::milliseconds timeout) {
    return recorder()->wait(true, count, timeout);
}

bool wait_for_sound_events(std::size_t count, std::chrono::milliseconds timeout) {
    return recorder()->wait(false, count, timeout);
}

const std::vector<std::string>& sound_names() {
    static const std::vector<std::string> names = {"start.wav", "move.wav",  "view.wav",  "tik.wav",
                                                   "info.wav",  "error.wav", "button.wav", "history.wav"};
    return names;
}

void write_sound_files(const std::filesystem::path& program_dir) {
    auto folder = program_dir / "sounds";
    std::filesystem::create_directories(folder);
    for (const auto& n : sound_names()) {
        const auto file = folder / platform::fs::path_from_utf8(n);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "RIFF";
        if (!out) throw std::runtime_error("cannot write " + platform::fs::path_to_utf8(file));
    }
}

}  // namespace testkit
