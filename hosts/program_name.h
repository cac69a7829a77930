// The one form of every line a program says to the player: its own name, then
// what happened. The hosts' reports, the session's and the program's all go
// through here, so that orvane-replay's lines name orvane-replay.
#pragma once

#include <string>

// Called once by a program's entry before anything is reported; "orvane" until then.
void SetProgramName(const std::string& name);

// "NAME: line".
std::string Reported(const std::string& line);

// The reported line on stderr, at once: a line that waits in a buffer is lost
// with a crash that follows it.
void PrintReport(const std::string& line);
