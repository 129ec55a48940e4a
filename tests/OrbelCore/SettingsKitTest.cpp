/*
 * Tests the pieces that settings pages are put together from: badge, permission row, header and
 * label. The permission row takes the most care because it polls: it checks once when built, then
 * every 1.5 s while it is on screen, and what it shows changes on those ticks. Time is simulated
 * and moves when a test advances the scheduler, so the number of checks can be stated exactly. The
 * header's switch reads and writes the model through a pair of functions, and the remaining tests
 * compare sizes, line wrapping and parts that may be absent.
 */
#include "KitTestSupport.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PermissionRow.h"
#include "OrbelCore/SettingsHeader.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SwitchToggle.h"
#include "OrbelCore/ToolBadge.h"
#include "tests/support/SimTest.h"

#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {
namespace {

using namespace std::chrono_literals;

class SettingsKitTest : public test::SimTest {};

TEST_F(SettingsKitTest, ABadgeScalesEveryMeasureWithItsSize) {
    struct Case {
        qreal size;
        QSize frame;
        qreal symbol;
        qreal corner;
    };
    // The symbol is half the size and the corner radius 0.24 of it: for 22 that gives 11 and 22 *
    // 0.24 = 5.28.
    const Case cases[] = {
        {20, QSize(20, 20), 10, 4.8},
        {22, QSize(22, 22), 11, 5.28},
        {48, QSize(48, 48), 24, 11.52},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ToolBadge badge("globe", SystemColor::indigo, c.size);
        EXPECT_EQ(badge.size(), c.frame);
        EXPECT_DOUBLE_EQ(badge.symbolSize(), c.symbol);
        EXPECT_DOUBLE_EQ(badge.cornerRadius(), c.corner);

        // Drawn: the rounded corner is left clear, the edge beside it is the tint.
        QImage image(badge.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background. With it the area outside the
        // rounded corner would be filled too, and the check for a clear corner would fail.
        badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
        // Halfway along the top and one pixel in, well away from the rounding: at size 20 this is
        // pixel (10, 1), while the corners reach less than 5 pixels in.
        const QColor edge = image.pixelColor(image.width() / 2, 1);
        EXPECT_EQ(edge.alpha(), 255);
        EXPECT_NEAR(edge.hueF(), theme::color(SystemColor::indigo).hueF(), 0.03);
    }
}

TEST_F(SettingsKitTest, APermissionRowPollsOnlyWhileOnScreen) {
    int checks = 0;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* row = new PermissionRow(
        "Controlar o Finder", "Para criar arquivos.", "Permitir…",
        [&] {
            ++checks;
            return false;
        },
        [] {});
    layout->addWidget(row);
    EXPECT_EQ(checks, 1) << "one check at construction, so the first frame is right";

    // Long enough for six ticks of 1.5 s, so a timer started at construction would show up in the
    // count.
    sim.scheduler->advance(10s);
    EXPECT_EQ(checks, 1) << "not on screen yet";
    EXPECT_FALSE(row->isPolling());

    window.show();
    EXPECT_EQ(sim.scheduler->repeatingIntervals(), std::vector<double>{1.5});
    // Showing the window starts the timer but makes no check at once, so the count stays at 1
    // until the full 1500 ms have gone by.
    sim.scheduler->advance(1499ms);
    EXPECT_EQ(checks, 1);
    sim.scheduler->advance(1ms);
    EXPECT_EQ(checks, 2);
    // Two more intervals, taking the count from 2 to 4.
    sim.scheduler->advance(3s);
    EXPECT_EQ(checks, 4);

    window.hide();
    EXPECT_FALSE(row->isPolling());
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), 0u);
    sim.scheduler->advance(30s);
    EXPECT_EQ(checks, 4);

    window.show();
    sim.scheduler->advance(1500ms);
    EXPECT_EQ(checks, 5);

    // Hiding just the row stops it as well; dropping it leaves no timer behind.
    row->hide();
    sim.scheduler->advance(3s);
    EXPECT_EQ(checks, 5);
    // Shown again first, so that the row is polling when it is deleted; deleting a stopped row
    // would prove nothing about its timer.
    row->show();
    delete row;
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), 0u);
}

TEST_F(SettingsKitTest, APermissionRowFollowsGrantAndRevokeWithinOneTick) {
    sim.appInfo->osMajor = 15;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* row = new PermissionRow(SystemPermission::screenRecording, std::nullopt);
    layout->addWidget(row);
    window.show();

    // Checks all the signs of the state together, with the label and the button as opposites. It
    // relies on isVisible(), so the window has to be on screen.
    auto showsGranted = [&](bool granted) {
        EXPECT_EQ(row->granted(), granted);
        EXPECT_EQ(row->badge()->symbol(), granted ? "checkmark" : "exclamationmark");
        EXPECT_EQ(row->grantedLabel()->isVisible(), granted);
        EXPECT_EQ(row->requestButton()->isVisible(), !granted);
    };
    EXPECT_EQ(row->titleLabel()->text(), "Gravação de Tela e Áudio do Sistema");
    EXPECT_EQ(row->requestButton()->text(), "Permitir…");
    EXPECT_EQ(row->grantedLabel()->text(), "Permitido");
    showsGranted(false);

    // The button asks the system; the row waits for its next tick to show the answer.
    sim.permissions->grantOnRequest = true;
    row->requestButton()->click();
    EXPECT_EQ(sim.permissions->screenCaptureRequests, 1);
    showsGranted(false);
    sim.scheduler->advance(1500ms);
    showsGranted(true);

    // Nothing tells the row about the revocation; it finds out from its next check, which means
    // polling has to go on after a grant.
    sim.permissions->setScreenCaptureAllowed(false);
    sim.scheduler->advance(1500ms);
    showsGranted(false);
}

