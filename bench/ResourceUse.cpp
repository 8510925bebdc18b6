/*
 * Reads processor time from the system's running totals and memory from /proc/self, so a caller
 * measures a step by subtracting a reading taken before it from one taken after. A child's time
 * enters the children's total only once it has been waited for, which runProgram does before it
 * returns. A failed child or memory reading ends the process through qFatal.
 */
#include "ResourceUse.h"

#include <QtGlobal>
#include <ctime>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace bench {

namespace {

double secondsOf(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// A "Vm..." line of /proc/self/status, given there in kB.
std::size_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = field + ":";
    for (std::string line; std::getline(status, line);) {
        // The colon keeps a longer field name from matching. For "VmRSS:   2048 kB", stoul skips
        // the blanks, stops at " kB" and gives 2048, returned as 2097152 bytes.
        if (line.starts_with(prefix))
            return std::stoul(line.substr(prefix.size())) * 1024;
    }
    qFatal("/proc/self/status has no %s", field.c_str());
}

} // namespace

double processorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double childrenProcessorSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime);
}

void runProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument array must end in a null pointer; the others point into the caller's strings,
    // which outlive the call.
    argv.push_back(nullptr);
    // Spawned rather than forked: a fork would copy the page tables of the large text first.
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        qFatal("cannot start %s", argv[0]);
    int status = 0;
    // Death by a signal counts as failure, like a nonzero exit code.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("%s failed", argv[0]);
}

std::size_t residentBytes()
{
    return statusBytes("VmRSS");
}

std::size_t peakResidentBytes()
{
    return statusBytes("VmHWM");
}

void resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    // Flushing inside the condition makes a refused write show here, not unnoticed in the
    // destructor.
    if (!(clear << "5" << std::flush))
        qFatal("the peak resident size cannot be reset");
}

} // namespace bench
