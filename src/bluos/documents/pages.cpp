/*
 * Turns HTML page text into plain values in two ways. Forms and the first link are read by walking
 * tokens, while shares, services, diagnostics and tables are found by searching for literal
 * markers and passing the text between them through plainText. The marker helpers return views
 * into the caller's page, so the page must outlive them; the public results hold strings of their
 * own, except textBetween, which returns such a view. Parsing state that spans tokens is kept in a
 * FormReader made afresh for each readForms call. A missing marker gives an empty list, string or
 * optional, or skips that item.
 */
#include "bluos/documents/pages.h"

#include "bluos/documents/markup.h"

#include <QMap>

#include <algorithm>

namespace bluos::pages {

using markup::Token;
using markup::Tokenizer;

namespace {

// Shifts A to Z by 32 and leaves other characters alone, so the result depends neither on locale
// nor on Unicode case rules: "Radio" becomes "radio".
QString asciiLower(QString text)
{
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return text;
}

// The first letter upper-cased (which may give more than one character), the rest as it is.
QString capitalised(const QString &name)
{
    if (name.isEmpty())
        return name;
    // A character outside the basic plane takes two code units, and cutting between them would
    // break it. The size check covers a lone high surrogate, where taking two units would run past
    // the end.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.first(first).toUpper() + name.sliced(first);
}

// A missing attribute and an empty one both come back as an empty string here; callers that must
// tell them apart ask contains() first.
QString attribute(const QMap<QString, QString> &attributes, const char16_t *name)
{
    return attributes.value(QString::fromUtf16(name));
}

// Reads forms in one pass over the tokens, as a browser would see them, without a tree.
class FormReader {
public:
    // Text goes to text() and tags to tag(), in page order; other tokens are passed over. A form
    // enters the result when its end tag is met, so one still open at the end of the page is left
    // out.
    QList<WebForm> read(QStringView html)
    {
        Tokenizer tokens(html, Tokenizer::Dialect::Html);
        for (Token token = tokens.next(); token.kind != Token::Kind::End; token = tokens.next()) {
            if (token.kind == Token::Kind::Text)
                text(token.text);
            else if (token.kind == Token::Kind::OpenTag || token.kind == Token::Kind::CloseTag)
                tag(token);
        }
        // The list is moved out and the labels stay behind, so one reader serves one page.
        return std::move(m_forms);
    }

private:
    struct Label {
        QString target;
        QString text;
    };
    struct Option {
        QString value;
        QString text;
        bool selected = false;
    };
    // The hidden element being skipped, and how many elements of the same name are open inside it.
    struct Skip {
        QString name;
        int depth = 0;
    };

    // An open option takes the text before an open label does, so in
    // "<label>Rate<select><option>Low" the label stays "Rate" and "Low" belongs to the option.
    void text(QStringView run)
    {
        if (m_skip)
            return;
        const QString decoded = markup::decodeEntities(run.trimmed());
        if (m_option)
            m_option->text += decoded;
        else if (m_label)
            m_label->text += decoded;
    }

    // True when the tag ends a skipped option or optgroup before being handled itself.
    bool endsOptionSkip(const Token &token) const
    {
        const bool open = token.kind == Token::Kind::OpenTag;
        // Options do not nest and their end tags may be left out, so a new start tag of the same
        // name means that the hidden one is over.
        if (open && token.name == m_skip->name)
            return true;
        if (m_skip->name == u"option" && token.name == u"optgroup")
            return true;
        // A select tag ends the skip whether it opens or closes. Without this, the end of a select
        // whose last option is hidden would be swallowed and its field lost.
        return token.name == u"select" || (!open && (token.name == u"form" || token.name == u"datalist"));
    }

