#include "ToolCatalog.h"

#include "OrbelCore/Orbel.h"
#include "PendingTool.h"

namespace orbel {

std::vector<std::shared_ptr<ToolModule>> makeTools() {
    const auto pending = [](ToolInfo info) { return std::make_shared<PendingTool>(std::move(info)); };
    return {
        pending(ToolInfo(
            "vistrel", Orbel::localized("Screenshots", "Capturas"),
            "Capturas no tamanho que você vê, com anotação, varal na borda da tela, cópia de texto e "
            "QR code, e gravação de área em vídeo ou GIF.",
            "camera.viewfinder", SystemColor::pink, {"br.com.tavrin.vistrel"},
            QString("br.com.tavrin.vistrel"), QString("Vistrel"), true)),
        pending(ToolInfo("ambrix", Orbel::localized("Clipboard", "Área de Transferência"),
                         "Tudo o que você copia fica guardado: ⇧⌘V em qualquer app abre o histórico.",
                         "square.on.square", SystemColor::blue, {"br.com.tavrin.ambrix"},
                         QString("br.com.tavrin.ambrix"), QString("Ambrix"), true)),
        pending(ToolInfo(
            "spaces", Orbel::localized("Spaces", "Espaços"),
            "Troca de Espaço na hora, sem a animação de deslizar: no ⌃← ⌃→, no ⌘Tab e, se quiser, no "
            "trackpad.",
            "rectangle.split.3x1.fill", SystemColor::purple, {"app.spacerabbit"}, std::nullopt, std::nullopt,
            true)),
        pending(ToolInfo(
            "awake", Orbel::localized("Awake", "Acordado"),
            "Impede o Mac de dormir por um tempo, até você desligar ou sozinho: com um app aberto, na "
            "tomada ou com tela externa.",
            "cup.and.saucer.fill", SystemColor::orange, {"com.quilvor.Drowsel"}, std::nullopt, std::nullopt,
            true)),
        pending(ToolInfo(
            "halvex", Orbel::localized("Disk", "Disco"),
            "Espaço livre do disco na barra de menus, com alerta quando ele estiver enchendo; ejetar "
            "mostrando quem está usando o disco; CPU, memória e rede.",
            "internaldrive", SystemColor::teal, {"com.tavrin.halvex"}, QString("com.tavrin.halvex"),
            std::nullopt, true)),
        pending(ToolInfo(
            "newfile", Orbel::localized("New File", "Novo Arquivo"),
            "Cria um arquivo a partir dos seus modelos: no clique direito do Finder, pelo painel ou por "
            "um atalho.",
            "doc.badge.plus", SystemColor::green, {}, std::nullopt, std::nullopt, true)),
        pending(ToolInfo(
            "colorpicker", Orbel::localized("Color Picker", "Conta-gotas"),
            "Pega a cor de qualquer ponto da tela com uma lupa e copia no formato que você usa: HEX, "
            "RGB, HSL, OKLCH ou SwiftUI.",
            "eyedropper.halffull", SystemColor::indigo, {}, std::nullopt, std::nullopt, true)),
        pending(ToolInfo(
            "browser", Orbel::localized("Browser Picker", "Navegador"),
            "Escolhe em qual navegador, e em qual perfil, cada link abre: por regra, pelo app de onde "
            "ele veio ou perguntando na hora.",
            "globe", SystemColor::mint, {}, std::nullopt, std::nullopt, true)),
        pending(ToolInfo(
            "windows", Orbel::localized("Windows", "Janelas"),
            "Encaixa a janela em metades, terços e cantos pelo teclado ou pelo painel, e move qualquer "
            "janela segurando teclas e arrastando de onde quiser.",
            "rectangle.split.2x1.fill", SystemColor::brown, {}, std::nullopt, std::nullopt, true)),
        pending(ToolInfo(
            "presentation", Orbel::localized("Presentation", "Apresentação"),
            "Para gravar a tela ou apresentar: mostra as teclas e os cliques, destaca o cursor, esconde "
            "a mesa e tem uma lupa que segue o mouse.",
            "person.wave.2.fill", SystemColor::red, {}, std::nullopt, std::nullopt, true)),
    };
}

} // namespace orbel
