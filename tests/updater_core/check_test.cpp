// Update check: base URLs, the manifest request and its failure notices, digests, sizes, changelog.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "Updater.h"
#include "manifest.h"
#include "platform/fs.h"
#include "platform/http.h"
#include "platform/os.h"
#include "platform/utf8.h"
#include "request_bounds.h"
#include "update_check.h"
#include "updater_kit.h"

using namespace updater;

TEST(SetBaseUrls, TrailingSlashesBecomeExactlyOne) {
    for (std::string arg : {"http://h/velkaro", "http://h/velkaro/", "http://h/velkaro///"}) {
        set_base_urls(arg);
        EXPECT_EQ(settings().BASE_URL, "http://h/velkaro/") << arg;
        EXPECT_EQ(settings().MANIFEST_URL, "http://h/velkaro/manifest.json") << arg;
        EXPECT_EQ(settings().CHANGELOG_URL, "http://h/velkaro/changelog.txt") << arg;
        EXPECT_EQ(settings().BASE_DOWNLOAD_URL, "http://h/velkaro/") << arg;
    }
    set_base_urls("");
    EXPECT_EQ(settings().BASE_URL, "/");
}

// Points the shared settings at this test's own server before the body runs, so no address left by
// an earlier test is used. Tests that switch to another base do so after this.
struct ManifestFixture : testing::Test {
    kit::FakeUpdateFolder server;
    kit::Notices notices;
    void SetUp() override { set_base_urls(server.base()); }
};

// One way for the manifest request to fail and the notice expected for it. The text is compared
// only at its two ends because the middle varies, for example with the server's port.
struct ManifestFailure {
    std::string name;
    std::function<void(kit::FakeUpdateFolder&)> arrange;
    std::string base_override;  // "" = the fake folder
    std::string caption;
    std::string text_start;
    std::string text_end;
};

TEST_F(ManifestFixture, EveryFailureReportsItsNoticeAndEndsTheCheck) {
    // The order matters: the server is shared by the cases and nothing removes a reply, so the 404
    // case has to run before one that sets manifest.json. The truncated body is 13 characters
    // long, so "char 13" is where the input ran out, and the last token read is the unclosed
    // string "12. The empty body runs out at 0.
    const std::vector<ManifestFailure> cases = {
        {"404", [](auto&) {}, "", "File Tidak Ditemukan", "Error 404: Manifest tidak ditemukan di http://127.0.0.1:", "/update/manifest.json"},
        {"500", [](auto& s) { s.set("manifest.json", {500, "{}"}); }, "", "HTTP Error",
         "HTTP error saat memuat manifest: 500 - Internal Server Error", "Internal Server Error"},
        {"unreachable", [](auto&) {}, "http://127.0.0.1:9/update", "Network Error", "Network error when loading manifest: ",
         "\nPlease check your internet connection."},
        {"no scheme", [](auto&) {}, "127.0.0.1:9/update", "Error", "Terjadi kesalahan saat memuat manifest: ", ""},
        {"truncated", [](auto& s) { s.set_file("manifest.json", "{\"a.txt\": \"12"); }, "", "Manifest Error",
         "Error decoding manifest file: ", "last read: '\"12' (char 13)"},
        {"empty body", [](auto& s) { s.set_file("manifest.json", ""); }, "", "Manifest Error", "Error decoding manifest file: ",
         "(char 0)"},
    };
    for (const auto& c : cases) {
        // Without this, notices of earlier cases would pile up and the count of one below would
        // fail from the second case on.
        notices.notices.clear();
        c.arrange(server);
        // The base is set anew for each case, so an override does not carry over into the next
        // one.
        set_base_urls(c.base_override.empty() ? server.base() : c.base_override);
        EXPECT_FALSE(load_remote_manifest(notices)) << c.name;
        ASSERT_EQ(notices.notices.size(), 1u) << c.name;
        const auto& box = notices.notices[0];
        EXPECT_EQ(box.event, Event::manifest_failed) << c.name;
        EXPECT_EQ(box.caption, c.caption) << c.name;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the other tests here use the same form.
        EXPECT_EQ(box.text.rfind(c.text_start, 0), 0u) << c.name << ": " << box.text;
        // The length is compared first because the subtraction is unsigned: a text shorter than
        // the ending would wrap round to a huge position and compare would throw. An empty ending
        // matches any text.
        EXPECT_TRUE(box.text.size() >= c.text_end.size() &&
                    box.text.compare(box.text.size() - c.text_end.size(), c.text_end.size(), c.text_end) == 0)
            << c.name << ": " << box.text;
        EXPECT_EQ(box.severity, Severity::error) << c.name;
    }
}

