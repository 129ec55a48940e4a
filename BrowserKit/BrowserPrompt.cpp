#include "BrowserPrompt.h"

#include "OrbelCore/OrbelToast.h"
#include "OrbelCore/ScreenUnderMouse.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "Platform/InputMonitors.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/OwnWindows.h"
#include "Platform/Pasteboard.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/TextBounds.h"
#include "Platform/Workspace.h"
#include "ProfileCache.h"
#include "PromptKeys.h"
#include "PromptViews.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace orbel::browser {

namespace {

constexpr int kPromptInset = 12;
constexpr int kPromptCellWidth = 92;
constexpr double kCopiedToastSeconds = 1.6;

bool isRunning(const BrowserTarget& target) {
    const auto identity = target.bundleID();
    return identity && !platform::service<platform::Workspace>().runningApplications(*identity).empty();
}

QWidget* linkLine(const QUrl& link, const std::optional<QString>& source, int maxWidth) {
    const LinkLine line = LinkLine::of(link);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    const QColor secondary(255, 255, 255, 150);
    auto* symbol = new QLabel;
    symbol->setPixmap(SymbolIcons::pixmap(line.symbol, 11, secondary, row->devicePixelRatioF()));
    auto* text = new QLabel;
    text->setFont(theme::systemFont(13, QFont::DemiBold));
    text->setText(
        text->fontMetrics().elidedText(platform::boundedText(line.text), Qt::ElideMiddle, maxWidth - 16));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, secondary);
    text->setPalette(palette);
    layout->addStretch();
    layout->addWidget(symbol);
    layout->addWidget(text);
    layout->addStretch();
    QString tip = platform::boundedText(QString::fromUtf8(link.toEncoded()));
    if (source)
        tip += "\nde " + platform::boundedText(*source);
    row->setToolTip(tip);
    row->setMaximumWidth(maxWidth);
    return row;
}

} // namespace

BrowserPrompt::BrowserPrompt(ProfileCache& profiles, OrbelToast& toast)
    : m_profiles(profiles), m_toast(toast) {}

BrowserPrompt::~BrowserPrompt() {
    *m_alive = false;
    dismantle();
}

std::optional<QUrl> BrowserPrompt::link() const {
    return m_current ? std::optional(m_current->link) : std::nullopt;
}

void BrowserPrompt::show(const QUrl& link, std::vector<BrowserTarget> targets, std::optional<QString> source,
                         Choose choose) {
    Request request{link, std::move(targets), std::move(source), std::move(choose)};
    if (m_current) {
        // The link on screen keeps its prompt; this one is asked about next.
        m_queue.push_back(std::move(request));
        return;
    }
    present(std::move(request));
}

std::vector<QUrl> BrowserPrompt::close() {
    dismantle();
    m_current.reset();
    std::vector<QUrl> waiting;
    for (const Request& request : m_queue)
        waiting.push_back(request.link);
    m_queue.clear();
    return waiting;
}

void BrowserPrompt::detach() {
    m_clickElsewhere = {};
    m_cells.clear();
    if (m_window) {
        // Whatever the window still reports is no answer to the next link.
        m_window->onKey = nullptr;
        m_window->onCancel = nullptr;
        m_window->onDeactivate = nullptr;
    }
}

void BrowserPrompt::dismantle() {
    detach();
    if (m_window) {
        platform::service<platform::OwnWindows>().orderOut(m_window);
        m_window->deleteLater();
    }
    m_window = nullptr;
}

PromptWindow* BrowserPrompt::makeWindow() {
    auto* window = new PromptWindow;
    platform::WindowTraits traits;
    traits.kind = platform::WindowKind::panel;
    traits.titled = false;
    traits.level = platform::WindowLevel::floating;
    traits.allDesktops = true;
    traits.fullScreenAuxiliary = true;
    traits.skipTaskbar = true;
    traits.transparentBackground = true;
    platform::service<platform::OwnWindows>().configure(window, traits);
    auto* frame = new QVBoxLayout(window);
    frame->setContentsMargins(0, 0, 0, 0);
    return window;
}

