#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a benchmark step costs this process, and what the programs it runs as floors cost, so that
// both are measured in the same run and compared as a ratio.
namespace bench {

// Processor time, user and system, of every thread of this process.
double processorSeconds();
// Processor time of the children this process has waited for, added up over its whole life.
double childrenProcessorSeconds();

// Runs a program to its end as a child, found on PATH; fatal when it cannot run or fails.
void runProgram(const std::vector<std::string>& arguments);

// Memory in physical pages. The peak starts again from the present size once it is reset, so
// that the peak minus the size at the reset is what a step grew by at its highest.
std::size_t residentBytes();
std::size_t peakResidentBytes();
void resetPeakResident();

} // namespace bench
