#include "log/log.h"

#include <QList>
#include <QStringDecoder>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace corvale::log {

namespace {

constexpr std::string_view defaultFilterText = "corvale_gui=info,bluos=info";
constexpr std::string_view qtTarget = "qt";

std::string_view trimmed(std::string_view s)
{
    constexpr std::string_view blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// 0 is off; nothing for a word that names no level.
std::optional<int> parseLevel(std::string_view word)
{
    static constexpr std::string_view names[] = {"off", "error", "warn", "info", "debug", "trace"};
    for (int i = 0; i < int(std::size(names)); ++i) {
        const std::string_view name = names[i];
        if (word.size() == name.size() && std::equal(word.begin(), word.end(), name.begin(), [](char a, char b) {
                return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
            }))
            return i;
    }
    return std::nullopt;
}

// Module paths: words of letters, digits, '_', '-' and '.', joined by "::".
bool validTarget(std::string_view t)
{
    if (t.empty() || t.front() == ':' || t.back() == ':')
        return false;
    for (char c : t) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.' || c == ':';
        if (!ok)
            return false;
    }
    return t.find(":::") == std::string_view::npos;
}

bool validUtf8(const char *value)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(QByteArrayView(value, qsizetype(std::strlen(value))));
    return !decoder.hasError();
}

// The filter in force. Installed filters are never freed while the process runs, so a
// reader that loaded the pointer just before a new install still reads valid memory;
// installs happen once at start-up (and a few times in tests).
std::atomic<const Filter *> currentFilter{nullptr};
std::atomic<bool> currentColours{false};

const Filter &defaultFilter()
{
    static const Filter filter = Filter::defaults();
    return filter;
}

struct Sink {
    std::mutex mutex;
    Writer writer; // empty: standard output
    std::vector<std::unique_ptr<const Filter>> installed;
};

Sink &sink()
{
    static Sink *s = new Sink; // never destroyed: threads may still log during exit
    return *s;
}

const Filter &filter()
{
    const Filter *f = currentFilter.load(std::memory_order_acquire);
    return f ? *f : defaultFilter();
}

// The most a message or one field's value takes of a line, escapes included. A longer text
// (a search of a whole page of text, a player's oversized name) is cut, with a note of what
// was left out, so that one event stays one readable line.
constexpr qsizetype partLimit = 4096;

// Keeps every event on one line and keeps player-supplied text from driving the terminal:
// control characters are written as escapes. Past `partLimit` bytes the text is cut at the
// start of a character and the note says how many bytes of it are left out.
void appendEscaped(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    const qsizetype start = out.size();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const bool continuation = (c & 0xc0) == 0x80;
        if (!continuation && out.size() - start >= partLimit) {
            out += " [" + QByteArray::number(utf8.size() - i) + " more bytes left out]";
            return;
        }
        if (c >= 0x20 && c != 0x7f) {
            out += char(c);
            continue;
        }
        switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u{" + QByteArray::number(c, 16) + '}';
            break;
        }
    }
}

bool isSchemeChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'-'
        || u == u'.';
}

bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Where a link written inside a text ends: at white space, a quote or an angle bracket.
bool endsLink(QChar c)
{
    return c.isSpace() || c == u'\'' || c == u'"' || c == u'`' || c == u'<' || c == u'>';
}

// What a sentence puts right after a link ("could not read /ui/x?a=1: timed out"): it stays
// outside the link.
bool closesSentence(QChar c)
{
    return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u')' || c == u']' || c == u'}';
}

// "a=1&b&c=" as "a=***&***&c=": every value goes, the names stay.
void appendRedactedParameters(QString &out, QStringView parameters)
{
    bool first = true;
    for (QStringView piece : parameters.split(u'&')) {
        if (!first)
            out += u'&';
        first = false;
        const qsizetype equals = piece.indexOf(u'=');
        if (equals < 0)
            out += piece.isEmpty() ? QString() : QStringLiteral("***");
        else if (equals + 1 == piece.size())
            out += piece;
        else {
            out += piece.first(equals + 1);
            out += QStringLiteral("***");
        }
    }
}

// "?a=1#b=2" as "?a=***#b=***": the query (from its "?") and the fragment (from its "#") of
// a link, each parameter value taken out.
void appendRedactedQuery(QString &out, QStringView rest)
{
    const qsizetype hash = rest.indexOf(u'#');
    const QStringView beforeFragment = hash < 0 ? rest : rest.first(hash);
    const qsizetype question = beforeFragment.indexOf(u'?');
    out += question < 0 ? beforeFragment : beforeFragment.first(question);
    if (question >= 0) {
        out += u'?';
        appendRedactedParameters(out, beforeFragment.sliced(question + 1));
    }
    if (hash >= 0) {
        out += u'#';
        appendRedactedParameters(out, rest.sliced(hash + 1));
    }
}

