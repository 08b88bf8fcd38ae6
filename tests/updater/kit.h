#pragma once
// Fixtures of the Updater tests: a fake update folder on 127.0.0.1, a working directory of its
// own, a recorder that answers every message box, and event pumping.
#include <httplib.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <sstream>
#include <thread>
#include <vector>

#include "testkit.h"

namespace kit {

struct Reply {
    int status = 200;
    std::string body;
    bool chunked = false;            // no Content-Length
    std::size_t cut_after = std::string::npos;  // announce the whole body, send only this much
    std::map<std::string, std::string> headers = {};
    // While it holds true, the body stops after `pause_after` bytes.
    std::shared_ptr<std::atomic<bool>> hold = nullptr;
    std::size_t pause_after = 0;
};

struct Hit {
    std::string path;
    std::string user_agent;
};

// Serves /update/<path> from `replies`; anything else is 404. Records every request.
class FakeUpdateFolder {
public:
    FakeUpdateFolder();
    ~FakeUpdateFolder();
    std::string base() const;  // "http://127.0.0.1:PORT/update/"
    void set(const std::string& path, Reply reply);
    void set_file(const std::string& path, const std::string& body) { set(path, Reply{200, body}); }
    std::vector<Hit> hits() const;
    std::vector<std::string> paths_hit() const;

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<Hit> hits_;
};

// A temporary folder that is the working directory for the test's duration.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    std::filesystem::path path() const { return dir_.path(); }
    std::filesystem::path operator/(const std::string& p) const { return dir_.path() / p; }

private:
    testkit::TempDir dir_;
    std::filesystem::path previous_;
};

struct Box {
    std::string text;
    std::string caption;
    long style;
    wxWindow* parent;
};

// Answers every message box without showing it (OK, or the next queued Yes/No answer) and
// records it. Other dialogs go to `on_dialog`, whose result ShowModal returns.
class BoxRecorder : public wxModalDialogHook {
public:
    BoxRecorder() { Register(); }
    ~BoxRecorder() override { Unregister(); }
    std::vector<Box> boxes;
    std::deque<int> yes_no_answers;  // wxID_YES / wxID_NO
    std::function<int(wxDialog*)> on_dialog;
    std::function<void(const Box&)> on_box;  // called as each message box comes up
    std::vector<std::string> captions() const;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

// Processes queued calls and window events until `done` holds or `limit` passes.
bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5));
void pump();

std::string sha1_hex(const std::string& bytes);

// Captures what the code under test prints to standard output.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    std::string text() const;

private:
    std::streambuf* old_;
    std::ostringstream buffer_;
};

}  // namespace kit
