// One breach of each rule the layering check knows.
#include <QClipboard>
#include "Platform/Sim/SimLog.h"
#include "TavrinOrbel/AppDelegate.h"

const char* kFolder = "/usr/share/doc";