// Where the scheme of the first absolute link in `word` starts ("http" of "url=http://x"); -1
// when "://" follows no scheme there.
qsizetype schemeStart(QStringView word)
{
    for (qsizetype separator = word.indexOf(u"://"); separator >= 0; separator = word.indexOf(u"://", separator + 3)) {
        qsizetype start = separator;
        while (start > 0 && isSchemeChar(word[start - 1]))
            --start;
        // A scheme starts with a letter; skip any digits or signs before one.
        while (start < separator && !isLetter(word[start]))
            ++start;
        if (start < separator)
            return start;
    }
    return -1;
}

// One word of a text (no white space, quotes or angle brackets in it), its secrets taken out.
// An absolute link anywhere in the word loses its name, password and parameter values. A word
// without "://" is a relative link when a path comes before its query or fragment (a "/" in
// what precedes the "?" or "#"): "/ui/x?token=1", "ui/x#a=1", "127.0.0.1:11000/Status?etag=2".
// A question mark in prose has no path before it ("the queue?"), and an equals sign alone
// ("volume=5") or a time ("12:30") is no link.
void appendRedactedWord(QString &out, QStringView word)
{
    qsizetype end = word.size();
    while (end > 0 && closesSentence(word[end - 1]))
        --end;
    const QStringView link = word.first(end);
    if (link.contains(u"://")) {
        const qsizetype start = schemeStart(link);
        if (start < 0) {
            out += word;
            return;
        }
        out += link.first(start);
        out += redactLink(link.sliced(start));
    } else {
        qsizetype query = 0;
        while (query < link.size() && link[query] != u'?' && link[query] != u'#')
            ++query;
        if (query == link.size() || !link.first(query).contains(u'/')) {
            out += word;
            return;
        }
        out += link.first(query);
        appendRedactedQuery(out, link.sliced(query));
    }
    out += word.sliced(end);
}

constexpr const char *reset = "\x1b[0m";

const char *levelName(Level level)
{
    switch (level) {
    case Level::Error:
        return "ERROR";
    case Level::Warn:
        return " WARN";
    case Level::Info:
        return " INFO";
    case Level::Debug:
        return "DEBUG";
    case Level::Trace:
        return "TRACE";
    }
    return "?????";
}

const char *levelColour(Level level)
{
    switch (level) {
    case Level::Error:
        return "\x1b[31m";
    case Level::Warn:
        return "\x1b[33m";
    case Level::Info:
        return "\x1b[32m";
    case Level::Debug:
        return "\x1b[34m";
    case Level::Trace:
        return "\x1b[35m";
    }
    return "";
}

QByteArray formatLine(Level level, std::string_view target, const QString &message, std::initializer_list<Field> fields,
                      bool colours)
{
    QByteArray line;
    line.reserve(64 + message.size());
    if (colours)
        line += levelColour(level);
    line += levelName(level);
    if (colours)
        line += reset;
    line += ' ';
    if (colours)
        line += "\x1b[2m";
    line.append(target.data(), qsizetype(target.size()));
    line += ':';
    if (colours)
        line += reset;
    line += ' ';
    appendEscaped(line, redactLinks(message));
    for (const Field &f : fields) {
        line += ' ';
        if (colours)
            line += "\x1b[3m";
        line += f.name;
        if (colours)
            line += "\x1b[0m\x1b[2m=\x1b[0m";
        else
            line += '=';
        appendEscaped(line, redactLinks(f.value));
    }
    return line;
}

void qtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Level level = Level::Debug;
    switch (type) {
    case QtDebugMsg:
        level = Level::Debug;
        break;
    case QtInfoMsg:
        level = Level::Info;
        break;
    case QtWarningMsg:
        level = Level::Warn;
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        level = Level::Error;
        break;
    }
    if (type == QtFatalMsg) {
        // Qt aborts the process right after this returns: say why where it can be seen.
        QByteArray line("corvale: ");
        appendEscaped(line, redactLinks(message));
        line += '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fflush(stderr);
    }
    if (!enabled(level, qtTarget))
        return;
    if (context.category && std::strcmp(context.category, "default") != 0)
        write(level, qtTarget, message, {{"category", context.category}});
    else
        write(level, qtTarget, message);
}

} // namespace

