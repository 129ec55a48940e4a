#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Every target defines this; libFuzzer calls it in the fuzzing build, the replay driver in the
// ordinary one.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace orbel::fuzz {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A decoder broke a promise: said on stderr, then the process aborts so that libFuzzer keeps the
// input and a replay fails.
[[noreturn]] void fail(const char* check, const char* file, int line);

// The simulated platform in a temporary home, installed once for the process, for decoders that
// reach files or preferences through the platform's services.
void installPlatform();

} // namespace orbel::fuzz

#define FUZZ_CHECK(condition) ((condition) ? void(0) : orbel::fuzz::fail(#condition, __FILE__, __LINE__))
