#pragma once

// The words the texts use for the desktop they run on, so that every tool names the system, the
// computer, the file manager, the taskbar and the session alike. Texts never name another
// platform's products.
namespace orbel::words {

// The operating system and its desktop: "os atalhos do sistema".
inline constexpr const char* kSystem = "sistema";
// The machine itself: "neste computador".
inline constexpr const char* kComputer = "computador";
// The program that shows folders: "no clique direito do gerenciador de arquivos".
inline constexpr const char* kFileManager = "gerenciador de arquivos";
// The menu entry that opens a file's folder with the file selected.
inline constexpr const char* kRevealInFolder = "Mostrar na pasta";
// Where running programs show their windows' entries.
inline constexpr const char* kTaskbar = "barra de tarefas";
// Where the status icons live: "Ícone próprio na área de notificação".
inline constexpr const char* kStatusArea = "área de notificação";
// Opening with the user's session.
inline constexpr const char* kSessionStart = "ao iniciar a sessão";

} // namespace orbel::words
