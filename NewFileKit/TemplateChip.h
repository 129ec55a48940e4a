#pragma once

#include "FileTemplate.h"

#include "OrbelCore/PlainButton.h"

#include <QIcon>

namespace orbel::newfile {

// One template in the panel block: its icon and name on a rounded, hover-lit background.
class TemplateChip : public PlainButton {
    Q_OBJECT
public:
    TemplateChip(const FileTemplate& file, const QIcon& icon, std::function<void()> action,
                 QWidget* parent = nullptr);

    // What kind of item the chip makes: "Nova pasta “Projeto”", "Novo arquivo .md".
    static QString tooltipFor(const FileTemplate& file);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace orbel::newfile
