// A manifest name that is no regular file: a FIFO there would hold the check until someone
// writes to it. It is marked for update like a folder, never read. (A link to a device leads out
// of the working directory, and such a name is refused before anything is read.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "Updater.h"
#include "update_check.h"
#include "updater_kit.h"

using namespace updater;

TEST(SpecialFilesInTheManifest, AreMarkedForUpdateWithoutBeingRead) {
    kit::WorkDir dir;
    kit::FakeUpdateFolder server;
    kit::Notices notices;
    set_base_urls(server.base());
    std::filesystem::create_directories(dir / "data");
    ASSERT_EQ(::mkfifo((dir / "data/pipe").c_str(), 0600), 0);
    testkit::write_all(dir / "same.txt", "same");
    nlohmann::ordered_json doc = {{"data/pipe", kit::sha1_hex("p")}, {"same.txt", kit::sha1_hex("same")}};
    server.set_file("data/pipe", "12345");

    kit::StdoutCapture out;
    auto list = find_outdated_files(doc, notices);

    std::vector<std::string> paths;
    for (const auto& e : list) paths.push_back(e.filename_in_manifest);
    EXPECT_EQ(paths, (std::vector<std::string>{"data/pipe"}));
    EXPECT_EQ(list[0].size_bytes, 5);
    EXPECT_EQ(out.text(), "Error hashingdata/pipe: Not a regular file: 'data/pipe'. Marked for update.\n");
    EXPECT_TRUE(notices.notices.empty());
}
