// The language and country state: setters, what they save, what they log, and translation
// functions that keep their catalogue.
#include <atomic>
#include <thread>

#include "config/state.h"
#include "fixture.h"

namespace {

// Each test starts with the shipped Indonesian catalogue installed but no settings file; a test
// that needs stored settings writes them before init_config.
class LanguageTest : public ConfigTest {
protected:
    void SetUp() override {
        // The base version must be called by name, since this one overrides it; without it the
        // program folder and the log capture would not be set.
        ConfigTest::SetUp();
        install_shipped_catalogue("id");
    }
    // The settings file is gone, so a later save shows by its return.
    void forget_file() { std::filesystem::remove(config_file()); }
    bool saved() const { return std::filesystem::exists(config_file()); }
};

// The tables hold functions instead of finished names, so each name is produced when this runs.
// The same table gives "id=Indonesian" in English and "id=Bahasa Indonesia" after a switch.
std::vector<std::string> names(const config::ChoiceTable& table) {
    std::vector<std::string> out;
    for (const auto& [code, name] : table) out.push_back(code + "=" + name());
    return out;
}

TEST_F(LanguageTest, TablesKeepTheirOrder) {
    config::init_config();
    EXPECT_EQ(names(config::SUPPORTED_LANGUAGES()), (std::vector<std::string>{"en=English", "id=Indonesian"}));
    EXPECT_EQ(names(config::SUPPORTED_COUNTRIES()),
              (std::vector<std::string>{"ID=Indonesia", "US=United States", "GB=United Kingdom", "KR=South Korea",
                                        "JP=Japan", "SG=Singapore"}));
    EXPECT_EQ(config::country_timezones().at("US"), "America/New_York");
    EXPECT_EQ(config::country_timezones().size(), 6u);
    EXPECT_EQ(config::APP_NAME, std::string("messages"));
    EXPECT_EQ(config::LOCALE_DIR(), dir.path() / "locales");
}

TEST_F(LanguageTest, SwitchToIndonesianKeepsEarlierFunctionsInEnglish) {
    write_config(settings_text("en", "US"));
    config::init_config();
    // Taken while English is in force and called again after the switch: it must go on answering
    // in English, so a caller that keeps a function sees no change of language midway.
    auto before = config::get_translation_func();
    EXPECT_EQ(config::current_country_name(), "United States");

    auto returned = config::set_global_language("id");
    auto after = config::get_translation_func();
    EXPECT_EQ(config::current_language(), "id");
    EXPECT_EQ(before("United States"), "United States");
    EXPECT_EQ(before("Indonesian"), "Indonesian");
    EXPECT_EQ(after("United States"), "Amerika Serikat");
    EXPECT_EQ(returned("Indonesian"), "Bahasa Indonesia");
    EXPECT_EQ(config::current_country_name(), "Amerika Serikat");
    EXPECT_EQ(names(config::SUPPORTED_LANGUAGES()), (std::vector<std::string>{"en=Inggris", "id=Bahasa Indonesia"}));
    // The switch saves the new language and leaves the stored country code alone; only the
    // country's displayed name is translated.
    EXPECT_EQ(config_text(), settings_text("id", "US"));
    EXPECT_TRUE(logged("INFO", "Successfully loaded translation for language 'id'."));
}

TEST_F(LanguageTest, StoredIndonesianIsLoadedAtStart) {
    write_config(settings_text("id", "KR"));
    config::init_config();
    EXPECT_EQ(config::current_language(), "id");
    EXPECT_EQ(config::current_country_name(), "Korea Selatan");
    EXPECT_EQ(config::get_translation_func()("Japan"), "Jepang");
}

struct FallbackCase {
    const char* code;
};
class UnsupportedLanguageTest : public LanguageTest, public ::testing::WithParamInterface<FallbackCase> {};

// Starting from a loaded Indonesian catalogue shows that the fallback really replaces it: "Japan"
// comes back in English and the file is rewritten with "en". The code "EN" is refused too, so
// codes are matched with their case.
TEST_P(UnsupportedLanguageTest, FallsBackToEnglish) {
    write_config(settings_text("id", "ID"));
    config::init_config();
    clear_log();
    config::set_language(GetParam().code);
    EXPECT_TRUE(logged("WARNING", std::string("Unsupported language: ") + GetParam().code + ". Falling back to English."));
    EXPECT_EQ(config::current_language(), "en");
    EXPECT_EQ(config::get_translation_func()("Japan"), "Japan");
    EXPECT_EQ(config_text(), settings_text("en", "ID"));
}

// Test names may not be empty, so the case with the empty code gets a name of its own.
INSTANTIATE_TEST_SUITE_P(Codes, UnsupportedLanguageTest,
                         ::testing::Values(FallbackCase{"fr"}, FallbackCase{"EN"}, FallbackCase{""}),
                         [](const auto& info) { return info.param.code[0] ? std::string(info.param.code) : "empty"; });

TEST_F(LanguageTest, SameLanguageWithLoadedCatalogueOnlySetsTheTimeLocale) {
    write_config(settings_text("id", "JP"));
    config::init_config();
    forget_file();
    config::set_country("JP");  // unchanged: nothing saved
    clear_log();
    auto fn = config::set_language("id");
    EXPECT_FALSE(saved());
    EXPECT_EQ(fn("Japan"), "Jepang");
    // Comparing the whole log, not searching it, proves that no load or retry line was written
    // beside the time locale's.
    EXPECT_EQ(lines(), (std::vector<std::string>{"INFO - config - Successfully set LC_TIME to " VK_TAKEN_ID " for language id."}));
}

// No English catalogue ships: English is the null catalogue, so asking for it again reloads.
TEST_F(LanguageTest, SameLanguageWithNullCatalogueRetries) {
    write_config(settings_text("en", "GB"));
    config::init_config();
    forget_file();
    clear_log();
    config::set_language("en");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "INFO - config - Retrying language load for 'en' as it was previously NullTranslations.",
                           "INFO - config - Successfully loaded translation for language 'en'.",
                           "INFO - config - Successfully set LC_TIME to " VK_TAKEN_EN " for language en.",
                       }));
    // The file was deleted after the start, so finding it here shows that the reload saved the
    // settings, unlike the case with a loaded catalogue.
    EXPECT_EQ(config_text(), settings_text("en", "GB"));
    EXPECT_EQ(config::current_country_name(), "United Kingdom");
}

