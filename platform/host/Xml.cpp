/*
 * Turns an XML text into a tree of elements, or into one error message with its line. The whole
 * text is first checked for valid UTF-8 and allowed characters, so that later steps can decode
 * without checking; then come the declaration, the DOCTYPE, the root element and what may follow
 * it, in that order. The steps share one read position, and a false result means that an error is
 * recorded and must be passed straight up. The DOCTYPE is skipped unread, so only the five
 * built-in entities resolve. Lookups on a finished element are linear scans that compare names
 * exactly, prefix included.
 */
#include "platform/host/Xml.h"

#include "platform/host/Utf8.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <unordered_set>

namespace platform::host {

// The view points into this element's own string, so it must not outlive the element. An attribute
// written as a="" gives an empty view, while nullopt means that it is absent. parseStartTag also
// uses this scan to find duplicates.
std::optional<std::string_view> XmlElement::attribute(std::string_view name) const {
    for (const auto& a : attributes_)
        if (a.name == name) return std::string_view(a.value);
    return std::nullopt;
}

// Looks at direct children only and returns the first match in document order, or null. The
// pointer leads into this element's own list and must not outlive it.
const XmlElement* XmlElement::child(std::string_view name) const {
    for (const auto& e : elements_)
        if (e.name_ == name) return &e;
    return nullptr;
}

// Matches are in document order and are pointers into the tree, not copies; no match gives an
// empty list.
std::vector<const XmlElement*> XmlElement::children(std::string_view name) const {
    std::vector<const XmlElement*> out;
    for (const auto& e : elements_)
        if (e.name_ == name) out.push_back(&e);
    return out;
}

namespace {

// Narrower than std::isspace, which also accepts vertical tab and form feed.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The characters XML allows to start a name, and those it allows after the first.
bool isNameStart(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}
bool isNameChar(char32_t c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Needed for numeric references, which can name characters that never stand in the raw text: &#0;
// and &#xD800; are refused through this test.
bool isXmlChar(std::uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The length of the well-formed UTF-8 sequence at text[at], or 0 when it is not one.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    // A byte past the end reads as 0, which no continuation range accepts, so a sequence cut off
    // by the end of the text counts as malformed.
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const auto cont = [&](std::size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) {
        const unsigned b = byte(i);
        return b >= lo && b <= hi;
    };
    const unsigned b0 = byte(0);
    if (b0 < 0x80) return 1;
    // C0 and C1 could only start overlong forms of ASCII, so two-byte sequences begin at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    // The raised lower bound shuts out overlong forms: E0 9F BF would be 0x7FF, which fits in two
    // bytes.
    if (b0 == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if (b0 == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0; // no surrogates
    if (b0 >= 0xE1 && b0 <= 0xEF) return cont(1) && cont(2) ? 3 : 0;
    // F0 8F BF BF would be 0xFFFF, which fits in three bytes, so the second byte starts at 90.
    if (b0 == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (b0 >= 0xF1 && b0 <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    // F4 90 would already begin 0x110000, past the last code point 0x10FFFF. Lead bytes from F5 up
    // fall through to 0.
    if (b0 == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

} // namespace

// One pass over the text. Every method that can fail returns false after recording the first
// fault (message and offset); the caller then stops.
class XmlParser {
public:
    // Keeps a view, so the text must outlive the parser. Names, values and messages are copied out
    // of it, so the result does not depend on the text.
    explicit XmlParser(std::string_view text) : in_(text) {}

    XmlParseResult run() {
        XmlDocument doc;
        // checkCharacters must run first, because peekChar and the name loops rely on well-formed
        // UTF-8. On failure the half-built document is dropped and only the error is returned.
        if (!checkCharacters() || !parseDocument(doc.root_)) {
            XmlParseResult failed;
            failed.error = error_;
            failed.line = lineAt(errorAt_);
            return failed;
        }
        XmlParseResult parsed;
        parsed.document = std::move(doc);
        return parsed;
    }

private:
    std::string_view in_;
    // Byte offset of the next unread input. It must never pass the size, as substr() in
    // startsWith() would then throw.
    std::size_t pos_ = 0;
    std::string error_;
    // A byte offset, meaningful only once error_ is set; run() turns it into a line number.
    std::size_t errorAt_ = 0;

    // Always returns false, so a caller can record the fault and give up in one return statement.
    // The first fault is kept. An empty error_ stands for no fault yet, so the message must not be
    // empty.
    bool failAt(std::size_t at, std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
            errorAt_ = at;
        }
        return false;
    }
    bool fail(std::string message) { return failAt(pos_, std::move(message)); }

    [[nodiscard]] int lineAt(std::size_t at) const {
        int line = 1;
        for (std::size_t i = 0; i < at && i < in_.size(); ++i)
            if (in_[i] == '\n' || (in_[i] == '\r' && (i + 1 >= in_.size() || in_[i + 1] != '\n'))) ++line;
        return line;
    }

    [[nodiscard]] bool atEnd() const { return pos_ >= in_.size(); }
    // The '\0' given at the end cannot be mistaken for input, because checkCharacters refuses that
    // byte.
    [[nodiscard]] char peek() const { return atEnd() ? '\0' : in_[pos_]; }
    [[nodiscard]] bool startsWith(std::string_view s) const { return in_.substr(pos_).starts_with(s); }
    // Tells whether anything was skipped, for the places where white space is required and not
    // just allowed.
    bool skipSpace() {
        const std::size_t from = pos_;
        while (!atEnd() && isSpace(in_[pos_]))
            ++pos_;
        return pos_ != from;
    }

    // Well-formed UTF-8 and no control characters but tab and the line ends, anywhere.
    bool checkCharacters() {
        for (std::size_t i = 0; i < in_.size();) {
            const auto c = static_cast<unsigned char>(in_[i]);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return failAt(i, "control character " + std::to_string(c) + " is not allowed in XML");
            const std::size_t n = utf8Length(in_, i);
            if (n == 0) return failAt(i, "the text is not valid UTF-8");
            if (n == 3) { // U+FFFE and U+FFFF are not characters of XML
                // Both characters take three bytes, so sequences of other lengths need no
                // decoding. A copy of the index is passed because decodeUtf8 moves it.
                std::size_t at = i;
                if (const char32_t cp = decodeUtf8(in_, at); cp == 0xFFFE || cp == 0xFFFF)
                    return failAt(i, cp == 0xFFFE ? "U+FFFE is not allowed in XML"
                                                  : "U+FFFF is not allowed in XML");
            }
            i += n;
        }
        return true;
    }

    // The character at the current position (the text is well-formed UTF-8), without moving.
    [[nodiscard]] char32_t peekChar(std::size_t& length) const {
        std::size_t at = pos_;
        const char32_t c = atEnd() ? 0 : decodeUtf8(in_, at);
        length = at - pos_;
        return c;
    }

    // On failure the position stays put, so the error points at the offending character. On
    // success it stops before the first character that cannot belong to a name, which the caller
    // must check: for <a/> the name is "a" and "/>" is left. A colon is a name character, so a
    // prefix stays part of the name.
    bool parseName(std::string& out, const char* what) {
        std::size_t length = 0;
        if (atEnd() || !isNameStart(peekChar(length))) return fail(std::string("expected ") + what);
        const std::size_t from = pos_;
        while (!atEnd() && isNameChar(peekChar(length)))
            pos_ += length;
        out.assign(in_.substr(from, pos_ - from));
        return true;
    }

    // At "<!--": the comment, skipped. "--" may not appear inside it, nor '-' just before its end.
    bool skipComment() {
        const std::size_t from = pos_;
        // Stepping over the whole opening first keeps "<!-->" from closing itself with its own
        // dashes.
        pos_ += 4;
        const std::size_t doubleDash = in_.find("--", pos_);
        if (doubleDash == std::string_view::npos) return failAt(from, "the comment is not closed");
        // The first "--" has to be the end. In "<!--a--->" the pair is found one dash early, the
        // three characters there are "---", and the comment is refused.
        if (in_.substr(doubleDash, 3) != "-->")
            return failAt(doubleDash, "'--' is not allowed inside a comment");
        pos_ = doubleDash + 3;
        return true;
    }

    // Skips up to and past `terminator`; a construct never closed is reported where it starts.
    bool skipPast(std::string_view terminator, std::size_t startedAt, const char* what) {
        const std::size_t end = in_.find(terminator, pos_);
        if (end == std::string_view::npos) return failAt(startedAt, std::string(what) + " is not closed");
        pos_ = end + terminator.size();
        return true;
    }

    // Appends one character of character data, turning "\r\n" and a lone "\r" into "\n".
    void appendChar(std::string& out) {
        // Copies a single byte, so a multi-byte character takes several calls; its bytes are all
        // 0x80 or above and never look like "\r". The caller must make sure that input is left.
        const char c = in_[pos_++];
        if (c == '\r') {
            if (peek() == '\n') ++pos_;
            out += '\n';
        } else {
            out += c;
        }
    }

    // At '&': one entity or character reference, decoded into `out`.
    bool parseReference(std::string& out) {
        const std::size_t from = pos_;
        // The name or number runs up to the first character that cannot be part of it, which must
        // be ';'. Any length is allowed (leading zeros too): the run is read once.
        std::size_t end = pos_ + 1;
        // '#' is not a name character, so it is stepped over by hand. Digits and the letters of a
        // hexadecimal number are name characters, so the loop takes them.
        if (end < in_.size() && in_[end] == '#') ++end;
        while (end < in_.size() && in_[end] != ';' &&
               (isNameChar(char32_t(static_cast<unsigned char>(in_[end]))) ||
                static_cast<unsigned char>(in_[end]) >= 0x80))
            ++end;
        // In "a & b" the space ends the run at once. The position is still at '&', so the error
        // points there.
        if (end >= in_.size() || in_[end] != ';')
            return fail("'&' starts no entity or character reference (a literal ampersand is written &amp;)");
        const std::string_view ref = in_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
        for (const auto& [name, c] : kEntities)
            if (ref == name) {
                // The replacement is never scanned again: &amp;lt; gives '&' and then the plain
                // text "lt;", so the result reads "&lt;".
                out += c;
                return true;
            }
        if (ref.empty() || ref[0] != '#') return failAt(from, "unknown entity &" + std::string(ref) + ";");
        // Only a small x marks a hexadecimal number; in &#X41; the X reaches the digit loop and is
        // refused. For &#x41; the digits are "41", and 4 * 16 + 1 = 65 is 'A'.
        const bool hex = ref.size() > 1 && ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        bool valid = !digits.empty();
        for (const char d : digits) {
            int v = -1;
            if (d >= '0' && d <= '9')
                v = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                v = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                v = d - 'A' + 10;
            // The bound is tested before multiplying, so cp cannot overflow: at most it becomes
            // 0x10FFFF * 16 + 15 = 0x10FFFFF, and the next digit then stops the loop. A value that
            // passes the limit with its last digit is caught by isXmlChar.
            if (v < 0 || cp > 0x10FFFF) {
                valid = false;
                break;
            }
            cp = cp * (hex ? 16 : 10) + std::uint32_t(v);
        }
        if (!valid || !isXmlChar(cp))
            return failAt(from, "&" + std::string(ref) + "; is not a valid character reference");
        appendUtf8(out, cp);
        return true;
    }

    // At the opening quote of an attribute value.
    bool parseAttributeValue(std::string& out) {
        // Appends to `out`, which the caller passes empty. The other kind of quote may stand
        // inside the value unescaped.
        const char quote = peek();
        if (quote != '"' && quote != '\'') return fail("an attribute value must be in quotes");
        const std::size_t from = pos_++;
        while (true) {
            if (atEnd()) return failAt(from, "the attribute value is not closed");
            const char c = in_[pos_];
            if (c == quote) break;
            if (c == '<') return fail("'<' is not allowed in an attribute value (write &lt;)");
            if (c == '&') {
                if (!parseReference(out)) return false;
            } else if (c == '\t' || c == '\n' || c == '\r') {
                // Only white space written literally becomes a space. A reference takes the branch
                // above, so &#10; keeps a real line feed in the value.
                appendChar(out); // "\r\n" counts once
                out.back() = ' ';
            } else {
                out += in_[pos_++];
            }
        }
        ++pos_;
        return true;
    }

    // At "<?": a processing instruction, skipped. Its target "xml" is the declaration, allowed
    // only at the very start (handled before this is called).
    bool skipProcessingInstruction() {
        const std::size_t from = pos_;
        pos_ += 2;
        std::string target;
        if (!parseName(target, "a processing instruction target after '<?'")) return false;
        // Or-ing 0x20 folds ASCII capitals, so "XML" and "Xml" are refused too. The size test lets
        // longer targets such as xml-stylesheet through.
        if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
            (target[2] | 0x20) == 'l')
            return failAt(from, "the XML declaration is only allowed at the start of the document");
        // <?a?> needs no white space, but <?a+b?> is refused, since '+' can neither continue the
        // target nor follow it directly.
        if (!startsWith("?>") && !skipSpace())
            return fail("expected white space or '?>' after the processing instruction target " + target);
        return skipPast("?>", from, "the processing instruction");
    }

    // At "<!DOCTYPE": skipped, internal subset included.
    bool skipDoctype() {
        const std::size_t from = pos_;
        pos_ += 9;
        // A '>' ends the DOCTYPE only outside quotes and brackets. In <!DOCTYPE a [<!ENTITY b
        // "]>">]> the quoted "]>" is passed over, the next '>' is still at depth 1, and the one
        // after the last ']' ends it. The entity is not remembered, so &b; in the content is
        // reported as unknown.
        int brackets = 0;
        char quote = 0;
        while (!atEnd()) {
            const char c = in_[pos_];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (brackets > 0 && startsWith("<!--")) {
                // Comments are skipped whole, because the apostrophe of a word like "don't" would
                // otherwise open a quote and hide the closing bracket. The position has already
                // moved, hence the `continue`.
                if (!skipComment()) return false;
                continue;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                ++pos_;
                return true;
            }
            ++pos_;
        }
        return failAt(from, "the DOCTYPE is not closed");
    }

    // Comments, processing instructions and white space, as allowed around the root element.
    bool skipMisc() {
        while (true) {
            // Stops with success at the first thing it does not handle, the end of the text
            // included; the caller decides whether that may stand there.
            skipSpace();
            if (startsWith("<!--")) {
                if (!skipComment()) return false;
            } else if (startsWith("<?")) {
                if (!skipProcessingInstruction()) return false;
            } else {
                return true;
            }
        }
    }

    // At "<?xml": version="1.x", then optionally encoding="name" and standalone="yes|no", in
    // that order, each after white space.
    bool parseDeclaration() {
        const std::size_t from = pos_;
        pos_ += 5;
        auto malformed = [&](const std::string& why) {
            return failAt(from, "malformed XML declaration: " + why);
        };
        // One pseudo-attribute, its value checked by `valid`; none when the next one is not `name`.
        auto pseudo = [&](std::string_view name, bool required, auto valid) -> std::optional<bool> {
            // There are three outcomes: nullopt when an optional one is absent, false once an
            // error is recorded, true when it was read. If absent, the position returns to before
            // the white space, so that the next call can demand that white space for itself. The
            // fixed sequence of calls below is what enforces the order: an encoding after
            // standalone is met by the check for "?>" and fails.
            const std::size_t before = pos_;
            if (!skipSpace() || !startsWith(name)) {
                pos_ = before;
                if (required) return malformed(std::string("expected ") + std::string(name));
                return std::nullopt;
            }
            pos_ += name.size();
            skipSpace();
            if (peek() != '=') return malformed(std::string("expected '=' after ") + std::string(name));
            ++pos_;
            skipSpace();
            const char quote = peek();
            if (quote != '"' && quote != '\'') return malformed(std::string(name) + " must be in quotes");
            const std::size_t close = in_.find(quote, pos_ + 1);
            if (close == std::string_view::npos) return malformed(std::string(name) + " is not closed");
            const std::string_view value = in_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            if (!valid(value))
                return malformed(std::string(name) + " \"" + std::string(value) + "\" is not allowed");
            return true;
        };
        const auto version = pseudo("version", true, [](std::string_view v) {
            // At least one digit must follow the dot, so "1.0" and "1.1" pass while "1." and "2.0"
            // do not.
            return v.size() > 2 && v.starts_with("1.") &&
                   v.substr(2).find_first_not_of("0123456789") == std::string_view::npos;
        });
        if (!version || !*version) return false;
        const auto encoding = pseudo("encoding", false, [](std::string_view v) {
            const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
            // Only the form of the name is checked and it changes nothing: the text has already
            // been held to UTF-8, whatever encoding is named here.
            if (v.empty() || !letter(v[0])) return false;
            for (char c : v)
                if (!letter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '_' && c != '-') return false;
            return true;
        });
        if (encoding && !*encoding) return false;
        const auto standalone =
            pseudo("standalone", false, [](std::string_view v) { return v == "yes" || v == "no"; });
        if (standalone && !*standalone) return false;
        skipSpace();
        if (!startsWith("?>")) return malformed("expected '?>'");
        pos_ += 2;
        return true;
    }

    bool parseDocument(XmlElement& root) {
        // A byte order mark has to go first, or "<?xml" would not be found at the current position
        // and the declaration would later be refused as misplaced.
        if (startsWith("\xEF\xBB\xBF")) pos_ += 3;
        // The character after "<?xml" decides. In <?xml-stylesheet ...?> it is '-', so that is
        // left to skipMisc as an ordinary processing instruction.
        if (startsWith("<?xml") && pos_ + 5 < in_.size() &&
            (isSpace(in_[pos_ + 5]) || in_[pos_ + 5] == '?')) {
            if (!parseDeclaration()) return false;
        }
        bool doctype = false;
        while (true) {
            // Going round again lets comments and processing instructions stand on both sides of
            // the DOCTYPE.
            if (!skipMisc()) return false;
            if (!startsWith("<!DOCTYPE")) break;
            if (doctype) return fail("a second DOCTYPE");
            doctype = true;
            if (!skipDoctype()) return false;
        }
        if (atEnd()) return fail("the document has no root element");
        // Catches leading text, a CDATA section or a stray end tag here, with a clearer message
        // than a bad element name would give.
        if (peek() != '<' || startsWith("<!") || startsWith("</")) return fail("expected the root element");
        if (!parseElements(root)) return false;
        if (!skipMisc()) return false;
        // A second root element ends up here as well as stray text.
        if (!atEnd()) return fail("only comments and processing instructions may follow the root element");
        return true;
    }

    // At '<' of a start tag: the name and attributes. `closed` tells whether it was "/>".
    bool parseStartTag(XmlElement& element, bool& closed) {
        const std::size_t openedAt = pos_;
        ++pos_;
        if (!parseName(element.name_, "an element name after '<'")) return false;
        std::unordered_set<std::string> names; // for the duplicate check once there are many
        while (true) {
            // White space is required before an attribute but optional before '>' and "/>", so the
            // answer is kept until it is known which one follows: <a b="1"c="2"> fails at c.
            const bool spaced = skipSpace();
            if (startsWith("/>")) {
                pos_ += 2;
                closed = true;
                return true;
            }
            if (peek() == '>') {
                ++pos_;
                closed = false;
                return true;
            }
            if (atEnd()) return failAt(openedAt, "the start tag <" + element.name_ + " is not closed");
            if (!spaced) return fail("expected white space, '>' or '/>' in <" + element.name_ + ">");
            const std::size_t attributeAt = pos_;
            XmlAttribute attribute;
            if (!parseName(attribute.name, "an attribute name")) return false;
            skipSpace();
            if (peek() != '=') return fail("expected '=' after the attribute " + attribute.name);
            ++pos_;
            skipSpace();
            if (!parseAttributeValue(attribute.value)) return false;
            constexpr std::size_t kScanned = 16; // up to this many, a scan is quicker than the set
            // True once per tag at most, when the 17th attribute has been read: the 16 stored
            // names go into the set. From then on the insert below both tests a name and adds it,
            // so the set keeps up with the list. Smaller elements never fill the set.
            if (element.attributes_.size() == kScanned)
                for (const auto& a : element.attributes_)
                    names.insert(a.name);
            const bool repeated = element.attributes_.size() < kScanned
                                      ? element.attribute(attribute.name).has_value()
                                      : !names.insert(attribute.name).second;
            if (repeated)
                return failAt(attributeAt, "the attribute " + attribute.name + " appears twice in <" +
                                               element.name_ + ">");
            element.attributes_.push_back(std::move(attribute));
        }
    }

    // At '<' of the root's start tag, up to and including its end tag. Open elements are kept
    // in a list rather than on the call stack, so the depth costs no stack: a small stack (the
    // browser's) is safe whatever MAX_DEPTH is.
    bool parseElements(XmlElement& root) {
        struct Open {
            XmlElement* element; // stays valid: only the innermost open element gains children
            std::size_t openedAt;
        };
        std::vector<Open> open;
        const std::size_t rootAt = pos_;
        bool closed = false;
        if (!parseStartTag(root, closed)) return false;
        // A root written as <a/> leaves the list empty, so the loop is skipped and parsing is
        // done.
        if (!closed) open.push_back({&root, rootAt});
        while (!open.empty()) {
            // Refers to the element and not to the list entry, so it stays usable when `open`
            // grows.
            XmlElement& element = *open.back().element;
            if (atEnd()) return failAt(open.back().openedAt, "<" + element.name_ + "> is not closed");
            // Longer markers are tested before the shorter ones they begin with: "<!--" and
            // "<![CDATA[" before "<!". A '<' that matches none of them starts a child.
            const char c = in_[pos_];
            if (c == '&') {
                if (!parseReference(element.text_)) return false;
            } else if (c != '<') {
                if (startsWith("]]>")) return fail("']]>' is not allowed in text (write ]]&gt;)");
                // All text directly inside an element gathers in one string, wherever its children
                // stand: <a>x<b/>y</a> gives "xy" for a, and the place of b within it is not kept.
                appendChar(element.text_);
            } else if (startsWith("</")) {
                const std::size_t closeAt = pos_;
                pos_ += 2;
                std::string name;
                if (!parseName(name, "an element name after '</'")) return false;
                if (name != element.name_)
                    return failAt(closeAt, "</" + name + "> does not close <" + element.name_ +
                                               "> (opened on line " +
                                               std::to_string(lineAt(open.back().openedAt)) + ")");
                skipSpace();
                if (peek() != '>') return fail("expected '>' to end </" + name);
                ++pos_;
                open.pop_back();
            } else if (startsWith("<!--")) {
                if (!skipComment()) return false;
            } else if (startsWith("<![CDATA[")) {
                const std::size_t from = pos_;
                pos_ += 9;
                const std::size_t end = in_.find("]]>", pos_);
                if (end == std::string_view::npos) return failAt(from, "the CDATA section is not closed");
                // Going through appendChar turns line ends into "\n" as in ordinary text, while
                // '&' and '<' stay literal. It cannot run past `end`, as the extra byte it may
                // take is a "\n" and `end` is at ']'.
                while (pos_ < end)
                    appendChar(element.text_);
                pos_ = end + 3;
            } else if (startsWith("<?")) {
                if (!skipProcessingInstruction()) return false;
            } else if (startsWith("<!")) {
                return fail("unexpected '<!' inside <" + element.name_ + ">");
            } else {
                // The list holds the ancestors, root included, so an element may sit at level
                // MAX_DEPTH but not one deeper, even when it is written as "/>".
                if (open.size() >= std::size_t(XmlDocument::MAX_DEPTH))
                    return fail("elements are nested deeper than " + std::to_string(XmlDocument::MAX_DEPTH));
                const std::size_t childAt = pos_;
                // The child joins the tree before it is parsed and is filled in place. If that
                // fails it stays half filled, which does no harm because run() then drops the
                // whole tree.
                XmlElement& child = element.elements_.emplace_back();
                if (!parseStartTag(child, closed)) return false;
                // An element closed by "/>" is never opened, so the text after it goes to its
                // parent.
                if (!closed) open.push_back({&child, childAt});
            }
        }
        return true;
    }
};

// The text is needed only during the call. Faults in the document come back as a result from
// run(); exceptions from the standard library are turned into the same kind of result, so a caller
// has one way to check for failure.
XmlParseResult XmlDocument::parse(std::string_view text) {
    try {
        return XmlParser(text).run();
    } catch (const std::exception& e) { // out of memory on a huge document: a parse error too
        XmlParseResult failed;
        failed.error = std::string("the document could not be read: ") + e.what();
        // The parser and its position are gone once the exception arrives here, so the line is set
        // to 1 and does not tell where reading stopped.
        failed.line = 1;
        return failed;
    }
}

} // namespace platform::host
