// Runs the players popup's QML tests against the Corvale module on the software renderer, with
// a real window interface object as `App`: the popup is fed its list models (RowListModel of
// PlayerItem and PlayerExtraItem), filled here from plain objects, and the callbacks that reach
// it are recorded. Every QML warning fails the test during which it came.
#include "corvale/window/rows.h"
#include "support/row_maps.h"
#include "support/window_test_support.h"

#include <QUrl>
#include <QtQuickTest>

class TestSupport : public corvale::test::WindowTestSupport {
    Q_OBJECT
    Q_PROPERTY(corvale::ListModelBase *players READ players CONSTANT)
    Q_PROPERTY(corvale::ListModelBase *extras READ extras CONSTANT)

public:
    TestSupport() : WindowTestSupport(QStringLiteral(CORVALE_GRAB_DIR)) {}

    corvale::ListModelBase *players() { return &window()->playerRows(); }
    corvale::ListModelBase *extras() { return &window()->playerExtraRows(); }

    // Republishes the player rows, as the players publisher does: an array of objects with the
    // rows' role names.
    Q_INVOKABLE void setPlayers(const QVariantList &rows)
    {
        window()->playerRows().replace(corvale::test::rowsFromList<corvale::PlayerItem>(rows));
    }

    // Republishes the card pictures: one URL (or "") per row.
    Q_INVOKABLE void setPictures(const QVariantList &urls)
    {
        QList<corvale::PlayerExtraItem> items;
        for (const QVariant &url : urls)
            items.append(corvale::PlayerExtraItem{url.toUrl()});
        window()->playerExtraRows().replace(items);
    }
};

class Setup : public corvale::test::WindowTestSetup {
public:
    Setup() : WindowTestSetup(m_support) {}

private:
    TestSupport m_support;
};

QUICK_TEST_MAIN_WITH_SETUP(players_popup, Setup)

#include "tst_players_popup.moc"
