// The faces the window draws with, registered from the program's resources.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace corvale::ui {

// The embedded font files, in registration order (Geist Bold, Regular, SemiBold, then the logo's
// Geo Regular).
QStringList embeddedFontFiles();

// The TrueType or OpenType file packed in a WOFF file, rebuilt table by table; empty when `woff`
// is not a well-formed WOFF file. Not every platform's font engine reads WOFF itself, so the
// program hands each engine the plain file.
QByteArray sfntFromWoff(const QByteArray &woff);

// Registers each file with the font database (a WOFF file unpacked first). A file that is missing
// or refused gives a warning and is skipped: the window then draws with the fallback face.
// Returns the families registered.
QStringList registerFonts(const QStringList &files);

// Makes "Geist" at 13 px the application's default font when it is registered, else keeps the
// platform's default face at 13 px.
void applyDefaultFont();

} // namespace corvale::ui
