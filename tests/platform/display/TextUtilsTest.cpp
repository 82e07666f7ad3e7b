/*
 * Checks upper-casing of UTF-8 text by locale, and the decoding and encoding of single characters,
 * including malformed bytes.
 */
#include "platform/display/TextUtils.h"

#include <gtest/gtest.h>

namespace platform::display {
namespace {

TEST(TextUtils, UpperCasesSpanishAndEnglishText) {
    struct Case {
        const char* input;
        const char* locale;
        const char* expected;
    };
    // The result can differ in length from the input: "ß" becomes two letters. "÷" sits among the
    // Latin-1 small letters but has no capital and must stay. Only the Turkish row expects a
    // dotted capital for "i"; the unknown locale "xx" gets the plain one.
    const Case cases[] = {
        {"hola", "es_ES", "HOLA"},
        {"¿qué tal, señor?", "es_ES", "¿QUÉ TAL, SEÑOR?"},
        {"áéíóú ñ ü ç", "es_ES", "ÁÉÍÓÚ Ñ Ü Ç"},
        {"àèìòù âêîôû ãõ ÿ", "en_EN", "ÀÈÌÒÙ ÂÊÎÔÛ ÃÕ Ÿ"},
        {"straße", "en_EN", "STRASSE"},
        {"Ya MAYÚSCULAS 123", "es_ES", "YA MAYÚSCULAS 123"},
        {"łódź žluťoučký", "en_EN", "ŁÓDŹ ŽLUŤOUČKÝ"},
        {"ĳ ŀ ı ſ", "en_EN", "Ĳ Ŀ I S"},
        {"αβγ ς ά", "en_EN", "ΑΒΓ Σ Ά"},
        {"привет ёж", "en_EN", "ПРИВЕТ ЁЖ"},
        {"división ÷ µ", "es_ES", "DIVISIÓN ÷ Μ"},
        {"emoji 😀 ok", "es_ES", "EMOJI 😀 OK"},
        {"istanbul", "tr_TR", "İSTANBUL"},
        {"istanbul", "xx", "ISTANBUL"},
        {"", "es_ES", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toUpperCase(c.input, c.locale), c.expected) << c.input;
}

TEST(TextUtils, MalformedBytesPassThroughCaseMappingUnchanged) {
    // The literals are split because a hex escape takes in following hex digits: "\xC3b" would be
    // read as one escape. The "b" after the cut-off lead byte must still be upper-cased.
    const std::string broken = std::string("a\xC3") + "b\xFF" + "c\xE2\x82"; // truncated and stray bytes
    EXPECT_EQ(toUpperCase(broken), std::string("A\xC3") + "B\xFF" + "C\xE2\x82");
}

TEST(TextUtils, DecodesAndEncodesUtf8) {
    const std::string text = "añ€😀";
    std::size_t pos = 0;
    EXPECT_EQ(decodeUtf8(text, pos), U'a');
    EXPECT_EQ(decodeUtf8(text, pos), U'ñ');
    EXPECT_EQ(decodeUtf8(text, pos), U'€');
    EXPECT_EQ(decodeUtf8(text, pos), U'😀');
    EXPECT_EQ(pos, text.size());
    EXPECT_EQ(countChars(text), 4u);
    // "ñ" fills bytes 1 and 2, so the next boundary is 3.
    EXPECT_EQ(nextCharBoundary(text, 1), 3u);

    std::string out;
    for (char32_t cp : {U'a', U'ñ', U'€', U'😀'})
        appendUtf8(out, cp);
    EXPECT_EQ(out, text);

    // Overlong form, surrogate and truncation each decode as one replacement character.
    for (const std::string& bad :
         {std::string("\xC0\xAF"), std::string("\xED\xA0\x80"), std::string("\xF0\x9F")}) {
        std::size_t p = 0;
        EXPECT_EQ(decodeUtf8(bad, p), char32_t(0xFFFD));
        // Only one byte is consumed, whatever the length of the bad sequence, so decoding resumes
        // at the very next byte.
        EXPECT_EQ(p, 1u);
    }
}

} // namespace
} // namespace platform::display
