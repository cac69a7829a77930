// Screenshots in a build without libpng (the browser build run under Node):
// traces work as ever, and a request for shots is refused with the reason.
#include "png_writer.h"

bool WritePng(const std::string&, Existing, const OpenChecks&, const uint16_t*, int, int, std::string* why) {
    *why = "this build of orvane-replay writes no screenshots; use the native one";
    return false;
}
