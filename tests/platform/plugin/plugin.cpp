// A library with one export, loaded by the library tests through the real loading path.
extern "C" int vk_plugin_answer() { return 42; }
