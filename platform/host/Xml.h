#pragma once
// A small read-only XML reader for the documents the game ships: texture atlas descriptions,
// particle emitter configurations and the "xml" assets of movie packages. It builds the whole
// document as a tree of elements with their attributes and text.
//
// What it reads: UTF-8 text (a byte-order mark is skipped), the XML declaration, comments,
// processing instructions (skipped), a DOCTYPE (skipped; its entity declarations are not used),
// elements, attributes in single or double quotes, character data, CDATA sections, the five
// predefined entities (&lt; &gt; &amp; &apos; &quot;) and character references (&#65; &#x41;).
// Line ends become "\n"; in attribute values tabs and line ends become spaces, as XML says.
//
// What it refuses, with a message and a line number (where the fault is; for something never
// closed, such as a start tag or a comment, the line it starts on): mismatched or unclosed tags,
// unknown entities, invalid character references, control characters, U+FFFE, U+FFFF or broken
// UTF-8, names with characters XML does not allow in names, "--" inside a comment, "]]>" in text,
// a processing instruction target not followed by white space or "?>", an XML declaration other
// than version, then optionally encoding and standalone, a duplicated attribute, anything but
// comments, processing instructions and white space after the root element, a missing root, and
// elements nested deeper than MAX_DEPTH. Parsing never throws, never reads past the input and
// takes time in proportion to it.
//
// Usage:
//   auto parsed = platform::host::XmlDocument::parse(text);
//   if (!parsed) { log::error("atlas", parsed.error + " on line " + std::to_string(parsed.line)); return; }
//   for (const XmlElement* sub : parsed.document->root().children("SubTexture"))
//       if (auto name = sub->attribute("name")) ...

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

struct XmlAttribute {
    std::string name;
    std::string value; ///< entities decoded
};

class XmlElement {
public:
    [[nodiscard]] const std::string& name() const { return name_; }

    /// The value of the attribute, entities decoded; none when the element does not have it.
    [[nodiscard]] std::optional<std::string_view> attribute(std::string_view name) const;
    /// Every attribute in document order.
    [[nodiscard]] const std::vector<XmlAttribute>& attributes() const { return attributes_; }

    /// The first child element with this name, or null.
    [[nodiscard]] const XmlElement* child(std::string_view name) const;
    /// Every child element with this name, in document order.
    [[nodiscard]] std::vector<const XmlElement*> children(std::string_view name) const;
    /// Every child element, in document order.
    [[nodiscard]] const std::vector<XmlElement>& elements() const { return elements_; }

    /// The element's own character data (text and CDATA sections, not that of its child
    /// elements), joined in document order, white space kept as written.
    [[nodiscard]] const std::string& text() const { return text_; }

private:
    friend class XmlParser;
    std::string name_;
    std::vector<XmlAttribute> attributes_;
    std::vector<XmlElement> elements_;
    std::string text_;
};

struct XmlParseResult;

class XmlDocument {
public:
    /// Elements nested deeper than this (the root being depth 1) make the document a parse error.
    static constexpr int MAX_DEPTH = 256;

    [[nodiscard]] static XmlParseResult parse(std::string_view text);

    /// The document element.
    [[nodiscard]] const XmlElement& root() const { return root_; }

private:
    friend class XmlParser;
    XmlElement root_;
};

/// What XmlDocument::parse gives: a document, or the reason it is not one.
struct XmlParseResult {
    std::optional<XmlDocument> document;
    std::string error; ///< one line; empty when parsing succeeded
    int line = 0;      ///< 1-based line of the fault; 0 when parsing succeeded

    explicit operator bool() const { return document.has_value(); }
};

} // namespace platform::host
