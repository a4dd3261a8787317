#include "log/log.h"

#include <cstdio>

namespace corvale::log {

// Minimal stand-in until the filter lands: info and above for corvale_gui and bluos.
bool enabled(Level level, std::string_view target)
{
    const bool ours = target.starts_with("corvale_gui") || target.starts_with("bluos");
    return ours && level <= Level::Info;
}

void write(Level level, std::string_view target, const QString &message, std::initializer_list<Field> fields)
{
    static const char *const names[] = {"", "ERROR", " WARN", " INFO", "DEBUG", "TRACE"};
    QString line = QString::fromLatin1(names[int(level)]) + u' ' + QString::fromUtf8(target.data(), qsizetype(target.size()))
        + QStringLiteral(": ") + message;
    for (const Field &f : fields)
        line += u' ' + QString::fromUtf8(f.name) + u'=' + f.value;
    line += u'\n';
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void initFromEnvironment() {}

} // namespace corvale::log
