#include "platform/host/Xml.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform::host;

namespace {

// Gives `depth` elements inside one another, the root included: nested(2) is "<e><e></e></e>". A
// depth of 0 gives an empty string, which is not a document.
std::string nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i)
        xml += "<e>";
    for (int i = 0; i < depth; ++i)
        xml += "</e>";
    return xml;
}

} // namespace

TEST(XmlDocument, ReadsElementsAttributesAndTextOfAFullDocument) {
    // The prologue holds traps for a scanner that looks only for the next delimiter: a byte order
    // mark, a "]>" inside a quoted entity value, and a lone quote inside a comment within the
    // DOCTYPE. None of them may end the DOCTYPE early or open a string.
    const char* xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- made by hand -->\n"
        "<!DOCTYPE TextureAtlas [ <!ENTITY x \"]>\"> <!-- a ' quote --> ]>\n"
        "<?editor keep='this'?>\n"
        "<TextureAtlas imagePath=\"ui.png\" note='single \"quoted\"'>\n"
        "  <SubTexture name=\"S\xC3\xADmbolo 30001\" x=\"64\" y='0' width=\"30\" height=\"28\"/>\n"
        "  <SubTexture name = 'b' />\n"
        "  <meta>before<![CDATA[<raw> & ]]>after<!-- skipped --><?pi?>end</meta>\n"
        "  <SubTexture name=\"c\"></SubTexture >\n"
        "</TextureAtlas>\n"
        "<!-- trailing comment -->\n";
    const auto parsed = XmlDocument::parse(xml);
    ASSERT_TRUE(parsed) << parsed.error << " on line " << parsed.line;
    EXPECT_EQ(parsed.line, 0);
    EXPECT_TRUE(parsed.error.empty());
    const XmlElement& root = parsed.document->root();
    EXPECT_EQ(root.name(), "TextureAtlas");
    EXPECT_EQ(root.attribute("imagePath"), "ui.png");
    EXPECT_EQ(root.attribute("note"), "single \"quoted\"");
    EXPECT_FALSE(root.attribute("imagepath")) << "names are case-sensitive";
    ASSERT_EQ(root.attributes().size(), 2u);
    EXPECT_EQ(root.attributes()[1].name, "note");

    // Three SubTexture elements and one meta. The white space between them is text and must not
    // count as elements.
    ASSERT_EQ(root.elements().size(), 4u);
    const auto subs = root.children("SubTexture");
    ASSERT_EQ(subs.size(), 3u);
    EXPECT_EQ(subs[0]->attribute("name"), "S\xC3\xADmbolo 30001");
    EXPECT_EQ(subs[0]->attribute("width"), "30");
    EXPECT_EQ(subs[1]->attribute("name"), "b");
    EXPECT_EQ(subs[2]->attribute("name"), "c");
    EXPECT_TRUE(subs[2]->elements().empty());
    // Compares addresses: child() and children() must both point into the same tree, not at
    // copies. Such pointers need `parsed` to stay alive.
    EXPECT_EQ(root.child("SubTexture"), subs[0]) << "child() is the first of that name";
    EXPECT_EQ(root.child("missing"), nullptr);
    EXPECT_TRUE(root.children("missing").empty());

    const XmlElement* meta = root.child("meta");
    ASSERT_NE(meta, nullptr);
    // The text is joined from the pieces around the comment and the processing instruction, which
    // add nothing: "before", then "<raw> & " taken literally from the CDATA section, then "after"
    // and "end".
    EXPECT_EQ(meta->text(), "before<raw> & afterend");
    EXPECT_EQ(root.elements()[2].name(), "meta") << "document order";
}

