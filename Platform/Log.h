#pragma once

#include <QString>

namespace orbel::platform {

enum class LogLevel { debug, info, error };

// The category of lines about the suite as a whole; a tool logs under its own category.
inline constexpr char kProductCategory[] = "Tavrin Orbel";

// Diagnostic lines. Each belongs to a category (the product or a tool), which the reader sees as
// the line's prefix: "<category>: <message>".
class Log {
public:
    virtual ~Log() = default;
    virtual void write(LogLevel level, const QString& category, const QString& message) = 0;

    void debug(const QString& category, const QString& message) { write(LogLevel::debug, category, message); }
    void info(const QString& category, const QString& message) { write(LogLevel::info, category, message); }
    void error(const QString& category, const QString& message) { write(LogLevel::error, category, message); }

    // The line as it is printed.
    static QString line(const QString& category, const QString& message) { return category + ": " + message; }

    // Text from outside (a link, a request, a line of someone's file) as a log line quotes it: cut
    // to its first kQuotedLength characters, saying how long it was, so that nobody can fill the
    // log by sending us text.
    static constexpr qsizetype kQuotedLength = 300;
    static QString quoted(const QString& text) {
        if (text.size() <= kQuotedLength)
            return text;
        // Never half a character: a surrogate pair stays whole or goes whole.
        const qsizetype cut =
            text.at(kQuotedLength - 1).isHighSurrogate() ? kQuotedLength - 1 : kQuotedLength;
        return text.left(cut) + QStringLiteral("… (%1 caracteres)").arg(text.size());
    }
};

} // namespace orbel::platform
