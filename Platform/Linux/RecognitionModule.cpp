// The entry point of the recognition module, the one symbol the program looks up in it.
#include "LazyRecognition.h"
#include "LinuxRecognition.h"

extern "C" __attribute__((visibility("default"))) orbel::platform::Recognition*
tavrin_orbel_recognition_engine(const std::shared_ptr<orbel::platform::Scheduler>* scheduler,
                                const std::shared_ptr<orbel::platform::Log>* log) {
    return new orbel::platform::linuxbackend::LinuxRecognition(*scheduler, *log);
}

static_assert(std::is_same_v<decltype(&tavrin_orbel_recognition_engine),
                             orbel::platform::linuxbackend::RecognitionModuleEntry>);
