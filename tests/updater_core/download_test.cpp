// The download thread's body, run on the test's thread with its messages recorded in order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Updater.h"
#include "downloader.h"
#include "platform/fs.h"
#include "platform/os.h"
#include "update_check.h"
#include "request_bounds.h"
#include "updater_kit.h"

using namespace updater;

// The quotient is taken in floating point before it is scaled: 29/100 is stored slightly under
// 0.29, so times 100 it gives 28.999… and truncates to 28, where multiplying first would give 29.
// Nothing is clamped either, so 400 of 100 stays 400.
TEST(Progress, QuotientFirstThenTruncated) {
    const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> cases = {
        {29, 100, 28}, {50, 100, 50}, {100, 100, 100}, {400, 100, 400}, {1, 3, 33}, {0, 10, 0}};
    for (auto [done, total, want] : cases) EXPECT_EQ(percent_of(done, total), want) << done << "/" << total;
}

// Both slash kinds count as separators in one path, and the cut falls after whichever comes last.
// A name without a separator comes back unchanged.
TEST(BaseName, AfterTheLastSeparatorOfEitherKind) {
    EXPECT_EQ(base_name("a/b\\c.txt"), "c.txt");
    EXPECT_EQ(base_name("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(base_name("c.txt"), "c.txt");
}

struct Batch : testing::Test {
    kit::WorkDir dir;
    kit::FakeUpdateFolder server;
    std::vector<std::string> messages;
    decltype(settings().post_message) saved = settings().post_message;

    void SetUp() override {
        // Each message is flattened to one string, so a test can compare the order across topics
        // with a single vector. Progress values carry no prefix, which lets tests pass them to
        // stoi. The lambda holds `this`, so TearDown has to put the old handler back before the
        // fixture is gone.
        settings().post_message = [this](const std::string& topic, const topics::Values& v) {
            if (topic == UPDATE_STATUS_TOPIC) messages.push_back("status " + topics::text_arg(v, "status_message"));
            if (topic == UPDATE_PROGRESS_TOPIC) messages.push_back(std::to_string(topics::int_arg(v, "progress_value")));
            if (topic == DOWNLOAD_COMPLETE_TOPIC) messages.push_back("complete");
            if (topic == DOWNLOAD_ERROR_TOPIC) messages.push_back("error " + topics::text_arg(v, "error_message"));
        };
    }
    void TearDown() override { settings().post_message = saved; }

    BatchRecord serve(const std::string& path, const std::string& body, std::int64_t listed) {
        server.set_file(path, body);
        return {path, listed, kit::sha1_hex(body)};
    }
    void run(const std::vector<BatchRecord>& files) {
        std::int64_t total = 0;
        for (const auto& f : files) total += f.size;
        _download_worker_entry(files, total, server.base());
    }
    std::vector<std::string> files_in(const std::filesystem::path& p) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(p))
            out.push_back(platform::fs::path_to_utf8(std::filesystem::relative(e.path(), dir.path())));
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Batch, TwoFilesReportInOrderAndReplaceTheInstalledCopies) {
    testkit::write_all(dir / "a.txt", "old a");
    auto a = serve("a.txt", std::string(10, 'a'), 10);
    auto b = serve("b.txt", std::string(30, 'b'), 30);
    run({a, b});
    // With 40 bytes listed, the first file ends at 10/40 = 25 and the second at 40/40 = 100. The
    // second 100 is the closing message of the batch, sent just before "complete".
    EXPECT_EQ(messages, (std::vector<std::string>{"status Mengunduh a.txt...", "25", "status Mengunduh b.txt...", "100",
                                                  "100", "complete"}));
    EXPECT_EQ(testkit::read_all(dir / "a.txt"), std::string(10, 'a'));
    EXPECT_EQ(testkit::read_all(dir / "b.txt"), std::string(30, 'b'));
    EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"a.txt", "b.txt"}));  // no temporary left
    for (const auto& h : server.hits()) EXPECT_EQ(h.user_agent, "MyUpdater/1.0");
}

