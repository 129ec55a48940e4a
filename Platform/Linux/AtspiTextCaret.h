#pragma once

#include "../Log.h"
#include "../Screens.h"
#include "../TextCaret.h"

#include <memory>
#include <optional>

namespace orbel::platform::linuxbackend {

// The caret through AT-SPI 2: the focused text of the program's active window, its caret offset
// and that character's extents, set on the text line in a single-line field. libatspi aborts the process when
// its bus goes away under it, so it is started only once the session's accessibility bus has answered;
// without that bus there is never a caret, logged once.
class AtspiTextCaret : public TextCaret {
public:
    AtspiTextCaret(std::shared_ptr<Screens> screens, std::shared_ptr<Log> log);

    std::optional<QRectF> caretRect(qint64 pid, std::chrono::milliseconds timeout) override;

private:
    std::shared_ptr<Screens> m_screens;
    std::shared_ptr<Log> m_log;
};

} // namespace orbel::platform::linuxbackend
