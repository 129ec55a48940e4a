#pragma once

class QMenu;

namespace orbel::awake {

class AwakeModel;

// The keep-awake entries of a status menu: the state, then what can be done from it (let the
// computer sleep and extend a period while on; keep awake, open-ended or for a while, while off).
void appendAwakeItems(AwakeModel& model, QMenu* menu);

} // namespace orbel::awake
