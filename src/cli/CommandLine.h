#pragma once

// What the program does when started with arguments: --help, --version, and "report", which
// writes a report to a file without a window (it runs in a terminal with no display). Returns
// the exit code, or -1 when the arguments ask for the windows.
int runCommandLine(int argc, char *argv[]);
