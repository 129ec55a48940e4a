/*
 * Puts the sidebar and one detail page side by side in a splitter and swaps the page when the
 * navigation's selection changes. showDetail() turns the selection into a key and does nothing if
 * that key is already shown; otherwise it retires the old page and creates a new one. The
 * constructor calls it once, so a page exists before the first change of selection.
 */
#include "OrbelSettingsView.h"

#include "GeneralPage.h"
#include "SettingsNavigation.h"
#include "SettingsSidebar.h"
#include "ToolPage.h"
#include "ToolRegistry.h"

#include "OrbelCore/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

namespace orbel {

namespace {

// The hairline between the sidebar and the page, in the appearance's own separator colour.
class Hairline : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), theme::primary(0.1));
    }
};

class SidebarSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;

protected:
    // QSplitter asks this virtual for its handles, which puts Hairline in place of the standard
    // one.
    QSplitterHandle* createHandle() override { return new Hairline(orientation(), this); }
};

} // namespace

OrbelSettingsView::OrbelSettingsView(ToolRegistry& registry, SettingsNavigation& navigation,
                                     DockPresence& dockPresence, QWidget* parent)
    : QWidget(parent), m_registry(registry), m_navigation(navigation), m_dockPresence(dockPresence) {
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new SidebarSplitter(Qt::Horizontal, this);
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    m_sidebar = new SettingsSidebar(registry, navigation, split);
    m_detailArea = new QWidget(split);
    auto* detail = new QVBoxLayout(m_detailArea);
    detail->setContentsMargins(0, 0, 0, 0);
    split->addWidget(m_sidebar);
    split->addWidget(m_detailArea);
    // Extra width goes to the page; the sidebar keeps its own when the window grows.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({SettingsSidebar::kIdealWidth, kMinimumWidth});
    layout->addWidget(split);

    connect(&m_navigation, &SettingsNavigation::selectionChanged, this, [this] { showDetail(); });
    showDetail();
}

ToolPage* OrbelSettingsView::toolPage() const {
    return m_toolPage;
}

GeneralPage* OrbelSettingsView::generalPage() const {
    return m_generalPage;
}

QString OrbelSettingsView::navigationTitle() const {
    if (m_toolPage)
        return m_toolPage->navigationTitle();
    return m_generalPage ? m_generalPage->navigationTitle() : QString();
}

void OrbelSettingsView::showDetail() {
    const auto& selection = m_navigation.selection();
    // No selection and an unknown id both give a null tool and so the general key; moving between
    // them keeps the page that is there.
    const auto tool = selection ? m_registry.tool(*selection) : nullptr;
    const QString key = tool ? *selection : SettingsNavigation::kGeneral;
    if (key == m_detailKey)
        return;
    m_detailKey = key;

    // The old page may be what asked for the change (a card's click), so it goes later; hidden
    // now, it stops its timer at once.
    for (QWidget* old :
         {static_cast<QWidget*>(m_toolPage.data()), static_cast<QWidget*>(m_generalPage.data())}) {
        if (!old)
            continue;
        old->hide();
        m_detailArea->layout()->removeWidget(old);
        old->deleteLater();
    }
    // Cleared by hand, because deletion is deferred and the pointers would still lead to the old
    // page; navigationTitle() tests the tool page first and would return its title over a new
    // general page's.
    m_toolPage = nullptr;
    m_generalPage = nullptr;

    QWidget* page = nullptr;
    if (tool)
        page = m_toolPage = new ToolPage(tool, m_registry, m_detailArea);
    else
        page = m_generalPage = new GeneralPage(m_registry, m_navigation, m_dockPresence, m_detailArea);
    m_detailArea->layout()->addWidget(page);
    page->show();
}

} // namespace orbel
