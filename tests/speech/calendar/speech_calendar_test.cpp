// The built calendar speaking through our speech library, with keys typed into its window: what
// it asks of speech-dispatcher (the fake records each message's priority and each cancel), and
// what the real speech-dispatcher then lets its voice say to the end. Three actions: the
// start-up (welcome, then the year), PageDown into the next year (the year, then the date), and
// five quick Right keys (only the last date may be heard to the end). And the order table: a year
// crossing, R, a language change and a filter applied, many times each, the texts taken by the
// real service in the order the calendar said them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <locale.h>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "calendar_process.h"
#include "fake_dispatcher.h"
#include "platform/fs.h"
#include "real_dispatcher.h"
#include "testkit.h"

namespace speech_test {
namespace {

using namespace std::chrono_literals;
using testing::Contains;

const std::string WELCOME = "Welcome to Velkaro. The currently selected country is Indonesia. ";
const std::string TITLE = "^Velkaro - v1.0.0-Beta.3$";

std::tm today() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}

// The date the calendar shows `years` and then `days` after today, as it speaks it in English.
std::string date_text(int years, int days) {
    std::tm tm = today();
    tm.tm_year += years;
    const int year = tm.tm_year + 1900;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (tm.tm_mon == 1 && tm.tm_mday == 29 && !leap) tm.tm_mday = 28;
    tm.tm_mday += days;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    std::mktime(&tm);
    char text[64];
    std::strftime(text, sizeof text, "%A, %B %d, %Y", &tm);
    return text;
}

std::string year_text(int years) {
    return "We are currently in " + std::to_string(today().tm_year + 1900 + years) + ".";
}

// The shipped Indonesian catalogue's translations, read from its source (one-line entries).
const std::map<std::string, std::string>& indonesian() {
    static const auto* table = [] {
        auto* t = new std::map<std::string, std::string>;
        std::ifstream po(std::filesystem::path(VK_SOURCE_DIR) / "assets/locales/id/LC_MESSAGES/messages.po");
        std::string line, id;
        auto quoted = [](const std::string& l) { return l.substr(l.find('"') + 1, l.rfind('"') - l.find('"') - 1); };
        while (std::getline(po, line)) {
            if (line.rfind("msgid \"", 0) == 0) id = quoted(line);
            if (line.rfind("msgstr \"", 0) == 0 && !id.empty()) (*t)[id] = quoted(line);
        }
        return t;
    }();
    return *table;
}

std::string in_language(bool indonesian_texts, const std::string& text) {
    if (!indonesian_texts) return text;
    const auto it = indonesian().find(text);
    return it == indonesian().end() ? text : it->second;
}

// Today as the calendar shows it in Indonesian.
std::string indonesian_date_today() {
    std::tm tm = today();
    locale_t id = newlocale(LC_TIME_MASK, "id_ID.UTF-8", nullptr);
    if (!id) return "(no id_ID.UTF-8 locale)";
    char text[64];
    strftime_l(text, sizeof text, "%A, %B %d, %Y", &tm, id);
    freelocale(id);
    return text;
}

// The calendar in a program folder of its own, our speech library beside it, speaking to the
// speech-dispatcher at `address`.
class SpeakingCalendar : public CalendarProcess {
public:
    explicit SpeakingCalendar(const std::string& address) {
        setenv("SPEECHD_ADDRESS", address.c_str(), 1);
        std::filesystem::copy_file(std::filesystem::path(VK_BUILD_DIR) / "nvdaControllerClient32.dll",
                                   dir() / "nvdaControllerClient32.dll");
    }
    ~SpeakingCalendar() { unsetenv("SPEECHD_ADDRESS"); }

