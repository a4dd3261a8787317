/*
 * Builds and checks the text that goes into player requests and condenses what comes back in
 * failed replies. Links are resolved first and checked afterwards, so the host and scheme tests
 * see the final URL. Two byte encoders serve the rest: formQueryEncode feeds encodeQueryPairs and
 * through it withQuery, while percentEncode feeds formEncode; they differ in how they write a
 * space, "*" and "~". The functions keep no state between calls, but localTimeZone without
 * arguments reads the environment and the system zone.
 */
#include "bluos/client/urls.h"

#include <algorithm>

#include "bluos/documents/markup.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QtGlobal>

namespace bluos {

bool webScheme(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

namespace {

// A link as error texts may show it: never its query, fragment or user info.
QString shownLink(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

QString shownLink(const QString &text)
{
    QString shown = text;
    const auto cut = shown.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        shown.truncate(cut);
    return shown;
}

bool unreserved(uchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

void appendHex(QByteArray &out, uchar c)
{
    // The high four bits come first: 0xE9 gives "%E9". The byte must be unsigned, or the shift
    // could yield a negative index.
    static const char digits[] = "0123456789ABCDEF";
    out.append('%');
    out.append(digits[c >> 4]);
    out.append(digits[c & 0xf]);
}

} // namespace

QString baseUrlOf(const PlayerAddress &player)
{
    return QStringLiteral("http://") + player.urlHost() + QLatin1Char(':') + QString::number(player.port());
}

ClientResult<QUrl> playerUrl(const PlayerAddress &player, const QString &base, const QString &path)
{
    // The base must be well formed as it stands, while the link below is parsed tolerantly, so
    // that a stray space or percent sign in it is repaired rather than refused.
    const QUrl baseUrl(base, QUrl::StrictMode);
    if (!baseUrl.isValid() || baseUrl.host().isEmpty())
        return ClientError::notOnPlayer(shownLink(base), player);
    const QUrl link(path, QUrl::TolerantMode);
    if (!link.isValid())
        return ClientError::notOnPlayer(shownLink(path), player);
    // An absolute link or one like "//other/x" replaces the base's host here, which is why the
    // host is compared after resolving and not before.
    const QUrl resolved = baseUrl.resolved(link);
    if (!resolved.isValid())
        return ClientError::notOnPlayer(shownLink(path), player);
    // Only web links may leave this program for a player; any other scheme is refused here.
    if (resolved.host().isEmpty() || resolved.host() != baseUrl.host() || !webScheme(resolved))
        return ClientError::notOnPlayer(shownLink(resolved), player);
    return resolved;
}

ClientResult<QUrl> pageUrl(const PlayerAddress &player, const QString &link)
{
    return playerUrl(player, QStringLiteral("http://") + player.urlHost(), link);
}

QString absoluteLink(const QString &base, const QString &link)
{
    if (link.startsWith(QLatin1String("http://")) || link.startsWith(QLatin1String("https://")))
        return link;
    if (link.startsWith(QLatin1Char('/')))
        return base + link;
    return base + QLatin1Char('/') + link;
}

QByteArray percentEncode(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    // The worst case is three output bytes for each input byte: "é" is C3 A9 in UTF-8 and becomes
    // "%C3%A9".
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const auto c = uchar(ch);
        if (unreserved(c))
            out.append(char(c));
        else
            appendHex(out, c);
    }
    return out;
}

QByteArray formQueryEncode(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const auto c = uchar(ch);
        // Unlike percentEncode, this set keeps "*" and escapes "~". A literal plus becomes %2B, so
        // it can't be mistaken for a space: "a b+~" gives "a+b%2B%7E".
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '_')
            out.append(char(c));
        else if (c == ' ')
            out.append('+');
        else
            appendHex(out, c);
    }
    return out;
}

QByteArray encodeQueryPairs(const QueryPairs &pairs)
{
    QByteArray out;
    for (const auto &[name, value] : pairs) {
        // Even a pair with empty name and value writes "=", so a non-empty buffer reliably means
        // that a pair came before.
        if (!out.isEmpty())
            out.append('&');
        out.append(formQueryEncode(name));
        out.append('=');
        out.append(formQueryEncode(value));
    }
    return out;
}

QUrl withQuery(QUrl url, const QueryPairs &pairs)
{
    if (pairs.isEmpty())
        return url;
    // The existing query is taken in its encoded form, so its escapes survive and are not encoded
    // a second time.
    QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    if (!query.isEmpty())
        query.append('&');
    query.append(encodeQueryPairs(pairs));
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QString formEncode(const WebForm &form, const std::map<QString, QString> &values,
                   const std::pair<QString, QString> &button)
{
    QByteArray out;
    auto add = [&out](const QString &name, const QString &value) {
        if (!out.isEmpty())
            out.append('&');
        out.append(percentEncode(name));
        out.append('=');
        out.append(percentEncode(value));
    };
    // Order of the output: hidden inputs as the form lists them, then values sorted by name
    // because they come from a std::map, then the button.
    for (const auto &[name, value] : form.hidden)
        add(name, value);
    for (const auto &[name, value] : values) {
        const FormField *field = nullptr;
        for (const auto &candidate : form.fields)
            if (candidate.name == name) {
                field = &candidate;
                break;
            }
        // The map's value only tells whether the box is ticked; what is sent is the field's own
        // value. An unticked box sends nothing at all.
        if (field && field->kind == FormField::Kind::Checkbox) {
            if (!value.isEmpty())
                add(name, field->value);
        } else if (field && field->kind == FormField::Kind::Choice) {
            // An empty choice is sent only if the form really offers an option with an empty
            // value; otherwise it means that nothing was chosen and the name is left out.
            if (!value.isEmpty())
                add(name, value);
            else if (std::any_of(field->options.cbegin(), field->options.cend(),
                                 [](const FormOption &option) { return option.value.isEmpty(); }))
                add(name, QString());
        } else {
            add(name, value);
        }
    }
    // An empty button name means the form is sent without a button.
    if (!button.first.isEmpty())
        add(button.first, button.second);
    return QString::fromLatin1(out);
}

bool notListContinuation(QStringView pair)
{
    // Without "=" the whole piece is the name, so a bare "listContinuation" is recognised too.
    const auto eq = pair.indexOf(QLatin1Char('='));
    const QStringView name = eq < 0 ? pair : pair.left(eq);
    return name != QLatin1String("listContinuation");
}

QString listContinuationPath(const QString &path, quint32 offset)
{
    const QString param = QStringLiteral("listContinuation=%1").arg(offset);
    const auto question = path.indexOf(QLatin1Char('?'));
    if (question < 0)
        return path + QLatin1Char('?') + param;
    // For example "/a?x=1&listContinuation=50&y=2" with offset 100 becomes
    // "/a?x=1&y=2&listContinuation=100".
    QStringList params;
    for (const QString &pair : path.mid(question + 1).split(QLatin1Char('&')))
        if (notListContinuation(pair))
            params.append(pair);
    params.append(param);
    return path.left(question + 1) + params.join(QLatin1Char('&'));
}

std::optional<QString> cleanZoneName(const QString &text)
{
    // TZ may hold a colon before the name or a path to a zone file:
    // ":/usr/share/zoneinfo/Europe/Berlin" is cut down to "Europe/Berlin".
    QString rest = text.trimmed();
    while (rest.startsWith(QLatin1Char(':')))
        rest.remove(0, 1);
    const auto zoneinfo = rest.indexOf(QLatin1String("zoneinfo/"));
    if (zoneinfo >= 0)
        rest = rest.mid(zoneinfo + 9);
    // A leading slash left at this point is a file path with no zone name in it, such as
    // "/etc/localtime".
    if (rest.isEmpty() || rest.startsWith(QLatin1Char('/')))
        return std::nullopt;
    for (QChar c : rest) {
        const ushort u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+'
            || u == '-' || u == '/' || u == '_';
        if (!ok)
            return std::nullopt;
    }
    // Rule strings such as "CET-1CEST" pass the character test but have no slash, so they are
    // turned down; "UTC" is the one accepted name without one.
    if (rest.contains(QLatin1Char('/')) || rest == QLatin1String("UTC"))
        return rest;
    return std::nullopt;
}

QString localTimeZone(const std::optional<QString> &tzVariable, const std::optional<QString> &systemZone)
{
    // A TZ that is set but empty or unusable does not end the search; the system's zone is tried
    // next.
    if (tzVariable)
        if (auto cleaned = cleanZoneName(*tzVariable))
            return *cleaned;
    if (systemZone)
        if (auto cleaned = cleanZoneName(*systemZone))
            return *cleaned;
    return QStringLiteral("UTC");
}

QString localTimeZone()
{
    std::optional<QString> tz;
    if (qEnvironmentVariableIsSet("TZ")) {
        const QByteArray raw = qgetenv("TZ");
        if (QByteArrayView(raw).isValidUtf8())
            tz = QString::fromUtf8(raw);
    }
    std::optional<QString> system;
    const QByteArray id = QTimeZone::systemTimeZoneId();
    if (!id.isEmpty())
        system = QString::fromUtf8(id);
    return localTimeZone(tz, system);
}

QString clipText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() <= 240)
        return text.trimmed();
    // bytes[cut] is the first byte dropped. If a two-byte character fills bytes 239 and 240, cut
    // moves back to 239 and the whole character goes.
    qsizetype cut = 240;
    // Step back to the start of a character: continuation bytes are 10xxxxxx.
    while (cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(bytes.left(cut)).trimmed() + QChar(0x2026);
}

QString replySummary(int status, const QByteArray &body)
{
    const QString text = QString::fromUtf8(body);
    QString s;
    if (!text.isEmpty() && text.startsWith(QLatin1Char('<'))) {
        s = markup::markupText(text);
    } else {
        // Words joined by single spaces, as markupText gives them.
        s = text.simplified();
    }
    // Status number and reason are taken out of a lower-case copy only to see whether anything
    // else is left; the summary itself comes from the untouched s. With reason "Not Found", the
    // body "404 Not Found" leaves just spaces and gives an empty summary.
    QString rest = s.toLower();
    rest.remove(QString::number(status));
    const QString reason = statusReason(status).toLower();
    if (!reason.isEmpty())
        rest.remove(reason);
    bool meaningful = false;
    for (QChar c : rest)
        if (c.isLetterOrNumber()) {
            meaningful = true;
            break;
        }
    return meaningful ? clipText(s) : QString();
}

std::optional<QString> redirectRefusal(const QList<QUrl> &visited, const QUrl &next)
{
    const auto refuseOff = [&next]() {
        const QString host = next.host();
        return QStringLiteral("refusing a redirect off the player, to %1")
            .arg(host.isEmpty() ? QStringLiteral("nowhere") : host);
    };
    const auto n = visited.size();
    // With no earlier URL there is no host to compare with, so a target that names any host is
    // refused.
    if (n == 0)
        return next.host().isEmpty() ? std::nullopt : std::optional<QString>(refuseOff());
    if (visited.last().host() != next.host())
        return refuseOff();
    if (!next.host().isEmpty() && !webScheme(next))
        return QStringLiteral("refusing a redirect to a %1 link").arg(next.scheme());
    // The first request counts as one entry, so the fifth redirect arrives with n at 5 and is
    // followed, and the sixth with n at 6 is refused.
    if (n > 5)
        return QStringLiteral("too many redirects");
    return std::nullopt;
}

} // namespace bluos
