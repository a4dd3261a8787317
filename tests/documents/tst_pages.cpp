// The readers of the players' web pages, over small pages with the faults real pages have.
#include "bluos/documents/pages.h"

#include "bluos/client/urls.h"

#include <QFile>
#include <QTest>

using namespace bluos;
using namespace bluos::pages;

// The data tables carry lists of these records and an upgrade page as column values, and addColumn
// and QFETCH identify a column's type through its metatype.
Q_DECLARE_METATYPE(QList<ServiceEntry>)
Q_DECLARE_METATYPE(QList<DetailLine>)
Q_DECLARE_METATYPE(QList<ShareCheckbox>)
Q_DECLARE_METATYPE(UpgradePage)

namespace {

// TESTDATA must name the test data directory. A file that cannot be opened ends the whole run
// through qFatal, not just the current test.
QString fixture(const char *name)
{
    QFile file(qEnvironmentVariable("TESTDATA") + QStringLiteral("/documents/pages/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return QString::fromUtf8(file.readAll());
}

// Returns the first field of that name, or null. The pointer leads into form.fields, so it holds
// only while the form lives unchanged.
const FormField *fieldNamed(const WebForm &form, const QString &name)
{
    for (const FormField &field : form.fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

} // namespace

// Small cases are written inline and run through _data tables; the larger page comes from a
// fixture file. Whole records are compared where possible, so an extra or missing entry fails as
// well as a wrong one.
class TestPages : public QObject {
    Q_OBJECT
private slots:
    void formsOfAPage()
    {
        const QList<WebForm> forms = readForms(fixture("wifi.html"));
        // The commented-out form, the script's text and the unclosed form give nothing.
        QCOMPARE(forms.size(), 2);
        // The size check above returns from the test when it fails, so forms[0] and forms[1] exist
        // from here on.
        const WebForm &form = forms[0];
        QCOMPARE(form.action, QStringLiteral("/wifi?step=2"));
        QVERIFY(!form.post);
        // Hidden inputs are kept apart from the visible fields, so neither of these names appears
        // in the list of field names below.
        QCOMPARE(form.hidden,
                 (std::map<QString, QString>{{QStringLiteral("a"), QStringLiteral("x&y")},
                                             {QStringLiteral("token"), QStringLiteral("t2")}}));
        QStringList names;
        for (const FormField &field : form.fields)
            names.append(field.name);
        // This comparison also guards the lookups that follow: it returns on a mismatch, so
        // fieldNamed() finds each name they ask for. The radio buttons of "region" share one
        // entry, and a field with an empty name is still listed.
        QCOMPARE(names, (QStringList{"ssid", "psk", "band", "mode", "dhcp", "ipv6", "region", "level", "pic", ""}));

        const FormField *ssid = fieldNamed(form, QStringLiteral("ssid"));
        QCOMPARE(ssid->label, QStringLiteral("Network name"));
        QCOMPARE(ssid->value, QStringLiteral("Home \"5G\""));
        QCOMPARE(ssid->placeholder, QStringLiteral("SSID"));
        const FormField *psk = fieldNamed(form, QStringLiteral("psk"));
        QCOMPARE(psk->kind, FormField::Kind::Password);
        QCOMPARE(psk->label, QStringLiteral("Passphrase"));

        const FormField *band = fieldNamed(form, QStringLiteral("band"));
        QCOMPARE(band->kind, FormField::Kind::Choice);
        // An option holds its value, its text and whether it is selected.
        QCOMPARE(band->options, (QList<FormOption>{{"2", "2.4 GHz", false}, {"5", "5 GHz", true}}));
        // No option selected: the first is; an empty text takes the value, a missing value is empty.
        QCOMPARE(fieldNamed(form, QStringLiteral("mode"))->options,
                 (QList<FormOption>{{"auto", "auto", true}, {"", "Manual", false}}));
        // A hidden option without its closing tag is skipped up to the next option.
        QCOMPARE(fieldNamed(form, QStringLiteral("level"))->options, (QList<FormOption>{{"2", "two", true}}));

        const FormField *dhcp = fieldNamed(form, QStringLiteral("dhcp"));
        QCOMPARE(dhcp->kind, FormField::Kind::Checkbox);
        QCOMPARE(dhcp->value, QStringLiteral("on"));
        QVERIFY(dhcp->checked);
        QCOMPARE(dhcp->label, QStringLiteral("Dhcp"));
        const FormField *ipv6 = fieldNamed(form, QStringLiteral("ipv6"));
        QCOMPARE(ipv6->value, QStringLiteral("yes"));
        QVERIFY(!ipv6->checked);
        // The label written after the field still names it.
        QCOMPARE(ipv6->label, QStringLiteral("IPv6"));

        // Radio buttons of one name are merged into a single choice, each button becoming an
        // option, just like a select.
        const FormField *region = fieldNamed(form, QStringLiteral("region"));
        QCOMPARE(region->kind, FormField::Kind::Choice);
        // A radio's label written after it still names it (the page shows "Europe", not "eu").
        QCOMPARE(region->options, (QList<FormOption>{{"eu", "Europe", false}, {"us", "America", true}}));
        QCOMPARE(fieldNamed(form, QStringLiteral("pic"))->kind, FormField::Kind::Text);

        // The name comes first, then the value shown on the button. A button without a name is
        // kept, as the form can still be submitted with it.
        QCOMPARE(form.buttons, (QList<SubmitButton>{{"", "Save"}, {"cancel", "Submit"}}));

        // The same radio name in the next form starts a field of its own; no method means POST.
        QCOMPARE(forms[1].action, QStringLiteral("/second"));
        QVERIFY(forms[1].post);
        // One field with one option shows that this radio was not added to the group of the same
        // name in the first form.
        QCOMPARE(forms[1].fields.size(), 1);
        QCOMPARE(forms[1].fields[0].options.size(), 1);

        // A read form is sent as a browser would: hidden values, then ticked boxes by their value.
        QCOMPARE(formEncode(form, {{QStringLiteral("dhcp"), QStringLiteral("on")}, {QStringLiteral("ipv6"), QString()}},
                            {QStringLiteral("cancel"), QStringLiteral("Submit")}),
                 QStringLiteral("a=x%26y&token=t2&dhcp=on&cancel=Submit"));
    }

    void malformedForms_data()
    {
        // The columns are the page, the number of forms read and the field names of the last of
        // them.
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("forms");
        QTest::addColumn<QStringList>("fields");
        // A form counts only once its closing tag is found, so its input is lost with it.
        QTest::newRow("no closing form tag") << "<form><input name=a>" << 0 << QStringList{};
        // The form already closed is kept; the one after the comment's start is never seen.
        QTest::newRow("unclosed comment ends the page")
            << "<form><input name=a></form><!-- <form></form>" << 1 << QStringList{"a"};
        QTest::newRow("unclosed script ends the page")
            << "<form><input name=a></form><script><form></form>" << 1 << QStringList{"a"};
        QTest::newRow("tag without end") << "<form><input name=a></form><form><input name=b" << 1 << QStringList{"a"};
        // The inner </div> closes only the inner div, so y is still hidden; the second </div> ends
        // the hidden part, and only z is left.
        QTest::newRow("nested hidden divs")
            << "<form><div hidden><div><input name=x></div><input name=y></div><input name=z></form>" << 1
            << QStringList{"z"};
        // The second start tag begins afresh, so the input a is dropped and the one closing tag
        // yields a form with b alone.
        QTest::newRow("a form inside a form drops the first")
            << "<form><input name=a><form><input name=b></form>" << 1 << QStringList{"b"};
        // A select before the form is not carried into it, and a form without fields is still a
        // form.
        QTest::newRow("select outside a form")
            << "<select name=s><option>1</select><form></form>" << 1 << QStringList{};
        QTest::newRow("input outside a form") << "<input name=a><form></form>" << 1 << QStringList{};
        QTest::newRow("upper-case markup")
            << "<FORM METHOD=Post><INPUT TYPE=CHECKBOX NAME=c></FORM>" << 1 << QStringList{"c"};
    }
    void malformedForms()
    {
        QFETCH(QString, html);
        QFETCH(int, forms);
        QFETCH(QStringList, fields);
        const QList<WebForm> read = readForms(html);
        QCOMPARE(read.size(), forms);
        // last() needs a list that is not empty, so a row that expects no forms has its field
        // names unchecked.
        if (forms > 0) {
            QStringList names;
            for (const FormField &field : read.last().fields)
                names.append(field.name);
            QCOMPARE(names, fields);
        }
    }

    void sharesForm()
    {
        // The label is matched to the checkbox through its for attribute, and the tags inside it
        // are dropped, giving "Music NAS".
        const ShareForm form =
            readSharesForm(u"<form id=\"configshareform\" method=\"post\" action=\"/sharecfg?x=1&amp;y\">"
                           "<input name=\"music\" type=\"checkbox\"><label for=music>Music <b>NAS</b></label>"
                           "<input name=\"old &amp; files\" type=\"checkbox\">"
                           "<input name=\"remove\" type=\"submit\" value=\"Remove\">"
                           "<input name=\"\" type=\"checkbox\"></form>");
        // The action is an attribute like any other: its references are decoded.
        QCOMPARE(form.action, QStringLiteral("/sharecfg?x=1&y"));
        // A checkbox without a label is listed under its name; a submit input or an empty name is not listed.
        QCOMPARE(form.checkboxes, (QList<ShareCheckbox>{{"music", "Music NAS"}, {"old & files", "old & files"}}));
        // A form without an action gives nullopt, which is different from an empty action. The id
        // and method are not needed for the checkbox to be listed.
        QCOMPARE(readSharesForm(u"<form><input name=\"a\" type=\"checkbox\"></form>"),
                 (ShareForm{std::nullopt, {{"a", "a"}}}));
    }

    void services_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QList<ServiceEntry>>("entries");
        // An entry is the link's text and its target, both with references decoded. The text of
        // the span after the link is not part of the name.
        QTest::newRow("items")
            << "<ul><li id=\"tidal\"><a href=\"/tidal?x=1\">TIDAL &amp; co</a><span>Signed in</span></li>"
               "<li id=\"deezer\"><a href=\"/deezer\">Deezer</a></li></ul>"
            << QList<ServiceEntry>{{"TIDAL & co", "/tidal?x=1"}, {"Deezer", "/deezer"}};
        // An id that is present but empty counts as no id, so the item is passed over.
        QTest::newRow("no id") << "<li id=><a href=\"/x\">X</a></li>" << QList<ServiceEntry>{};
        QTest::newRow("no link") << "<li id=a>A</li>" << QList<ServiceEntry>{};
        // The link has no text directly of its own, only a span, and gives no entry.
        QTest::newRow("no name") << "<li id=a><a href=\"/a\"><span>A</span></a>" << QList<ServiceEntry>{};
    }
    void services()
    {
        QFETCH(QString, html);
        QFETCH(QList<ServiceEntry>, entries);
        QCOMPARE(readServices(html), entries);
    }

    void diagnostics_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QList<DetailLine>>("lines");
        // Both colons after "Model" are removed, and the value loses its tags and has its
        // reference decoded. The label ":" leaves an empty name but keeps its value, whereas an
        // empty label block drops the pair, so "lost" does not appear.
        QTest::newRow("pairs")
            << "<div class=\"ui-block-a\">Model::</div><div class=\"ui-block-b\">N&#252;de <i>2</i></div>"
               "<div class=\"ui-block-a\">:</div><div class=\"ui-block-b\">x</div>"
               "<div class=\"ui-block-a\"></div><div class=\"ui-block-b\">lost</div>"
            << QList<DetailLine>{{"Model", "Nüde 2"}, {"", "x"}};
        // Without its closing tag the value is incomplete, and the label before it gives no line
        // either.
        QTest::newRow("unclosed value") << "<div class=\"ui-block-a\">A</div><div class=\"ui-block-b\">B"
                                        << QList<DetailLine>{};
    }
    void diagnostics()
    {
        QFETCH(QString, html);
        QFETCH(QList<DetailLine>, lines);
        QCOMPARE(readDiagnostics(html), lines);
    }

    void tables()
    {
        const QList<QStringList> rows =
            readTableRows(u"<table><tr><td class=l>Sample rate:</td><td>96 kHz</td><td>extra</td></tr>"
                          "<tr><td>Codec: FLAC</td></tr><tr><td>Lonely</td></tr><tr><td>Ends:</td></tr>"
                          "<tr><th>head</th></tr><tr><td>&amp;amp;</td><td>&lt;b&gt;</td></tr></table>");
        // A colon at the end of a cell is cut, as in "Sample rate:" and "Ends:", but one inside
        // stays. The row with only a heading cell gives no row, and &amp;amp; is decoded just
        // once.
        QCOMPARE(rows,
                 (QList<QStringList>{
                     {"Sample rate", "96 kHz", "extra"}, {"Codec: FLAC"}, {"Lonely"}, {"Ends"}, {"&amp;", "<b>"}}));
        // Two or more cells give a line from the first two, so "extra" is dropped. A single cell
        // is split at its colon, as "Codec: FLAC" is, and one without a colon gives no line.
        QCOMPARE(detailLines(rows),
                 (QList<DetailLine>{{"Sample rate", "96 kHz"}, {"Codec", "FLAC"}, {"&amp;", "<b>"}}));
    }

    void upgradePage_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<UpgradePage>("page");
        // Only the first content block counts: the paragraph before it and the one in the second
        // block are ignored. Tags inside the paragraph and the link vanish without leaving gaps,
        // and the link's target is decoded.
        QTest::newRow("paragraph and link")
            << "<p>outside</p><div data-role=\"content\"><p>Version 4.2 is <b>available</b>.</p>"
               "<a class=b href=\"/upgrade?go=1&amp;x\">Update <i>now</i></a></div><div "
               "data-role=\"content\"><p>next</p>"
            << UpgradePage{"Version 4.2 is available.", PageLink{"Update now", "/upgrade?go=1&x"}};
        // Without a content block neither the paragraph nor the link is taken, and the page stays
        // in its default state.
        QTest::newRow("no content block") << "<p>Up to date</p><a href=/x>x</a>" << UpgradePage{};
        // A paragraph of nothing but white space counts as no message.
        QTest::newRow("empty paragraph") << "<div data-role=\"content\"><p> </p>" << UpgradePage{};
    }
    void upgradePage()
    {
        QFETCH(QString, html);
        QFETCH(UpgradePage, page);
        QCOMPARE(readUpgradePage(html), page);
    }

    void headerText()
    {
        QCOMPARE(readHeaderText(fixture("wifi.html")), QStringLiteral("Wi-Fi & network"));
        // An empty header element is passed over, and the next one with text supplies the result.
        QCOMPARE(readHeaderText(u"<div class=\"bs-header-text\"></div><div class=\"bs-header-text\">Saved</div>"),
                 QStringLiteral("Saved"));
        // A page without a header gives an empty string; QCOMPARE treats a null and an empty
        // QString as equal.
        QCOMPARE(readHeaderText(u"<p>nothing</p>"), QString());
    }
};

QTEST_GUILESS_MAIN(TestPages)
#include "tst_pages.moc"
