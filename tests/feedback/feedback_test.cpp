// Attachment reading and the payload's form.
#include <gtest/gtest.h>

#include <date/date.h>

#include "feedback.h"
#include "platform/fs.h"
#include "platform/sysinfo.h"
#include "testkit.h"

namespace {

using json = nlohmann::ordered_json;
using Lines = std::vector<std::string>;

// The order of the returned names means something only because ordered_json keeps keys as they
// were inserted; the plain json type would hand them back sorted by name.
std::vector<std::string> keys_of(const json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

TEST(Attachment, PathsThatDoNotQualifyArePassedOver) {
    testkit::TempDir dir;
    testkit::write_all(dir / "upper.LOG", "x");
    testkit::write_all(dir / "notes.txt", "x");
    testkit::write_all(dir / "app.log.txt", "x");
    // The empty path, an extension in capitals, a different extension, .log in the middle of a
    // name and a file that was never created all give an empty optional. A ReadError here would
    // leave the loop and fail the test.
    for (std::string path :
         {std::string(), platform::fs::path_to_utf8(dir / "upper.LOG"), platform::fs::path_to_utf8(dir / "notes.txt"),
          platform::fs::path_to_utf8(dir / "app.log.txt"), platform::fs::path_to_utf8(dir / "deleted.log")})
        EXPECT_FALSE(feedback::read_attachment(path).has_value()) << path;
}

TEST(Attachment, UnreadableOrOversizedFileIsARefusalWithItsReason) {
    testkit::TempDir dir;
    // The directory's name ends in .log, so the name does not rule it out, and the failure to read
    // it must surface as an exception, not as the empty optional of a path passed over.
    std::filesystem::create_directory(dir / "folder.log");
    EXPECT_THROW(feedback::read_attachment(platform::fs::path_to_utf8(dir / "folder.log")), feedback::ReadError);

    // The limit is inclusive: one byte more is refused, while edge.log below, of exactly
    // MAX_ATTACHMENT_BYTES, is read whole.
    testkit::write_all(dir / "big.log", std::string(feedback::MAX_ATTACHMENT_BYTES + 1, 'a'));
    try {
        // A try block instead of EXPECT_THROW, because the wording of the reason is checked too;
        // the line after the call is reached only when nothing was thrown.
        feedback::read_attachment(platform::fs::path_to_utf8(dir / "big.log"));
        ADD_FAILURE() << "an oversized file was read";
    } catch (const feedback::ReadError& e) {
        EXPECT_NE(std::string(e.what()).find("larger than 5 MB"), std::string::npos) << e.what();
    }
    testkit::write_all(dir / "edge.log", std::string(feedback::MAX_ATTACHMENT_BYTES, 'a'));
    EXPECT_EQ(feedback::read_attachment(platform::fs::path_to_utf8(dir / "edge.log"))->text.size(),
              feedback::MAX_ATTACHMENT_BYTES);
}

struct ContentCase {
    const char* name;
    std::string bytes;
    bool attached;
    json content;  // null or the lines
};

TEST(Payload, AttachmentFieldsFollowTheFileContent) {
    const std::string fffd = "\xEF\xBF\xBD";
    // A line end closes a line and opens no further one: "abc\n" gives one line and "\n" one empty
    // line, while "a\n\nb" gives three. Each broken sequence becomes a single replacement
    // character, also the two bytes of a character cut short at the end. A byte-order mark stays
    // part of the first line.
    const ContentCase cases[] = {
        {"empty file", "", false, nullptr},
        {"one line end", "\n", true, Lines{""}},
        {"abc", "abc", true, Lines{"abc"}},
        {"abc with a final line end", "abc\n", true, Lines{"abc"}},
        {"CR LF", "one\r\ntwo\r\n", true, Lines{"one", "two"}},
        {"empty line inside", "a\n\nb", true, Lines{"a", "", "b"}},
        {"invalid UTF-8", "a\xff" "b\xe2\x82", true, Lines{"a" + fffd + "b" + fffd}},
        {"byte-order mark", "\xEF\xBB\xBFhead\ntail", true, Lines{"\xEF\xBB\xBFhead", "tail"}},
    };
    testkit::TempDir dir;
    for (const auto& c : cases) {
        auto path = dir / "app.log";
        testkit::write_all(path, c.bytes);
        auto attachment = feedback::read_attachment(platform::fs::path_to_utf8(path));
        // An empty file still yields an attachment; it is build_payload that then reports
        // file_attached as false with null content, yet keeps the file's name.
        ASSERT_TRUE(attachment.has_value()) << c.name;
        json p = feedback::build_payload("pc", "t", "m", attachment, json::object());
        EXPECT_EQ(p["file_attached"], c.attached) << c.name;
        EXPECT_EQ(p["file_name"], "app.log") << c.name;
        EXPECT_EQ(p["file_content"], c.content) << c.name;
    }
}

// A log picked in a folder of the user's, its own name beyond ASCII too: found, read, and named
// by its file name as the user sees it.
TEST(Payload, ALogInAFolderBeyondAsciiIsAttachedUnderItsName) {
    testkit::TempDir dir;
    const std::string name = "Prot\xC3\xA9kol \xE6\x97\xA5\xE5\xBF\x97.log";
    auto path = dir / "Dokumente \xC3\x84" / platform::fs::path_from_utf8(name);
    testkit::write_all(path, "line\n");
    auto attachment = feedback::read_attachment(platform::fs::path_to_utf8(path));
    ASSERT_TRUE(attachment.has_value());
    json p = feedback::build_payload("pc", "t", "m", attachment, json::object());
    EXPECT_EQ(p["file_attached"], true);
    // The name must come back as the same UTF-8 bytes, without the folder in front of it.
    EXPECT_EQ(p["file_name"], name);
    EXPECT_EQ(p["file_content"], Lines{"line"});
}

TEST(Payload, KeysComeInTheOrderTheServerReads) {
    // The values are filled in by position. The last one, pc-1, does not appear in the system info
    // below; the computer's name reaches the payload as build_payload's first argument.
    const platform::sysinfo::Description system{"Sys", "Rel", "Ver", "Sys-Rel-Ver", "x86_64", "CPU", "pc-1"};
    const auto now = date::sys_days{date::year{2026} / 1 / 2} + std::chrono::hours{3};
    json info = feedback::build_system_info(now, system, "10.1.2.3");
    // Parsing and dumping the literal removes its own line breaks and spacing, so the two texts
    // differ only by a value or by the order of the keys. The app name and the two version numbers
    // come from no argument here, so a change to them in the module must be repeated in this
    // literal.
    EXPECT_EQ(info.dump(), json::parse(R"({"report_time_client_utc": "2026-01-02T03:00:00Z",
        "app_name": "messages", "app_version": "1.0.0-Beta.3", "os_system": "Sys", "os_release": "Rel",
        "os_version": "Ver", "os_platform_full": "Sys-Rel-Ver", "architecture": "x86_64",
        "processor": "CPU", "python_version": "3.10.11", "self._ip_address": "10.1.2.3"})").dump());

    // Without an attachment the three file fields are still sent, as false, an empty string and
    // null, so the set of keys never depends on the attachment in these cases.
    json p = feedback::build_payload("pc-1", "Title", "Line 1\nLine 2", std::nullopt, info);
    EXPECT_EQ(keys_of(p), (std::vector<std::string>{"computer_name_reported", "title", "message",
                                                    "file_attached", "file_name", "file_content",
                                                    "system_info_client"}));
    EXPECT_EQ(p["computer_name_reported"], "pc-1");
    EXPECT_EQ(p["message"], "Line 1\nLine 2");
    EXPECT_EQ(p["file_attached"], false);
    EXPECT_EQ(p["file_name"], "");
    EXPECT_TRUE(p["file_content"].is_null());
    EXPECT_EQ(p["system_info_client"], info);
}

TEST(SystemDescription, NamesThisComputer) {
    const platform::sysinfo::Description d = platform::sysinfo::describe();
    EXPECT_EQ(d.system, VK_SYSTEM_NAME);
    // These values depend on the machine that runs the test, so they are only required to be
    // present.
    EXPECT_FALSE(d.release.empty() || d.machine.empty() || d.processor.empty() || d.node.empty());
    EXPECT_NE(d.platform.find(d.release), std::string::npos);
    // The address wanted is the one this computer would use to reach the given target, which for
    // loopback is loopback itself.
    EXPECT_EQ(platform::sysinfo::local_ipv4_toward("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(platform::sysinfo::local_ipv4_toward("no address"), std::nullopt);
    // The system refuses to route a datagram socket to the broadcast address: a socket error.
    EXPECT_EQ(platform::sysinfo::local_ipv4_toward("255.255.255.255"), std::nullopt);
}

TEST(Payload, ReportTimeHasMicrosecondsUnlessTheyAreZero) {
    using namespace std::chrono;
    auto base = date::sys_days{date::year{2025} / 8 / 17} + hours{10} + minutes{20} + seconds{30};
    EXPECT_EQ(feedback::format_report_time(base), "2025-08-17T10:20:30Z");
    EXPECT_EQ(feedback::format_report_time(base + microseconds{123}), "2025-08-17T10:20:30.000123Z");
    // Digits below a microsecond are cut, not rounded: rounding 999,999,999 ns up would carry into
    // 10:20:31.
    EXPECT_EQ(feedback::format_report_time(base + nanoseconds{999'999'999}), "2025-08-17T10:20:30.999999Z");
    // The cut comes before the test for zero: 500 ns become 0 microseconds, so the fraction is
    // left out altogether.
    EXPECT_EQ(feedback::format_report_time(base + nanoseconds{500}), "2025-08-17T10:20:30Z");
}

}  // namespace