    std::string open_window() {
        start();
        auto window = wait_window(TITLE, 20);
        if (!window) ADD_FAILURE() << "no main window; its log:\n" << testkit::read_all(dir() / "err.txt");
        return window.value_or("");
    }
};

template <typename T>
std::vector<T> since(const std::vector<T>& all, std::size_t from) {
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// What the library asks of speech-dispatcher: one action's texts queued with no cancel between
// them, a cancel at each new key before its first text.
TEST(CalendarSpeech, EachActionIsQueuedAndEachKeyCancelsFirst) {
    testkit::TempDir sockets;
    FakeDispatcher dispatcher(sockets / "speechd.sock");
    SpeakingCalendar calendar("unix_socket:" + platform::fs::path_to_utf8(sockets / "speechd.sock"));
    const std::string window = calendar.open_window();
    ASSERT_FALSE(window.empty());
    auto events = [&] { return dispatcher.events(); };

    ASSERT_TRUE(eventually([&] { return has(events(), "message: " + year_text(0)); }, 20s)) << testing::PrintToString(events());
    std::this_thread::sleep_for(500ms);  // what the year's failed fetch may still say
    auto start_up = events();
    EXPECT_THAT(start_up, Contains("message: " + WELCOME));
    for (const auto& e : start_up) EXPECT_EQ(e.rfind("message: ", 0), 0u) << "start-up asked for " << e;

    calendar.key(window, "Next");
    const std::string next_year_date = "message: " + date_text(1, 0);
    ASSERT_TRUE(eventually([&] { return has(events(), next_year_date); }, 20s)) << testing::PrintToString(events());
    std::this_thread::sleep_for(500ms);
    auto crossing = since(events(), start_up.size());
    ASSERT_FALSE(crossing.empty());
    EXPECT_EQ(crossing.front(), "cancel");
    EXPECT_EQ(std::count(crossing.begin(), crossing.end(), "cancel"), 1) << testing::PrintToString(crossing);
    EXPECT_THAT(crossing, Contains("message: " + year_text(1)));

    calendar.key(window, "Right Right Right Right Right", 30);
    const std::string last = "message: " + date_text(1, 5);
    ASSERT_TRUE(eventually([&] { return has(events(), last); }, 20s)) << testing::PrintToString(events());
    std::this_thread::sleep_for(500ms);
    // One action per key, each opened by its cancel; the day's failed fetches speak as well.
    std::vector<std::vector<std::string>> actions;
    for (const auto& e : since(events(), start_up.size() + crossing.size())) {
        if (e == "cancel") {
            actions.emplace_back();
        } else {
            ASSERT_FALSE(actions.empty()) << "before the first cancel: " << e;
            actions.back().push_back(e);
        }
    }
    ASSERT_EQ(actions.size(), 5u) << testing::PrintToString(actions);
    for (int day = 1; day <= 5; ++day) {
        for (int other = 1; other <= 5; ++other) {
            EXPECT_EQ(has(actions[day - 1], "message: " + date_text(1, other)), day == other)
                << date_text(1, other) << " in the action of key " << day << ": " << testing::PrintToString(actions);
        }
    }
}

// The texts handed to the voice from the `from`th on, and whether each was heard to the end.
std::vector<VoicedText> voiced_since(const DispatcherLog& log, std::size_t from) { return since(log.voiced, from); }

// The voice is done with every text handed to it.
bool voice_done(const DispatcherLog& log) {
    return std::all_of(log.voiced.begin(), log.voiced.end(), [](const VoicedText& v) { return v.finished(); });
}

// Every text taken has been handed to the voice too, so none was dropped unheard.
bool all_said(const DispatcherLog& log) { return log.queued.size() == log.voiced.size() && voice_done(log); }

std::vector<std::string> ended_texts(const std::vector<VoicedText>& voiced) {
    std::vector<std::string> out;
    for (const auto& v : voiced) {
        if (v.ended) out.push_back(v.text);
    }
    return out;
}

std::vector<std::string> all_texts(const std::vector<VoicedText>& voiced) {
    std::vector<std::string> out;
    for (const auto& v : voiced) out.push_back(v.text);
    return out;
}

// The calendar speaking to speech-dispatcher itself, voice and sound server running, its main
// window open; skipped where the service cannot run here.
class RealDispatcherCalendar : public testing::Test {
protected:
    void SetUp() override {
        real.emplace(servers.path());
        if (!real->unavailable().empty()) GTEST_SKIP() << real->unavailable();
        speaking.emplace(real->address());
        window = speaking->open_window();
        ASSERT_FALSE(window.empty());
    }

    // A folder whose name the sound server's address can carry.
    testkit::TempDir servers{testkit::TempDir::Name::plain};
    std::optional<RealDispatcher> real;
    std::optional<SpeakingCalendar> speaking;
    std::string window;
};

// What speech-dispatcher itself makes of it: every text of the start-up and of a year crossing
// said to the end; of five quick keys, only the last date.
TEST_F(RealDispatcherCalendar, SaysEveryTextOfAnActionAndOnlyTheLastKeysDate) {
    RealDispatcher& dispatcher = *real;
    SpeakingCalendar& calendar = *speaking;

    auto settled = [&](const std::string& text) {
        return eventually([&] {
            auto log = dispatcher.log();
            return has(ended_texts(log.voiced), text) && all_said(log);
        }, 60s);
    };
    ASSERT_TRUE(settled(year_text(0))) << testing::PrintToString(all_texts(dispatcher.log().voiced));
    auto start_up = dispatcher.log().voiced;
    EXPECT_EQ(ended_texts(start_up), all_texts(start_up));
    EXPECT_THAT(all_texts(start_up), Contains(WELCOME));

    calendar.key(window, "Next");
    ASSERT_TRUE(settled(date_text(1, 0))) << testing::PrintToString(all_texts(dispatcher.log().voiced));
    auto crossing = voiced_since(dispatcher.log(), start_up.size());
    EXPECT_EQ(ended_texts(crossing), all_texts(crossing));
    EXPECT_THAT(all_texts(crossing), Contains(year_text(1)));

    const std::size_t before_keys = start_up.size() + crossing.size();
    calendar.key(window, "Right Right Right Right Right", 30);
    const std::string last = date_text(1, 5);
    ASSERT_TRUE(eventually([&] {
        auto log = dispatcher.log();
        return has(ended_texts(voiced_since(log, before_keys)), last) && voice_done(log);
    }, 30s)) << "voiced " << testing::PrintToString(all_texts(voiced_since(dispatcher.log(), before_keys)))
             << "\nof the taken " << testing::PrintToString(dispatcher.log().queued);
    // Of the five dates only the last is heard to the end (the day's failed fetches speak too).
    auto ended = ended_texts(voiced_since(dispatcher.log(), before_keys));
    for (int day = 1; day <= 5; ++day) {
        EXPECT_EQ(std::count(ended.begin(), ended.end(), date_text(1, day)), day == 5 ? 1 : 0)
            << date_text(1, day) << " among " << testing::PrintToString(ended);
    }
}

// One action of the order table: what to do, and the texts it says in the calendar's call order.
struct OrderedAction {
    std::string name;
    std::function<void()> act;
    std::vector<std::string> said;
};

// The order table with the real service: each action many times, each time the texts the service
// took since the action began (its failure texts aside, which the year load says from a thread of
// its own, before the year) compared with the order the calendar said them. Prints the counts.
TEST_F(RealDispatcherCalendar, TakesEachActionsTextsInTheOrderTheyWereSaid) {
    RealDispatcher& dispatcher = *real;
    SpeakingCalendar& calendar = *speaking;
    auto queued = [&] { return dispatcher.log().queued; };
    ASSERT_TRUE(eventually([&] { return has(queued(), year_text(0)); }, 30s)) << testing::PrintToString(queued());
    const std::string year = std::to_string(today().tm_year + 1900);

    // Runs one action and answers whether the service took its texts in call order.
    auto in_order = [&](const OrderedAction& a) {
        const std::size_t mark = queued().size();
        a.act();
        const bool all_taken = eventually([&] {
            auto taken = since(queued(), mark);
            return std::all_of(a.said.begin(), a.said.end(), [&](const std::string& t) { return has(taken, t); });
        }, 30s);
        std::this_thread::sleep_for(300ms);
        std::vector<std::string> taken;
        const std::set<std::string> said(a.said.begin(), a.said.end());
        for (const auto& t : since(queued(), mark)) {
            if (said.count(t)) taken.push_back(t);
        }
        EXPECT_TRUE(all_taken && taken == a.said) << a.name << ": took " << testing::PrintToString(taken);
        return all_taken && taken == a.said;
    };
    // In a dialog: waits for it and gives it the focus (a lone Shift), lets what its opening said
    // be taken, then types `keys`. A key that comes with the focus itself finds the filter's
    // radio box not yet ready for it.
    auto in_dialog = [&](const std::string& title, const std::string& keys) {
        auto dialog = calendar.wait_window("^" + title + "$", 20);
        ASSERT_TRUE(dialog) << "no dialog " << title;
        calendar.key(*dialog, "shift");
        std::this_thread::sleep_for(700ms);
        calendar.key(*dialog, keys);
    };
    std::map<std::string, std::pair<int, int>> counts;  // action: rounds in order, rounds
    auto count = [&](const OrderedAction& a) {
        auto& c = counts[a.name];
        c.first += in_order(a) ? 1 : 0;
        ++c.second;
    };

    const std::string refreshed = "Data refresh attempt complete.", nothing = "Nothing special on this date.";
    for (int round = 0; round < 12; ++round) {
        const bool next = round % 2 == 0;
        count({"year crossing", [&] { calendar.key(window, next ? "Next" : "Prior"); },
               {year_text(next ? 1 : 0), date_text(next ? 1 : 0, 0)}});
    }
    for (int round = 0; round < 8; ++round) {
        count({"R", [&] { calendar.key(window, "r"); },
               {"Refreshing data for " + year + "...", year_text(0), date_text(0, 0), refreshed, nothing}});
    }
    for (int round = 0; round < 6; ++round) {
        const bool to_id = round % 2 == 0;
        const std::string title = in_language(!to_id, "Language Selection");
        const std::string changed = in_language(to_id, "Language changed to") + " " +
                                    in_language(to_id, to_id ? "Indonesian" : "English");
        count({"language change", [&] {
                   calendar.key(window, "l");
                   in_dialog(title, to_id ? "Down Return" : "Up Return");
               },
               {changed, in_language(to_id, "We are currently in {year}.").replace(
                             in_language(to_id, "We are currently in {year}.").find("{year}"), 6, year),
                to_id ? indonesian_date_today() : date_text(0, 0), in_language(to_id, refreshed),
                in_language(to_id, nothing)}});
    }
    // Offline no date is red: the filter hides the shown date and finds none near it. A first
    // application, not counted, lets the years its search loads say their failure texts.
    const std::vector<std::string> applied = {
        "Filters applied.", "Current date is now hidden by filter. Finding nearest visible date...",
        "No dates nearby match the new filter. Current view may not reflect a filter match until navigated.",
        date_text(0, 0), nothing};
    auto filter = [&](bool red) {
        return OrderedAction{"filter apply", [&, red] {
                                 calendar.key(window, "f");
                                 in_dialog("Filter Events", red ? "Down alt+a" : "Up alt+a");
                             },
                             red ? applied : std::vector<std::string>{"Filters reset.", date_text(0, 0), nothing}};
    };
    in_order(filter(true));
    in_order(filter(false));
    for (int round = 0; round < 8; ++round) count(filter(round % 2 == 0));

    for (const auto& [name, c] : counts) {
        std::printf("[ order    ] %s: %d of %d rounds taken in call order\n", name.c_str(), c.first, c.second);
        EXPECT_EQ(c.first, c.second) << name;
    }
}

}  // namespace
}  // namespace speech_test
