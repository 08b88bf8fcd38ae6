// Test library that loads but does not export the speaking function.
#ifdef _WIN32
#define VK_EXPORT extern "C" __declspec(dllexport)
#else
#define VK_EXPORT extern "C" __attribute__((visibility("default")))
#endif
VK_EXPORT int vk_some_other_function() { return 7; }
