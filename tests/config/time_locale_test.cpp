// The time locale: candidates in order, and what is restored when every one is refused.
#include <clocale>
#include <set>

#include "fixture.h"

namespace {

// A C runtime that accepts only the names it is given; "" selects its system default.
class FakeRuntime {
public:
    FakeRuntime(std::string current, std::set<std::string> accepted)
        : current_(std::move(current)), accepted_(std::move(accepted)) {}
    // Stands in for setlocale with the category left out. A null name is a query and changes
    // nothing; a name outside accepted_ returns null and leaves current_ alone; an accepted one
    // becomes current_. The empty name is stored as "system-default", so a test can tell that
    // outcome from a named locale. The returned pointer belongs to current_, so the next accepted
    // name may invalidate it.
    const char* operator()(const char* name) {
        if (name == nullptr) return current_.c_str();
        if (!accepted_.count(name)) return nullptr;
        current_ = *name ? name : "system-default";
        return current_.c_str();
    }
    const std::string& current() const { return current_; }

private:
    std::string current_;
    std::set<std::string> accepted_;
};

class TimeLocaleTest : public ConfigTest {
protected:
    // The installed function holds its own shared_ptr, so the fake outlives the fixture if the
    // function does. Sharing one object, not capturing a copy, lets the test read through the
    // returned reference what the code under test has set.
    FakeRuntime& fake(std::string current, std::set<std::string> accepted) {
        runtime_ = std::make_shared<FakeRuntime>(std::move(current), std::move(accepted));
        auto rt = runtime_;
        config::set_time_locale_runtime([rt](const char* name) { return (*rt)(name); });
        return *runtime_;
    }

private:
    std::shared_ptr<FakeRuntime> runtime_;
};

// Compared literally with the logged text, so the order, quotes and spacing of the candidates all
// count.
const std::string EN_OPTIONS = "['en_US.UTF-8', 'en_US', 'English_United States.1252', 'en']";
const std::string ID_OPTIONS = "['id_ID.UTF-8', 'id_ID', 'Indonesian_Indonesia.1252', 'id']";

TEST_F(TimeLocaleTest, RealRuntimeTakesTheFirstCandidate) {
    ASSERT_TRUE(config::_set_system_locale("id"));
    EXPECT_EQ(std::string(std::setlocale(LC_TIME, nullptr)), VK_SETTING_ID);
    EXPECT_EQ(lines(), (std::vector<std::string>{"INFO - config - Successfully set LC_TIME to " VK_TAKEN_ID " for language id."}));
    // strftime needs just these two fields here: %A reads tm_wday (1 is Monday) and %B reads
    // tm_mon (0 is January). The words show that the locale is really in force and not merely
    // named.
    std::tm tm{};
    tm.tm_mon = 0;
    tm.tm_wday = 1;
    char buf[64];
    std::strftime(buf, sizeof buf, "%A %B", &tm);
    EXPECT_EQ(std::string(buf), "Senin Januari");
}

// A language without a list of its own is tried under its bare code, hence the single entry
// ['xx'].
TEST_F(TimeLocaleTest, RealRuntimeRefusingTheOnlyCandidateKeepsC) {
    EXPECT_FALSE(config::_set_system_locale("xx"));
    EXPECT_EQ(std::string(std::setlocale(LC_TIME, nullptr)), "C");
    EXPECT_EQ(lines(), (std::vector<std::string>{"WARNING - config - Could not set a suitable LC_TIME locale for "
                                                 "language xx from options: ['xx']. Dates may not localize correctly."}));
}

TEST_F(TimeLocaleTest, StartupSetsTheLocaleOfTheLanguage) {
    config::init_config();
    EXPECT_EQ(std::string(std::setlocale(LC_TIME, nullptr)), VK_SETTING_EN);
}

// The first two Indonesian candidates are refused and the third is taken. "id", the fourth, would
// be accepted too, so this also shows that the search stops at the first success.
TEST_F(TimeLocaleTest, LaterCandidateAcceptedWhenEarlierOnesAreRefused) {
    auto& rt = fake("C", {"Indonesian_Indonesia.1252", "id"});
    EXPECT_TRUE(config::_set_system_locale("id"));
    EXPECT_EQ(rt.current(), "Indonesian_Indonesia.1252");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "INFO - config - Successfully set LC_TIME to Indonesian_Indonesia.1252 for language id."}));
}

struct RestoreCase {
    const char* name;
    std::string before;
    // The starting name is not accepted by itself: it must be listed here for the restoration to
    // succeed.
    std::set<std::string> accepted;
    std::string after;
    std::vector<std::string> extra_lines;  // after the warning
};
class RestoreTest : public TimeLocaleTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreTest, EveryCandidateRefused) {
    const auto& c = GetParam();
    auto& rt = fake(c.before, c.accepted);
    EXPECT_FALSE(config::_set_system_locale("en"));
    EXPECT_EQ(rt.current(), c.after);
    std::vector<std::string> want{"WARNING - config - Could not set a suitable LC_TIME locale for language en from options: " +
                                  EN_OPTIONS + ". Dates may not localize correctly."};
    // The whole log is compared, so a restoration message that is missing, surplus or out of order
    // fails the case.
    want.insert(want.end(), c.extra_lines.begin(), c.extra_lines.end());
    EXPECT_EQ(lines(), want);
}

// With nothing accepted, a start from "C" expects no restoration error, while a start from
// id_ID.UTF-8 expects two: one for the old name, one for the system default. A bare ".UTF-8" is
// restored as "C.UTF-8"; if that is refused, the log shows the pair (None, 'UTF-8') and no line
// about the system default.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreTest,
    ::testing::Values(
        RestoreCase{"FromC", "C", {}, "C", {}},
        RestoreCase{"EarlierNameRestored", "id_ID.UTF-8", {"id_ID.UTF-8"}, "id_ID.UTF-8", {}},
        RestoreCase{"NameWithoutEncoding", "id_ID", {"id_ID"}, "id_ID", {}},
        RestoreCase{"RestoreRefusedThenDefault", "id_ID.UTF-8", {""}, "system-default",
                    {"ERROR - config - Failed to restore original LC_TIME locale id_ID.UTF-8 after trying for en.",
                     "INFO - config - Set LC_TIME to system default as a fallback restoration."}},
        RestoreCase{"RestoreAndDefaultRefused", "id_ID.UTF-8", {}, "id_ID.UTF-8",
                    {"ERROR - config - Failed to restore original LC_TIME locale id_ID.UTF-8 after trying for en.",
                     "ERROR - config - Failed to set LC_TIME to system default during restoration."}},
        RestoreCase{"EncodingOnlyRestoredAsC", ".UTF-8", {"C.UTF-8"}, "C.UTF-8", {}},
        RestoreCase{"EncodingOnlyRefused", ".UTF-8", {}, ".UTF-8",
                    {"ERROR - config - Failed to restore original LC_TIME locale tuple (None, 'UTF-8') after "
                     "trying for en."}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimeLocaleTest, IndonesianOptionsListedInOrder) {
    fake("C", {});
    EXPECT_FALSE(config::_set_system_locale("id"));
    EXPECT_TRUE(logged("WARNING", "Could not set a suitable LC_TIME locale for language id from options: " + ID_OPTIONS +
                                      ". Dates may not localize correctly."));
}

}  // namespace
