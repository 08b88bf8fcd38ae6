#pragma once
// PLATFORM_EXPORT_C marks a function a shared library exports by its bare C name, for a loader
// that looks it up by that name (dlsym, GetProcAddress). Libraries built with hidden visibility
// export nothing else.
#ifdef _WIN32
#define PLATFORM_EXPORT_C extern "C" __declspec(dllexport)
#else
#define PLATFORM_EXPORT_C extern "C" __attribute__((visibility("default")))
#endif