TEST(XmlDocument, DecodesEntitiesCharacterReferencesAndLineEnds) {
    struct Case {
        const char* xml;
        const char* text;      // the root's text
        const char* attribute; // its attribute "a"
    };
    // Decoding happens once: "&amp;lt;" gives the text "&lt;", not "<". Normalising works on the
    // raw characters before references are decoded, so in 'x\ty\r\nz\rw' the pair "\r\n" becomes a
    // single space and the result is "x y z w", while "&#13;" remains a real carriage return.
    const Case cases[] = {
        {"<r a='&lt;&gt;&amp;&apos;&quot;'>&lt;&gt;&amp;&apos;&quot;</r>", "<>&'\"", "<>&'\""},
        {"<r a='&#65;&#x42;&#x4a;'>&#65;&#x42;</r>", "AB", "ABJ"},
        {"<r a='&#xE9;&#x20AC;'>&#233;&#8364;&#x1F600;</r>", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC"},
        {"<r a='&#x10FFFF;'>&#0000000065;</r>", "A", "\xF4\x8F\xBF\xBF"},
        // Line ends are "\n" in text; tabs and line ends become spaces in attributes, except when
        // written as references.
        {"<r a='x\ty\r\nz\rw'>1\r\n2\r3\n4</r>", "1\n2\n3\n4", "x y z w"},
        {"<r a='&#9;&#10;&#13;'>&#13;</r>", "\r", "\t\n\r"},
        {"<r a=''><![CDATA[a\r\nb]]></r>", "a\nb", ""},
        {"<r a='&amp;lt;'>&amp;amp;</r>", "&amp;", "&lt;"},
        // A reference may be as long as it likes: leading zeros are allowed.
        {"<r a='&#x0000000000000000000000000000000000000041;'>&#00000000000000000000000000000000000066;</r>",
         "B", "A"},
        // "]]" and ">" apart are text; names and text may use any character XML allows there.
        {"<r a='x]]>y'>]] > ]>\xC2\xA0</r>", "]] > ]>\xC2\xA0", "x]]>y"},
        {"<?xml version='1.0' encoding='UTF-8' standalone='yes' ?><r\xC3\xA9 a=''/>", "", ""},
        {"<?xml version=\"1.1\"?><r a='-'><!-- a - b --><?pi?><?pi data?></r>", "", "-"},
    };
    for (const auto& c : cases) {
        const auto parsed = XmlDocument::parse(c.xml);
        ASSERT_TRUE(parsed) << c.xml << ": " << parsed.error;
        EXPECT_EQ(parsed.document->root().text(), c.text) << c.xml;
        EXPECT_EQ(parsed.document->root().attribute("a"), c.attribute) << c.xml;
    }
}

TEST(XmlDocument, RefusesBrokenDocumentsWithAReason) {
    struct Case {
        // A std::string, not a plain pointer, because one case contains a zero byte and must carry
        // its length of 10.
        std::string xml;
        const char* reason; // part of the error message
    };
    // Reasons are fragments of the message, so wording around them may change freely. Several rows
    // sit right beside a valid form: "&#X41;" differs from a good reference only by its capital X,
    // and U+00A0 looks like a space but is not white space in XML. One literal is split after
    // "\xA0" because the "a" that follows is a hexadecimal digit and would be read as part of the
    // escape.
    const Case cases[] = {
        {"", "no root element"},
        {"  <!-- only a comment --> ", "no root element"},
        {"just text", "expected the root element"},
        {"text<r/>", "expected the root element"},
        {"<r>", "<r> is not closed"},
        {"<r><a></r>", "</r> does not close <a>"},
        {"<r><a></b></r>", "</b> does not close <a>"},
        {"<r></r", "expected '>'"},
        {"<r", "start tag <r is not closed"},
        {"<r a='1'", "start tag <r is not closed"},
        {"<r/><r/>", "follow the root element"},
        {"<r/>text", "follow the root element"},
        {"<r/><!DOCTYPE r>", "follow the root element"},
        {"<r/><?xml version='1.0'?>", "XML declaration"},
        {" <?xml version='1.0'?><r/>", "XML declaration"},
        {"<!DOCTYPE r><!DOCTYPE r><r/>", "second DOCTYPE"},
        {"<!DOCTYPE r [ <!ENTITY e 'x'> <r/>", "DOCTYPE is not closed"},
        {"<r a='1' a='2'/>", "attribute a appears twice"},
        {"<r a=1/>", "in quotes"},
        {"<r a='1'b='2'/>", "expected white space"},
        {"<r a/>", "expected '='"},
        {"<r a='1/>", "attribute value is not closed"},
        {"<r a='<'/>", "'<' is not allowed"},
        {"<1r/>", "element name"},
        {"<r><1/></r>", "element name"},
        {"<r>&unknown;</r>", "unknown entity &unknown;"},
        {"<r>&amp</r>", "no entity"},
        {"<r>a & b</r>", "no entity"},
        {"<r a='&#0;'/>", "&#0; is not a valid character reference"},
        {"<r>&#x1;</r>", "not a valid character reference"},
        {"<r>&#xD800;</r>", "not a valid character reference"},
        {"<r>&#xFFFE;</r>", "not a valid character reference"},
        {"<r>&#x110000;</r>", "not a valid character reference"},
        {"<r>&#99999999999999999999;</r>", "not a valid character reference"},
        {"<r>&#x;</r>", "not a valid character reference"},
        {"<r>&#12a;</r>", "not a valid character reference"},
        {"<r>&#X41;</r>", "not a valid character reference"}, // the x is lower case
        {std::string("<r>a\0b</r>", 10), "control character 0"},
        {"<r>\x01</r>", "control character 1"},
        {"<r a='\x1F'/>", "control character 31"},
        {"<r>\xC3</r>", "not valid UTF-8"},         // cut short
        {"<r>\xC0\xAF</r>", "not valid UTF-8"},     // overlong '/'
        {"<r>\xED\xA0\x80</r>", "not valid UTF-8"}, // a surrogate
        {"<r>\xFF</r>", "not valid UTF-8"},
        {"<r><!-- open</r>", "comment is not closed"},
        {"<r><![CDATA[ open</r>", "CDATA section is not closed"},
        {"<r><?pi open</r>", "processing instruction is not closed"},
        {"<r><!ELEMENT r></r>", "unexpected '<!'"},
        {"<r><!-- a -- b --></r>", "'--' is not allowed inside a comment"},
        {"<r><!-- a ---></r>", "'--' is not allowed inside a comment"},
        {"<!-- a--b --><r/>", "'--' is not allowed inside a comment"},
        {"<r>a ]]> b</r>", "']]>' is not allowed in text"},
        {"<r>\xEF\xBF\xBE</r>", "U+FFFE is not allowed in XML"},
        {"<r a='\xEF\xBF\xBF'/>", "U+FFFF is not allowed in XML"},
        {"<r\xC2\xA0/>", "expected white space"},
        {"<\xC2\xA0r/>", "element name"},
        {"<r \xC2\xA0"
         "a='1'/>",
         "attribute name"},
        {"<r><?pi\"x\"?></r>", "after the processing instruction target"},
        {"<?xml?><r/>", "XML declaration"},
        {"<?xml encoding='UTF-8'?><r/>", "XML declaration"},
        {"<?xml version='2.0'?><r/>", "XML declaration"},
        {"<?xml version='1.0' standalone='maybe'?><r/>", "XML declaration"},
        {"<?xml version='1.0' nonsense?><r/>", "XML declaration"},
        {"<?xml version='1.0'encoding='UTF-8'?><r/>", "XML declaration"},
        {"<r>&#x00000000000000000000000000000000000000041</r>", "no entity"},
    };
    for (const auto& c : cases) {
        const auto parsed = XmlDocument::parse(c.xml);
        EXPECT_FALSE(parsed) << c.xml;
        EXPECT_FALSE(parsed.document.has_value()) << c.xml;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.xml << " -> " << parsed.error;
        EXPECT_EQ(parsed.line, 1) << c.xml;
    }
}

TEST(XmlDocument, ErrorsNameTheLineOfTheFault) {
    struct Case {
        const char* xml;
        int line;
    };
    const Case cases[] = {
        {"<r>\n  <a>\n  </b>\n</r>", 3},
        {"<r>\r\n<a x='1' x='2'/>\r\n</r>", 2}, // "\r\n" is one line end
        {"<r>\r\r\r&bad;</r>", 4},              // and so is a lone "\r"
        {"<r>\n<a>\n\n<b/>\n", 2},              // never closed: where <a> starts
        {"<r>\n\n<!-- no end\n\n</r>", 3},      // likewise a comment
        {"<r\n  a='1'\n  a='2'/>", 3},          // the duplicate itself
        {"<r a='first\nsecond\n&nope;'/>", 3},
        {"<r/>\n\n\nafter", 4},
        {"<r>\n\xC3\xA9\n\xC3</r>", 3},
    };
    for (const auto& c : cases) {
        const auto parsed = XmlDocument::parse(c.xml);
        EXPECT_FALSE(parsed) << c.xml;
        EXPECT_EQ(parsed.line, c.line) << c.xml << " -> " << parsed.error;
    }
}

TEST(XmlDocument, ADuplicatedAttributeIsFoundAmongMany) {
    // Builds one element with attributes a0, a1 and so on, each holding its own number. A repeatOf
    // of 0 or more adds that name once more at the end; -1 leaves the names unique.
    const auto element = [](int count, int repeatOf) {
        std::string xml = "<r";
        for (int i = 0; i < count; ++i)
            xml += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
        if (repeatOf >= 0) xml += " a" + std::to_string(repeatOf) + "='again'";
        return xml + "/>";
    };
    const auto many = XmlDocument::parse(element(40, -1));
    ASSERT_TRUE(many) << many.error;
    EXPECT_EQ(many.document->root().attributes().size(), 40u);
    EXPECT_EQ(many.document->root().attribute("a39"), "39");
    // Counts lie on both sides of 16, and the repeated name is the first, the last or one in
    // between, so a change in how duplicates are looked up for larger elements is covered too.
    // {16, 15} writes a0 to a15 and then a15 again. Only the first pair names its type; the list
    // takes its element type from it.
    for (const auto& [count, repeatOf] : {std::pair{15, 0}, {16, 15}, {16, 0}, {17, 3}, {40, 39}, {40, 16}}) {
        const auto parsed = XmlDocument::parse(element(count, repeatOf));
        EXPECT_FALSE(parsed) << count << " " << repeatOf;
        EXPECT_NE(parsed.error.find("a" + std::to_string(repeatOf) + " appears twice"), std::string::npos)
            << parsed.error;
    }
}

TEST(XmlDocument, NestingIsLimitedToMaxDepth) {
    // The limit is inclusive: exactly MAX_DEPTH levels parse, and one more is refused.
    const auto deepest = XmlDocument::parse(nested(XmlDocument::MAX_DEPTH));
    ASSERT_TRUE(deepest) << deepest.error;
    const XmlElement* e = &deepest.document->root();
    // Starts at 1 because the root counts as a level. The loop follows the first child down until
    // an element has none.
    int depth = 1;
    while (!e->elements().empty()) {
        e = &e->elements().front();
        ++depth;
    }
    EXPECT_EQ(depth, XmlDocument::MAX_DEPTH);

    const auto tooDeep = XmlDocument::parse(nested(XmlDocument::MAX_DEPTH + 1));
    EXPECT_FALSE(tooDeep);
    EXPECT_NE(tooDeep.error.find("nested deeper than 256"), std::string::npos) << tooDeep.error;

    // Far deeper input, never closed, is refused the same way rather than exhausting the stack.
    std::string opens;
    // The depth error has to win over the missing end tags: the parser must stop on the way down,
    // not report an unclosed element after reading everything.
    for (int i = 0; i < 100'000; ++i)
        opens += "<a>";
    const auto unclosed = XmlDocument::parse(opens);
    EXPECT_FALSE(unclosed);
    EXPECT_NE(unclosed.error.find("nested deeper"), std::string::npos) << unclosed.error;
}

TEST(XmlDocument, EveryCutOfAGoodDocumentIsAnErrorNotACrash) {
    const std::string xml = "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY e 'v'>]><r a=\"&amp;\" b='&#x41;'>"
                            "<c/><!--x--><![CDATA[d]]><?p q?>t&lt;</r>";
    ASSERT_TRUE(XmlDocument::parse(xml));
    // The full length is left out, since that is the good document. Even the longest cut lacks the
    // last '>', so no prefix can be complete.
    for (std::size_t n = 0; n < xml.size(); ++n) {
        // The view ends before the rest of the buffer, so the parser has to respect its length;
        // reading on would find the missing characters and wrongly succeed.
        const auto parsed = XmlDocument::parse(std::string_view(xml).substr(0, n));
        EXPECT_FALSE(parsed) << n;
        EXPECT_FALSE(parsed.error.empty()) << n;
        EXPECT_EQ(parsed.line, 1) << n;
    }
}
