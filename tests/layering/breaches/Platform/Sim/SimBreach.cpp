#include "../Linux/StderrLog.h"
