/*
 * Classifies a title or an icon path by running its lowered text through ordered chains of word
 * tests, where the first hit returns its icon number. The text is split into words once, and the
 * tests then look for a fragment anywhere, a whole word, or the whole text. Titles are tried
 * before paths, and a settings row tries its own list partway through the title list. The order of
 * the tests is part of the result, so moving a line or widening a word can change the icon of
 * titles that matched further down.
 */
#include "corvale/publish/keyword_icons.h"

#include "corvale/store/store_text.h"

#include <QList>

#include <initializer_list>

namespace corvale {

namespace {

// A lowered text with its words, the runs between white space.
class Words {
public:
    // The words are views into the member m_text, not into the argument, so a temporary may be
    // passed in; m_text must not change afterwards.
    explicit Words(const QString &lowered) : m_text(lowered)
    {
        qsizetype i = 0;
        while (i < m_text.size()) {
            while (i < m_text.size() && storetext::isWhiteSpace(m_text[i].unicode()))
                ++i;
            const qsizetype start = i;
            while (i < m_text.size() && !storetext::isWhiteSpace(m_text[i].unicode()))
                ++i;
            // Trailing white space leaves start at the end of the text; the test keeps that empty
            // run out of the list.
            if (i > start)
                m_words.append(QStringView(m_text).mid(start, i - start));
        }
    }