void BrowserPrompt::present(Request request) {
    m_current = std::move(request);
    m_selection = 0;
    const bool kept = m_window;
    if (!kept)
        m_window = makeWindow();
    m_window->forgetActivation();
    PromptWindow* window = m_window;
    // A window kept from the previous link shows this one's content in place of that one's.
    for (auto* old : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    auto* content = new QWidget(window);
    window->layout()->addWidget(content);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(kPromptInset, kPromptInset, kPromptInset, kPromptInset);
    layout->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    const auto& targets = m_current->targets;
    std::vector<TargetFace> faces;
    for (const BrowserTarget& target : targets)
        faces.push_back(TargetFace::of(target, m_profiles));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const BrowserTarget& target = targets[i];
        auto* cell = new TargetCell(faces[i], isRunning(target), int(i) + 1);
        // Choices that look alike (two profiles of one browser) are told apart by their names.
        cell->setNameAlwaysShown(std::ranges::any_of(faces, [&](const TargetFace& other) {
            return &other != &faces[i] && other.looksLike(faces[i]);
        }));
        cell->onHover = [this, index = int(i)] { select(index); };
        QObject::connect(cell, &QAbstractButton::clicked, window, [this, target] { deliver(target); });
        row->addWidget(cell);
        m_cells.push_back(cell);
    }
    layout->addLayout(row);
    layout->addWidget(linkLine(m_current->link, m_current->source, int(targets.size()) * kPromptCellWidth), 0,
                      Qt::AlignHCenter);
    select(0);

    window->onKey = [this](QKeyEvent* event) { return handleKey(event); };
    window->onCancel = [this] { deliver(std::nullopt); };
    window->onDeactivate = [this] { deliver(std::nullopt); };

    window->layout()->activate();
    const QSizeF size = window->sizeHint();
    const QPointF pointer = platform::service<platform::Screens>().pointerLocation();
    const auto screen = screenUnderMouse();
    const auto visible = screen ? std::optional(screen->visibleFrame) : std::nullopt;
    // A dialog of ours that blocks every other window would take the prompt's keys and clicks too:
    // the prompt joins it, above it, for as long as it is open.
    if (const QWindow* modal = QGuiApplication::modalWindow();
        modal && modal->modality() == Qt::ApplicationModal)
        window->setWindowModality(Qt::ApplicationModal);
    auto& windows = platform::service<platform::OwnWindows>();
    windows.setFrame(window, QRectF(promptOrigin(pointer, size, visible), size));
    // A kept window that still has the keyboard need not ask the window manager for it again.
    if (!kept || !window->isActiveWindow())
        windows.makeKeyAndOrderFront(window);

    m_clickElsewhere = platform::service<platform::InputMonitors>().addGlobalMouseDownMonitor(
        [this, alive = m_alive](int button) {
            if (*alive && (button == 0 || button == 1))
                deliver(std::nullopt);
        });
}

void BrowserPrompt::select(int index) {
    m_selection = index;
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setSelected(int(i) == index);
}

bool BrowserPrompt::handleKey(QKeyEvent* event) {
    if (!m_current)
        return false;
    auto& layout = platform::service<platform::KeyboardLayout>();
    const auto key = layout.keyEvent(*event);
    if (!key)
        return false;
    const int count = int(m_current->targets.size());
    const PromptKey outcome = PromptKey::handle(*key, layout.character(key->keyCode), count, m_selection);
    switch (outcome.effect) {
    case PromptKey::Effect::ignored:
        return false;
    case PromptKey::Effect::moved:
        if (outcome.index != m_selection)
            select(outcome.index);
        return true;
    case PromptKey::Effect::chosen:
        deliver(m_current->targets[std::size_t(outcome.index)]);
        return true;
    case PromptKey::Effect::copied:
        copyLink();
        return true;
    }
    return false;
}

void BrowserPrompt::copyLink() {
    // The one dismissal that keeps the link: on the clipboard, in place of whatever was there.
    const QString link = QString::fromUtf8(m_current->link.toEncoded());
    platform::service<platform::Pasteboard>().write({platform::PasteboardItem::text(link)});
    m_toast.show("Link copiado", "link", std::nullopt, kCopiedToastSeconds);
    deliver(std::nullopt);
}

void BrowserPrompt::deliver(const std::optional<BrowserTarget>& target) {
    if (!m_current)
        return;
    // Every way out ends here once: the prompt goes first, then the caller hears the answer. A
    // link waiting behind takes the window over instead: hiding it and showing another would give
    // the keyboard back to the desktop in between, and the new window could lose it (and with it,
    // its link) before the user ever saw it.
    Choose choose = std::move(m_current->choose);
    m_current.reset();
    if (m_queue.empty())
        dismantle();
    else
        detach();
    if (choose)
        choose(target);
    if (m_current)
        return;
    if (!m_queue.empty() && *m_alive) {
        Request next = std::move(m_queue.front());
        m_queue.pop_front();
        present(std::move(next));
    } else {
        dismantle();
    }
}

} // namespace orbel::browser
