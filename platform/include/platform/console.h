#pragma once
// The standard streams of a windowed program. A program of the GUI subsystem on Windows gets no
// console of its own: started from a command prompt, what it writes to standard output and error
// would go nowhere. Elsewhere a program keeps the streams of whoever started it.
namespace platform::console {

// Lets standard output and standard error reach the console of the parent process, when it has
// one, for each of the two that is not already connected (to a file, a pipe or a console), so a
// redirected stream stays redirected. Call once, first thing, before anything is written.
// Does nothing on POSIX systems and when the parent has no console.
void attach_parent_console();

}  // namespace platform::console
