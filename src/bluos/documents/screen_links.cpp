/*
 * Takes player links apart as text and builds new ones from them. The link functions start with
 * splitLink and then walk the "&"-separated pieces of the query, decoding a value only where its
 * meaning is needed; rewriting works on the encoded text, so untouched pieces come out exactly as
 * they went in. An edit link is read by handing its query to the reader of add links. A link that
 * does not fit gives none.
 */
#include "bluos/documents/screen_links.h"

#include "bluos/documents/xmltext.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>

namespace bluos {

namespace {

// The path before the first "?" and the query after it; no query without a "?".
struct SplitLink {
    // Both members are views into the text given to splitLink, which must outlive them. "/a?" has
    // an empty query, "/a" has none.
    QStringView path;
    std::optional<QStringView> query;
};

SplitLink splitLink(QStringView link)
{
    const qsizetype mark = link.indexOf(u'?');
    if (mark < 0)
        return {link, std::nullopt};
    return {link.first(mark), link.sliced(mark + 1)};
}

// Percent escapes decoded; none when the bytes are not UTF-8.
std::optional<QString> percentDecoded(QStringView text)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    if (!bytes.isValidUtf8())
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

// The limit is the largest quint32, so the cast loses nothing.
std::optional<quint32> presetNumber(QStringView text)
{
    const auto number = xmltext::parseUnsigned(text, 0xFFFFFFFFu);
    return number ? std::optional<quint32>(quint32(*number)) : std::nullopt;
}

} // namespace

PlayNowStripped stripPlayNow(QStringView text)
{
    // The encoded forms come first: they sit inside an inner link carried in a "u" piece.
    static const char16_t *const patterns[] = {
        u"playnow%3D1%26", u"playnow%3d1%26", u"%26playnow%3D1", u"%26playnow%3d1", u"playnow=1&", u"&playnow=1",
    };
    // Each pattern takes one separator with it, so the neighbours stay joined by exactly one:
    // "a&playnow=1&b" becomes "a&b" by the form with "&" behind, and "a&playnow=1" becomes "a" by
    // the form with "&" in front.
    PlayNowStripped result{text.toString(), false};
    QString buffer;
    for (const char16_t *pattern : patterns) {
        const QStringView cut(pattern);
        if (!result.text.contains(cut))
            continue;
        // Cutting at the end of what was copied so far also removes an occurrence that only
        // forms once an inner one is gone.
        buffer.clear();
        buffer.reserve(result.text.size());
        for (QChar c : std::as_const(result.text)) {
            buffer.append(c);
            // For example, in "playplaynow=1&now=1&" the inner match is chopped first and leaves
            // "play"; the following "now=1&" then completes a second match, and nothing remains.
            if (buffer.endsWith(cut)) {
                buffer.chop(cut.size());
                result.removed = true;
            }
        }
        std::swap(result.text, buffer);
    }
    return result;
}

std::optional<QString> stripPlayNowFromLink(QStringView link)
{
    const SplitLink split = splitLink(link);
    if (!split.query)
        return std::nullopt;
    QStringList pieces;
    bool sawInner = false;
    bool innerChanged = false;
    for (QStringView piece : split.query->split(u'&')) {
        if (piece.startsWith(u"u=")) {
            // The inner link is cut while still encoded, which is why stripPlayNow knows the "%3D"
            // and "%26" forms.
            PlayNowStripped inner = stripPlayNow(piece.sliced(2));
            sawInner = true;
            innerChanged = innerChanged || inner.removed;
            pieces.append(QStringLiteral("u=") + inner.text);
        } else {
            pieces.append(piece.toString());
        }
    }
    const QString path = split.path.toString();
    // Once there is a "u" piece, only inner links count: a play-now parameter in the outer query
    // is left alone and does not make a change by itself.
    if (sawInner)
        return innerChanged ? std::optional<QString>(path + u'?' + pieces.join(u'&')) : std::nullopt;
    PlayNowStripped whole = stripPlayNow(*split.query);
    return whole.removed ? std::optional<QString>(path + u'?' + whole.text) : std::nullopt;
}

std::optional<PresetLink> parseAddPresetLink(QStringView link)
{
    const SplitLink split = splitLink(link);
    if (split.path != u"/add-preset" || !split.query)
        return std::nullopt;
    std::optional<QString> url;
    PresetLink preset;
    for (QStringView piece : split.query->split(u'&')) {
        const qsizetype eq = piece.indexOf(u'=');
        if (eq < 0)
            continue;
        QString raw = piece.sliced(eq + 1).toString();
        // Must happen before the percent escapes are decoded, or an encoded plus would turn into a
        // blank too: "a+b%2Bc" gives "a b+c".
        raw.replace(u'+', u' ');
        std::optional<QString> value = percentDecoded(raw);
        // A value that is not UTF-8 is passed over as if its piece were missing; for url this can
        // mean no preset at all. When a key is repeated, the last readable value wins.
        if (!value)
            continue;
        const QStringView key = piece.first(eq);
        if (key == u"url")
            url = std::move(value);
        else if (key == u"name")
            preset.name = std::move(*value);
        else if (key == u"image")
            preset.image = std::move(value);
    }
    if (!url)
        return std::nullopt;
    preset.url = std::move(*url);
    return preset;
}

std::optional<EditPresetLink> parseEditPresetLink(QStringView link)
{
    const SplitLink split = splitLink(link);
    if (!split.path.startsWith(u"/edit-preset"))
        return std::nullopt;
    // A link without a query goes on with an empty one, in which parseAddPresetLink finds no url,
    // so the result is none.
    const QStringView query = split.query.value_or(QStringView());
    std::optional<PresetLink> preset = parseAddPresetLink(QStringLiteral("/add-preset?") + query.toString());
    if (!preset)
        return std::nullopt;
    for (QStringView piece : query.split(u'&')) {
        // The first "id" piece decides: if its number cannot be read, a later one is not tried.
        if (piece.startsWith(u"id=")) {
            const auto id = presetNumber(piece.sliced(3));
            if (!id)
                return std::nullopt;
            return EditPresetLink{*id, std::move(*preset)};
        }
    }
    return std::nullopt;
}

std::optional<quint32> reorderPresetId(QStringView link)
{
    const SplitLink split = splitLink(link);
    if (split.path != u"/reorder-presets" || !split.query)
        return std::nullopt;
    for (QStringView piece : split.query->split(u'&')) {
        // Only the first "url" piece is looked at, whether or not it holds a "prid".
        if (!piece.startsWith(u"url="))
            continue;
        const std::optional<QString> inner = percentDecoded(piece.sliced(4));
        if (!inner)
            return std::nullopt;
        qsizetype at = 0;
        // Cuts the decoded url at each "?" and "&": "/Presets?prid=12&x=1" gives "/Presets" and
        // then "prid=12", so 12. `at` may equal the size, which is an empty last segment; the step
        // to end + 1 then passes the size and ends the loop.
        while (at <= inner->size()) {
            qsizetype end = at;
            while (end < inner->size() && inner->at(end) != u'?' && inner->at(end) != u'&')
                ++end;
            const QStringView segment = QStringView(*inner).sliced(at, end - at);
            if (segment.startsWith(u"prid="))
                return presetNumber(segment.sliced(5));
            at = end + 1;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

QString encodeSearchText(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char signedByte : bytes) {
        // A plain char may be signed; as a negative number, a byte from 0x80 up would give a wrong
        // index into `hex`.
        const auto byte = static_cast<unsigned char>(signedByte);
        // Works on UTF-8 bytes, so one character may become several escapes: "é b" gives
        // "%C3%A9%20b".
        const bool escaped = byte <= 0x20 || byte >= 0x7F || QByteArrayView("\"#%&+<=>?\\^`{|}").contains(char(byte));
        if (escaped) {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += char(byte);
        }
    }
    return QString::fromLatin1(out);
}

std::optional<QString> searchRequestPath(const ScreenItem &item, const QString &text)
{
    if (item.kind != ItemKind::Search || !item.action || !item.action->uri)
        return std::nullopt;
    const std::optional<QString> parameter = item.attribute(QStringLiteral("parameterName"));
    if (!parameter)
        return std::nullopt;
    const QString &uri = *item.action->uri;
    // The URI may already have a query: "/Search?service=X" with parameter "q" and text "a b"
    // gives "/Search?service=X&q=a%20b". Only the text is encoded; the URI and the parameter name
    // go in as the player gave them.
    return uri + (uri.contains(u'?') ? u'&' : u'?') + *parameter + u'=' + encodeSearchText(text);
}

} // namespace bluos
