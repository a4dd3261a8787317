// The faces the window draws with, registered from the program's resources.
#pragma once

#include <QStringList>

namespace corvale::ui {

// The embedded font files, in registration order (Geist Bold, Regular, SemiBold).
QStringList embeddedFontFiles();

// Registers each file with the font database. A file that is missing or refused gives a warning
// and is skipped: the window then draws with the fallback face. Returns the families registered.
QStringList registerFonts(const QStringList &files);

// Makes "Geist" at 13 px the application's default font when it is registered, else keeps the
// platform's default face at 13 px.
void applyDefaultFont();

} // namespace corvale::ui
