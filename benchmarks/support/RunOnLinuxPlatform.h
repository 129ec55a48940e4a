#pragma once

#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Services.h"

#include <benchmark/benchmark.h>

namespace orbel::bench {

// Installs the real Linux platform, runs the benchmarks the command line picks and clears the
// platform again; the program's exit status. The application object must exist already.
inline int runOnLinuxPlatform(int argc, char** argv) {
    platform::linuxbackend::installLinuxPlatform();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::Services::clear();
    return 0;
}

} // namespace orbel::bench