// Updater sets no limit per wait: a manifest that stalls after its first byte meets the bound of
// a small answer (a second here, not the built ten) and is a network failure, its box and the end.
TEST_F(ManifestFixture, AStalledManifestIsANetworkFailureAtItsBound) {
    testkit::ShortBounds bounds(platform::http::Kind::text);
    kit::Reply stalled{200, "{\"a.txt\": \"0\"}"};
    stalled.hold = std::make_shared<std::atomic<bool>>(true);
    stalled.pause_after = 1;
    server.set("manifest.json", stalled);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(load_remote_manifest(notices));
    // Three seconds lies between the shortened bound and the built one, so a wait that ignored the
    // shortened bound would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    // The stalled reply is let go before the ASSERT below, which leaves the test at once when it
    // fails and would skip the release.
    stalled.hold->store(false);
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].caption, "Network Error");
    EXPECT_EQ(notices.notices[0].text.rfind("Network error when loading manifest: timed out", 0), 0u)
        << notices.notices[0].text;
}

// A body of JSON null is a loaded value, distinct from the empty result that means failure. The
// type of the document is therefore not judged at this stage, and an array passes too.
TEST_F(ManifestFixture, AnyJsonValueIsReturnedWithOrderKeptAndBomAccepted) {
    server.set_file("manifest.json", "null");
    EXPECT_TRUE(load_remote_manifest(notices)->is_null());
    server.set_file("manifest.json", "[1, 2]");
    EXPECT_TRUE(load_remote_manifest(notices)->is_array());
    // The repeated key keeps its first place but takes its last value: z.txt, a.txt, z.txt gives
    // the order z.txt, a.txt, with "3" for z.txt.
    server.set_file("manifest.json", "\xEF\xBB\xBF{\"z.txt\": \"1\", \"a.txt\": \"2\", \"z.txt\": \"3\"}");
    auto doc = load_remote_manifest(notices).value();
    ASSERT_TRUE(doc.is_object());
    std::vector<std::string> keys;
    for (const auto& [k, v] : doc.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"z.txt", "a.txt"}));
    EXPECT_EQ(doc["z.txt"], "3");
    EXPECT_TRUE(notices.notices.empty());
    for (const auto& hit : server.hits()) EXPECT_EQ(hit.user_agent, "MyUpdater/1.0");
}

TEST(FileHash, MatchesSha1AcrossReadBoundaries) {
    kit::WorkDir dir;
    // Covers the empty file, a single byte, and the lengths just below, at and just above 8192,
    // where an error in reading by blocks would show.
    for (std::size_t size : {0ul, 1ul, 8191ul, 8192ul, 8193ul, 100000ul}) {
        std::string bytes(size, '\0');
        // Neighbouring bytes differ (3, 10, 17 and so on, wrapping past 255 to 6), so the content
        // is not one repeated value.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
        testkit::write_all(dir / "f.bin", bytes);
        // The file is written through the folder's path but hashed by its relative name, so this
        // relies on WorkDir making its folder the one that relative names start from.
        EXPECT_EQ(file_hash("f.bin"), kit::sha1_hex(bytes)) << size;
    }
    EXPECT_EQ(file_hash("f.bin").size(), 40u);
}

