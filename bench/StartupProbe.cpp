#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

// Starts a program on the X display and measures its start-up: the time until it maps its first
// window, the time until it has gone idle (its last use of the processor before a quiet spell),
// the processor time it used by then, every thread's, and its peak memory. Prints one line:
// "mapped_ms idle_ms cpu_ms peak_kib". Use of the processor is read from the scheduler's
// nanosecond counts, and the time used from the kernel's account of the ended process, so that
// the figures hold to a millisecond, not to the 10 ms of a clock tick.
// Usage: startup_probe PROGRAM [ARGUMENTS...]

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A spell this long without the processor counts as idle: longer than any pause between the
// steps of start-up, shorter than the caret's blink.
constexpr auto quietSpell = std::chrono::milliseconds(80);
constexpr auto pollInterval = std::chrono::milliseconds(1);
constexpr auto giveUp = std::chrono::seconds(20);

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "startup_probe: %s\n", what);
    std::exit(2);
}

// Processor time of the threads the process has now, in nanoseconds: it grows while any of them
// works.
long long processorNanoseconds(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = ::opendir(tasks.c_str());
    if (folder == nullptr)
        return -1;
    long long total = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        long long running = 0;
        if (schedstat >> running)
            total += running;
    }
    ::closedir(folder);
    return total;
}

long long peakKibibytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    }
    return -1;
}

// Waits until a top-level window is mapped on the screen, and returns when that was seen.
Clock::time_point waitForMap(xcb_connection_t* connection, pid_t child, Clock::time_point start)
{
    while (Clock::now() - start < giveUp) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY
                && !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped)
                return Clock::now();
        }
        if (xcb_connection_has_error(connection))
            fail("lost the X display");
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            fail("the program ended before it mapped a window");
        std::this_thread::sleep_for(pollInterval / 5);
    }
    fail("no window was mapped");
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        fail("usage: startup_probe PROGRAM [ARGUMENTS...]");
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        fail("cannot open the X display");
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t selected = xcb_change_window_attributes_checked(
        connection, screen->root, XCB_CW_EVENT_MASK, &events);
    if (xcb_generic_error_t* error = xcb_request_check(connection, selected)) {
        std::free(error);
        fail("cannot watch the root window");
    }

    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (::posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0)
        fail("cannot start the program");
    const Clock::time_point mapped = waitForMap(connection, child, start);

    long long used = processorNanoseconds(child);
    Clock::time_point lastBusy = Clock::now();
    for (;;) {
        std::this_thread::sleep_for(pollInterval);
        const Clock::time_point now = Clock::now();
        const long long nowUsed = processorNanoseconds(child);
        if (nowUsed < 0)
            fail("the program ended before it went idle");
        if (nowUsed != used) {
            used = nowUsed;
            lastBusy = now;
        } else if (now - lastBusy >= quietSpell) {
            break;
        }
        if (now - start > giveUp)
            fail("the program never went idle");
    }
    const long long peak = peakKibibytes(child);
    // Once idle the program uses no more time, so what it used in all, taken from the kernel's
    // account when it ends, is what it used until idle, threads that have ended included.
    ::kill(child, SIGKILL);
    rusage usage {};
    ::wait4(child, nullptr, 0, &usage);
    const double processorMilliseconds = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    xcb_disconnect(connection);
    std::printf("%.1f %.1f %.1f %lld\n", millisecondsBetween(start, mapped),
        millisecondsBetween(start, lastBusy), processorMilliseconds, peak);
    return 0;
}
