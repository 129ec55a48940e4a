#include "Sim/SimLog.h"