// Manifest keys name files in any script: a file whose name holds a letter beyond ASCII is found
// for its digest, replaced through its temporary file and checked there, while one of the same
// content stays as it is.
TEST_F(Batch, KeysBeyondAsciiAreCheckedAndReplaced) {
    const std::string key = "docs/\xC3\x84rger.txt";
    const std::string same = "docs/\xC3\xA9t\xC3\xA9.txt";
    testkit::write_all(dir / key, "old");
    testkit::write_all(dir / same, "kept");
    server.set_file(key, "new content");
    nlohmann::ordered_json manifest;
    manifest[key] = kit::sha1_hex("new content");
    manifest[same] = kit::sha1_hex("kept");
    set_base_urls(server.base());
    kit::Notices notices;
    auto outdated = find_outdated_files(manifest, notices);
    ASSERT_EQ(outdated.size(), 1u);
    EXPECT_EQ(outdated[0].filename_in_manifest, key);
    EXPECT_EQ(outdated[0].size_bytes, 11);
    run({{key, outdated[0].size_bytes, outdated[0].remote_hash_val}});
    EXPECT_EQ(messages.back(), "complete") << testing::PrintToString(messages);
    EXPECT_EQ(messages.front(), "status Mengunduh \xC3\x84rger.txt...");
    EXPECT_EQ(testkit::read_all(dir / key), "new content");
    EXPECT_EQ(testkit::read_all(dir / same), "kept");
    EXPECT_EQ(files_in(dir.path() / "docs").size(), 2u);  // no temporary left
}

TEST_F(Batch, ListedSizesDecideTheProgressMessages) {
    // All sizes 0: no progress at all, not even the final 100.
    run({serve("z.txt", "zz", 0)});
    EXPECT_EQ(messages, (std::vector<std::string>{"status Mengunduh z.txt...", "complete"}));
    // Fewer bytes listed than arrive: values above 100 go out as they are.
    messages.clear();
    // 40 bytes arrive against 10 listed, which gives 400; the closing message still says 100.
    run({serve("big.txt", std::string(40, 'x'), 10)});
    EXPECT_EQ(messages, (std::vector<std::string>{"status Mengunduh big.txt...", "400", "100", "complete"}));
    // A body larger than one piece: a message per piece of at most 8192 bytes, rising to 100.
    messages.clear();
    run({serve("large.bin", std::string(3 * 8192, 'l'), 3 * 8192)});
    // Three pieces at least make six messages: one status, three progress values, the closing 100
    // and "complete". The transport may split the body further, so only a lower bound holds.
    ASSERT_GE(messages.size(), 6u);
    // Compares neighbouring progress values from index 1 on. It stops before the last entry
    // because "complete" is no number and stoi would throw.
    for (std::size_t i = 2; i + 1 < messages.size(); ++i)
        EXPECT_LE(std::stoi(messages[i - 1]), std::stoi(messages[i])) << i;
    // The first piece is at most 8192 of 24576 bytes, or 33.3 percent, which truncates to 33.
    EXPECT_LE(std::stoi(messages[1]), 33);
    EXPECT_EQ(std::vector<std::string>(messages.end() - 3, messages.end()),
              (std::vector<std::string>{"100", "100", "complete"}));
}

TEST_F(Batch, NestedFoldersAreCreatedAndStayWhenTheRequestFails) {
    run({serve("x/y/deep.txt", "deep", 4)});
    EXPECT_EQ(testkit::read_all(dir / "x/y/deep.txt"), "deep");
    messages.clear();
    // No reply is registered for this path, so the fake folder answers 404. The target folders
    // exist afterwards, which shows they are made before the reply is known, and the error names
    // the file without its folders.
    run({BatchRecord{"p/q/missing.txt", 4, "00"}});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "p/q"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "p/q"));
    EXPECT_EQ(messages.back(), "error HTTP error saat mengunduh missing.txt (404): Not Found");
}

TEST_F(Batch, SecondOfThreeFailingStopsTheBatchThere) {
    testkit::write_all(dir / "one.txt", "old1");
    testkit::write_all(dir / "two.txt", "old2");
    auto one = serve("one.txt", "new1", 4);
    // This record is built by hand and never registered with the server, so its request ends in
    // 404 although the record itself is well formed.
    BatchRecord two{"two.txt", 4, kit::sha1_hex("new2")};
    auto three = serve("three.txt", "new3", 4);
    run({one, two, three});
    // The batch is not undone on failure: the first file keeps its new content, the failing one
    // keeps its old, and the third is never requested.
    EXPECT_EQ(testkit::read_all(dir / "one.txt"), "new1");
    EXPECT_EQ(testkit::read_all(dir / "two.txt"), "old2");
    EXPECT_FALSE(std::filesystem::exists(dir / "three.txt"));
    EXPECT_EQ(server.paths_hit(), (std::vector<std::string>{"one.txt", "two.txt"}));
    EXPECT_EQ(messages.back(), "error HTTP error saat mengunduh two.txt (404): Not Found");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "complete"), 0);
}

