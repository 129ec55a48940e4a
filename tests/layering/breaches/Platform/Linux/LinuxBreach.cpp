// The platform layer may talk to the system.
#include "../Sim/SimLog.h"
#include <QClipboard>
