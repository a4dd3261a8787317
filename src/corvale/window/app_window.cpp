/*
 * Carries out the window changes that touch more than one value, where the order of writes decides
 * what signal handlers see. The constructor ties the typing marks to signals of the pages and
 * rows.
 */
#include "corvale/window/app_window.h"

namespace corvale {

AppWindow::AppWindow(QObject *parent) : QObject(parent)
{
    connect(this, &AppWindow::stationsTypingChanged, this, [this] {
        // When a republish clears the mark while a field types, this raises it again; the nested
        // signal finds it set and stops there.
        if (!m_stationsTyping && m_stationsFieldTyping)
            setStationsTyping(true);
    });
    // A field that is gone holds no keyboard: closing a page, or rows made anew, end its typing.
    connect(this, &AppWindow::stationsOpenChanged, this, [this] {
        if (!m_stationsOpen)
            setStationsTyping(false);
    });
    connect(this, &AppWindow::settingsOpenChanged, this, [this] {
        if (!m_settingsOpen)
            setSettingsTyping(false);
    });
    connect(&m_settingRows, &QAbstractItemModel::modelReset, this, [this] { setSettingsTyping(false); });
}

AppWindow::~AppWindow() = default;

void AppWindow::showToast(const QString &text)
{
    setToastText(text);
    setToastSerial(int(unsigned(m_toastSerial) + 1u)); // a serial wraps around rather than overflowing
}

void AppWindow::setChosenRow(int row)
{
    setSelectedPlayer(row);
    // Runs even when the row number is unchanged, since the card in that row may be new.
    m_chosenPlayer.show(row >= 0 && row < m_playerRows.count() ? m_playerRows.at(row) : PlayerItem{});
}

void AppWindow::choosePlayer(int row, const QString &address)
{
    setChosenRow(row);
    selectPlayer(address);
}

void AppWindow::markStationsTyping(bool typing)
{
    // Written before the mark: otherwise clearing the mark would find the field still typing and
    // raise it again.
    m_stationsFieldTyping = typing;
    setStationsTyping(typing);
}

QList<TextRow> AppWindow::textRows(const QStringList &texts)
{
    QList<TextRow> rows;
    rows.reserve(texts.size());
    for (const QString &text : texts)
        rows.append(TextRow{text});
    return rows;
}

QList<FlagRow> AppWindow::flagRows(const QList<bool> &flags)
{
    QList<FlagRow> rows;
    rows.reserve(flags.size());
    for (bool flag : flags)
        rows.append(FlagRow{flag});
    return rows;
}

} // namespace corvale
