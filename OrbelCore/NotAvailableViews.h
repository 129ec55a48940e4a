#pragma once

#include <QString>

class QWidget;

namespace orbel {

struct ToolInfo;

// What a tool shows where a surface of its own is not built yet.
extern const QString kNotAvailableText;
// The tool's drop-down panel block saying so; the caller owns it.
QWidget* makeNotAvailablePanel(const ToolInfo& info);
// A settings page saying so; the caller owns it.
QWidget* makeNotAvailablePage();

} // namespace orbel
