// Access keys of the shipped catalogue: a user who learned Alt+A for Apply in English finds the
// same letter in Indonesian wherever the Indonesian word has it, and no two buttons of one dialog
// share a letter in either language.
#include <cctype>
#include <map>
#include <set>

#include "config/catalogue.h"
#include "fixture.h"

namespace {

// The letter after a single "&", lower case; 0 when the label has none.
char access_key(const std::string& label) {
    for (std::size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&') continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(label[i + 1])));
    }
    return 0;
}

std::string without_access_key(std::string label) {
    auto at = label.find('&');
    if (at != std::string::npos) label.erase(at, 1);
    return label;
}

struct Button {
    const char* dialog;
    const char* label;      // as the code writes it
    char expected_id_key;   // in the Indonesian label
};

// Every button with an access key, by dialog.
const std::vector<Button> BUTTONS{
    {"filter", "&Apply", 'a'},
    {"filter", "&Reset", 'r'},
    {"filter", "&Close", 't'},  // "Tutup" has no c
    {"history", "&Close", 't'},
};

TEST(AccessKeys, SameLetterInBothCataloguesWhereTheWordHasIt) {
    auto shipped = std::filesystem::path(VK_BUILD_DIR) / "locales";
    auto opened = config::catalogue::open(shipped, "id");
    ASSERT_EQ(opened.outcome, config::catalogue::Outcome::Loaded);
    auto tr = config::catalogue::translator(opened.catalogue);

    std::map<std::string, std::set<char>> keys_of_dialog[2];  // [0] English, [1] Indonesian
    for (const auto& b : BUTTONS) {
        SCOPED_TRACE(std::string(b.dialog) + " " + b.label);
        const std::string english = b.label, indonesian = tr(b.label);
        ASSERT_NE(indonesian, english) << "no translation";
        const char en_key = access_key(english), id_key = access_key(indonesian);
        EXPECT_EQ(id_key, b.expected_id_key) << indonesian;
        const bool word_has_letter =
            without_access_key(indonesian).find(en_key) != std::string::npos ||
            without_access_key(indonesian).find(static_cast<char>(std::toupper(en_key))) != std::string::npos;
        if (word_has_letter) {
            EXPECT_EQ(id_key, en_key) << indonesian;
        }
        EXPECT_TRUE(keys_of_dialog[0][b.dialog].insert(en_key).second) << "letter taken twice in English";
        EXPECT_TRUE(keys_of_dialog[1][b.dialog].insert(id_key).second) << "letter taken twice in Indonesian";
    }
    // A button added with an access key must be added to the table above.
    std::set<std::string> listed;
    for (const auto& b : BUTTONS) listed.insert(b.label);
    for (const auto& [source, translation] : opened.catalogue->messages) {
        if (access_key(source)) {
            EXPECT_EQ(listed.count(source), 1u) << source << " is not checked here";
        }
    }
}

}  // namespace
