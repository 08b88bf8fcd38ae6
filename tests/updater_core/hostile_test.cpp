// What a hostile update folder can hand Updater: nesting, sizes and keys it must survive and show.
#include <gtest/gtest.h>

#include <limits>

#include "Updater.h"
#include "downloader.h"
#include "manifest.h"
#include "sizes.h"
#include "update_check.h"
#include "updater_kit.h"

using namespace updater;

namespace {

// Wraps `inner` in the given number of arrays: nested(2) gives [["x"]].
std::string nested(std::size_t levels, const std::string& inner = "\"x\"") {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

}  // namespace

// The outer object counts as a level, so MAX_MANIFEST_DEPTH - 1 arrays inside it just fit and one
// more is refused; with a limit of 256 that is 1 + 255 against 1 + 256. The unclosed case must
// fail for its depth and not its missing end, so the limit applies while reading. Brackets inside
// a string are text and add no level.
TEST(HostileManifest, NestingIsBoundedWithoutRecursion) {
    const std::string too_deep = "JSON nested deeper than 256 levels";
    struct Case {
        std::string name;
        std::string body;
        bool accepted;
        std::string refusal_start = "";
    };
    const std::vector<Case> cases = {
        {"one level", "{\"a.txt\": \"0\"}", true},
        {"as deep as allowed", "{\"a.txt\": " + nested(MAX_MANIFEST_DEPTH - 1) + "}", true},
        {"one level deeper", "{\"a.txt\": " + nested(MAX_MANIFEST_DEPTH) + "}", false, too_deep},
        {"100000 levels", "{\"data/readme.txt\": " + nested(100000) + "}", false, too_deep},
        {"unclosed 100000 levels", "{\"a\": " + std::string(100000, '['), false, too_deep},
        {"brackets in text do not count", "{\"a.txt\": \"" + std::string(1000, '[') + "\"}", true},
        {"number beyond the reader", "{\"a.txt\": 1e999}", false, "[json.exception.out_of_range.406]"},
    };
    for (const auto& c : cases) {
        // Returning normally and throwing are both checked against `accepted`. An exception of
        // another type is not caught and fails the test, so the JSON library's own range error has
        // to arrive as ManifestSyntaxError too.
        try {
            parse_manifest(c.body);
            EXPECT_TRUE(c.accepted) << c.name;
        } catch (const ManifestSyntaxError& e) {
            EXPECT_FALSE(c.accepted) << c.name;
            EXPECT_TRUE(kit::starts_with(e.what(), c.refusal_start)) << c.name << ": " << e.what();
        }
    }
}

// SetUp points the update addresses at the fake folder, so the functions under test reach it
// without being handed an address.
struct HostileFolder : testing::Test {
    kit::FakeUpdateFolder server;
    kit::Notices notices;
    kit::WorkDir dir;
    void SetUp() override { set_base_urls(server.base()); }
};

TEST_F(HostileFolder, DeeplyNestedDigestEndsInTheManifestBox) {
    server.set_file("manifest.json", "{\"data/readme.txt\": " + nested(100000) + "}");
    // The depth error must not escape the loader: it becomes a false return and exactly one
    // notice, with the parser's text after a fixed prefix.
    EXPECT_FALSE(load_remote_manifest(notices));
    ASSERT_EQ(notices.notices.size(), 1u);
    EXPECT_EQ(notices.notices[0].caption, "Manifest Error");
    EXPECT_EQ(notices.notices[0].text, "Error decoding manifest file: JSON nested deeper than 256 levels");
}

// A value that is no digest text equals no file: offered, and refused after its download.
TEST_F(HostileFolder, ValueThatIsNoDigestTextIsNotEqual) {
    testkit::write_all(dir / "same.txt", "same");
    // The local same.txt matches the digest inside the array, yet it must still be listed, because
    // the manifest value is an array and not a string.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(
        "{\"same.txt\": [\"" + kit::sha1_hex("same") + "\"], \"obj.txt\": {\"a\": [1]}, \"num.txt\": 5}");
    for (std::string f : {"same.txt", "obj.txt", "num.txt"}) server.set_file(f, "same");
    kit::StdoutCapture out;
    auto list = find_outdated_files(doc, notices);
    ASSERT_EQ(list.size(), 3u);
    for (const auto& e : list) EXPECT_EQ(e.remote_hash_val, "") << e.filename_in_manifest;
    EXPECT_TRUE(notices.notices.empty());