    void tag(const Token &token)
    {
        const bool open = token.kind == Token::Kind::OpenTag;
        if (m_skip) {
            // Options and optgroups may end without an end tag, so other tags can end their skip.
            // The rest of the elements are skipped until their own end tag.
            if (m_skip->name == u"option" || m_skip->name == u"optgroup") {
                if (!endsOptionSkip(token))
                    return;
                // No return here: the tag that ended the skip belongs to the visible page and is
                // handled below, where it may start a new skip if it is hidden too.
                m_skip.reset();
            } else {
                // Counts nesting of the same name so that an inner end tag does not end the skip
                // early. In "<div hidden><div></div></div>" the depth goes 0, 1, 0, and the last
                // end tag finds 0 and ends it.
                if (token.name == m_skip->name) {
                    if (!open) {
                        if (m_skip->depth == 0)
                            m_skip.reset();
                        else
                            --m_skip->depth;
                    } else if (!token.selfClosing) {
                        // A self-closing tag has no end tag to bring the count down again, so it
                        // is not counted.
                        ++m_skip->depth;
                    }
                }
                return;
            }
        }
        const QMap<QString, QString> attributes = markup::parseAttributes(token.text);
        if (open) {
            QString style = attributes.value(QStringLiteral("style"));
            // Without its blanks, "display: none" matches the one spelling searched for.
            style.remove(u' ');
            if (attributes.contains(QStringLiteral("hidden")) || style.contains(u"display:none")) {
                // These three elements have no end tag, so a skip started on one would run on to
                // the end of the page. A self-closing tag is dropped alone for the same reason.
                if (!token.selfClosing && token.name != u"br" && token.name != u"img" && token.name != u"input")
                    m_skip = Skip{token.name, 0};
                return;
            }
        }
        if (token.name == u"label")
            label(open, attributes);
        else if (token.name == u"input")
            input(attributes);
        else if (token.name == u"select")
            select(open, attributes);
        else if (token.name == u"option")
            option(open, attributes);
        else if (token.name == u"form")
            form(open, attributes);
    }

    // Gathers text between the start and end tag and files it under the target. A label without a
    // "for" value is dropped, and a later label for the same target replaces the earlier one.
    void label(bool open, const QMap<QString, QString> &attributes)
    {
        if (open) {
            m_label = Label{attribute(attributes, u"for"), {}};
            return;
        }
        if (m_label && !m_label->target.isEmpty())
            m_labels.insert(m_label->target, cleanLabel(m_label->text).left(256));
        m_label.reset();
    }

    // Sorts an input of the open form by its type. Inputs outside a form are ignored, and submit
    // buttons are taken before the name check because they may lack a name.
    void input(const QMap<QString, QString> &attributes)
    {
        if (!m_form)
            return;
        const QString value = attribute(attributes, u"value");
        // A missing type means a text input. A type not named below, such as "email", ends up as a
        // text field as well.
        const QString type = attributes.contains(QStringLiteral("type")) ? asciiLower(attribute(attributes, u"type"))
                                                                         : QStringLiteral("text");
        if (type == u"submit") {
            m_form->buttons.append(
                {attribute(attributes, u"name"), value.isEmpty() ? QStringLiteral("Submit") : value});
            return;
        }
        if (!attributes.contains(QStringLiteral("name")))
            return;
        const QString name = attribute(attributes, u"name");
        const QString id = attribute(attributes, u"id");
        if (type == u"hidden") {
            m_form->hidden[name] = value;
        } else if (type == u"checkbox") {
            // No label is looked up yet: form() does that at the end tag, when a label written
            // after the checkbox is known too.
            FormField field;
            field.name = name;
            field.id = id;
            field.kind = FormField::Kind::Checkbox;
            field.value = attributes.contains(QStringLiteral("value")) ? value : QStringLiteral("on");
            field.checked = attributes.contains(QStringLiteral("checked"));
            m_form->fields.append(field);
        } else if (type == u"radio") {
            const bool labelled = !id.isEmpty() && m_labels.contains(id);
            // The value stands in as the label until a better one is found.
            FormOption choice{value, labelled ? m_labels.value(id) : value,
                              attributes.contains(QStringLiteral("checked"))};
            // The place the field will have if this button starts a new group. With one field
            // already read, the first button of a group makes field 1, and later buttons of that
            // name add their options to field 1.
            qsizetype fieldIndex = m_form->fields.size();
            if (const auto group = m_radioGroups.constFind(name); group != m_radioGroups.cend()) {
                fieldIndex = *group;
                m_form->fields[fieldIndex].options.append(choice);
            } else {
                FormField field;
                field.name = name;
                field.kind = FormField::Kind::Choice;
                field.options = {choice};
                m_radioGroups.insert(name, fieldIndex);
                m_form->fields.append(field);
            }
            // Pages put a radio's label after it as often as before: the form's end looks again.
            if (!labelled && !id.isEmpty())
                m_unlabelledRadios.append({fieldIndex, m_form->fields[fieldIndex].options.size() - 1, id});
        } else {
            FormField field;
            field.name = name;
            field.id = id;
            if (!id.isEmpty() && m_labels.contains(id))
                field.label = m_labels.value(id);
            field.value = value;
            field.placeholder = attribute(attributes, u"placeholder");
            field.kind = type == u"password" ? FormField::Kind::Password : FormField::Kind::Text;
            m_form->fields.append(field);
        }
    }

