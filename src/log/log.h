// Structured logging: one line per event on standard output, filtered by target and level.
#pragma once

#include <QString>
#include <initializer_list>
#include <string_view>

namespace corvale::log {

enum class Level { Error = 1, Warn, Info, Debug, Trace };

// One named field of an event, written as name=value after the message.
struct Field {
    Field(const char *name, const QString &value) : name(name), value(value) {}
    Field(const char *name, const char *value) : name(name), value(QString::fromUtf8(value)) {}
    Field(const char *name, std::string_view value)
        : name(name), value(QString::fromUtf8(value.data(), qsizetype(value.size()))) {}
    Field(const char *name, bool value) : name(name), value(value ? QStringLiteral("true") : QStringLiteral("false")) {}
    template <typename Number>
        requires std::is_arithmetic_v<Number>
    Field(const char *name, Number value) : name(name), value(QString::number(value)) {}

    const char *name;
    QString value;
};

// True when an event of this level and target passes the installed filter.
bool enabled(Level level, std::string_view target);

// Writes one event; callers normally go through the CLOG_* macros, which skip
// building the message when the event is filtered out.
void write(Level level, std::string_view target, const QString &message,
           std::initializer_list<Field> fields = {});

// Installs the process-wide filter and colour choice from RUST_LOG and NO_COLOR.
void initFromEnvironment();

} // namespace corvale::log

#define CLOG_EVENT(level, target, message, ...)                                                    \
    do {                                                                                           \
        if (::corvale::log::enabled(level, target))                                                \
            ::corvale::log::write(level, target, message, {__VA_ARGS__});                          \
    } while (false)

#define CLOG_ERROR(target, message, ...) CLOG_EVENT(::corvale::log::Level::Error, target, message, __VA_ARGS__)
#define CLOG_WARN(target, message, ...) CLOG_EVENT(::corvale::log::Level::Warn, target, message, __VA_ARGS__)
#define CLOG_INFO(target, message, ...) CLOG_EVENT(::corvale::log::Level::Info, target, message, __VA_ARGS__)
#define CLOG_DEBUG(target, message, ...) CLOG_EVENT(::corvale::log::Level::Debug, target, message, __VA_ARGS__)
#define CLOG_TRACE(target, message, ...) CLOG_EVENT(::corvale::log::Level::Trace, target, message, __VA_ARGS__)
