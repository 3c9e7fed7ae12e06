#pragma once

#include <QByteArray>
#include <QStringList>
#include <span>

// One terminal command, "tillbook NAME ...".
struct Command {
    const char *name;
    const char *usage;                        // its lines of the usage, each "tillbook NAME ...", one a line
    const char *help;                         // its paragraph of --help, each line ended
    int (*run)(const QStringList &arguments); // given the program's arguments; returns the exit code
};

// The terminal commands, in the order --help shows them.
std::span<const Command> commands();

// What --help prints: the usage of every command, then what each does.
QByteArray commandLineUsage();

// What the program does when started with arguments: --help, --version, or one of the commands,
// which runs without a window (in a terminal with no display). Returns the exit code, or -1 when
// the arguments ask for the windows.
int runCommandLine(int argc, char *argv[]);
