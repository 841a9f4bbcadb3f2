#pragma once

namespace checks {

// Reads the command line once: a check flag runs that check as a console program;
// otherwise the application starts. Returns the process exit code.
int runParlio(int argc, char **argv);

} // namespace checks
