/*
 * Loads the test plugin, calls the function found in it by name, then turns to the failing side:
 * an unknown name or a null handle gives nullptr, while a file that cannot be loaded throws
 * LoadError with a message.
 */
#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/library.h"
#include "testkit.h"

namespace {

namespace library = platform::library;

TEST(Library, LoadsAFileAndFindsItsExportByName) {
    auto handle = library::load(VK_TEST_PLUGIN);
    ASSERT_NE(handle, nullptr);
    auto answer = reinterpret_cast<int (*)()>(library::find_symbol(handle, "vk_plugin_answer"));
    // Fatal on purpose: the next line would call through a null pointer.
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(library::find_symbol(handle, "vk_plugin_absent"), nullptr);
    EXPECT_EQ(library::find_symbol(nullptr, "vk_plugin_answer"), nullptr);
}

TEST(Library, RefusesWhatIsNoLibraryWithTheSystemsReason) {
    testkit::TempDir dir;
    testkit::write_all(dir / "broken.dll", "this is no library");
    for (const auto& file : {dir / "absent.dll", dir / "broken.dll"}) {
        try {
            library::load(file);
            ADD_FAILURE() << "loaded " << platform::fs::path_to_utf8(file);
        } catch (const library::LoadError& e) {
            EXPECT_STRNE(e.what(), "") << platform::fs::path_to_utf8(file);
        }
    }
}

}  // namespace
