// Makes the program's one AppWindow object the QML singleton `App` of the Corvale module.
#pragma once

#include "corvale/window/app_window.h"
#include "corvale/window/list_model.h"

#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace corvale::ui {

struct AppWindowSingleton {
    Q_GADGET
    QML_FOREIGN(corvale::AppWindow)
    QML_SINGLETON
    QML_NAMED_ELEMENT(App)

public:
    // The object that C++ made and keeps (see provideAppWindow); without one, a fresh object owned
    // by the engine, so that the window always loads.
    static corvale::AppWindow *create(QQmlEngine *engine, QJSEngine *);
};

// The list models reach QML only as values of the interface's properties; the name lets
// components declare `property RowModel rows`, which the lint tools check.
struct ListModelForeign {
    Q_GADGET
    QML_FOREIGN(corvale::ListModelBase)
    QML_NAMED_ELEMENT(RowModel)
    QML_UNCREATABLE("Row models are made by the program's window interface")
};

// The chosen player reaches QML only as `App.chosenPlayer`; the name lets components declare
// `required property ChosenPlayer player`, whose fields the lint tools check.
struct ChosenPlayerForeign {
    Q_GADGET
    QML_FOREIGN(corvale::ChosenPlayer)
    QML_NAMED_ELEMENT(ChosenPlayer)
    QML_UNCREATABLE("The chosen player is made by the program's window interface")
};

// Hands the object that the next engine's `App` is to be. The caller keeps ownership.
void provideAppWindow(corvale::AppWindow *window);

} // namespace corvale::ui
