#include "log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "platform/local_time.h"

namespace vlog {
namespace {

// Never destroyed: detached workers may log while the process ends.
struct State {
    std::mutex mutex;
    Sink sink;
    Level threshold = Level::Info;
    std::map<std::string, std::unique_ptr<Logger>> loggers;
};
State& state() {
    static auto* s = new State;
    return *s;
}

const char* level_name(Level level) {
    switch (level) {
        case Level::Debug: return "DEBUG";
        case Level::Info: return "INFO";
        case Level::Warning: return "WARNING";
        case Level::Error: return "ERROR";
    }
    return "INFO";
}

std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    auto secs = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm = platform::local_time::of(secs);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    char out[80];
    std::snprintf(out, sizeof out, "%s,%03d", buf, static_cast<int>(ms));
    return out;
}

}  // namespace

std::string format_line(Level level, const std::string& name, const std::string& msg) {
    return timestamp() + " - " + level_name(level) + " - " + name + " - " + msg;
}

void Logger::log(Level level, const std::string& msg) const {
    auto& s = state();
    if (static_cast<int>(level) < static_cast<int>(s.threshold)) return;
    std::string line = format_line(level, name_, msg);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.sink) {
        s.sink(line);
    } else {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

void Logger::warning(const std::string& msg, const std::string& details) const {
    log(Level::Warning, details.empty() ? msg : msg + "\n" + details);
}

void Logger::error(const std::string& msg, const std::string& details) const {
    log(Level::Error, details.empty() ? msg : msg + "\n" + details);
}

const Logger& get(const std::string& name) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto& slot = s.loggers[name];
    if (!slot) slot = std::make_unique<Logger>(name);
    return *slot;
}

void configure() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.threshold = Level::Info;
}

void set_sink(Sink sink) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

}  // namespace vlog