    // Files the pending option with the open select, using its value where it has no visible text.
    // It does nothing when no option is pending, so start and end tags can both call it.
    void finishOption()
    {
        if (!m_option)
            return;
        const QString cleaned = cleanLabel(m_option->text);
        if (m_select)
            m_select->options.append(
                {m_option->value, cleaned.isEmpty() ? m_option->value : cleaned, m_option->selected});
        m_option.reset();
    }

    void select(bool open, const QMap<QString, QString> &attributes)
    {
        if (open) {
            // An option still pending belongs to no select that could take it, so it is dropped
            // rather than filed with the new one.
            m_option.reset();
            m_select = FormField{};
            m_select->name = attribute(attributes, u"name");
            m_select->id = attribute(attributes, u"id");
            m_select->kind = FormField::Kind::Choice;
            return;
        }
        // The last option may have no end tag, so it must be filed before the options are checked
        // and copied.
        finishOption();
        // The select is read even outside a form, but it is kept only if a form is open at its end
        // tag and it has a name.
        if (m_form && m_select && !m_select->name.isEmpty()) {
            auto &options = m_select->options;
            // A browser shows the first entry of a drop-down list when none is marked, so the
            // first is marked selected here.
            if (!options.isEmpty()
                && std::none_of(options.cbegin(), options.cend(), [](const FormOption &o) { return o.selected; }))
                options.first().selected = true;
            m_form->fields.append(*m_select);
        }
        m_select.reset();
    }

    void option(bool open, const QMap<QString, QString> &attributes)
    {
        // Either tag ends the option before it, so "<option>A<option>B</select>" gives both A and
        // B.
        finishOption();
        if (open && m_select)
            m_option = Option{attribute(attributes, u"value"), {}, attributes.contains(QStringLiteral("selected"))};
    }

    void form(bool open, const QMap<QString, QString> &attributes)
    {
        if (open) {
            // Both lists hold positions in the fields of one form and would point at the wrong
            // fields in the next. Labels are kept, since they are filed by target for the whole
            // page.
            m_radioGroups.clear();
            m_unlabelledRadios.clear();
            // A form still open at this point is replaced and does not reach the result.
            m_form = WebForm{};
            m_form->action = attribute(attributes, u"action");
            // A form without a method counts as post. With one, the letter case of "post" does not
            // matter and other values give false.
            m_form->post = !attributes.contains(QStringLiteral("method"))
                || attribute(attributes, u"method").compare(u"post", Qt::CaseInsensitive) == 0;
            return;
        }
        if (!m_form)
            return;
        // All labels up to the form's end are known now, so these options can exchange their value
        // for the real label. This must come before the form is moved away.
        for (const UnlabelledRadio &radio : m_unlabelledRadios) {
            if (const auto label = m_labels.constFind(radio.id); label != m_labels.cend() && !label->isEmpty())
                m_form->fields[radio.field].options[radio.option].label = *label;
        }
        m_unlabelledRadios.clear();
        for (FormField &field : m_form->fields) {
            if (field.label && !field.label->isEmpty())
                continue;
            // The first non-empty candidate wins: label by id, label by name, placeholder, then
            // the name itself, so a bare field "password" is shown as "Password". A radio group
            // has no id or placeholder, so its label comes from its name.
            for (const QString &candidate :
                 {m_labels.value(field.id), m_labels.value(field.name), field.placeholder, capitalised(field.name)}) {
                if (!candidate.isEmpty()) {
                    field.label = candidate;
                    break;
                }
            }
        }
        m_forms.append(std::move(*m_form));
        m_form.reset();
    }

