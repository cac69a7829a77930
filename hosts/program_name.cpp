/*
 * Holds the program's name in a function-local static, built on first use, and puts it before
 * every line reported to stderr.
 */
#include "program_name.h"

#include <cstdio>

namespace {

std::string& ProgramName() {
    static std::string name = "orvane";
    return name;
}

}  // namespace

void SetProgramName(const std::string& name) { ProgramName() = name; }

std::string Reported(const std::string& line) { return ProgramName() + ": " + line; }

void PrintReport(const std::string& line) {
    std::fprintf(stderr, "%s\n", Reported(line).c_str());
    std::fflush(stderr);
}
