#pragma once
// The console of a windowed program. A console that closes ends every process attached to it,
// whatever that process is writing (the cache file, an update), so the windowed programs stay
// off consoles; a command prompt that started one still gets its usage line.
#include <string>

namespace platform::console {

// Leaves the console the program was started attached to, if any. Windows attaches none to a
// program of the GUI subsystem, but wine attaches the console of the process that started it.
// Standard output and error that lead elsewhere (a file, a pipe) keep leading there; those that
// led to that console lead nowhere. Call once, first thing. Does nothing on POSIX systems.
void leave_console();

// Writes `line` and a line end to standard output. Where standard output leads nowhere (a
// windowed program started from a command prompt), the line goes to the console of the process
// that started it instead, which the program joins for this one write and leaves right after.
void print_line(const std::string& line);

}  // namespace platform::console
