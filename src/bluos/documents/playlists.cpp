/*
 * Reads the playlist options document in a single pass over its XML events, then builds the query
 * for a chosen playlist. Start tags create groups and playlists and decide where following text
 * goes; end tags trim and store that text. The request parameters are decoded while reading, so
 * playlistAddQuery can copy them into its result unchanged.
 */
#include "bluos/documents/playlists.h"

#include "bluos/documents/attributes.h"

#include <QStringDecoder>

namespace bluos {

using namespace documents; // the hand-written readers' helpers (attributes.h)

DocumentResult<PlaylistOptions> readPlaylistOptions(const QByteArray &body)
{
    // Where character data goes at the moment. There is one target and no stack, so the end of any
    // element clears it.
    enum class Target { None, UrlPath, PlaylistName, RequestParameter };
    EventReader reader(body);
    PlaylistOptions options;
    bool found = false;
    Target target = Target::None;
    QString urlPath;
    QString parameter;

    // Valid while the target is PlaylistName: that target is set right after a playlist is
    // appended, and a new group clears it, so neither list is empty then.
    auto lastPlaylist = [&]() -> PlaylistOption & { return options.groups.last().playlists.last(); };

    const auto broken = reader.readEvents([&](QXmlStreamReader::TokenType token) {
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = reader.localName();
            AttributeMap attributes = elementAttributes(reader.xml());
            if (name == u"addToPlaylistOptions") {
                // The service is optional; having seen this element is what makes the document
                // acceptable at the end.
                options.service = takeAttribute(attributes, u"service");
                found = true;
            } else if (name == u"playlists") {
                PlaylistGroup group;
                takeTexts(attributes, group,
                          {{u"service", &PlaylistGroup::service},
                           {u"serviceName", &PlaylistGroup::serviceName},
                           {u"serviceIcon", &PlaylistGroup::serviceIcon}});
                group.create = isFlag(takeAttribute(attributes, u"create"));
                options.groups.append(std::move(group));
                // A group that opens inside a playlist's name ends that name: its text has no
                // playlist of the new group to go to.
                if (target == Target::PlaylistName)
                    target = Target::None;
            } else if (name == u"playlist" || name == u"name") {
                // A playlist needs a group to belong to; one that comes before the first group is
                // ignored.
                if (!options.groups.isEmpty()) {
                    PlaylistOption playlist;
                    // Starts from the attribute, or from an empty string to which the element's
                    // text is added: "<playlist id=\"7\">Jazz</playlist>" gets the name "Jazz".
                    playlist.name = takeAttribute(attributes, u"name").value_or(QString());
                    takeTexts(attributes, playlist, {{u"id", &PlaylistOption::id}, {u"image", &PlaylistOption::image}});
                    options.groups.last().playlists.append(std::move(playlist));
                    target = Target::PlaylistName;
                }
            } else if (name == u"urlPath") {
                target = Target::UrlPath;
            } else if (name == u"requestParameter") {
                target = Target::RequestParameter;
            }
        } else if (token == QXmlStreamReader::Characters) {
            switch (target) {
            case Target::UrlPath:
                // Text is appended because the reader may deliver it in several pieces, for
                // example around a comment.
                urlPath += reader.xml().text();
                break;
            case Target::PlaylistName:
                lastPlaylist().name += reader.xml().text();
                break;
            case Target::RequestParameter:
                parameter += reader.xml().text();
                break;
            case Target::None:
                break;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // An element written as "<x/>" only clears the target; a playlist's name is still
            // trimmed like any other.
            const bool empty = reader.closedEmptyElement();
            switch (target) {
            case Target::UrlPath:
                // An empty element leaves an earlier path as it was.
                if (!empty)
                    options.urlPath = urlPath.trimmed();
                urlPath.clear();
                break;
            case Target::PlaylistName:
                lastPlaylist().name = lastPlaylist().name.trimmed();
                break;
            case Target::RequestParameter: {
                const QString text = parameter.trimmed();
                // Split before decoding, so that an escaped "=" does not count as the separator:
                // "q%3D1=x" gives "q=1" and "x". With "a=b=c" the value is "b=c", and text without
                // "=" is dropped.
                const qsizetype equals = text.indexOf(u'=');
                if (equals >= 0)
                    options.requestParameters.append(
                        {formDecodeComponent(text.first(equals)), formDecodeComponent(text.sliced(equals + 1))});
                parameter.clear();
                break;
            }
            case Target::None:
                break;
            }
            target = Target::None;
        }
        return true;
    });
    // Checked first, so that broken XML is reported as such and not as the wrong kind of document.
    if (broken)
        return DocumentError{*broken};
    // Nameless playlists are removed only now, because lastPlaylist() needs the entry in place
    // while its text is still arriving.
    for (PlaylistGroup &group : options.groups)
        group.playlists.removeIf([](const PlaylistOption &playlist) { return playlist.name.isEmpty(); });
    if (!found)
        return DocumentError{QStringLiteral("not an addToPlaylistOptions document")};
    return options;
}

QString formDecodeComponent(const QString &text)
{
    QString spaced = text;
    // Must come before the percent escapes: "a+b%2Bc" gives "a b+c", whereas the other order would
    // turn the escaped plus into a blank too.
    spaced.replace(u'+', u' ');
    const QByteArray bytes = QByteArray::fromPercentEncoding(spaced.toUtf8());
    // Stateless makes an incomplete sequence at the end an error instead of something to be
    // continued, so a lone "%C3" is returned as written.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is turned into a QString, so hasError() has to be asked
    // after this line.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return spaced;
    return decoded;
}

// For service "S", a parameter k=v and the new name "Mix" the pairs are service=S, k=v, create=1,
// name=Mix. Pairs are appended without a check for repeated names. The service comes from the
// argument; options.service is not consulted.
QList<QPair<QString, QString>> playlistAddQuery(const PlaylistOptions &options, const std::optional<QString> &service,
                                                const std::variant<PlaylistOption, QString> &target)
{
    QList<QPair<QString, QString>> pairs;
    if (service)
        pairs.append({QStringLiteral("service"), *service});
    pairs.append(options.requestParameters);
    if (const auto *name = std::get_if<QString>(&target)) {
        pairs.append({QStringLiteral("create"), QStringLiteral("1")});
        pairs.append({QStringLiteral("name"), *name});
    } else {
        const auto &playlist = std::get<PlaylistOption>(target);
        // The id is preferred because a name need not be unique. It is used whenever it is
        // present, even if empty.
        if (playlist.id)
            pairs.append({QStringLiteral("playlistid"), *playlist.id});
        else
            pairs.append({QStringLiteral("name"), playlist.name});
    }
    return pairs;
}

} // namespace bluos
