// Catalogue files: what is read from them, and files that are no usable catalogue.
#include "fixture.h"

namespace {

using CatalogueTest = ConfigTest;

// The bytes are a whole catalogue file, and source is the text then looked up in it. Where the
// lookup must find nothing, want is the source text itself.
struct ReadCase {
    const char* name;
    std::string bytes;
    std::string source;
    std::string want;
};
class CatalogueReadTest : public ConfigTest, public ::testing::WithParamInterface<ReadCase> {};

// The catalogue and the settings must both be in place before init_config, which reads the stored
// language and loads its file. Nothing switches the language afterwards.
TEST_P(CatalogueReadTest, TranslatesThroughTheLoadedFile) {
    install_catalogue("id", GetParam().bytes);
    write_config(settings_text("id", "ID"));
    config::init_config();
    EXPECT_EQ(config::get_translation_func()(GetParam().source), GetParam().want);
}

// The lengths are given because the texts hold a zero byte: "day", the zero and "days" make 3 + 1
// + 4 = 8, "hari" twice makes 4 + 1 + 4 = 9. Without them each string would end at its zero and
// become a plain entry for "day", which the lookup would then find.
std::string plural_entry() {
    return mo_bytes({{std::string("day\0days", 8), std::string("hari\0hari", 9)}, {"Japan", "Jepang"}});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogueReadTest,
    ::testing::Values(
        ReadCase{"Utf8", mo_bytes({{"Monday", "Senin"}, {"Caf\xc3\xa9", "Kafe \xe2\x98\x95"}}), "Caf\xc3\xa9",
                 "Kafe \xe2\x98\x95"},
        ReadCase{"MissingTextUnchanged", mo_bytes({{"Monday", "Senin"}}), "Tuesday", "Tuesday"},
        ReadCase{"MatchedExactly", mo_bytes({{"Monday", "Senin"}}), "monday", "monday"},
        ReadCase{"BigEndian", mo_bytes({{"Monday", "Senin"}}, "UTF-8", true), "Monday", "Senin"},
        ReadCase{"Latin1Decoded", mo_bytes({{"Sunday", "Domingo \xe9"}}, "ISO-8859-1"), "Sunday",
                 "Domingo \xc3\xa9"},
        ReadCase{"PluralEntryIsNoPlainText", plural_entry(), "day", "day"},
        ReadCase{"HeaderIsNoText", mo_bytes({{"Monday", "Senin"}}), "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

std::string truncated() {
    auto b = mo_bytes({{"Monday", "Senin"}});
    return b.substr(0, b.size() - 4);
}
std::string offset_outside() {
    auto b = mo_bytes({{"Monday", "Senin"}});
    // The catalogue header takes 28 bytes and the first table entry follows it, length first, then
    // a four-byte offset at bytes 32 to 35. Setting both ends puts 0x7f in the highest byte in
    // either byte order, so the offset is at least 0x7f000000.
    b[28 + 4] = '\x7f';  // offset of the first original text, far past the end
    b[28 + 7] = '\x7f';
    return b;
}

struct BadCase {
    const char* name;
    std::string bytes;
};
class BadCatalogueTest : public ConfigTest, public ::testing::WithParamInterface<BadCase> {};

// A broken catalogue gives the null catalogue and a warning instead of the success line.
TEST_P(BadCatalogueTest, GivesTheNullCatalogue) {
    install_catalogue("id", GetParam().bytes);
    config::init_config();
    clear_log();
    config::set_global_language("id");
    // The switch itself still succeeds: the language is in force and saved, and only the texts
    // stay untranslated.
    EXPECT_EQ(config::current_language(), "id");
    EXPECT_EQ(config::get_translation_func()("Monday"), "Monday");
    EXPECT_FALSE(logged("INFO", "Successfully loaded translation for language 'id'."));
    bool warned = false;
    // Position 0 makes rfind test only the start of the line, so the wording after the folder may
    // vary.
    for (const auto& line : lines()) warned |= line.rfind("WARNING - config - Language file for 'id' in ", 0) == 0;
    EXPECT_TRUE(warned);
    EXPECT_EQ(config_text(), settings_text("id", "ID"));
}

// The garbage is 64 bytes, longer than the 28-byte header, so being too short for a header cannot
// be why it is turned down. The byte 0xff occurs nowhere in valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCatalogueTest,
    ::testing::Values(BadCase{"Empty", ""}, BadCase{"Garbage", std::string(64, 'x')}, BadCase{"Truncated", truncated()},
                      BadCase{"OffsetOutsideFile", offset_outside()},
                      BadCase{"InvalidUtf8", mo_bytes({{"Monday", "Sen\xff"}})},
                      BadCase{"UnknownCharset", mo_bytes({{"Monday", "Senin"}}, "KOI8-R")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, FolderInPlaceOfTheCatalogue) {
    // This makes messages.mo itself a folder, so the path exists but holds no file to read.
    std::filesystem::create_directories(catalogue_file("id"));
    write_config(settings_text("id", "ID"));
    config::init_config();
    EXPECT_EQ(config::current_language(), "id");
    EXPECT_EQ(config::get_translation_func()("Japan"), "Japan");
}

TEST_F(CatalogueTest, NoFileIsTheNullCatalogueAndStillReportedLoaded) {
    config::init_config();
    clear_log();
    config::set_global_language("id");
    EXPECT_TRUE(logged("INFO", "Successfully loaded translation for language 'id'."));
    EXPECT_EQ(config::get_translation_func()("Japan"), "Japan");
    // The null catalogue is in force, so the same language is loaded again.
    clear_log();
    config::set_language("id");
    EXPECT_TRUE(logged("INFO", "Retrying language load for 'id' as it was previously NullTranslations."));
}

}  // namespace
