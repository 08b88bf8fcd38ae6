#pragma once
// Process-wide logging: one named logger per component, INFO threshold, lines of the form
// "2026-12-21 17:30:01,123 - WARNING - holidays - text" on standard error. A line never carries
// outside bytes raw: control characters and bytes that are not UTF-8 are written escaped
// ("\x00", "\n", "\xFF", "\u0085"), so a line stays one line of UTF-8 text; only the line
// breaks that put a failure's details on the next lines are kept.
#include <cstddef>
#include <functional>
#include <string>

namespace vlog {

enum class Level { Debug = 10, Info = 20, Warning = 30, Error = 40 };

class Logger {
public:
    explicit Logger(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void debug(const std::string& msg) const { log(Level::Debug, msg); }
    void info(const std::string& msg) const { log(Level::Info, msg); }
    void warning(const std::string& msg) const { log(Level::Warning, msg); }
    void error(const std::string& msg) const { log(Level::Error, msg); }
    // A line logged together with a failure: its details follow on the next lines.
    void warning(const std::string& msg, const std::string& details) const;
    void error(const std::string& msg, const std::string& details) const;
    void log(Level level, const std::string& msg) const;

private:
    void write(Level level, const std::string& text) const;
    std::string name_;
};

// The component loggers ("__main__", "config", "nvda", "holidays", "ui", "root").
const Logger& get(const std::string& name);

// Sets the root configuration once, before anything logs: threshold INFO, standard error.
void configure();

// Where formatted lines go (each line without its final line end). Tests capture it; nullptr
// restores standard error.
using Sink = std::function<void(const std::string& line)>;
void set_sink(Sink sink);

// An outside value (a setting, a server's answer, a parser's excerpt) as a log text inserts it:
// past MAX_OUTSIDE_CHARS characters it is cut, and a mark says how long it was.
constexpr std::size_t MAX_OUTSIDE_CHARS = 300;
std::string outside(const std::string& value);

// `text` with control characters and ill-formed UTF-8 escaped; line breaks too unless
// `keep_line_breaks`.
std::string escaped(const std::string& text, bool keep_line_breaks = false);

// The line as it is written, for a given level, logger name and message.
std::string format_line(Level level, const std::string& name, const std::string& msg);

}  // namespace vlog