TEST(FileHash, MissingFileAndFolderAreFileSystemFailures) {
    kit::WorkDir dir;
    // The exception is caught by hand because its text is checked too: it has to repeat the path
    // as it was passed in. ADD_FAILURE is reached only if nothing was thrown.
    try {
        file_hash("nope/x.txt");
        ADD_FAILURE();
    } catch (const OsError& e) {
        EXPECT_STREQ(e.what(), "File not found for hashing: nope/x.txt");
    }
    std::filesystem::create_directory(dir / "folder");
    EXPECT_THROW(file_hash("folder"), OsError);
}

TEST_F(ManifestFixture, RemoteSizeReadsContentLengthOrWarnsWithout) {
    server.set_file("Sub/ReadMe.TXT", std::string(1234, 'x'));
    EXPECT_EQ(get_remote_file_size("Sub/ReadMe.TXT"), 1234);
    EXPECT_EQ(server.paths_hit().back(), "Sub/ReadMe.TXT");  // letter case kept

    // This reply goes out without a Content-Length. That counts as a size of 0 with a printed
    // warning and is not a failure, so such a file can still be updated.
    server.set("stream.bin", kit::Reply{200, "abc", true});
    kit::StdoutCapture out;
    EXPECT_EQ(get_remote_file_size("stream.bin"), 0);
    EXPECT_EQ(out.text(), "Peringatan: Header Content-Length tidak ditemukan untuk " + server.base() +
                              "stream.bin. Diasumsikan ukuran 0.\n");
}

// Each failure is printed and then thrown on to the caller; find_outdated_files depends on that to
// skip the file with a notice. Each block has its own capture, so its text holds only the line of
// its own request.
TEST_F(ManifestFixture, RemoteSizeFailuresPrintTheirLineAndPassOn) {
    {
        kit::StdoutCapture out;
        EXPECT_THROW(get_remote_file_size("gone.txt"), platform::http::StatusError);
        EXPECT_EQ(out.text(), "HTTPError saat mengambil ukuran untuk gone.txt dari " + server.base() +
                                  "gone.txt: 404 - Not Found\n");
    }
    {
        // The automatic length is turned off so that the unreadable "many" is the length the
        // client gets. Unlike a missing header, a malformed one is an error.
        kit::Reply odd{200, "abc", true};
        odd.headers = {{"Content-Length", "many"}};
        server.set("odd.txt", odd);
        kit::StdoutCapture out;
        EXPECT_ANY_THROW(get_remote_file_size("odd.txt"));
        EXPECT_EQ(out.text().rfind("Kesalahan umum saat mengambil ukuran untuk odd.txt dari " + server.base() + "odd.txt: ", 0),
                  0u)
            << out.text();
    }
    set_base_urls("http://127.0.0.1:9/update");
    kit::StdoutCapture out;
    EXPECT_THROW(get_remote_file_size("x.txt"), platform::http::NetworkError);
    EXPECT_EQ(out.text().rfind("URLError saat mengambil ukuran untuk x.txt dari http://127.0.0.1:9/update/x.txt: ", 0), 0u)
        << out.text();
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
    const std::string R = "\xEF\xBF\xBD";
    // A sequence cut short gives one replacement for all its bytes, and the byte that broke it is
    // kept: F0 9F 98 before x gives one mark and x. Bytes that cannot start or continue a sequence
    // get one mark each, so C0 AF gives two and the encoded surrogate ED A0 80 gives three. A byte
    // order mark is left in the text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain\r\n", "plain\r\n"},
        {"\xEF\xBB\xBF" "bom", "\xEF\xBB\xBF" "bom"},
        {"a\xFF" "b", "a" + R + "b"},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"\xE2\x82", R},
        {"\xF0\x9F\x98x", R + "x"},
        {"\xC0\xAF", R + R},
        {"\xED\xA0\x80", R + R + R},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(platform::utf8::decode_lossy(in), want) << in;
}

// These tests hand the document straight to find_outdated_files, so the server's hits show only
// what the check itself requested.
struct CheckFixture : ManifestFixture {
    kit::WorkDir dir;
    void manifest(const nlohmann::ordered_json& doc) { server.set_file("manifest.json", doc.dump()); }
};

