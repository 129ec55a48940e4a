// The entry point of the recognition module, the one symbol the program looks up in it.
#include "LazyRecognition.h"
#include "LinuxRecognition.h"

extern "C" __attribute__((visibility("default"))) orbel::platform::Recognition*
tavrin_orbel_recognition_engine(const std::shared_ptr<orbel::platform::Scheduler>* scheduler,
                                const std::shared_ptr<orbel::platform::Log>* log,
                                const std::function<void()>* afterRelease) {
    using orbel::platform::linuxbackend::LinuxRecognition;
    return new LinuxRecognition(*scheduler, *log, 0, LinuxRecognition::kEngineIdleTime, *afterRelease);
}

static_assert(std::is_same_v<decltype(&tavrin_orbel_recognition_engine),
                             orbel::platform::linuxbackend::RecognitionModuleEntry>);