// Content that is not exactly what the manifest describes never replaces the installed copy.
TEST_F(Batch, WrongOrCutShortContentLeavesTheInstalledCopyWhole) {
    struct Case {
        std::string name;
        kit::Reply reply;
        std::string digest;
        std::string error_start;
    };
    const std::string body(100, 'n');
    const std::vector<Case> cases = {
        {"wrong digest", {200, body}, kit::sha1_hex("other"), "error Error saat mengunduh app.dat: "},
        {"cut short", {200, body, false, 50}, kit::sha1_hex(body), "error Error saat mengunduh app.dat: "},
        // Sent in chunks, so the transport itself does not hold the body to the length.
        {"length that differs from the body",
         {200, body, true, std::string::npos, {{"Content-Length", "40"}}},
         kit::sha1_hex(body),
         // The WinHTTP client holds the body to its length itself.
         platform::os::is_windows
             ? "error Error saat mengunduh app.dat: response body longer than its length: 100 of 40 bytes"
             : "error Error saat mengunduh app.dat: incomplete download: 100 of 40 bytes"},
    };
    for (const auto& c : cases) {
        testkit::write_all(dir / "app.dat", "installed");
        server.set("app.dat", c.reply);
        messages.clear();
        run({BatchRecord{"app.dat", 100, c.digest}});
        EXPECT_EQ(testkit::read_all(dir / "app.dat"), "installed") << c.name;
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back().rfind(c.error_start, 0), 0u) << c.name << ": " << messages.back();
        EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"app.dat"})) << c.name;
    }
}

// A server that never ends a file, or announces more than any file of an update can be, is
// stopped at the bound: the installed copy stays and nothing is left beside it.
TEST_F(Batch, FileBeyondTheBoundIsRefusedWhileItStreams) {
    const auto saved_bound = settings().max_file_bytes;
    // Lowering the bound to 1000 lets a 5000 byte body exceed it, so the test needs no huge
    // transfer. Listed size and digest both match the body, which leaves the bound as the only
    // ground for refusal.
    settings().max_file_bytes = 1000;
    const std::string body(5000, 'e');
    const std::vector<std::pair<std::string, kit::Reply>> cases = {
        {"growing past the bound", {200, body, true}},
        {"announcing more than the bound", {200, body, true, std::string::npos, {{"Content-Length", "1099511627776"}}}},
    };
    for (const auto& [name, reply] : cases) {
        testkit::write_all(dir / "app.dat", "installed");
        server.set("app.dat", reply);
        messages.clear();
        run({BatchRecord{"app.dat", 5000, kit::sha1_hex(body)}});
        EXPECT_EQ(testkit::read_all(dir / "app.dat"), "installed") << name;
        ASSERT_FALSE(messages.empty()) << name;
        EXPECT_EQ(messages.back().rfind("error Error saat mengunduh app.dat: ", 0), 0u) << name << ": " << messages.back();
        EXPECT_EQ(files_in(dir.path()), (std::vector<std::string>{"app.dat"})) << name;
    }
    settings().max_file_bytes = saved_bound;
}

TEST_F(Batch, FileLargerThanAnyBodyLimitArrivesWhole) {
    std::string body(20u << 20, '\0');
    // Marks the start of each 4096 byte block with the low eight bits of its index, so the content
    // is not uniform and a lost or swapped block would usually change the digest.
    for (std::size_t i = 0; i < body.size(); i += 4096) body[i] = static_cast<char>(i >> 12);
    run({serve("big/Velkaro.exe", body, static_cast<std::int64_t>(body.size()))});
    EXPECT_EQ(messages.back(), "complete");
    EXPECT_EQ(std::filesystem::file_size(dir / "big/Velkaro.exe"), body.size());
}

