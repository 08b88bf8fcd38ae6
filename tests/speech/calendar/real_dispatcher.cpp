/*
 * Runs a private PulseAudio and, once its socket exists, a speech-dispatcher that plays into it,
 * both kept inside one folder. The constructor does all the starting and waiting; a failure is
 * kept as text in unavailable_ instead of being thrown. Clients connect through address(), and
 * log() turns the service's log file into the texts queued and voiced. The destructor stops
 * whatever was started.
 */
#include "real_dispatcher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/fs.h"
#include "testkit.h"

extern char** environ;

namespace speech_test {
namespace {

using namespace std::chrono_literals;

// Starts `argv` with the test's environment plus `extra`, output to `log`; 0 when it cannot.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
            const std::filesystem::path& log) {
    std::vector<std::string> env(extra);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);  // the first of a name wins
    // These pointers lead into the strings of argv and env, so neither vector may change until the
    // spawn call is done.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open of descriptor 1, so that standard error joins standard output in the
    // log.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    // The call returns an error number and may leave pid unspecified, hence the reset to 0, which
    // callers and end() take as "not started".
    if (posix_spawnp(&pid, args[0], &files, nullptr, args.data(), envp.data()) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Ends a server this test started: asked first, then forced, never waited on for long.
void end(pid_t pid) {
    // kill with pid 0 would signal the test's own process group.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // 100 polls of 20 ms give the server about two seconds; waitpid also reaps it, so no zombie
    // stays behind.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The log quotes the voice's input as markup, with the service's own marks at sentence ends.
std::string unescape(std::string s) {
    static const std::regex mark(R"(<mark name="[^"]*"/>)");
    // Marks go before the entities are decoded, so a spoken text that itself contains such a tag,
    // escaped in the log, survives.
    s = std::regex_replace(s, mark, "");
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        // Searching on from at + 1 skips the character just put in, so "&amp;amp;" is decoded
        // once, to "&amp;".
        for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) {
            s.replace(at, std::strlen(from), to);
        }
    }
    return s;
}

}  // namespace

// Checks before looking at the clock, so even a zero timeout gets one try. The time `done` itself
// takes is not limited.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

DispatcherLog parse_dispatcher_log(const std::string& text) {
    // The greedy group runs to the last "| with priority", so a text with bars in it stays whole.
    static const std::regex queued(R"(Queueing message \|(.*)\| with priority)");
    static const std::regex voiced(R"(Command sent to output module: \|<speak>(.*)</speak>\|)");
    static const std::regex event(R"(Event from output module.*\|70([123]) )");
    DispatcherLog log;
    std::istringstream in(text);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, m, queued)) {
            log.queued.push_back(m[1].str());
        } else if (std::regex_search(line, m, voiced)) {
            log.voiced.push_back({unescape(m[1].str())});
        } else if (std::regex_search(line, m, event) && !log.voiced.empty()) {
            // Events are credited to the text voiced last; those before the first text are
            // dropped.
            VoicedText& current = log.voiced.back();
            // The first outcome wins: a 703 after a 702 leaves the text ended, not stopped. A 701
            // changes nothing.
            if (m[1] == "2" && !current.stopped) current.ended = true;
            if (m[1] == "3" && !current.ended) current.stopped = true;
        }
    }
    return log;
}

RealDispatcher::RealDispatcher(const std::filesystem::path& dir) : dir_(dir) {
    if (start_sound_server()) start_dispatcher();
}

RealDispatcher::~RealDispatcher() {
    // The dispatcher goes first, as it is a client of the sound server. A pid still 0 is skipped
    // by end().
    end(dispatcher_pid_);
    end(pulse_pid_);
}

std::string RealDispatcher::address() const {
    return "unix_socket:" + platform::fs::path_to_utf8(dir_ / "speechd.sock");
}

DispatcherLog RealDispatcher::log() const {
    // Reads the whole file afresh each time, so the lists grow as the log does and a count taken
    // earlier can serve as a starting index later.
    return parse_dispatcher_log(testkit::read_all(dir_ / "speech-dispatcher.log"));
}

bool RealDispatcher::start_sound_server() {
    auto run = dir_ / "pulse";
    std::filesystem::create_directories(run);
    pid_t pid =
        spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
               "-L", "module-null-sink sink_name=velkaro", "-L",
               "module-native-protocol-unix auth-anonymous=1 socket=" + platform::fs::path_to_utf8(run / "native")},
              {"HOME=" + platform::fs::path_to_utf8(dir_), "XDG_RUNTIME_DIR=" + platform::fs::path_to_utf8(run),
               "PULSE_RUNTIME_PATH=" + platform::fs::path_to_utf8(run)},
              dir_ / "pulseaudio.out");
    // Stored before the wait, so the destructor ends the server even if it never becomes ready.
    pulse_pid_ = pid;
    // The socket's appearance is the sign of readiness; a failed spawn skips the ten-second wait.
    if (!pid || !eventually([&] { return std::filesystem::exists(run / "native"); }, 10s)) {
        unavailable_ = "PulseAudio does not start here: " + testkit::read_all(dir_ / "pulseaudio.out");
        return false;
    }
    return true;
}

bool RealDispatcher::start_dispatcher() {
    auto config = dir_ / "config";
    std::filesystem::create_directories(config / "modules");
    // parse_dispatcher_log depends on this log level and folder: its patterns match lines of the
    // detailed log.
    std::ofstream(config / "speechd.conf") << "LogLevel 5\nLogDir \"" << platform::fs::path_to_utf8(dir_) << "\"\n"
                                           << "AudioOutputMethod \"pulse\"\n"
                                           << "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
                                           << "DefaultModule espeak-ng\n";
    std::ofstream(config / "modules" / "espeak-ng.conf");
    pid_t pid = spawn({"speech-dispatcher", "-s", "-t", "0", "-C", platform::fs::path_to_utf8(config), "-c",
                       "unix_socket", "-S", platform::fs::path_to_utf8(dir_ / "speechd.sock")},
                      {"HOME=" + platform::fs::path_to_utf8(dir_),
                       "PULSE_SERVER=unix:" + platform::fs::path_to_utf8(dir_ / "pulse" / "native")},
                      dir_ / "speech-dispatcher.out");
    dispatcher_pid_ = pid;
    auto log = [&] { return testkit::read_all(dir_ / "speech-dispatcher.log"); };
    // The socket alone is not enough: the log must also say that the voice module has started.
    bool ready = pid && eventually([&] {
        return std::filesystem::exists(dir_ / "speechd.sock") &&
               log().find("Module espeak-ng started successfully") != std::string::npos;
    }, 15s);
    if (!ready) {
        // Only the first 2000 characters of the detailed log go into the reason, to keep the skip
        // message readable.
        unavailable_ = "speech-dispatcher with espeak-ng does not start here: " +
                       testkit::read_all(dir_ / "speech-dispatcher.out") + log().substr(0, 2000);
        return false;
    }
    return true;
}

}  // namespace speech_test
