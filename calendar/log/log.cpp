#include "log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

#include "platform/local_time.h"
#include "platform/utf8.h"

namespace vlog {
namespace {

// Never destroyed: detached workers may log while the process ends.
struct State {
    // Held while a line is written, so lines from different threads do not mix.
    std::mutex mutex;
    Sink sink;
    Level threshold = Level::Info;
    // Entries are added but not removed, so the references handed out stay valid.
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
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "INFO";
}

std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    auto secs = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part within the current second; 7 milliseconds are padded to ",007".
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm = platform::local_time::of(secs);
    char buf[64];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    char out[80];
    std::snprintf(out, sizeof out, "%s,%03d", buf, static_cast<int>(ms));
    return out;
}

void append_hex(std::string& out, const char* prefix, unsigned value, int digits) {
    static const char* const HEX = "0123456789ABCDEF";
    out += prefix;
    // Goes from the highest digit to the lowest: 0x85 with four digits uses shifts 12, 8, 4 and 0
    // and gives "0085".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += HEX[(value >> shift) & 0xF];
}

// A C0 control character or DEL, by its byte.
void append_control(std::string& out, unsigned char c) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else append_hex(out, "\\x", c, 2);
}

}  // namespace

// Walks the text one UTF-8 sequence at a time, so a multi-byte character is either copied whole or
// escaped whole.
std::string escaped(const std::string& text, bool keep_line_breaks) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        auto c = static_cast<unsigned char>(text[at]);
        std::size_t len = platform::utf8::sequence_at(text, at);
        // Only one byte is skipped, so a well-formed character right after a bad byte is still
        // recognised.
        if (len == 0) {
            append_hex(out, "\\x", c, 2);
            at += 1;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            if (c == '\n' && keep_line_breaks) out += '\n';
            else append_control(out, c);
        } else if (c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            // U+0080 to U+009F, the C1 controls.
            append_hex(out, "\\u", static_cast<unsigned char>(text[at + 1]), 4);
        } else {
            out.append(text, at, len);
        }
        at += len;
    }
    return out;
}

std::string outside(const std::string& value) {
    std::size_t kept = platform::utf8::bytes_of_first_chars(value, MAX_OUTSIDE_CHARS);
    if (kept >= value.size()) return value;
    return value.substr(0, kept) + "...[cut, " + std::to_string(value.size()) + " bytes in all]";
}

std::string format_line(Level level, const std::string& name, const std::string& msg) {
    return timestamp() + " - " + level_name(level) + " - " + name + " - " + msg;
}

// Line breaks are escaped here too, so a message without details stays on one line.
void Logger::log(Level level, const std::string& msg) const { write(level, escaped(msg)); }

void Logger::write(Level level, const std::string& text) const {
    auto& s = state();
    // Checked before the line is formatted, so a message below the threshold costs neither a
    // timestamp nor the lock.
    if (static_cast<int>(level) < static_cast<int>(s.threshold)) return;
    std::string line = format_line(level, name_, text);
    // Taken after formatting, so lines from two threads can appear slightly out of time order. The
    // sink runs with the lock held and the mutex is not recursive: a sink must not log, fetch a
    // logger or set a sink.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.sink) {
        s.sink(line);
    } else {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
}

namespace {
// The message on the line itself, the details (a trace, a failure's text) on the lines after it.
std::string with_details(const std::string& msg, const std::string& details) {
    // Breaks in the message are escaped while those in the details are kept, so only details can
    // add lines.
    return details.empty() ? escaped(msg) : escaped(msg) + "\n" + escaped(details, true);
}
}  // namespace

void Logger::warning(const std::string& msg, const std::string& details) const {
    write(Level::Warning, with_details(msg, details));
}

void Logger::error(const std::string& msg, const std::string& details) const {
    write(Level::Error, with_details(msg, details));
}

const Logger& get(const std::string& name) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // A name asked for the first time gets an empty slot, filled below; later calls answer the
    // same logger.
    auto& slot = s.loggers[name];
    if (!slot) slot = std::make_unique<Logger>(name);
    return *slot;
}

void configure() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.threshold = Level::Info;
}

// Waits for a line being written, so once this returns the previous sink gets no further lines.
void set_sink(Sink sink) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

}  // namespace vlog
