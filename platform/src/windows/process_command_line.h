#pragma once
// A Windows program receives one command line and splits it itself; these are the rules of the
// C runtime and CommandLineToArgvW, so each element arrives as it was given.
#include <string>
#include <vector>

namespace platform::process::quoting {

// One argument, quoted only where it must be: blanks, tabs, line ends or quotes in it, or empty.
// Backslashes count only before a quote, so only there are they doubled.
std::string quote_argument(const std::string& argument);

// The program's path (in quotes: it cannot hold a quote itself) and the quoted arguments.
std::string command_line(const std::vector<std::string>& argv);

}  // namespace platform::process::quoting
