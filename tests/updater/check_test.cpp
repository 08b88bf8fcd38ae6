// The whole update check as the user meets it: message boxes, then the dialog it ends in.
#include <gtest/gtest.h>

#include "NoUpdateDialog.h"
#include "UpdateDialog.h"
#include "Updater.h"
#include "kit.h"
#include "program.h"

using namespace updater;

// SetUp points the settings at this fixture's own server; without it the check would ask whatever
// address the settings held before.
struct CheckFixture : testing::Test {
    kit::FakeUpdateFolder server;
    kit::BoxRecorder boxes;
    kit::WorkDir dir;
    void SetUp() override { set_base_urls(server.base()); }
};

// What the whole check shows, for manifests that end in each of its outcomes.
struct Outcome {
    std::string name;
    std::string manifest;
    std::vector<std::string> captions;
    int no_update_dialogs;
    std::vector<std::string> offered;  // paths in the update dialog; empty = none shown
    std::string first_box_start = "";
};

TEST_F(CheckFixture, WholeCheckEndsInTheRightWindow) {
    server.set_file("b.txt", "bb");
    // With "all sizes fail" the folder holds no a.txt, so its size request fails, the file is
    // dropped with a warning and nothing is left to offer. With "first size fails" b.txt is served
    // from the line above, so one warning is followed by the update dialog.
    const std::vector<Outcome> cases = {
        {"empty object", "{}", {}, 1, {}},
        {"only itself", "{\"manifest.json\": \"x\"}", {}, 1, {}},
        {"null", "null", {}, 0, {}},
        {"array", "[\"a.txt\"]", {"Updater Error"}, 0, {}, "Terjadi kesalahan kritis pada updater: "},
        {"all sizes fail", "{\"a.txt\": \"1\"}", {"File update warning"}, 1, {}},
        {"first size fails", "{\"a.txt\": \"1\", \"b.txt\": \"2\"}", {"File update warning"}, 0, {"b.txt"}},
        {"manifest missing", "", {"File Tidak Ditemukan"}, 0, {}},
    };
    for (const auto& c : cases) {
        // An empty manifest text here stands for a 404 reply, not for an empty body.
        if (c.manifest.empty())
            server.set("manifest.json", kit::Reply{404, ""});
        else
            server.set_file("manifest.json", c.manifest);
        // The recorder outlives the round, so boxes of the previous case would be counted again.
        boxes.boxes.clear();
        int no_update = 0;
        std::vector<std::string> offered;
        // Set anew in each round because it holds references to this round's locals. Returning
        // wxID_CANCEL ends the dialog without showing it.
        boxes.on_dialog = [&](wxDialog* d) {
            if (dynamic_cast<NoUpdateDialog*>(d)) ++no_update;
            if (auto* u = dynamic_cast<UpdateDialog*>(d))
                for (const auto& f : u->update_checkboxes_data) offered.push_back(f.path);
            return wxID_CANCEL;
        };
        run_update_check();
        EXPECT_EQ(boxes.captions(), c.captions) << c.name;
        EXPECT_EQ(no_update, c.no_update_dialogs) << c.name;
        EXPECT_EQ(offered, c.offered) << c.name;
        if (!boxes.boxes.empty()) {
            // rfind from position 0 is a prefix test, which the default empty start passes.
            EXPECT_EQ(boxes.boxes[0].text.rfind(c.first_box_start, 0), 0u) << c.name;
            EXPECT_EQ(boxes.boxes[0].parent, nullptr) << c.name;
            const long icon = c.captions[0] == "File update warning" ? wxICON_WARNING : wxICON_ERROR;
            EXPECT_EQ(boxes.boxes[0].style & (wxOK | icon), wxOK | icon) << c.name;
        }
    }
}
