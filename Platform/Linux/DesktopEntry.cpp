/*
 * Parses a desktop file's text into raw key values and turns its Exec value into argument lists.
 * Values are stored with their escapes, which are resolved at lookup, so that a list can be split
 * on ';' first. To build a launch, the Exec line is unescaped, cut into arguments made of pieces,
 * and checked against the links given; then the pieces are expanded once for the whole set of
 * links or once per link. Problems come back as a failed Result, and no program is started here.
 */
#include "DesktopEntry.h"

#include "../Shared/SafeFiles.h"
#include "../TextBounds.h"

#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace orbel::platform::linuxbackend {

namespace {

constexpr auto kGroup = "Desktop Entry";

// Each escape consumes two characters in a single pass, so the backslash that comes out of one
// escape cannot begin another: a doubled backslash followed by n gives a backslash and an n, not a
// line break.
QString unescape(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A lone backslash at the very end has nothing to escape and is kept as text.
        if (c != '\\' || i + 1 == value.size()) {
            result += c;
            continue;
        }
        const QChar next = value[++i];
        if (next == 's')
            result += ' ';
        else if (next == 'n')
            result += '\n';
        else if (next == 't')
            result += '\t';
        else if (next == 'r')
            result += '\r';
        else if (next == '\\')
            result += '\\';
        else
            result += QString('\\') + next; // other escapes belong to the Exec quoting rules
    }
    return result;
}

// "pt_BR.UTF-8@euro" → {"pt_BR@euro", "pt_BR", "pt@euro", "pt"}, in the XDG matching order.
QStringList localeCandidates(const QString& locale) {
    // The modifier has to come off before the encoding, because it is written after it.
    // "pt_BR.UTF-8@euro" becomes "pt_BR.UTF-8" with modifier "euro", then "pt_BR", then language
    // "pt" with country "BR". Cutting at the dot first would lose the modifier.
    QString lang = locale;
    QString modifier;
    if (const auto at = lang.indexOf('@'); at >= 0) {
        modifier = lang.mid(at + 1);
        lang = lang.left(at);
    }
    if (const auto dot = lang.indexOf('.'); dot >= 0)
        lang = lang.left(dot);
    QString country;
    if (const auto underscore = lang.indexOf('_'); underscore >= 0) {
        country = lang.mid(underscore + 1);
        lang = lang.left(underscore);
    }
    QStringList candidates;
    if (!country.isEmpty() && !modifier.isEmpty())
        candidates << lang + "_" + country + "@" + modifier;
    if (!country.isEmpty())
        candidates << lang + "_" + country;
    if (!modifier.isEmpty())
        candidates << lang + "@" + modifier;
    candidates << lang;
    return candidates;
}

// One piece of an Exec argument: literal text, or a field code (the letter after '%').
struct Piece {
    // Quotes and backslashes are already resolved here; empty when the piece is a field code.
    QString text;
    // Null marks literal text; the expansion relies on this to tell the two kinds apart.
    QChar code;
};
using Argument = std::vector<Piece>;

bool isFieldCode(QChar c) {
    return QString("uUfFickdDnNvm").contains(c);
}
bool isDeprecatedCode(QChar c) {
    return QString("dDnNvm").contains(c);
}

bool isLinkCode(QChar c) {
    return QString("uUfF").contains(c);
}

// Comparing a single piece is enough, because tokenize joins neighbouring text into one piece.
bool isLiteral(const Argument& argument, const QString& text) {
    return argument.size() == 1 && argument.front().code.isNull() && argument.front().text == text;
}

// Index of the argument that extra arguments go before: the first one holding a link's field code,
// or Flatpak's forwarding marker ("@@u" or "@@") right in front of it; the end when there is none.
std::size_t placeForExtraArguments(const std::vector<Argument>& arguments) {
    // Starting at 1 leaves the first word alone and keeps index - 1 in range. For "flatpak run app
    // @@u %U @@" the link's code is argument 4 and the marker argument 3, so 3 is returned.
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const bool holdsLink =
            std::ranges::any_of(arguments[index], [](const Piece& piece) { return isLinkCode(piece.code); });
        if (!holdsLink)
            continue;
        if (isLiteral(arguments[index - 1], "@@u") || isLiteral(arguments[index - 1], "@@"))
            return index - 1;
        return index;
    }
    return arguments.size();
}