TEST_F(CheckFixture, OutdatedFilesInManifestOrderWithSizes) {
    testkit::write_all(dir / "same.txt", "same");
    testkit::write_all(dir / "diff.txt", "old");
    testkit::write_all(dir / "upper.txt", "up");
    std::filesystem::create_directory(dir / "folder");
    nlohmann::ordered_json doc;
    doc["diff.txt"] = kit::sha1_hex("new");
    doc["manifest.json"] = "whatever";
    doc["same.txt"] = kit::sha1_hex("same");
    doc["upper.txt"] = "";
    // The digest is right except for its letter case, yet upper.txt is expected in the list:
    // digests are compared exactly, so a manifest has to carry them in lower case.
    std::string up = kit::sha1_hex("up");
    for (auto& c : up) c = static_cast<char>(std::toupper(c));
    doc["upper.txt"] = up;
    doc["missing.txt"] = kit::sha1_hex("m");
    // A folder stands where the file should be. It cannot be hashed, and the check answers that by
    // printing a line and listing the entry instead of stopping.
    doc["folder"] = kit::sha1_hex("f");
    doc["nolength.txt"] = kit::sha1_hex("n");
    for (std::string f : {"diff.txt", "upper.txt", "missing.txt", "folder"}) server.set_file(f, "12345");
    server.set("nolength.txt", kit::Reply{200, "n", true});

    kit::StdoutCapture out;
    auto list = find_outdated_files(doc, notices);
    std::vector<std::string> paths;
    for (const auto& e : list) paths.push_back(e.filename_in_manifest);
    EXPECT_EQ(paths, (std::vector<std::string>{"diff.txt", "upper.txt", "missing.txt", "folder", "nolength.txt"}));
    EXPECT_EQ(list[0].size_bytes, 5);
    EXPECT_EQ(list[0].remote_hash_val, kit::sha1_hex("new"));
    EXPECT_EQ(list[4].size_bytes, 0);
    EXPECT_NE(out.text().find("Error hashingfolder: "), std::string::npos) << out.text();
    EXPECT_NE(out.text().find(". Marked for update.\n"), std::string::npos);
    EXPECT_EQ(out.text().find("missing.txt"), std::string::npos);  // a missing file prints nothing
    auto hit = server.paths_hit();
    // No size is requested for a file whose digest matches, nor for the manifest's own entry,
    // which is passed over although its digest could not match.
    EXPECT_EQ(std::count(hit.begin(), hit.end(), "same.txt"), 0);
    EXPECT_EQ(std::count(hit.begin(), hit.end(), "manifest.json"), 0);
    EXPECT_TRUE(notices.notices.empty());
}

TEST_F(CheckFixture, FailedSizeSkipsOnlyThatFileWithAWarning) {
    // Neither file exists locally, so both count as outdated and a size is asked for each. The
    // first gets a 404, and the loop has to go on to the second.
    nlohmann::ordered_json doc = {{"first.txt", "1"}, {"second.txt", "2"}};
    server.set_file("second.txt", "22");
    kit::StdoutCapture out;
    auto list = find_outdated_files(doc, notices);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].filename_in_manifest, "second.txt");
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].event, Event::file_skipped);
    EXPECT_EQ(notices.notices[0].caption, "File update warning");
    EXPECT_EQ(notices.notices[0].severity, Severity::warning);
    EXPECT_EQ(notices.notices[0].text.rfind("Cannot take sizes for 'first.txt': 404 Not Found", 0), 0u)
        << notices.notices[0].text;
    EXPECT_NE(notices.notices[0].text.find(".\nThis file will be skippd."), std::string::npos);
}