TEST_F(SettingsKitTest, APermissionRowExplainsWithTheUsageUnlessGivenADetail) {
    const QString usage = "Colar direto do histórico de cópias, capturar elementos da tela e trocar de área "
                          "de trabalho sem animação.";
    sim.permissions->setAccessibilityTrusted(true);
    PermissionRow absent(SystemPermission::accessibility, std::nullopt);
    PermissionRow empty(SystemPermission::accessibility, QString());
    PermissionRow given(SystemPermission::accessibility, QString("Para mover janelas."));
    EXPECT_EQ(absent.detailLabel()->text(), usage);
    EXPECT_EQ(empty.detailLabel()->text(), usage);
    EXPECT_EQ(given.detailLabel()->text(), "Para mover janelas.");
    EXPECT_TRUE(given.granted()) << "the first frame already shows the grant";
    EXPECT_EQ(given.badge()->symbol(), "checkmark");
}

TEST_F(SettingsKitTest, AHeaderShowsASwitchOnlyWhenBound) {
    bool enabled = true;
    int writes = 0;
    // Both functions capture the locals by reference, so enabled and writes are declared before
    // the header that uses them and outlive it.
    Binding<bool> binding{[&] { return enabled; },
                          [&](bool on) {
                              enabled = on;
                              ++writes;
                          }};
    SettingsHeader bound("Vistrel", "Capturas de tela.", binding,
                         new ToolBadge("camera.viewfinder", SystemColor::blue, 48));
    SettingsHeader plain("Geral", "Ajustes gerais.", std::nullopt,
                         new ToolBadge("gearshape", SystemColor::gray, 48));

    EXPECT_EQ(plain.toggle(), nullptr);
    ASSERT_NE(bound.toggle(), nullptr);
    EXPECT_TRUE(bound.toggle()->isChecked());
    EXPECT_EQ(bound.toggle()->accessibleName(), "Vistrel");

    bound.toggle()->click();
    EXPECT_FALSE(enabled);
    EXPECT_EQ(writes, 1);

    // A change made elsewhere shows once the header is told.
    enabled = true;
    // The switch has to be set without passing for a click by the user: an echo through the setter
    // would bring writes to 2.
    bound.refresh();
    EXPECT_TRUE(bound.toggle()->isChecked());
    EXPECT_EQ(writes, 1) << "showing the model's value writes nothing back";

    // Without a switch the title block stays at the leading edge.
    plain.resize(480, plain.sizeHint().height());
    plain.show();
    // The title starts after the 48 pixel badge and a gap of 14, so at 62, however much room the
    // 480 pixel width leaves on the right.
    EXPECT_EQ(plain.titleLabel()->x(), 48 + 14);
}

TEST_F(SettingsKitTest, AHeaderSubtitleAlwaysTakesTwoLines) {
    auto header = [](const QString& subtitle) {
        auto* h = new SettingsHeader("Geral", subtitle, std::nullopt, new QWidget);
        h->resize(400, 80);
        return std::unique_ptr<SettingsHeader>(h);
    };
    const auto shortOne = header("Uma linha.");
    const QString longText =
        QString("Um subtítulo bem longo que não cabe em duas linhas da largura do cabeçalho. ").repeated(4);
    const auto longOne = header(longText);
    const int width = 260;

    EXPECT_EQ(shortOne->subtitleLabel()->lines(width).size(), 1);
    // The label asks for the height of two lines even when its text fills one, so headers with
    // short and long subtitles come out equally tall.
    EXPECT_EQ(shortOne->subtitleLabel()->heightForWidth(width),
              longOne->subtitleLabel()->heightForWidth(width));
    const QStringList cut = longOne->subtitleLabel()->lines(width);
    ASSERT_EQ(cut.size(), 2);
    EXPECT_TRUE(cut.last().endsWith(QStringLiteral("…")));
    EXPECT_EQ(shortOne->sizeHint().height(), longOne->sizeHint().height());
}

TEST_F(SettingsKitTest, SettingsLabelParts) {
    SettingsLabel plain("Som do obturador", std::nullopt, std::nullopt, SystemColor::blue);
    EXPECT_EQ(plain.badge(), nullptr);
    EXPECT_EQ(plain.detailLabel(), nullptr);
    EXPECT_EQ(plain.titleLabel()->text(), "Som do obturador");

    SettingsLabel full(
        "Som do obturador",
        QString("Toca um som a cada captura, mesmo com o volume do sistema baixo ou desligado."),
        QString("camera.viewfinder"), SystemColor::blue);
    ASSERT_NE(full.badge(), nullptr);
    EXPECT_EQ(full.badge()->badgeSize(), 22);
    ASSERT_NE(full.detailLabel(), nullptr);
    // The detail wraps onto as many lines as it needs; nothing is cut.
    KitLabel* detail = full.detailLabel();
    const QStringList lines = detail->lines(120);
    EXPECT_GE(lines.size(), 3);
    // Joining the wrapped lines with spaces gives the full text back, which shows that no word was
    // lost at a break and no ellipsis was added.
    EXPECT_EQ(lines.join(' ').simplified(), detail->text());
    EXPECT_GT(detail->heightForWidth(120), detail->heightForWidth(1000));
}

} // namespace
} // namespace orbel
