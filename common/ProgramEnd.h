#pragma once
// Thrown where the system "ends the program" after telling the user why: the program's main routine
// catches it and leaves the event loop with the exit code. Nothing after the throw runs.

#include <exception>

struct ProgramEnd : std::exception {
    explicit ProgramEnd(int code = 1) : exitCode(code) {}
    const char *what() const noexcept override { return "program ended"; }
    int exitCode;
};
