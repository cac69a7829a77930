// A hang-up (the terminal closed, the session ended) ends the game the way
// SIGTERM does: SDL turns SIGTERM into its quit event, and the game closes
// through its normal shutdown from there.
#include <signal.h>

#include "sdl_host.h"

namespace {

// raise() is safe in a handler; SDL's own SIGTERM handler does the rest.
void ForwardHangUp(int) { raise(SIGTERM); }

}  // namespace

namespace sdl_host {

void EndOnHangUp() {
    struct sigaction action {};
    action.sa_handler = ForwardHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace sdl_host
