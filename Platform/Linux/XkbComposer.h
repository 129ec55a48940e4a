#pragma once

#include <QString>

#include <optional>

struct xkb_context;
struct xkb_compose_table;
struct xkb_compose_state;

namespace orbel::platform::linuxbackend {

// Dead keys and Compose sequences as the programs receiving the keys put them together, from
// the user's locale's compose table: ´ then a types "á", and the dead key alone types nothing.
class XkbComposer {
public:
    // The table of `locale` (the environment's LC_ALL, LC_CTYPE or LANG when empty); with no
    // table for it, the UTF-8 one of en_US, which holds the common sequences.
    XkbComposer(xkb_context* context, const QString& locale = {});
    ~XkbComposer();
    XkbComposer(const XkbComposer&) = delete;
    XkbComposer& operator=(const XkbComposer&) = delete;

    bool isLoaded() const { return m_state != nullptr; }
    // What a key going down types, given its keysym and what it types on its own: those
    // characters outside any sequence, nothing inside one (or when it breaks one), and the
    // sequence's text when it completes it.
    QString feed(std::uint32_t keysym, const QString& alone);
    void reset();

private:
    xkb_compose_table* m_table = nullptr;
    xkb_compose_state* m_state = nullptr;
};

} // namespace orbel::platform::linuxbackend
