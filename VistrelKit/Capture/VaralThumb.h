#pragma once

#include "OrbelCore/PlainButton.h"

#include <memory>

namespace orbel::vistrel {

class CaptureItem;

// A capture's thumbnail in the panel block, 44 × 32 points with rounded corners; a faint
// placeholder until the capture has a thumbnail. Its rim darkens while the pointer is over it.
class VaralThumb : public PlainButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 44;
    static constexpr int kHeight = 32;
    // Narrower than that when the strip is short of room, so that its chips keep their titles.
    static constexpr int kMinimumWidth = 24;

    VaralThumb(std::shared_ptr<CaptureItem> item, std::function<void()> action, QWidget* parent = nullptr);

    const CaptureItem& item() const { return *m_item; }
    QSize sizeHint() const override { return QSize(kWidth, kHeight); }
    QSize minimumSizeHint() const override { return QSize(kMinimumWidth, kHeight); }

protected:
    QPainterPath hitShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<CaptureItem> m_item;
};

} // namespace orbel::vistrel
