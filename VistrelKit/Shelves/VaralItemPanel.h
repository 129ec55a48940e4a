#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace orbel::vistrel {

class CaptureItem;
class VaralCard;
class VaralController;

// The borderless panel of one varal card: on every desktop, above ordinary windows, never taking
// the keyboard, allowed to lie partly beyond the screen's edge. It tells the controller when the
// pointer enters and leaves it.
class VaralItemPanel : public QWidget {
    Q_OBJECT
public:
    // Panels may go while one of their own buttons is still handling its click.
    struct LaterDeleter {
        void operator()(QObject* object) const { object->deleteLater(); }
    };
    static constexpr double kInitialWidth = 260;
    static constexpr double kInitialHeight = 160;

    VaralItemPanel(const std::shared_ptr<CaptureItem>& item, VaralController& controller);

    VaralCard* card() const { return m_card; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reportHover(bool inside);

    std::weak_ptr<CaptureItem> m_item;
    QPointer<VaralController> m_controller;
    VaralCard* m_card = nullptr;
};

} // namespace orbel::vistrel