// Expects a value whose string escapes are already resolved, and handles the Exec quoting in one
// pass. An argument can mix pieces: --url=%u gives the text "--url=" followed by the code u. After
// a failure the output may hold the arguments finished so far, so it must not be used.
Result tokenize(const QString& exec, std::vector<Argument>* arguments) {
    Argument current;
    // Kept apart from whether the argument has pieces: an empty pair of quotes sets it without
    // adding a piece, and so yields an empty argument instead of none.
    bool started = false;
    bool quoted = false;
    auto addText = [&](const QString& text) {
        if (!current.empty() && current.back().code.isNull())
            current.back().text += text;
        else
            current.push_back({text, QChar()});
        started = true;
    };
    auto finish = [&] {
        // Between two spaces in a row nothing has started, so runs of blanks add no empty
        // arguments.
        if (started)
            arguments->push_back(std::move(current));
        current.clear();
        started = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // Tested before the quote state, so field codes and %% work the same inside quotes as
        // outside.
        if (c == '%') {
            if (i + 1 == exec.size())
                return Result::failure("linha de comando termina em %");
            const QChar code = exec[++i];
            if (code == '%') {
                addText("%");
            } else if (isFieldCode(code)) {
                current.push_back({QString(), code});
                started = true;
            } else {
                return Result::failure(QString("código %%1 desconhecido na linha de comando").arg(code));
            }
        } else if (quoted) {
            if (c == '"') {
                // The closing quote ends the quoting but not the argument: a"b c"d is the single
                // argument "ab cd".
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() && QString("\"`$\\").contains(exec[i + 1])) {
                // Inside quotes a backslash escapes just the double quote, backtick, dollar sign
                // and backslash; before other characters it stays as text. Outside quotes it makes
                // the next character literal, whatever it is, apart from '%', which is still read
                // as a field code on its own.
                addText(exec[++i]);
            } else {
                addText(c);
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            finish();
        } else if (c == '"') {
            quoted = true;
            started = true;
        } else if (c == '\\') {
            if (i + 1 == exec.size())
                return Result::failure("linha de comando termina em \\");
            addText(exec[++i]);
        } else {
            addText(c);
        }
    }
    if (quoted)
        return Result::failure("aspas sem fechamento na linha de comando");
    finish();
    return Result::success();
}

QString asURL(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

// Keys before the group are ignored, and the group may be empty: the result then has no values but
// is not nullopt.
std::optional<DesktopEntry> DesktopEntry::parse(const QByteArray& contents, const QString& path) {
    DesktopEntry entry;
    entry.m_path = path;
    bool inGroup = false;
    bool found = false;
    for (const QByteArray& rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // A header without its closing bracket is skipped like a bad line and does not end the
            // current group.
            if (!line.endsWith(']'))
                continue;
            // Only the first [Desktop Entry] group counts; actions and other groups are skipped.
            if (found && inGroup)
                break;
            inGroup = line.mid(1, line.size() - 2) == kGroup;
            found = found || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const auto equals = line.indexOf('=');
        // Covers both a line with no '=' (-1) and one with an empty key (0).
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // A repeated key keeps its first value.
        entry.m_values.emplace(key, line.mid(equals + 1).trimmed());
    }
    if (!found)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::load(const QString& path) {
    // Desktop files are small; anything huge, or no regular file (a FIFO would never end), is not one.
    const FileRead read = readRegularFile(path, 1024 * 1024, FileSystem::Links::follow);
    if (!read.ok())
        return std::nullopt;
    return parse(read.contents, path);
}

QString DesktopEntry::string(const QString& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return {};
    return unescape(it->second);
}

QString DesktopEntry::localeString(const QString& key, const QStringList& locales) const {
    // The user's order outranks the closeness of the match: for "pt_BR" then "es" the keys tried
    // are [pt_BR], [pt], [es] and finally the plain one. A localised key that is present but empty
    // still wins, since presence is what is tested.
    for (const QString& locale : locales) {
        for (const QString& candidate : localeCandidates(locale)) {
            const QString localized = key + "[" + candidate + "]";
            if (has(localized))
                return boundedText(string(localized));
        }
    }
    // Names and comments are shown: another program's file keeps them short.
    return boundedText(string(key));
}

QStringList DesktopEntry::list(const QString& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end())
        return {};
    QStringList items;
    QString current;
    const QString& raw = it->second;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // The split works on the raw value and takes a backslash together with the character after
        // it, so an escaped backslash before a ';' does not hide the separator. For example,
        // a\;b;c gives the items "a;b" and "c".
        if (c == '\\' && i + 1 < raw.size()) {
            // "\;" is a semicolon inside an item, not a separator; other escapes are left for unescape().
            if (raw[i + 1] == ';')
                current += ';';
            else
                current += QString(c) + raw[i + 1];
            ++i;
        } else if (c == ';') {
            // An empty item between two separators is kept: "a;;b" gives three items.
            items << unescape(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // A final ';' ends the last item and does not open another, so "a;b;" gives two items.
    if (!current.isEmpty())
        items << unescape(current);
    return items;
}

// Any value other than lowercase "true" counts as false, and so does an absent key.
bool DesktopEntry::boolean(const QString& key) const {
    return string(key).trimmed() == "true";
}

bool DesktopEntry::isApplication() const {
    return string("Type") == "Application" && !boolean("Hidden");
}

// The output is cleared at once but filled before the last check, so a caller may use it only when
// the Result is a success.
Result DesktopEntry::expandExec(const QList<QUrl>& urls, const QStringList& locales,
                                std::vector<QStringList>* commands, const QStringList& extraArguments) const {
    commands->clear();
    if (!has("Exec"))
        return Result::failure("a entrada não tem linha de comando (Exec)");
    std::vector<Argument> arguments;
    // Two layers of escaping come off in order: string() resolves the file's own, then tokenize
    // the Exec quoting. Inside quotes, two backslashes and a dollar sign in the file become one
    // backslash and a dollar sign, and then a plain dollar sign.
    if (Result parsed = tokenize(string("Exec"), &arguments); !parsed)
        return parsed;
    if (arguments.empty())
        return Result::failure("linha de comando vazia");

    bool single = false;
    bool multiple = false;
    // Also stays true for a line with no link code at all, which is why the check that links have
    // a place comes before the one for local files.
    bool filesOnly = true;
    for (const Argument& argument : arguments) {
        for (const Piece& piece : argument) {
            if (piece.code == 'u' || piece.code == 'f')
                single = true;
            if (piece.code == 'U' || piece.code == 'F')
                multiple = true;
            if (piece.code == 'u' || piece.code == 'U')
                filesOnly = false;
        }
    }
    for (const QUrl& url : urls) {
        // A bare path such as "/tmp/a" has no scheme and is refused; a local file must come as a
        // file: link.
        if (!url.isValid() || url.scheme().isEmpty())
            return Result::failure(QString("link inválido: %1").arg(url.toString()));
    }
    if (!urls.isEmpty() && !single && !multiple)
        return Result::failure("o aplicativo não recebe links na linha de comando");
    if (!urls.isEmpty() && filesOnly) {
        for (const QUrl& url : urls) {
            if (!url.isLocalFile())
                return Result::failure("o aplicativo só abre arquivos locais");
        }
    }

    const std::size_t extrasAt = placeForExtraArguments(arguments);
    const QString icon = string("Icon");
    const QString name = localeString("Name", locales);
    auto linkText = [](QChar code, const QUrl& url) {
        return code.toLower() == 'f' ? url.toLocalFile() : asURL(url);
    };
    auto expandOnce = [&](const QList<QUrl>& links) {
        QStringList command;
        for (std::size_t index = 0; index < arguments.size(); ++index) {
            const Argument& argument = arguments[index];
            if (index == extrasAt)
                command << extraArguments;
            // A code standing alone can become no argument or several. With no links %u disappears
            // instead of leaving an empty argument, %U gives one argument per link, %i gives two
            // or none, and deprecated codes vanish.
            if (argument.size() == 1 && !argument.front().code.isNull()) {
                const QChar code = argument.front().code;
                if (code == 'U' || code == 'F' || code == 'u' || code == 'f') {
                    for (const QUrl& url : links)
                        command << linkText(code, url);
                } else if (code == 'i') {
                    if (!icon.isEmpty())
                        command << "--icon" << icon;
                } else if (code == 'c') {
                    command << name;
                } else if (code == 'k') {
                    command << m_path;
                }
                continue;
            }
            // A code mixed with text always yields exactly one argument and takes just the first
            // link: --url=%u becomes "--url=" plus that link, or plain "--url=" when there is
            // none.
            QString text;
            for (const Piece& piece : argument) {
                if (piece.code.isNull())
                    text += piece.text;
                else if (QString("uUfF").contains(piece.code) && !links.isEmpty())
                    text += linkText(piece.code, links.front());
                else if (piece.code == 'i')
                    text += icon;
                else if (piece.code == 'c')
                    text += name;
                else if (piece.code == 'k')
                    text += m_path;
                else if (isDeprecatedCode(piece.code))
                    continue;
            }
            command << text;
        }
        // The loop stops before this index, so extras meant for the end are added here.
        if (extrasAt == arguments.size())
            command << extraArguments;
        return command;
    };

    // With no links there is still one launch, its link codes expanding to nothing. Three links
    // give one command on a %U line and three on a %u line.
    if (multiple || urls.size() <= 1) {
        commands->push_back(expandOnce(urls));
    } else {
        for (const QUrl& url : urls)
            commands->push_back(expandOnce({url}));
    }
    // Checked after expansion because the first word may be an empty pair of quotes or a code that
    // expanded to nothing.
    for (const QStringList& command : *commands) {
        if (command.isEmpty() || command.front().isEmpty())
            return Result::failure("linha de comando sem programa");
    }
    return Result::success();
}

QString desktopFileIdentity(const QString& relativePath) {
    QString id = relativePath;
    if (id.endsWith(".desktop"))
        id.chop(8);
    id.replace('/', '-');
    return id;
}

} // namespace orbel::platform::linuxbackend
