#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <vector>

namespace orbel::platform::linuxbackend {

// An area of the screen as it last showed where no window of ours covered it, in root pixels.
// Pictures of the whole area or of parts of it are taken in, leaving out where ours lay; a part is
// then given back with those places as they were last seen without ours, black where they never
// were. Knows nothing of the server: what to read and when is the caller's.
class LastSeenPixels {
public:
    explicit LastSeenPixels(const QRect& area) : m_area(area) {}

    const QRect& area() const { return m_area; }
    // Nothing taken in since the start or the last `forget`.
    bool empty() const { return m_pixels.isNull(); }
    // `picture` shows `where` (inside the area) now; `covered` is where ours lay on it.
    void takeIn(QImage picture, const QRect& where, const QRegion& covered);
    // `part` (inside the area) as last seen; written into `canvas` (RGB32, the part's size) when
    // one is given, so the caller chooses where its memory comes from.
    QImage picture(const QRect& part, QImage canvas = {}) const;
    void forget() { m_pixels = QImage(); }

    // The part to read for a frame of `focus` while windows of ours (`ownFrames`) may move with
    // the pointer over it: the focus and those of ours that touch it, grown by half their larger
    // side all round, so what a window of ours is about to cover is read before it does; kept
    // inside `area`.
    static QRect reachAround(const QRect& focus, const std::vector<QRect>& ownFrames, const QRect& area);

private:
    QRect m_area;
    QImage m_pixels;
};

} // namespace orbel::platform::linuxbackend