// The force flag goes to set_country as it is. An empty want_warning means that nothing at all may
// be logged, and want_saved tells whether the deleted settings file must be back.
struct CountryCase {
    const char* name;
    std::string code;
    bool force;
    std::string want_code;
    std::string want_name;
    bool want_saved;
    std::string want_warning;
};
class CountryTest : public LanguageTest, public ::testing::WithParamInterface<CountryCase> {};

// Starting in Indonesian with Japan, so a refreshed name is told apart from a kept one by a
// language switch the state has not yet followed.
TEST_P(CountryTest, AppliesOnlySupportedChanges) {
    const auto& c = GetParam();
    write_config(settings_text("id", "JP"));
    config::init_config();
    forget_file();
    config::state::set_country_name("Jepang (lama)");  // a stale name shows whether it is refreshed
    clear_log();
    config::set_country(c.code, c.force);
    EXPECT_EQ(config::current_country_code(), c.want_code);
    EXPECT_EQ(config::current_country_name(), c.want_name);
    EXPECT_EQ(saved(), c.want_saved);
    if (c.want_saved) {
        EXPECT_EQ(config_text(), settings_text("id", c.want_code));
    }
    if (c.want_warning.empty()) {
        EXPECT_TRUE(lines().empty());
    } else {
        EXPECT_TRUE(logged("WARNING", c.want_warning));
    }
}

