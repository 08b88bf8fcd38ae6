#pragma once
// Which system the program was built for, as a constant that code outside the OS layer can test
// at run time (a skipped test, the system's own wording of a message) without a preprocessor
// question of its own. Behaviour that differs belongs behind a facility header instead.
namespace platform::os {

#ifdef _WIN32
inline constexpr bool is_windows = true;
#else
inline constexpr bool is_windows = false;
#endif

}  // namespace platform::os
