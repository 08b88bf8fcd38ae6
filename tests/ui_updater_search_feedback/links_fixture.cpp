#include "links_fixture.h"

#include <sstream>

#include <wx/msgdlg.h>

#include "platform/fs.h"

namespace links_test {

void place_recording_program(const std::filesystem::path& program) {
    std::filesystem::copy_file(platform::fs::path_from_utf8(VK_RUN_RECORDER), program,
                               std::filesystem::copy_options::overwrite_existing);
}

namespace {

Run parse_run(const std::filesystem::path& file) {
    Run run;
    std::istringstream in(platform::fs::read_file(file).value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("argv0=", 0) == 0) run.argv0 = line.substr(6);
        if (line.rfind("arg=", 0) == 0) run.args.push_back(line.substr(4));
        if (line.rfind("cwd=", 0) == 0) run.cwd = line.substr(4);
    }
    return run;
}

}  // namespace

std::vector<Run> recorded_runs(const std::filesystem::path& program) {
    std::vector<Run> runs;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(program.parent_path() / "records", ec)) {
        const std::string name = platform::fs::path_to_utf8(entry.path().filename());
        if (name.rfind("run-", 0) == 0 && name.find(".tmp") == std::string::npos)
            runs.push_back(parse_run(entry.path()));
    }
    return runs;
}

bool wait_for_runs(const std::filesystem::path& program, std::size_t count) {
    return testkit_wx::pump_until([&] { return recorded_runs(program).size() >= count; });
}

int ModalPlan::Enter(wxDialog* dialog) {
    if (steps_.empty()) {
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_string() << "\"";
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            ADD_FAILURE() << "with the message \"" << box->GetMessage().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    // The step leaves the queue before it runs, so it may plan further steps or open a dialog that
    // takes the next one.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    return step(*dialog);
}

// The step keeps a reference to `out`, which must therefore outlive the plan holding it.
ModalPlan::Step answer_box(std::vector<Box>& out) {
    return [&out](wxDialog& dialog) {
        auto* box = dynamic_cast<wxMessageDialog*>(&dialog);
        EXPECT_NE(box, nullptr) << "expected a message box, got \"" << dialog.GetTitle().utf8_string() << "\"";
        if (box) {
            out.push_back({box->GetMessage().utf8_string(), box->GetCaption().utf8_string(),
                           box->GetMessageDialogStyle(), box->GetParent()});
        }
        return wxID_OK;
    };
}

}  // namespace links_test
