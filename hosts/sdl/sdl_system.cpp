// Reports and where the installed game keeps its data.
#include <vector>

#include "data_path.h"
#include "host.h"
#include "injected_faults.h"
#include "program_name.h"

#ifndef ORVANE_DATA_DIR
// Used only when the build defines no directory of its own.
#define ORVANE_DATA_DIR "/usr/local/share/orvane"
#endif

namespace host {

void ReportProblem(const std::string& line) { PrintReport(line); }

bool ShouldFail(InjectedFault) { return false; }

std::vector<std::string> DataDirectories() {
    // Built on the first call and kept, so later calls skip the lookup; each caller gets its own
    // copy.
    static const std::vector<std::string> directories = ProgramDataDirectories(ORVANE_DATA_DIR);
    return directories;
}

}  // namespace host