    QList<WebForm> m_forms;
    std::optional<WebForm> m_form;
    // Label texts by the "for" value they were written with.
    QMap<QString, QString> m_labels;
    // Group name to position in m_form->fields. Fields are only appended while a form is read, so
    // the positions hold.
    QMap<QString, qsizetype> m_radioGroups;
    // Radio buttons of the form being read whose label was not known when they were read.
    struct UnlabelledRadio {
        qsizetype field;
        qsizetype option;
        QString id;
    };
    QList<UnlabelledRadio> m_unlabelledRadios;
    std::optional<Label> m_label;
    // Kept apart from the form until its end tag, when its options are complete.
    std::optional<FormField> m_select;
    std::optional<Option> m_option;
    std::optional<Skip> m_skip;
};

// The pieces of text after each occurrence of a marker, the text before the first left out.
QList<QStringView> piecesAfter(QStringView text, QStringView marker)
{
    QList<QStringView> pieces;
    qsizetype at = text.indexOf(marker);
    while (at >= 0) {
        const qsizetype start = at + marker.size();
        // Searching from behind the marker keeps matches from overlapping. For "xAyAz" and the
        // marker "A" the pieces are "y" and "z".
        const qsizetype next = text.indexOf(marker, start);
        pieces.append(next < 0 ? text.sliced(start) : text.sliced(start, next - start));
        at = next;
    }
    return pieces;
}

// Removes colons but no blanks, so "Up :" becomes "Up " and a caller that cares must trim
// afterwards.
QString trimColons(QString text)
{
    while (text.endsWith(u':'))
        text.chop(1);
    return text;
}

} // namespace

QString cleanLabel(QStringView text)
{
    // White space goes first, since a blank after the colon would hide it. " User  name : "
    // becomes "User name :", then "User name ", which is why the result is trimmed once more.
    QString label = text.toString().simplified();
    while (label.endsWith(u':'))
        label.chop(1);
    return label.trimmed();
}

QString plainText(QStringView fragment)
{
    QString visible;
    Tokenizer tokens(fragment, Tokenizer::Dialect::Html);
    for (Token token = tokens.next(); token.kind != Token::Kind::End; token = tokens.next()) {
        if (token.kind == Token::Kind::Text)
            visible += token.text;
    }
    // A lone ">" is a stray end of a tag, not text; an escaped one is decoded below.
    visible.remove(u'>');
    // Decoding comes last so that "&lt;b&gt;" is shown as text and not read as a tag, and
    // simplifying follows it so that decoded white space is collapsed too.
    return markup::decodeEntities(visible).simplified();
}

QString cellText(QStringView cell)
{
    // The cell begins inside its opening tag: from " class=\"x\">Uptime :" the part after ">" is
    // kept, giving "Uptime". A cell without ">" is taken whole.
    const qsizetype end = cell.indexOf(u'>');
    return trimColons(plainText(end < 0 ? cell : cell.sliced(end + 1))).trimmed();
}

// Nothing is returned when either marker is missing, while an empty view means that both were
// found side by side. The result points into `text`.
std::optional<QStringView> textBetween(QStringView text, QStringView open, QStringView close)
{
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + open.size();
    const qsizetype end = text.indexOf(close, from);
    if (end < 0)
        return std::nullopt;
    return text.sliced(from, end - from);
}

QList<WebForm> readForms(QStringView html)
{
    return FormReader().read(html);
}

ShareForm readSharesForm(QStringView html)
{
    ShareForm form;
    if (auto tag = textBetween(html, u"<form id=\"configshareform\"", u">")) {
        // Written like any attribute: "&amp;" in the page stands for "&" in the link.
        if (auto action = textBetween(*tag, u"action=\"", u"\""))
            form.action = markup::decodeEntities(*action);
    }
    // Each piece starts at the name's value and runs to the next such input, so a label found in
    // it stands after its own input and before the next.
    for (QStringView piece : piecesAfter(html, u"<input name=\"")) {
        const qsizetype quote = piece.indexOf(u'"');
        const QStringView rawName = quote < 0 ? piece : piece.first(quote);
        if (rawName.isEmpty())
            continue;
        const qsizetype tagEnd = piece.indexOf(u'>');
        // The word is looked for inside the input's own tag, so a mention in the text behind it
        // does not count.
        if (!(tagEnd < 0 ? piece : piece.first(tagEnd)).contains(u"checkbox"))
            continue;
        const QString name = markup::decodeEntities(rawName);
        QString label;
        if (auto inner = textBetween(piece, u"<label", u"</label>")) {
            // The match starts just after "<label", so the rest of that tag is cut off first. An
            // input without label text is shown by its name.
            const qsizetype end = inner->indexOf(u'>');
            label = plainText(end < 0 ? *inner : inner->sliced(end + 1));
        }
        form.checkboxes.append({name, label.isEmpty() ? name : label});
    }
    return form;
}

QList<ServiceEntry> readServices(QStringView html)
{
    QList<ServiceEntry> services;
    for (QStringView item : piecesAfter(html, u"<li id=")) {
        // The piece starts at the id's value; ">" or a blank there means that the id is empty.
        if (item.isEmpty() || item.front() == u'>' || item.front() == u' ')
            continue;
        const auto href = textBetween(item, u"href=\"", u"\"");
        if (!href)
            continue;
        const qsizetype tagEnd = item.indexOf(u'>');
        if (tagEnd < 0)
            continue;
        const QStringView rest = item.sliced(tagEnd + 1);
        // The name ends at the first span, so text inside or after it does not become part of it.
        const qsizetype span = rest.indexOf(u"<span");
        const QString name = plainText(span < 0 ? rest : rest.first(span));
        if (!name.isEmpty())
            services.append({name, href->toString()});
    }
    return services;
}

QList<DetailLine> readDiagnostics(QStringView html)
{
    static constexpr QStringView blockA = u"ui-block-a\">";
    static constexpr QStringView blockB = u"ui-block-b\">";
    QList<DetailLine> lines;
    qsizetype at = 0;
    while (true) {
        // A missing part ends the loop instead of skipping a pair: what is not found from here to
        // the end of the page cannot complete a later pair either.
        const qsizetype a = html.indexOf(blockA, at);
        if (a < 0)
            break;
        const qsizetype labelEnd = html.indexOf(u"</div>", a + blockA.size());
        if (labelEnd < 0)
            break;
        const qsizetype b = html.indexOf(blockB, a + blockA.size());
        if (b < 0)
            break;
        const qsizetype valueEnd = html.indexOf(u"</div>", b + blockB.size());
        if (valueEnd < 0)
            break;
        const QString label = plainText(html.sliced(a + blockA.size(), labelEnd - a - blockA.size()));
        const QString value = plainText(html.sliced(b + blockB.size(), valueEnd - b - blockB.size()));
        // A pair without a label is dropped, but one with an empty value is kept.
        if (!label.isEmpty())
            lines.append({trimColons(label), value});
        // Going on behind this value's marker moves `at` forward in each round, so the loop ends,
        // and no label is used twice.
        at = b + blockB.size();
    }
    return lines;
}

QList<QStringList> readTableRows(QStringView html)
{
    QList<QStringList> rows;
    for (QStringView row : piecesAfter(html, u"<tr>")) {
        QStringList cells;
        // Empty cells are added too, so a cell's position in the list still tells its column. A
        // row with header cells alone has no "<td" and is left out.
        for (QStringView cell : piecesAfter(row, u"<td"))
            cells.append(cellText(cell));
        if (!cells.isEmpty())
            rows.append(cells);
    }
    return rows;
}

QList<DetailLine> detailLines(const QList<QStringList> &rows)
{
    QList<DetailLine> lines;
    for (const QStringList &cells : rows) {
        // Cells after the second are ignored.
        if (cells.size() >= 2) {
            if (!cells[0].isEmpty() && !cells[1].isEmpty())
                lines.append({cells[0], cells[1]});
        } else if (cells.size() == 1) {
            // Splitting at the first colon keeps later ones in the value: "Uptime: 12:30" gives
            // "Uptime" and "12:30". A cell that was just "Status:" has lost its colon in cellText
            // and gives no line.
            const qsizetype colon = cells[0].indexOf(u':');
            if (colon >= 0)
                lines.append({cells[0].first(colon).trimmed(), cells[0].sliced(colon + 1).trimmed()});
        }
    }
    return lines;
}

namespace {

// Returns the page from behind the first marker up to the second, or to the end. `found` tells a
// missing block from an empty one. The view starts inside the block's opening tag, so callers must
// look for a tag before they take text.
QStringView contentBlock(QStringView html, bool &found)
{
    static constexpr QStringView marker = u"data-role=\"content\"";
    const qsizetype first = html.indexOf(marker);
    found = first >= 0;
    if (!found)
        return {};
    const qsizetype start = first + marker.size();
    const qsizetype second = html.indexOf(marker, start);
    return second < 0 ? html.sliced(start) : html.sliced(start, second - start);
}

} // namespace

// A missing block, a missing paragraph and a paragraph without visible text all give nullopt, so a
// returned text is not empty.
std::optional<QString> readUpgradeStatus(QStringView html)
{
    bool found = false;
    const QStringView content = contentBlock(html, found);
    if (!found)
        return std::nullopt;
    const auto paragraph = textBetween(content, u"<p>", u"</p>");
    if (!paragraph)
        return std::nullopt;
    QString text = plainText(*paragraph);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<PageLink> readFirstLink(QStringView html)
{
    bool found = false;
    const QStringView content = contentBlock(html, found);
    if (!found)
        return std::nullopt;
    Tokenizer tokens(content, Tokenizer::Dialect::Html);
    std::optional<PageLink> link;
    for (Token token = tokens.next(); token.kind != Token::Kind::End; token = tokens.next()) {
        // Until a link is found, text is ignored and an anchor without href is passed over. After
        // that, text is gathered up to the anchor's end tag, or to the end of the block if there
        // is none.
        if (!link) {
            if (token.kind == Token::Kind::OpenTag && token.name == u"a") {
                const auto attributes = markup::parseAttributes(token.text);
                if (attributes.contains(QStringLiteral("href")))
                    link = PageLink{{}, attributes.value(QStringLiteral("href"))};
            }
        } else if (token.kind == Token::Kind::Text) {
            link->text += token.text;
        } else if (token.kind == Token::Kind::CloseTag && token.name == u"a") {
            break;
        }
    }
    // Decoded once the pieces are joined, so the white space between them is collapsed over the
    // whole text.
    if (link)
        link->text = markup::decodeEntities(link->text).simplified();
    return link;
}

UpgradePage readUpgradePage(QStringView html)
{
    return {readUpgradeStatus(html), readFirstLink(html)};
}

QString readHeaderText(QStringView html)
{
    // A block that is cut off inside its tag or has no visible text is passed over and the next
    // one is tried.
    for (QStringView piece : piecesAfter(html, u"class=\"bs-header-text\"")) {
        const qsizetype tagEnd = piece.indexOf(u'>');
        if (tagEnd < 0)
            continue;
        const QStringView rest = piece.sliced(tagEnd + 1);
        const qsizetype end = rest.indexOf(u"</div>");
        QString text = plainText(end < 0 ? rest : rest.first(end));
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace bluos::pages
