#pragma once

#include "OrbelCore/PlainButton.h"

namespace orbel::vistrel {

// A round white symbol button of a varal card, lit while the pointer is on it; the card's close
// button sits on a dark disc of its own.
class CardButton : public PlainButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 26;
    static constexpr int kHeight = 24;

    CardButton(QString symbol, const QString& help, std::function<void()> action, QWidget* parent = nullptr);

    const QString& symbol() const { return m_symbol; }
    void setDarkDisc(bool dark) { m_darkDisc = dark; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_darkDisc = false;
};

} // namespace orbel::vistrel
