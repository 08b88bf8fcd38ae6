// The settings file: its written form, the read form, and files that cannot be used.
#include "fixture.h"
#include "platform/fs.h"

namespace {

using namespace std::string_literals;
using SettingsFileTest = ConfigTest;

TEST_F(SettingsFileTest, FirstStartWritesTheDefaultsInTheExactForm) {
    config::init_config();
    EXPECT_EQ(config_text(), "[Settings]\r\nlanguage = en\r\ncountry = ID\r\n\r\n");
    EXPECT_EQ(config::current_language(), "en");
    EXPECT_EQ(config::current_country_code(), "ID");
    EXPECT_EQ(config::CONFIG_FILE(), config_file());
}

struct ReadCase {
    const char* name;
    std::string file;
    std::string language;
    std::string country;
};

class ReadFormTest : public ConfigTest, public ::testing::WithParamInterface<ReadCase> {};

// load_config alone, over the defaults that a first start leaves in force; the file is never
// rewritten by a load of an existing file.
TEST_P(ReadFormTest, LoadsTheValuesOfTheSettingsSection) {
    config::init_config();
    write_config(GetParam().file);
    config::load_config();
    EXPECT_EQ(config::current_language(), GetParam().language);
    EXPECT_EQ(config::current_country_code(), GetParam().country);
    EXPECT_EQ(config_text(), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFormTest,
    ::testing::Values(
        ReadCase{"Written", "[Settings]\r\nlanguage = id\r\ncountry = JP\r\n\r\n", "id", "JP"},
        ReadCase{"LowerCaseSection", "[settings]\nlanguage = id\ncountry = JP\n", "en", "ID"},
        ReadCase{"CapitalKey", "[Settings]\nLANGUAGE = id\n", "id", "ID"},
        ReadCase{"OnlyLanguage", "[Settings]\nlanguage=id\n", "id", "ID"},
        ReadCase{"BlanksAroundValue", "[Settings]\ncountry =  JP  \n", "en", "JP"},
        ReadCase{"EmptyValue", "[Settings]\ncountry =\n", "en", ""},
        // No-break and ideographic spaces are blanks too.
        ReadCase{"UnicodeBlanksAroundValue", "[Settings]\ncountry =\u00a0JP\u3000\n", "en", "JP"},
        // As Notepad writes the file: the mark is read as nothing.
        ReadCase{"ByteOrderMarkReadAsNothing", "\xef\xbb\xbf[Settings]\nlanguage = id\n", "id", "ID"},
        ReadCase{"ByteOrderMarkTwiceInvalid", "\xef\xbb\xbf\xef\xbb\xbf[Settings]\nlanguage = id\n", "en", "ID"},
        ReadCase{"NulInValueInvalid", "[Settings]\nlanguage = id\ncountry = I\0D\n"s, "en", "ID"},
        ReadCase{"ColonCommentsOtherSections",
                 "# note\n; note\n[Other]\nlanguage = fr\n[Settings]\n  Language: id\nextra = 5\n", "id", "ID"},
        ReadCase{"ValueKeptAsWritten", "[Settings]\nlanguage = Id # mine\n", "Id # mine", "ID"},
        ReadCase{"UnsupportedCodesUnchecked", "[Settings]\nlanguage = fr\ncountry = XX\n", "fr", "XX"},
        ReadCase{"LoneCarriageReturns", "[Settings]\rlanguage = id\rcountry = SG\r", "id", "SG"},
        ReadCase{"RepeatedKeyInvalid", "[Settings]\nlanguage = id\nLanguage = en\n", "en", "ID"},
        ReadCase{"RepeatedSectionInvalid", "[Settings]\nlanguage = id\n[Settings]\ncountry = JP\n", "en", "ID"},
        ReadCase{"KeyBeforeSectionInvalid", "country = JP\n[Settings]\nlanguage = id\n", "en", "ID"},
        ReadCase{"LineOfNoKindInvalid", "[Settings]\nlanguage id\n", "en", "ID"},
        ReadCase{"EmptyKeyInvalid", "[Settings]\n= id\n", "en", "ID"},
        ReadCase{"NotUtf8Invalid", "[Settings]\nlanguage = id\ncountry = J\xff\n", "en", "ID"},
        ReadCase{"EmptyFile", "", "en", "ID"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be read is the user's still: a start (the set-up, then the language applied
// again as the application does) leaves it byte for byte, with a line that says why, and the
// defaults in force. Only a change of a setting replaces it, and then never with a NUL byte.
struct UnreadCase {
    const char* name;
    std::string file;
    const char* reason;
};

class UnreadFileTest : public ConfigTest, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(UnreadFileTest, IsLeftAsItWasUntilASettingChanges) {
    const auto& c = GetParam();
    write_config(c.file);
    config::init_config();
    config::set_language(config::current_language());
    EXPECT_EQ(config_text(), c.file);
    EXPECT_EQ(config::current_language(), "en");
    EXPECT_EQ(config::current_country_code(), "ID");
    EXPECT_TRUE(logged("WARNING", "Could not read the settings from " + platform::fs::path_to_utf8(config_file()) +
                                      " (" + c.reason +
                                      "). Using the defaults; the file is left as it is until a setting is changed."))
        << testing::PrintToString(lines());

    config::set_global_country("ID");  // the country in force: no change, nothing written
    EXPECT_EQ(config_text(), c.file);
    config::set_global_country("JP");
    EXPECT_EQ(config_text(), settings_text("en", "JP"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadFileTest,
    ::testing::Values(
        UnreadCase{"InvalidByte", "[Settings]\r\nlanguage = id\r\ncountry = J\xffP\r\n", "it is not valid UTF-8"},
        UnreadCase{"RepeatedKey", "[Settings]\nlanguage = id\nLanguage = en\n", "line 3 repeats the key 'language'"},
        UnreadCase{"RepeatedSection", "[Settings]\nlanguage = id\n\n[Settings]\ncountry = JP\n",
                   "line 4 repeats the section [Settings]"},
        UnreadCase{"NoSettingsSection", "[settings]\nlanguage = id\ncountry = JP\n", "it has no [Settings] section"},
        UnreadCase{"KeyBeforeSection", "country = JP\n[Settings]\nlanguage = id\n",
                   "line 1 holds a key before any section"},
        UnreadCase{"LineOfNoKind", "[Settings]\r\nlanguage id\r\n", "line 2 is no section, key or comment"},
        UnreadCase{"ValueWithoutKey", "[Settings]\n= id\n", "line 2 holds a value without a key"},
        UnreadCase{"NulInValue", "[Settings]\nlanguage = id\ncountry = I\0D\n"s, "it holds a NUL byte"},
        UnreadCase{"ByteOrderMarkOfAnotherEncoding", "\xff\xfe[\0S\0", "it is not valid UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty file holds nothing to keep (a write cut short by an older version): the start writes
// the defaults into it as into a missing one, and says why it did.
TEST_F(SettingsFileTest, EmptyFileGetsTheDefaults) {
    write_config("");
    config::init_config();
    EXPECT_EQ(config_text(), settings_text("en", "ID"));
    EXPECT_TRUE(logged("WARNING", "Could not read the settings from " + platform::fs::path_to_utf8(config_file()) +
                                      " (it is empty). Using the defaults; they are written to the file."))
        << testing::PrintToString(lines());
}

TEST_F(SettingsFileTest, NextSaveWritesExactlyTheFourLines) {
    write_config("; mine\n[Settings]\nlanguage = en\ncountry = ID\ntheme = dark\n[Window]\nx = 3\n");
    config::init_config();
    config::set_country("JP");
    EXPECT_EQ(config_text(), settings_text("en", "JP"));
}

TEST_F(SettingsFileTest, UnsupportedStoredValuesAreCorrectedOrKept) {
    write_config("[Settings]\nlanguage = fr\ncountry = XX\n");
    config::init_config();
    EXPECT_EQ(config::current_language(), "en");
    EXPECT_EQ(config::current_country_code(), "XX");
    EXPECT_EQ(config::current_country_name(), "Unknown");
    EXPECT_EQ(config_text(), settings_text("en", "XX"));
}

// A folder in the file's place: it cannot be read and cannot be replaced. Neither stops the
// start-up; a setter still changes the state and then reports the failed save.
TEST_F(SettingsFileTest, FolderInPlaceOfTheFile) {
    std::filesystem::create_directory(config_file());
    config::init_config();
    EXPECT_TRUE(std::filesystem::is_directory(config_file()));
    EXPECT_EQ(config::current_language(), "en");
    EXPECT_EQ(config::current_country_name(), "Indonesia");

    EXPECT_THROW(config::set_country("JP"), config::SaveError);
    EXPECT_EQ(config::current_country_code(), "JP");
    EXPECT_EQ(config::current_country_name(), "Japan");
    EXPECT_TRUE(std::filesystem::is_directory(config_file()));
    bool warned = false;
    for (const auto& line : lines()) warned |= line.rfind("WARNING - config - Could not save the settings to", 0) == 0;
    EXPECT_TRUE(warned);
}

// A program folder that cannot be written to (here: one that is gone) on a first start.
TEST_F(SettingsFileTest, FirstStartWithoutWritableFolderGoesOn) {
    platform::fs::set_program_dir(dir / "gone");
    config::init_config();
    EXPECT_FALSE(std::filesystem::exists(dir / "gone"));
    EXPECT_EQ(config::current_language(), "en");
    EXPECT_EQ(config::current_country_name(), "Indonesia");
    EXPECT_EQ(config::get_translation_func()("Japan"), "Japan");
}

TEST_F(SettingsFileTest, FailedSaveLeavesNoTemporaryFileBehind) {
    std::filesystem::create_directory(config_file());
    config::init_config();
    EXPECT_THROW(config::set_country("SG"), config::SaveError);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);  // config.ini, the folder
}

}  // namespace
