// The message box. SDL shows it from a child process of its own (a fork on
// X11, zenity on Wayland) and waits for that child through any signal. Left
// alone, the child would hold every file the game has open (the recording and
// the trace among them), would outlive a game that is killed, and would keep
// SIGTERM, Ctrl-C and a hang-up waiting on a click. Around the box the game
// takes charge of that child: it dies with the game, it keeps none of the
// game's files, and a signal closes it so that the game ends at once.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "host.h"
#include "sdl_host.h"

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Set only while the box is up: every other fork of the process is left as it is.
std::atomic<bool> g_guarding{false};
pid_t g_gamePid = 0;
// The child tells the game its process id through this pipe, made just before the fork.
int g_childPidPipe[2] = {-1, -1};
// The files the child closes: every descriptor above stderr but anonymous
// pipes, listed before the fork, where listing them may allocate.
std::vector<int> g_filesToClose;
std::atomic<pid_t> g_boxPid{0};
volatile sig_atomic_t g_endingSignal = 0;

static_assert(std::atomic<pid_t>::is_always_lock_free, "the box's process id is read in a signal handler");

void ListFilesToClose() {
    g_filesToClose.clear();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        int fd = std::atoi(entry.path().filename().c_str());
        if (fd <= STDERR_FILENO || fd == g_childPidPipe[0] || fd == g_childPidPipe[1]) continue;
        // SDL hands the child the write end of a pipe for the button pressed.
        std::error_code unreadable;
        std::string target = std::filesystem::read_symlink(entry.path(), unreadable).string();
        if (target.rfind("pipe:", 0) == 0) continue;
        g_filesToClose.push_back(fd);
    }
}

void BeforeFork() {
    if (!g_guarding) return;
    if (pipe2(g_childPidPipe, O_CLOEXEC) != 0) g_childPidPipe[0] = g_childPidPipe[1] = -1;
    ListFilesToClose();
}

// Only async-signal-safe calls from here on: the game has other threads.
void InBoxChild() {
    if (!g_guarding) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The game may have died before the line above took hold.
    if (getppid() != g_gamePid) _exit(1);
    // The game's handlers are no use here, where the box's own id is 0: a
    // signal sent to the box's process ends it as it ends any process, and
    // a file-size limit is the game's concern, not the box's.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int signal : kEndingSignals) sigaction(signal, &standard, nullptr);
    sigaction(SIGXFSZ, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int fd : g_filesToClose) close(fd);
    if (g_childPidPipe[1] >= 0) {
        pid_t self = getpid();
        ssize_t written = write(g_childPidPipe[1], &self, sizeof self);
        (void)written;
        close(g_childPidPipe[0]);
        close(g_childPidPipe[1]);
    }
}

void InGameAfterFork() {
    if (!g_guarding || g_childPidPipe[0] < 0) return;
    close(g_childPidPipe[1]);
    pid_t child = 0;
    ssize_t got = 0;
    do got = read(g_childPidPipe[0], &child, sizeof child);
    while (got < 0 && errno == EINTR);
    close(g_childPidPipe[0]);
    g_childPidPipe[0] = g_childPidPipe[1] = -1;
    if (got != sizeof child) return;
    g_boxPid = child;
    if (g_endingSignal != 0) kill(child, SIGKILL);
}

void CloseBoxOnSignal(int signal) {
    g_endingSignal = signal;
    pid_t box = g_boxPid;
    if (box > 0) kill(box, SIGKILL);
}

}  // namespace

namespace host {

int ShowMessageBox(const char* caption, const char* text) {
    static std::once_flag registered;
    std::call_once(registered, [] { pthread_atfork(BeforeFork, InGameAfterFork, InBoxChild); });
    g_gamePid = getpid();
    g_boxPid = 0;
    g_endingSignal = 0;

    struct sigaction closing {};
    closing.sa_handler = CloseBoxOnSignal;
    sigemptyset(&closing.sa_mask);
    struct sigaction previous[std::size(kEndingSignals)];
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &closing, &previous[i]);
    g_guarding = true;
    // Without a window manager the box cannot be shown and SDL says so at once;
    // the text is on stderr already, so that counts as answered.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, sdl_host::Window());
    g_guarding = false;
    g_boxPid = 0;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &previous[i], nullptr);
    // The signal goes on to the handlers the game had, which end it as any close does.
    if (g_endingSignal != 0) raise(g_endingSignal);
    return 1;
}

}  // namespace host
