#include "ui/fonts.h"

#include "log/log.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace corvale::ui {

QStringList embeddedFontFiles()
{
    return {QStringLiteral(":/Corvale/fonts/Geist-Bold.ttf"), QStringLiteral(":/Corvale/fonts/Geist-Regular.ttf"),
            QStringLiteral(":/Corvale/fonts/Geist-SemiBold.ttf")};
}

QStringList registerFonts(const QStringList &files)
{
    QStringList families;
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id < 0) {
            CLOG_WARN("corvale_gui", QStringLiteral("could not register a font, drawing with the fallback face"),
                      {"file", file});
            continue;
        }
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family))
                families.append(family);
        }
    }
    return families;
}

void applyDefaultFont()
{
    QFont font = QGuiApplication::font();
    if (QFontDatabase::families().contains(QStringLiteral("Geist")))
        font.setFamilies({QStringLiteral("Geist")});
    font.setPixelSize(13);
    QGuiApplication::setFont(font);
}

} // namespace corvale::ui
