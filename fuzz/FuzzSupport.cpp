#include "FuzzTarget.h"

#include "Platform/Sim/SimPlatform.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace orbel::fuzz {

void fail(const char* check, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", check, file, line);
    std::abort();
}

void installPlatform() {
    static QTemporaryDir home;
    static platform::sim::SimPlatform sim = platform::sim::SimPlatform::install(home.path());
}

} // namespace orbel::fuzz

// Qt's text codecs, images and events want an application object; one for the whole run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}