QString redactLink(QStringView link)
{
    const qsizetype separator = link.indexOf(u"://");
    if (separator < 0)
        return link.toString();
    const qsizetype authorityStart = separator + 3;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < link.size() && link[authorityEnd] != u'/' && link[authorityEnd] != u'?'
           && link[authorityEnd] != u'#')
        ++authorityEnd;
    QStringView authority = link.sliced(authorityStart, authorityEnd - authorityStart);
    // A name and password stand before the host's last "@".
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0)
        authority = authority.sliced(at + 1);

    QString out = link.first(authorityStart).toString();
    out += authority;
    appendRedactedQuery(out, link.sliced(authorityEnd));
    return out;
}

QString redactLinks(const QString &text)
{
    // Most lines hold no link at all.
    if (!text.contains(u'?') && !text.contains(u'#') && !text.contains(u"://"))
        return text;
    QString out;
    out.reserve(text.size());
    const QStringView all(text);
    qsizetype at = 0;
    while (at < all.size()) {
        if (endsLink(all[at])) {
            out += all[at++];
            continue;
        }
        qsizetype end = at;
        while (end < all.size() && !endsLink(all[end]))
            ++end;
        appendRedactedWord(out, all.sliced(at, end - at));
        at = end;
    }
    return out;
}

Filter Filter::defaults()
{
    return *parse(defaultFilterText);
}

std::optional<Filter> Filter::parse(std::string_view text)
{
    Filter f;
    bool any = false;
    std::optional<int> bare;
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view part = trimmed(text.substr(0, comma));
        if (!part.empty()) {
            const size_t eq = part.find('=');
            if (eq == std::string_view::npos) {
                bare = parseLevel(part);
                if (!bare)
                    return std::nullopt;
            } else {
                const std::string_view target = trimmed(part.substr(0, eq));
                const std::optional<int> level = parseLevel(trimmed(part.substr(eq + 1)));
                if (!level || !validTarget(target))
                    return std::nullopt;
                // A later directive for the same target replaces the earlier one.
                auto same = std::find_if(f.m_directives.begin(), f.m_directives.end(),
                                         [&](const Directive &d) { return d.target == target; });
                if (same != f.m_directives.end())
                    same->level = *level;
                else
                    f.m_directives.push_back({std::string(target), *level});
            }
            any = true;
        }
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (!any)
        return std::nullopt;
    f.m_bare = bare.value_or(0);
    std::stable_sort(f.m_directives.begin(), f.m_directives.end(),
                     [](const Directive &a, const Directive &b) { return a.target.size() > b.target.size(); });
    f.m_max = f.m_bare;
    for (const Directive &d : f.m_directives)
        f.m_max = std::max(f.m_max, d.level);
    return f;
}

Filter Filter::fromEnvironmentValue(const char *value)
{
    if (!value || !validUtf8(value))
        return defaults();
    return parse(value).value_or(defaults());
}

bool Filter::enabled(Level level, std::string_view target) const
{
    const int wanted = int(level);
    if (wanted > m_max)
        return false;
    for (const Directive &d : m_directives) {
        const std::string_view t = d.target;
        if (target.starts_with(t) && (target.size() == t.size() || target.substr(t.size()).starts_with("::")))
            return wanted <= d.level;
    }
    return wanted <= m_bare;
}

bool coloursFromEnvironmentValue(const char *value)
{
    return !value || !*value || !validUtf8(value);
}

bool enabled(Level level, std::string_view target)
{
    return filter().enabled(level, target);
}

void write(Level level, std::string_view target, const QString &message, std::initializer_list<Field> fields)
{
    const QByteArray line = formatLine(level, target, message, fields, currentColours.load(std::memory_order_relaxed));
    Sink &s = sink();
    const std::lock_guard lock(s.mutex);
    if (s.writer) {
        s.writer(line);
        return;
    }
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void install(const Filter &f, bool colours, Writer writer)
{
    Sink &s = sink();
    const std::lock_guard lock(s.mutex);
    s.writer = std::move(writer);
    s.installed.push_back(std::make_unique<const Filter>(f));
    currentColours.store(colours, std::memory_order_relaxed);
    currentFilter.store(s.installed.back().get(), std::memory_order_release);
}

void initFromEnvironment()
{
    initFromEnvironment(Writer{});
}

void initFromEnvironment(Writer writer)
{
    // Read as raw bytes: a value that is not UTF-8 must fall back, not be mangled.
    install(Filter::fromEnvironmentValue(std::getenv("RUST_LOG")), coloursFromEnvironmentValue(std::getenv("NO_COLOR")),
            std::move(writer));
    installQtMessageHandler();
}

void installQtMessageHandler()
{
    qInstallMessageHandler(qtMessage);
}

} // namespace corvale::log