    std::vector<std::string> errors;
    auto saved = settings().post_message;
    settings().post_message = [&](const std::string& topic, const topics::Values& v) {
        if (topic == DOWNLOAD_ERROR_TOPIC) errors.push_back(topics::text_arg(v, "error_message"));
    };
    // Feeds the value recorded by the check straight into the worker, to show that the two agree:
    // what the check could not read as a digest, the worker refuses to install.
    _download_worker_entry({{"same.txt", 4, list[0].remote_hash_val}}, 4, server.base());
    settings().post_message = saved;
    EXPECT_EQ(errors, (std::vector<std::string>{"Error saat mengunduh same.txt: the manifest gives no digest text for it"}));
    EXPECT_EQ(testkit::read_all(dir / "same.txt"), "same");
}

TEST_F(HostileFolder, SizesBeyondTheBoundAreUnknown) {
    struct Case {
        std::string length;
        std::int64_t size;
        bool warned;
    };
    const std::string bound = std::to_string(MAX_KNOWN_SIZE);
    // The bound itself is still accepted and one more is not. A number too long for 64 bits is
    // treated like any other oversized one: size 0 and a warning, no exception.
    const std::vector<Case> cases = {
        {"13", 13, false},
        {bound, MAX_KNOWN_SIZE, false},
        {std::to_string(MAX_KNOWN_SIZE + 1), 0, true},
        {"9223372036854775807", 0, true},
        {"99999999999999999999999999", 0, true},
    };
    for (const auto& c : cases) {
        // A chunked reply lets the test send any Content-Length text it likes, since the server
        // does not derive one from the body.
        kit::Reply reply{200, "abc", true};
        reply.headers = {{"Content-Length", c.length}};
        server.set("f.bin", reply);
        kit::StdoutCapture out;
        EXPECT_EQ(get_remote_file_size("f.bin"), c.size) << c.length;
        const std::string line = "Peringatan: Content-Length " + c.length + " untuk " + server.base() +
                                 "f.bin melampaui batas. Diasumsikan ukuran 0.\n";
        // The whole captured output is compared, so an accepted size must print nothing.
        EXPECT_EQ(out.text(), c.warned ? line : "") << c.length;
    }
    // Text that is not purely digits is an error, not an unknown size; even the sign in "+5" is
    // refused.
    for (std::string odd : {"-5", "12a", "+5"}) {
        kit::Reply reply{200, "abc", true};
        reply.headers = {{"Content-Length", odd}};
        server.set("f.bin", reply);
        kit::StdoutCapture out;
        EXPECT_ANY_THROW(get_remote_file_size("f.bin")) << odd;
    }
}

TEST(Sizes, SumsHoldAtTheLargestNumber) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    // Sums stop at the largest value instead of overflowing, which would be undefined for signed
    // integers. most - 1 plus 1 reaches it exactly, and a negative operand counts as 0, so -5 and
    // 7 give 7.
    const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> cases = {
        {0, 0, 0}, {1024, 13, 1037}, {most, 13, most}, {most, most, most}, {most - 1, 1, most}, {-5, 7, 7}};
    for (auto [a, b, sum] : cases) EXPECT_EQ(add_sizes(a, b), sum) << a << " + " << b;
}

TEST_F(HostileFolder, ControlCharactersInKeysAreShownEscaped) {
    // The explicit length 3 keeps the zero byte, where the plain literal would end at "x". Control
    // bytes and DEL appear as \x with two upper-case hex digits, while the UTF-8 bytes of é and
    // the ampersand pass unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string("x\0y", 3), "x\\x00y"}, {"tab\there", "tab\\x09here"}, {"new\nline", "new\\x0Aline"},
        {"del\x7F", "del\\x7F"}, {"caf\xC3\xA9 & co", "caf\xC3\xA9 & co"}};
    for (const auto& [key, shown] : cases) {
        notices.notices.clear();
        nlohmann::ordered_json doc = nlohmann::ordered_json::object();
        doc[key] = "0";
        // The server has no such file, so taking its size fails and yields the one notice that
        // shows the key.
        find_outdated_files(doc, notices);
        ASSERT_EQ(notices.notices.size(), 1u) << shown;
        EXPECT_TRUE(kit::starts_with(notices.notices[0].text, "Cannot take sizes for '" + shown + "': "))
            << notices.notices[0].text;
    }
}
