pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Corvale
import CorvaleTest

// Texts from players are plain text in every browse view: markup shows as it is written, and a
// picture it names is never fetched. A listener on 127.0.0.1:9 stands for the named host.
BrowseTestCase {
    id: testCase
    name: "BrowsePlainText"

    readonly property string markup: "<b>x</b><img src='http://127.0.0.1:9/x'>"

    Component {
        id: styledText
        Text {
            textFormat: Text.StyledText
        }
    }

    // Every Text item below `item`.
    function texts(item) {
        let found = item instanceof Text ? [item] : [];
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(texts(item.children[i]));
        return found;
    }

    function test_markupShowsLiterally() {
        verify(TestSupport.remoteListening, "the listener on 127.0.0.1:9");
        const tile = service({ title: markup, subtitle: markup, number: 2, activatable: true, hasActions: true });
        show([
            entry({ title: markup, subtitle: markup, trackText: markup, gradeText: markup, activatable: true, hasActions: true }),
            entry({ kind: 1, items: [tile] }),
            entry({ kind: 2, items: [service({ title: markup, isChosen: true }), service({ title: markup })] }),
            entry({ kind: 3, sectionTitle: markup }),
            entry({ kind: 4, sectionTitle: markup, sectionDetail: markup }),
        ]);
        // Per view, the texts that carry the title: row title, subtitle, lead and grade; tile
        // title and subtitle; two chip captions; the into line; shelf title and link.
        const expected = [4, 2, 2, 1, 2];
        for (let at = 0; at < expected.length; ++at) {
            const view = viewAt(at);
            const shown = texts(view).filter(t => t.text === markup && t.visible);
            compare(shown.length, expected[at], "texts in view " + at);
            for (const text of shown) {
                compare(text.textFormat, Text.PlainText, text.objectName);
                // Plain text is as wide as all its characters; read as markup it would be one "x".
                verify(text.implicitWidth > 100, text.objectName + " is " + text.implicitWidth + " wide");
            }
        }
        // The accessible names read the markup as written too.
        compare(TestSupport.accessible(only(viewAt(0), "BrowseRowView")).name, markup);
        compare(TestSupport.accessible(only(viewAt(0), "actions")).name, "Actions for " + markup);
        compare(TestSupport.accessible(only(viewAt(1), "BrowseTile")).name, markup);
        compare(TestSupport.accessible(findAll(viewAt(2), "ServiceChip")[0]).name, markup);
        compare(TestSupport.accessible(only(viewAt(3), "intoLine")).name, markup);
        compare(TestSupport.accessible(only(viewAt(4), "shelf")).name, markup);
        wait(300);
        compare(TestSupport.remoteConnections, 0, "nothing was fetched");

        // The listener does see a fetch: the same text read as markup asks for its picture.
        const control = createTemporaryObject(styledText, testCase, { text: markup });
        verify(control);
        tryVerify(() => TestSupport.remoteConnections > 0, 5000, "markup fetches its picture");
    }
}
