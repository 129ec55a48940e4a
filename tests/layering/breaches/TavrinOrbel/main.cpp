// Choosing a backend here is allowed.
#include "Platform/Linux/LinuxPlatform.h"
