/*
 * Checks how font tags are turned into coloured text spans and how colour strings become numbers.
 * Parsed spans are flattened into one string, so text, colour and span boundaries are compared
 * together in a table.
 */
#include "platform/display/TextMarkup.h"

#include <gtest/gtest.h>

namespace platform::display {
namespace {

// Uncoloured spans get no prefix, which keeps "no colour" distinct from black, "#000000:". Padding
// to six digits makes 0xff read as 0000ff.
std::string describe(const std::vector<TextSpan>& spans) {
    std::string out;
    for (const auto& s : spans) {
        if (!out.empty()) out += '|';
        if (s.color) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%06x", *s.color);
            out += std::string("#") + hex + ":";
        }
        out += s.text;
    }
    return out;
}

TEST(TextMarkup, ParsesFontColourSpans) {
    struct Case {
        const char* input;
        const char* expected; // spans as "#rrggbb:text" or "text", joined by '|'
    };
    // Closing a nested tag brings back the outer colour, as " d" shows. Values over 24 bits keep
    // the low ones, so #1000000 becomes 0. A font tag without a usable colour is still removed,
    // while other tags, a stray close and an unfinished tag stay as text.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"<font color='#0'>black</font>", "#000000:black"},
        {"<font color='#ff0000'>red</font> rest", "#ff0000:red| rest"},
        {"<font color='#fff'>num</font>", "#000fff:num"}, // a number, not CSS shorthand
        {"<FONT COLOR=\"#FF00\">x</FONT>", "#00ff00:x"},
        {"<font color=#abc size='3'>x</font>", "#000abc:x"},
        {"a <font color='#ff'>b <font color='#ff00'>c</font> d</font> e",
         "a |#0000ff:b |#00ff00:c|#0000ff: d| e"},
        {"<font color='#ff'>unterminated span", "#0000ff:unterminated span"},
        {"<font color='#ff'unterminated tag", "<font color='#ff'unterminated tag"},
        {"<b>bold</b> <br>", "<b>bold</b> <br>"},
        {"stray </font> close", "stray </font> close"},
        {"<font>no colour</font>", "no colour"},
        {"<font color='red'>name</font>", "name"},
        {"<font color='#1000000'>wrap</font>", "#000000:wrap"},
        {"<fonts color='#ff'>x</fonts>", "<fonts color='#ff'>x</fonts>"},
        {"a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &nbsp;", "a <b> & \"c\" 'd' &nbsp;"},
        {"<font color='#ff'></font>", ""},
        {"", ""},
        {"ñandú <font color='#c0ffee'>café</font>", "ñandú |#c0ffee:café"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(parseFontMarkup(c.input)), c.expected) << c.input;
}

// Surrounding spaces are ignored, but the hash and at least one digit are required, and one bad
// digit rejects the whole string. An empty optional is unequal to 0u, so black and failure cannot
// be confused.
TEST(TextMarkup, ParsesHexColoursAsNumbers) {
    EXPECT_EQ(parseHexColor("#0"), 0u);
    EXPECT_EQ(parseHexColor("#F2B934"), 0xF2B934u);
    EXPECT_EQ(parseHexColor(" #a "), 0xAu);
    EXPECT_EQ(parseHexColor("#"), std::nullopt);
    EXPECT_EQ(parseHexColor("ff0000"), std::nullopt);
    EXPECT_EQ(parseHexColor("#12g"), std::nullopt);
}

} // namespace
} // namespace platform::display
