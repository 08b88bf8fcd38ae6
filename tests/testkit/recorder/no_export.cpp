// Test library that loads but does not export the speaking function.
extern "C" __attribute__((visibility("default"))) int vk_some_other_function() { return 7; }
