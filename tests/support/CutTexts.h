#pragma once

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelLinkButton.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/PanelTile.h"

#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace orbel::test {

// The texts under `root` (those shown) that are drawn cut short at their present sizes, each as
// "whole → as drawn". Line breaks do not count as cuts; an ellipsis or a lost word does.
inline QStringList cutTexts(QWidget* root) {
    static const QRegularExpression kSpace("\\s+");
    QStringList cut;
    auto check = [&cut](const QString& whole, const QString& drawn) {
        if (QString(whole).remove(kSpace) != QString(drawn).remove(kSpace))
            cut << whole + " → " + drawn;
    };
    for (KitLabel* label : root->findChildren<KitLabel*>()) {
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            check(label->text(), label->lines(label->width()).join(' '));
    }
    for (PanelTile* tile : root->findChildren<PanelTile*>()) {
        if (!tile->isVisibleTo(root))
            continue;
        check(tile->title(), tile->shownTitle());
        if (tile->caption() && !tile->caption()->isEmpty())
            check(*tile->caption(), tile->shownCaption().value_or(QString()));
    }
    for (PanelChip* chip : root->findChildren<PanelChip*>()) {
        if (chip->isVisibleTo(root))
            check(chip->title(), chip->shownTitle());
    }
    for (PanelLinkButton* link : root->findChildren<PanelLinkButton*>()) {
        if (link->isVisibleTo(root))
            check(link->title(), link->shownTitle());
    }
    for (PanelSection* section : root->findChildren<PanelSection*>()) {
        if (section->isVisibleTo(root))
            check(section->title(), section->shownTitle());
    }
    return cut;
}

// The texts under `root` that reach past the sides of `visible` (a scroll area's viewport), each
// as "text → reaches x".
inline QStringList textsOutside(QWidget* root, QWidget* visible) {
    QStringList outside;
    auto check = [&](QWidget* widget, const QString& text) {
        if (!widget->isVisibleTo(root) || text.isEmpty())
            return;
        const QRect area(widget->mapTo(visible, QPoint(0, 0)), widget->size());
        if (area.left() < 0 || area.right() >= visible->width())
            outside << QString("%1 → %2..%3 of %4")
                           .arg(text)
                           .arg(area.left())
                           .arg(area.right())
                           .arg(visible->width());
    };
    for (KitLabel* label : root->findChildren<KitLabel*>())
        check(label, label->text());
    for (PanelTile* tile : root->findChildren<PanelTile*>())
        check(tile, tile->title());
    for (PanelChip* chip : root->findChildren<PanelChip*>())
        check(chip, chip->title());
    for (PanelLinkButton* link : root->findChildren<PanelLinkButton*>())
        check(link, link->title());
    return outside;
}

} // namespace orbel::test
