/*
 * Works out how a target appears, from its application's icon and the cached profile picture and
 * name, and offers helpers that draw such artwork. TargetFace::of gathers the parts; looksLike
 * compares two faces by artwork alone and leaves their names aside. The two free functions use no
 * face and can be called on their own.
 */
#include "TargetFace.h"

#include "BrowserTarget.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"
#include "ProfileCache.h"

#include <QPainter>

namespace orbel::browser {

TargetFace TargetFace::of(const BrowserTarget& target, ProfileCache& cache) {
    TargetFace face{platform::service<platform::Workspace>().icon(target.appPath), cache.picture(target),
                    target.label};
    if (!target.profile)
        return face;
    const QString shortName = BrowserTarget::shortName(target.appPath);
    // Just a label still in this default form is replaced; any other stays as it is. With a stored
    // name "Work", "Chrome · Profile 1" becomes "Chrome · Work", or plain "Work" when there is a
    // picture.
    if (target.label != shortName + QStringLiteral(" · ") + *target.profile)
        return face;
    if (const auto stored = cache.name(target))
        face.name = face.picture ? *stored : shortName + QStringLiteral(" · ") + *stored;
    return face;
}

bool TargetFace::looksLike(const TargetFace& other) const {
    if (picture.has_value() != other.picture.has_value() || (picture && *picture != *other.picture))
        return false;
    // Icons are compared by what they draw: two entries may name one icon, or one file twice.
    constexpr int kProbe = 32;
    return appIcon.isNull() == other.appIcon.isNull() &&
           (appIcon.isNull() || appIcon.pixmap(kProbe).toImage() == other.appIcon.pixmap(kProbe).toImage());
}

QPixmap browserIcon(const QString& appPath, int size, qreal devicePixelRatio) {
    const QIcon icon = platform::service<platform::Workspace>().icon(appPath);
    if (icon.isNull())
        return SymbolIcons::pixmap("globe", size, theme::secondary(), devicePixelRatio);
    // Asked for in device pixels, 32 for a size of 16 at a ratio of 2; setting the ratio
    // afterwards makes painters measure the result in logical units.
    QPixmap pixmap = icon.pixmap(int(size * devicePixelRatio), int(size * devicePixelRatio));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

void paintRoundedPicture(QPainter& painter, const QImage& picture, const QRectF& frame, qreal radius) {
    // Without the save and restore, the clip would stay on the caller's painter.
    painter.save();
    painter.setClipPath(theme::roundedRect(frame, radius));
    // Smooth scaling blends only full-colour pixels: a palette or 1-bit picture would come out as
    // a pattern of dots.
    const QImage scaled =
        picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            .scaled(frame.size().toSize(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The offset is zero or negative: a 100x50 picture in a 40x40 frame scales to 80x40 and starts
    // 20 to the left, and the clip hides the excess.
    painter.drawImage(frame.topLeft() + QPointF((frame.width() - scaled.width()) / 2,
                                                (frame.height() - scaled.height()) / 2),
                      scaled);
    painter.restore();
}

} // namespace orbel::browser