TEST_F(Batch, EndingTheProgramMidFileLeavesNoTemporaryBehind) {
    if (platform::os::is_windows)
        GTEST_SKIP() << "wine keeps the name of a removed file until its writer closes it, which the "
                        "ending program does (TempFileWrite.UnfinishedFilesGoWhenTheProgramEnds)";
    testkit::write_all(dir / "big.dat", "installed");
    const std::string body(200000, 'b');
    kit::Reply reply{200, body};
    reply.hold = std::make_shared<std::atomic<bool>>(true);
    reply.pause_after = 50000;
    server.set("big.dat", reply);
    std::thread worker([&] { run({BatchRecord{"big.dat", 200000, kit::sha1_hex(body)}}); });
    bool receiving = kit::wait_until([&] { return files_in(dir.path()).size() == 2; });
    discard_unfinished_downloads();
    auto left = files_in(dir.path());
    reply.hold->store(false);
    worker.join();
    ASSERT_TRUE(receiving);
    EXPECT_EQ(left, (std::vector<std::string>{"big.dat"}));
    EXPECT_EQ(testkit::read_all(dir / "big.dat"), "installed");
}

TEST_F(Batch, UpperCaseDigestMatches) {
    auto rec = serve("u.txt", "upper", 5);
    for (auto& ch : rec.digest) ch = static_cast<char>(std::toupper(ch));
    run({rec});
    EXPECT_EQ(messages.back(), "complete");
}

TEST_F(Batch, ReplacedExecutableStaysExecutable) {
    if (platform::os::is_windows)
        GTEST_SKIP() << "POSIX file modes: a Windows file has no execute bits to keep";
    testkit::write_all(dir / "Velkaro.exe", "old program");
    std::filesystem::permissions(dir / "Velkaro.exe", std::filesystem::perms(0755));
    run({serve("Velkaro.exe", "new program", 11)});
    EXPECT_EQ(testkit::read_all(dir / "Velkaro.exe"), "new program");
    EXPECT_EQ(std::filesystem::status(dir / "Velkaro.exe").permissions(), std::filesystem::perms(0755));
}

TEST_F(Batch, NetworkFailureNamesTheFile) {
    // The test counts on nothing accepting connections at this port. Exactly two messages are
    // expected, the status and the error, so neither progress nor "complete" may follow a failed
    // connection.
    _download_worker_entry({BatchRecord{"n/file.txt", 1, "0"}}, 1, "http://127.0.0.1:9/update/");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].rfind("error Network error saat mengunduh file.txt: ", 0), 0u) << messages[1];
}

// A file that stalls part-way ends the batch at the bound of a file's progress (a second here, not
// the built fifteen) as a network failure naming it; the installed copy stays.
TEST_F(Batch, StalledFileIsANetworkFailureAtItsProgressBound) {
    testkit::ShortBounds bounds(platform::http::Kind::file);
    testkit::write_all(dir / "file.txt", "installed");
    auto rec = serve("file.txt", std::string(4096, 'f'), 4096);
    kit::Reply stalled{200, std::string(4096, 'f')};
    stalled.hold = std::make_shared<std::atomic<bool>>(true);
    stalled.pause_after = 10;
    server.set("file.txt", stalled);
    const auto started = std::chrono::steady_clock::now();
    run({rec});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    stalled.hold->store(false);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().rfind("error Network error saat mengunduh file.txt: timed out: fewer than", 0), 0u)
        << messages.back();
    EXPECT_EQ(testkit::read_all(dir / "file.txt"), "installed");
}

TEST_F(Batch, AddressWithoutSchemeIsRefusedBeforeAnythingIsSent) {
    // The file is really served, so an empty hit list shows that the address was refused and not
    // merely that the request failed.
    auto rec = serve("s.txt", "s", 1);
    const std::string schemeless = server.base().substr(std::string("http://").size());
    _download_worker_entry({rec}, 1, schemeless);
    EXPECT_TRUE(server.hits().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "s.txt"));
    EXPECT_EQ(messages.back(), "error Error saat mengunduh s.txt: unknown url type: '" + schemeless + "s.txt'");
}

TEST_F(Batch, UnsafePathIsNeitherRequestedNorWritten) {
    testkit::TempDir outside;
    run({BatchRecord{"../" + platform::fs::path_to_utf8(outside.path().filename()) + "/x", 1, "0"}});
    EXPECT_TRUE(server.hits().empty());
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
    EXPECT_EQ(messages.back().rfind("error Error saat mengunduh x: ", 0), 0u) << messages.back();
}