// Force refreshes the name of the current code without a save, but does not get an unsupported
// code accepted: "XX" leaves even the stale name in place. The zero byte is appended as a
// character, because inside a literal it would end the string. The long code is 10 * 1024 * 1024 =
// 10485760 bytes, of which the log keeps the first 300 and states the full count.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountryTest,
    ::testing::Values(
        CountryCase{"NewCode", "SG", false, "SG", "Singapura", true, ""},
        CountryCase{"SameCodeNoForce", "JP", false, "JP", "Jepang (lama)", false, ""},
        CountryCase{"SameCodeForced", "JP", true, "JP", "Jepang", false, ""},
        CountryCase{"Unknown", "XX", true, "JP", "Jepang (lama)", false,
                    "Unsupported country: XX. No change made to country setting."},
        CountryCase{"WrongCase", "id", true, "JP", "Jepang (lama)", false,
                    "Unsupported country: id. No change made to country setting."},
        // Outside bytes in the code reach the log escaped, whole, and cut when they run long.
        CountryCase{"NulAndControlCharacters", std::string("J") + '\0' + "P\x1b\xff", true, "JP", "Jepang (lama)",
                    false, "Unsupported country: J\\x00P\\x1B\\xFF. No change made to country setting."},
        CountryCase{"TenMegabytes", std::string(10 * 1024 * 1024, 'X'), true, "JP", "Jepang (lama)", false,
                    "Unsupported country: " + std::string(300, 'X') +
                        "...[cut, 10485760 bytes in all]. No change made to country setting."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageTest, GlobalCountryWithCurrentCodeRefreshesTheNameOnly) {
    write_config(settings_text("en", "US"));
    config::init_config();
    forget_file();
    config::set_global_country("US");
    EXPECT_FALSE(saved());
    EXPECT_EQ(config::current_country_name(), "United States");
}

// A language change applies the stored country again to translate its name, so the warning returns
// with each switch. The unknown code is still written back as it was, not replaced by a supported
// one.
TEST_F(LanguageTest, UnsupportedStoredCountryStaysUnknownAcrossLanguageChanges) {
    write_config(settings_text("en", "XX"));
    config::init_config();
    EXPECT_EQ(config::current_country_name(), "Unknown");
    clear_log();
    config::set_global_language("id");
    EXPECT_TRUE(logged("WARNING", "Unsupported country: XX. No change made to country setting."));
    EXPECT_EQ(config::current_country_name(), "Unknown");
    EXPECT_EQ(config_text(), settings_text("id", "XX"));
}

// The correction happens during init_config itself: the file already holds "en" when it returns,
// and the stored country is kept.
TEST_F(LanguageTest, UnsupportedStoredLanguageStartsNullThenSavesEnglish) {
    write_config(settings_text("xx", "ID"));
    config::init_config();
    EXPECT_TRUE(logged("WARNING", "Unsupported language: xx. Falling back to English."));
    EXPECT_EQ(config::current_language(), "en");
    EXPECT_EQ(config_text(), settings_text("en", "ID"));
}

// A failed save must not keep the new language's country name from being set.
TEST_F(LanguageTest, FailedSaveStillCompletesTheLanguageChange) {
    write_config(settings_text("en", "US"));
    config::init_config();
    // The file has to go first, as a folder cannot be created at a path a file still holds. The
    // folder then makes the save fail, since it cannot be written as a file.
    std::filesystem::remove(config_file());
    std::filesystem::create_directory(config_file());
    // The error may reach the caller only after the language, the catalogue and the country name
    // have changed in memory, which the checks below confirm.
    EXPECT_THROW(config::set_global_language("id"), config::SaveError);
    EXPECT_EQ(config::current_language(), "id");
    EXPECT_EQ(config::get_translation_func()("Japan"), "Jepang");
    EXPECT_EQ(config::current_country_name(), "Amerika Serikat");
}

// Readers on workers while the GUI thread switches: each value read is one that was assigned,
// and every function read keeps answering in its own language.
TEST_F(LanguageTest, ReadersDuringSwitchesSeeWholeValues) {
    // The state is set up before the reader starts, so the thread meets only the switches, not the
    // first load.
    config::init_config();
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::thread reader([&] {
        while (!stop) {
            auto lang = config::current_language();
            auto fn = config::get_translation_func();
            auto name = fn("South Korea");
            // The language and the function are read by two separate calls, and a switch may fall
            // between them. Each is therefore checked against both languages, never against the
            // other: "en" together with "Korea Selatan" is a permitted result.
            if (lang != "en" && lang != "id") ++bad;
            if (name != "South Korea" && name != "Korea Selatan") ++bad;
        }
    });
    // Even numbers choose Indonesian and odd ones English, so every pass after the first asks for
    // the language not in force, and the last, 49, ends on English.
    for (int i = 0; i < 50; ++i) config::set_global_language(i % 2 ? "en" : "id");
    // Must be set before the join, which would otherwise wait forever on the reader's loop.
    stop = true;
    reader.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
