// Structured logging: one line per event on standard output, filtered by target and level.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace corvale::log {

enum class Level { Error = 1, Warn, Info, Debug, Trace };

// One named field of an event, written as name=value after the message.
struct Field {
    Field(const char *name, const QString &value) : name(name), value(value) {}
    Field(const char *name, const char *value) : name(name), value(QString::fromUtf8(value)) {}
    Field(const char *name, std::string_view value)
        : name(name), value(QString::fromUtf8(value.data(), qsizetype(value.size())))
    {}
    Field(const char *name, bool value) : name(name), value(value ? QStringLiteral("true") : QStringLiteral("false")) {}
    template <typename Number>
    requires std::is_arithmetic_v<Number> Field(const char *name, Number value)
        : name(name), value(QString::number(value))
    {}

    const char *name;
    QString value;
};

// Which events pass: comma-separated directives, each "target=level" or a bare level
// that applies to every target. A directive's target covers itself and its sub-targets
// by module path ("corvale_gui" covers "corvale_gui::store", not "corvale_guix"); for
// an event the longest covering target decides, a bare level only when none covers it.
// Levels are error, warn, info, debug, trace and off, in any letter case.
class Filter {
public:
    // The filter used when the environment gives none: "corvale_gui=info,bluos=info".
    static Filter defaults();
    // Nothing for a text that is not a filter: an unknown level, a malformed target,
    // an empty directive list.
    static std::optional<Filter> parse(std::string_view text);
    // The filter for a raw environment value (null when unset): parsed, or the
    // defaults when it is unset, not UTF-8 or not a filter.
    static Filter fromEnvironmentValue(const char *value);

    bool enabled(Level level, std::string_view target) const;

private:
    struct Directive {
        std::string target;
        int level; // 0 is off
    };
    std::vector<Directive> m_directives; // longest target first, one per target
    int m_bare = 0; // level for targets no directive covers
    int m_max = 0; // most verbose level anywhere, for a quick no
};

// A link without its secrets: the user name and password go, and the value of every
// parameter of the query and of the fragment becomes "***" (a bare parameter too). Scheme,
// host, port, path and the parameter names stay, so a line still says where it went.
QString redactLink(QStringView link);
// The same for every link inside a text, absolute ("scheme://...") or relative (a path with a
// query or fragment: "/ui/Browse?key=x", "ui/x#a=1"); the rest of the text is unchanged, and
// so are prose ("the queue?", "volume=5"), times and punctuation after a link. Every message
// and field is written through it, Qt's own messages included: no link's secret reaches the
// log, whoever wrote the line. Each message and field is then cut at a few kilobytes, with a
// note of how much was left out.
QString redactLinks(const QString &text);

// Receives each formatted line, without its line break, possibly on any thread
// (calls are serialised, so a writer must not log itself).
using Writer = std::function<void(const QByteArray &line)>;

// Colours are on unless NO_COLOR holds a non-empty value (null means unset); an empty
// value or one that is not UTF-8 leaves them on.
bool coloursFromEnvironmentValue(const char *value);

// True when an event of this level and target passes the installed filter.
// Cheap and thread-safe: one atomic load and a scan of a few directives.
bool enabled(Level level, std::string_view target);

// Writes one event; callers normally go through the CLOG_* macros, which skip
// building the message when the event is filtered out.
void write(Level level, std::string_view target, const QString &message, std::initializer_list<Field> fields = {});

// Installs the process-wide filter, colour choice and writer. An empty writer
// means standard output. Tests use this to capture lines.
void install(const Filter &filter, bool colours, Writer writer = {});

// Installs the process-wide filter and colour choice from RUST_LOG and NO_COLOR,
// writing to standard output, and routes Qt's own messages into the log.
void initFromEnvironment();
// The same, writing to the given writer instead of standard output.
void initFromEnvironment(Writer writer);

// Routes qDebug/qInfo/qWarning/qCritical/qFatal into the log under the target "qt"
// (the category, unless it is Qt's default one, goes in the field "category"), so
// Qt's messages pass the same filter instead of reaching standard error.
void installQtMessageHandler();

} // namespace corvale::log

#define CLOG_EVENT(level, target, message, ...)                                                                        \
    do {                                                                                                               \
        if (::corvale::log::enabled(level, target))                                                                    \
            ::corvale::log::write(level, target, message, {__VA_ARGS__});                                              \
    } while (false)

#define CLOG_ERROR(target, message, ...) CLOG_EVENT(::corvale::log::Level::Error, target, message, __VA_ARGS__)
#define CLOG_WARN(target, message, ...) CLOG_EVENT(::corvale::log::Level::Warn, target, message, __VA_ARGS__)
#define CLOG_INFO(target, message, ...) CLOG_EVENT(::corvale::log::Level::Info, target, message, __VA_ARGS__)
#define CLOG_DEBUG(target, message, ...) CLOG_EVENT(::corvale::log::Level::Debug, target, message, __VA_ARGS__)
#define CLOG_TRACE(target, message, ...) CLOG_EVENT(::corvale::log::Level::Trace, target, message, __VA_ARGS__)
