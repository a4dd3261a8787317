// libFuzzer entry for the tolerant tokenizer and the UI-schema readers: any reply must read or
// be refused with one of the readers' own messages, without reading outside the text, nesting
// past the limit or looping, and what reads must hold together.
#include "bluos/documents/markup.h"
#include "bluos/documents/screen_reader.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// A bare pass: every token moves on, the open elements stay within the limit, and after an
// error or the end nothing more comes.
void tokenize(const QString &text, bluos::markup::Tokenizer::Dialect dialect)
{
    using bluos::markup::Token;
    bluos::markup::Tokenizer tokens(text, dialect);
    for (qsizetype count = 0;; ++count) {
        check(count <= text.size() + 1);
        const Token token = tokens.next();
        check(tokens.openElements().size() <= bluos::markup::Tokenizer::nestingLimit);
        if (token.kind == Token::Kind::End || token.kind == Token::Kind::Error) {
            check(tokens.next().kind == Token::Kind::End);
            return;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(body);
    tokenize(text, bluos::markup::Tokenizer::Dialect::Xml);
    tokenize(text, bluos::markup::Tokenizer::Dialect::Html);

    const auto screen = bluos::readScreen(body);
    if (!screen) {
        const QString &message = screen.error().message;
        check(message.startsWith(u"malformed XML: ") || message == u"screen nested more than 64 deep"
              || message == u"no <screen>, <contextMenu> or <queue> element");
    } else {
        int paged = 0;
        for (const bluos::ScreenSection &section : screen->sections) {
            paged += section.paged ? 1 : 0;
            // Only sections that were elements of their own may be empty.
            (void)section.items.size();
        }
        check(paged <= 1);
        if (screen->nextLink)
            check(!screen->nextLink->isEmpty() && !screen->nextLink->front().isSpace()
                  && !screen->nextLink->back().isSpace());
        (void)screen->loadedRows();
    }

    const auto dialog = bluos::readDialog(body);
    if (!dialog)
        check(dialog.error().message.startsWith(u"dialog: "));
    return 0;
}