    // Matches inside words too, so a stem covers several forms. The comparison is case-sensitive,
    // so needles must be written in lower case.
    bool contains(std::initializer_list<const char16_t *> needles) const
    {
        for (const char16_t *n : needles)
            if (m_text.contains(QStringView(n)))
                return true;
        return false;
    }
    // Needs an exact word. Punctuation stays attached, since only white space splits: "tv," is not
    // "tv".
    bool word(std::initializer_list<const char16_t *> needles) const
    {
        for (const char16_t *n : needles)
            for (QStringView w : m_words)
                if (w == QStringView(n))
                    return true;
        return false;
    }
    bool is(const char16_t *whole) const { return m_text == QStringView(whole); }

private:
    QString m_text;
    QList<QStringView> m_words;
};

// Looks at the path in its original case, so it has to run before any lowering: "/Artwork" would
// not be found in a lowered path.
bool showsOwnArtwork(const QString &path)
{
    return path.startsWith(QLatin1StringView("http")) || path.contains(QLatin1StringView("/Artwork"));
}

// Earlier tests win where a title holds several words: "wireless network" gives 37, not 38, and
// "subwoofer crossover" gives 44, not 36.
IconKind settingKind(const Words &t)
{
    if (t.contains({u"alarm"}))
        return 33;
    if (t.contains({u"sleep"}))
        return 34;
    if (t.contains({u"reindex", u"re-index"}))
        return 56;
    if (t.contains({u"artwork"}))
        return 39;
    if (t.contains({u"wifi", u"wi-fi", u"wireless"}))
        return 37;
    if (t.contains({u"network", u"share", u"ethernet"}))
        return 38;
    if (t.contains({u"server"}))
        return 43;
    if (t.contains({u"standby", u"power"}))
        return 40;
    if (t.contains({u"brightness", u"indicator"}) || t.word({u"dim"}))
        return 41;
    if (t.contains({u"reset"}))
        return 42;
    if (t.contains({u"tone", u"treble", u"bass", u"crossover", u"equali"}))
        return 44;
    if (t.contains({u"balance", u"replay-gain", u"replay gain"}))
        return 45;
    if (t.contains({u"volume", u"subwoofer", u"output mode"}))
        return 36;
    if (t.contains({u"audio", u"amplifier"}))
        return 35;
    if (t.is(u"player"))
        return 35;
    if (t.contains({u"room name"}))
        return 35;
    return iconNone;
}

IconKind titleKind(const Words &t, bool setting)
{
    if (t.contains({u"bluetooth"}))
        return 1;
    // "arc" is tested as a whole word because "search" contains it and would otherwise end here
    // instead of at 13.
    if (t.contains({u"hdmi"}) || t.word({u"arc", u"tv"}) || t.contains({u"television"}))
        return 2;
    if (t.contains({u"optical", u"spdif", u"coax", u"analog", u"analogue", u"aux", u"line in", u"line-in"}))
        return 3;
    if (t.word({u"usb"}))
        return 4;
    // Comes before the nouns, so "add to playlist" gives 27 rather than 5.
    if (t.contains({u"add to", u"add next", u"add last", u"add all", u"queue builder"}))
        return 27;
    if (t.contains({u"play now", u"play all"}))
        return 0;
    if (t.contains({u"shuffle"}))
        return 24;
    // Has to precede both the plain word "remove" (29) and "favourite" (11), which the same title
    // would also match.
    if (t.contains({u"remove favourite", u"remove favorite"}))
        return 28;
    if (t.contains({u"technical info"}))
        return 26;
    if (t.word({u"info"}))
        return 25;
    if (t.contains({u"customise", u"customize", u"manage", u"setting"}))
        return 31;
    // Sits after the shared action words, so "alarm settings" gives 31 even on a settings page,
    // while "clear alarm" gives 33 there and 29 elsewhere. Without a hit the title goes on through
    // the rest of the list.
    if (setting) {
        const IconKind kind = settingKind(t);
        if (kind != iconNone)
            return kind;
    }
    // Whole words from here to "save": "credits" contains "edit" and "nuclear" contains "clear".
    if (t.word({u"edit"}))
        return 46;
    if (t.word({u"clear", u"delete", u"remove"}))
        return 29;
    if (t.word({u"save"}))
        return 30;
    if (t.contains({u"playlist"}))
        return 5;
    if (t.contains({u"librar"}))
        return 6;
    if (t.contains({u"favourite", u"favorite"}))
        return 11;
    if (t.contains({u"preset"}))
        return 12;
    if (t.contains({u"search"}))
        return 13;
    if (t.contains({u"recent", u"history"}))
        return 19;
    if (t.is(u"home"))
        return 21;
    if (t.contains({u"news"}))
        return 22;
    if (t.is(u"sources") || t.contains({u"music source"}))
        return 23;
    if (t.contains({u"for you", u"recommend"}))
        return 48;
    if (t.contains({u"sport"}))
        return 49;
    if (t.contains({u"podcast"}))
        return 50;
    // Themes are tested before kinds of content, so "popular albums" gives 51, not 14.
    if (t.contains({u"trending", u"popular", u"chart"}))
        return 51;
    if (t.contains({u"language"}))
        return 52;
    if (t.word({u"local"}) || t.contains({u"near me", u"nearby"}))
        return 53;
    // "countr" covers both "country" and "countries"; "place" is a whole word because "replace"
    // contains it.
    if (t.contains({u"location", u"region", u"countr"}) || t.word({u"places", u"place"}))
        return 54;
    if (t.word({u"music"}))
        return 16;
    if (t.contains({u"album"}))
        return 14;
    if (t.contains({u"artist", u"composer"}))
        return 15;
    if (t.contains({u"genre"}))
        return 17;
    if (t.contains({u"folder"}))
        return 18;
    if (t.contains({u"song", u"track"}))
        return 16;
    if (t.contains({u"station"}))
        return 10;
    // This and the next test must stay above the plain "radio" one, which would take "radio
    // paradise" and "tunein radio" as 7.
    if (t.contains({u"radio paradise"}))
        return 8;
    if (t.contains({u"tunein", u"tune in"}))
        return 9;
    if (t.contains({u"radio"}))
        return 7;
    return iconNone;
}

std::optional<QString> presentText(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

} // namespace

// Does no lowering itself: a title with capitals would miss the lists.
IconKind settingIcon(const QString &loweredTitle)
{
    return settingKind(Words(loweredTitle));
}

IconKind pathIcon(const QString &path)
{
    const Words p(path.toLower());
    if (p.contains({u"bluetooth"}))
        return 1;
    if (p.contains({u"ic_tv"}))
        return 2;
    if (p.contains({u"/capture/"}))
        return 3;
    if (p.contains({u"myplaylists", u"playlist"}))
        return 5;
    if (p.contains({u"libraryicon"}))
        return 6;
    if (p.contains({u"favourite"}))
        return 11;
    if (p.contains({u"preset"}))
        return 12;
    // Tested last because the fragments are short and general: a path with both "favourite" and
    // "add" gives 11.
    if (p.contains({u"add", u"plus"}))
        return 20;
    return iconNone;
}

// A path to real artwork settles the matter before the title is read; otherwise the title's words
// win and the path is only the fallback.
IconKind iconFor(const QString &title, const std::optional<QString> &path, bool setting)
{
    if (path && showsOwnArtwork(*path))
        return iconNone;
    const IconKind kind = titleKind(Words(title.toLower()), setting);
    if (kind != iconNone)
        return kind;
    return path ? pathIcon(*path) : iconNone;
}

IconKind screenItemIcon(int style, const ScreenItemFacts &item)
{
    // An empty reference or title counts as none, so the next one in line is taken.
    const std::optional<QString> iconPath =
        presentText(item.secondImage) ? item.secondImage : presentText(item.firstImage);
    const QString title =
        presentText(item.title)
            .value_or(presentText(item.altTitle).value_or(presentText(item.actionTitle).value_or(QString())));
    // This case and the next pass no path, so an item's artwork does not suppress the icon, and
    // each has its own fallback instead of iconNone.
    if (style == 2) {
        const IconKind kind = iconFor(title, std::nullopt, false);
        return kind == iconNone ? IconKind(55) : kind;
    }
    if (item.opensBrowseMenu) {
        const IconKind kind = iconFor(title, std::nullopt, false);
        return kind == iconNone ? IconKind(10) : kind;
    }
    // A playable entry is judged by its image alone; its title is not consulted, so a song called
    // "Home" gets no house icon from its name.
    if (item.playable) {
        if (!iconPath || showsOwnArtwork(*iconPath))
            return iconNone;
        return pathIcon(*iconPath);
    }
    return iconFor(title, iconPath, false);
}

} // namespace corvale
