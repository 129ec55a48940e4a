#pragma once

namespace orbel::platform::linuxbackend {

// Installs the real desktop services into platform::Services. Call once, after the
// QApplication exists.
void installLinuxPlatform();

} // namespace orbel::platform::linuxbackend
