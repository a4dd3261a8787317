// The program's icon set: names, row-icon kinds, the tinting image provider and the window icon.
#pragma once

#include <QIcon>
#include <QList>
#include <QQuickImageProvider>
#include <QString>

class QQmlEngine;

namespace corvale::ui {

// One icon of the set: its name (kebab case, also its resource file name) and the row-icon kind
// number that selects it, or -1 when no kind does.
struct GlyphEntry {
    QString name;
    int kind;
};

// The whole set in declaration order (generated from src/ui/icons/glyphs.txt).
const QList<GlyphEntry> &glyphTable();

// "image://icon/<name>", the URL an Icon shows; empty for an unknown name.
QString glyphUrl(const QString &name);

// The icon name for a row-icon kind (0 to 56); a one-byte kind without a drawing of its own gets
// the fallback drawing (kind 0's); empty for 255 (no icon) and anything outside a byte.
QString glyphNameForKind(int kind);

// Draws a set icon as a one-colour picture. Ids are "<name>?color=%23AARRGGBB" (or %23RRGGBB);
// the colour paints every drawn pixel with the drawing's own coverage, and the picture is
// rendered at the requested size (24 x 24 when none is asked for). Thread-safe.
class IconProvider : public QQuickImageProvider {
public:
    IconProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

// Installs the "icon" image provider on the engine.
void registerIconProvider(QQmlEngine &engine);

// The window's icon: the program's 256 x 256 PNG (a rounded blue square with seven bars),
// embedded as icons/window-icon.png; empty when the picture cannot be read.
QIcon windowIcon();

} // namespace corvale::ui