TEST_F(CheckFixture, UnsafeKeysAreNeverReadRequestedOrCreated) {
    testkit::TempDir outside;
    testkit::write_all(outside / "x", "secret");
    // Making a link needs a right that Windows users (and wine) do not have; there the case of a
    // key through a link is left out.
    std::error_code no_links;
    // The overload with an error code reports a refused link without throwing, so the test can go
    // on without that case.
    std::filesystem::create_directory_symlink(outside.path(), dir / "link", no_links);
    if (!platform::os::is_windows) {
        ASSERT_FALSE(no_links) << no_links.message();
    }
    // The drive, share and device-name forms are refused on every platform, not just on Windows.
    // "a/../../x" starts inside the folder but ends beside it, "link/x" leaves it through a link,
    // and the last two have an empty name or an empty part. The keys have to stay distinct, since
    // equal ones would merge in the document and the count of notices would fall short.
    std::vector<std::string> keys = {"../x",
                                     "/etc/x",
                                     platform::fs::path_to_utf8(outside.path()) + "/x",
                                     "a/../../x",
                                     "C:\\x",
                                     "C:x",
                                     "\\\\host\\share\\x",
                                     "con",
                                     "aux.txt",
                                     "sub/nul",
                                     "link/x",
                                     "",
                                     "a//b"};
    if (no_links) keys.erase(std::find(keys.begin(), keys.end(), "link/x"));
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& k : keys) doc[k] = "0";
    kit::StdoutCapture out;
    EXPECT_TRUE(find_outdated_files(doc, notices).empty());
    EXPECT_EQ(notices.notices.size(), keys.size());
    for (const auto& b : notices.notices) EXPECT_EQ(b.caption, "File update warning");
    // The key is judged before the hash and the size request, so a refused one causes no traffic,
    // no printed line and no new folder.
    EXPECT_TRUE(server.hits().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    EXPECT_TRUE(out.text().empty()) << out.text();  // nothing was hashed
}

TEST_F(CheckFixture, SafeNestedKeysAreAccepted) {
    nlohmann::ordered_json doc = {{"data/sounds/start.wav", "1"}, {"Velkaro.exe", "2"}};
    server.set_file("data/sounds/start.wav", "w");
    server.set_file("Velkaro.exe", "e");
    EXPECT_EQ(find_outdated_files(doc, notices).size(), 2u);
    EXPECT_TRUE(notices.notices.empty());
}

// A run that was ended mid-download left temporaries beside the files of the manifest: the
// next check removes them from those folders, and nothing else, not even a user's file of a
// name like the temporaries of earlier versions.
TEST_F(CheckFixture, LeftoverTemporariesInTheManifestsFoldersAreRemoved) {
    // big.bin is not in the manifest, yet its temporary has to go: the sweep works by folder and
    // name pattern, not by the files listed.
    for (const char* name : {"data/sounds/.velkaro-start.wav.00000000000000aa.part",
                             "data/sounds/.velkaro-big.bin.1234567890abcdef.part"})
        testkit::write_all(dir / name, "cut short");
    // The last of these has the name of a temporary but lies in a folder that no manifest key
    // mentions, so it stays.
    for (const char* name : {"data/sounds/keep.txt", "data/sounds/notes.tmp", "data/sounds/notes.txt.tmp-42",
                             "other/.velkaro-x.00000000000000aa.part"})
        testkit::write_all(dir / name, "kept");
    nlohmann::ordered_json doc = {{"data/sounds/start.wav", "1"}};
    server.set_file("data/sounds/start.wav", "w");
    find_outdated_files(doc, notices);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file()) left.push_back(testkit::generic_utf8(std::filesystem::relative(e.path(), dir.path())));
    // Directory iteration has no fixed order, so the names are sorted before comparing. start.wav
    // is not among them because the check only lists files and downloads nothing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"data/sounds/keep.txt", "data/sounds/notes.tmp",
                                              "data/sounds/notes.txt.tmp-42", "other/.velkaro-x.00000000000000aa.part"}));
}

// A failed request does not throw here: the error text takes the changelog's place, so the caller
// has something to show either way. Line endings pass through unchanged.
TEST_F(CheckFixture, ChangelogIsDecodedOrReplacedByItsFailure) {
    server.set_file("changelog.txt", "v2\xFF\r\n");
    EXPECT_EQ(fetch_changelog(), "v2\xEF\xBF\xBD\r\n");
    server.set("changelog.txt", kit::Reply{404, "gone"});
    std::string text = fetch_changelog();
    EXPECT_EQ(text.rfind("Error memuat changelog: ", 0), 0u);
    EXPECT_NE(text.find("404"), std::string::npos) << text;
}

