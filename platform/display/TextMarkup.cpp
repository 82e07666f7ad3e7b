/*
 * Turns marked-up text into coloured spans in one pass from left to right. parseFontMarkup
 * collects plain characters and decoded entities in a pending string, and a recognised font tag
 * flushes that string under the current colour before the stack of open colours changes. Opening
 * tags get their colour through attribute and then parseHexColor, and Builder joins neighbouring
 * pieces of equal colour. Nothing is kept between calls.
 */
#include "platform/display/TextMarkup.h"

#include <cctype>

namespace platform::display {

namespace {

// The cast is needed because std::tolower is undefined for negative values other than EOF, and the
// bytes of non-ASCII UTF-8 text are negative where char is signed.
char lower(char c) {
    return char(std::tolower(static_cast<unsigned char>(c)));
}

// Only the text side is folded, so `prefix` must already be in lower case. Text that ends before
// the prefix does gives false.
bool startsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix) {
    if (pos + prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[pos + i]) != prefix[i]) return false;
    return true;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Finds attribute `name` inside the tag body (between "<font" and ">") and returns its value.
std::optional<std::string_view> attribute(std::string_view body, std::string_view name) {
    std::size_t pos = 0;
    while (pos < body.size()) {
        while (pos < body.size() && isSpace(body[pos]))
            ++pos;
        const std::size_t nameStart = pos;
        while (pos < body.size() && !isSpace(body[pos]) && body[pos] != '=')
            ++pos;
        const std::string_view attrName = body.substr(nameStart, pos - nameStart);
        while (pos < body.size() && isSpace(body[pos]))
            ++pos;
        // Stays empty for an attribute without '='. parseHexColor rejects an empty value, so
        // `<font color>` keeps the surrounding colour.
        std::string_view value;
        if (pos < body.size() && body[pos] == '=') {
            ++pos;
            while (pos < body.size() && isSpace(body[pos]))
                ++pos;
            if (pos < body.size() && (body[pos] == '\'' || body[pos] == '"')) {
                const char quote = body[pos++];
                const std::size_t end = body.find(quote, pos);
                if (end == std::string_view::npos) return std::nullopt; // broken quoting
                value = body.substr(pos, end - pos);
                pos = end + 1;
            } else {
                const std::size_t valueStart = pos;
                // An unquoted value ends at white space only: `color=#ff0000 size=3` yields
                // "#ff0000".
                while (pos < body.size() && !isSpace(body[pos]))
                    ++pos;
                value = body.substr(valueStart, pos - valueStart);
            }
        }
        // Comparing sizes first turns the prefix test into equality, so "colors" does not pass for
        // "color". The first attribute of that name wins.
        if (attrName.size() == name.size() && startsWithNoCase(attrName, 0, name)) return value;
        if (attrName.empty() && pos < body.size()) ++pos; // skip a stray character
    }
    return std::nullopt;
}

struct Builder {
    std::vector<TextSpan> spans;
    // Merging also applies across tags that do not change the colour: "a<font>b</font>" ends up as
    // the single span "ab".
    void append(std::string_view text, std::optional<unsigned> color) {
        if (text.empty()) return;
        if (!spans.empty() && spans.back().color == color)
            spans.back().text.append(text);
        else
            spans.push_back({std::string(text), color});
    }
};

} // namespace

std::optional<unsigned> parseHexColor(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    // A lone "#" is refused too, as at least one digit must follow it.
    if (text.size() < 2 || text[0] != '#') return std::nullopt;
    unsigned long long value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = lower(text[i]);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = 10 + (c - 'a');
        else
            return std::nullopt;
        value = ((value << 4) | unsigned(digit)) & 0xFFFFFFFFull; // long inputs keep their low digits
    }
    // For example "#1ff0000" accumulates to 0x1FF0000 and comes out as 0xFF0000.
    return unsigned(value & 0xFFFFFF);
}

std::vector<TextSpan> parseFontMarkup(std::string_view markup) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};

    Builder out;
    std::vector<std::optional<unsigned>> stack; // colours of the open spans
    auto current = [&]() -> std::optional<unsigned> { return stack.empty() ? std::nullopt : stack.back(); };

    std::string pending; // text of the current colour not yet appended
    // Must run before the stack is pushed or popped, because the colour is read at the moment of
    // flushing and belongs to the text already collected.
    auto flush = [&] {
        out.append(pending, current());
        pending.clear();
    };

    std::size_t pos = 0;
    while (pos < markup.size()) {
        const char c = markup[pos];
        if (c == '&') {
            bool decoded = false;
            for (const auto& [entity, ch] : kEntities) {
                if (startsWithNoCase(markup, pos, entity)) {
                    pending += ch;
                    // Moving past the whole entity means its result is not scanned again:
                    // "&amp;lt;" becomes the text "&lt;", not "<".
                    pos += entity.size();
                    decoded = true;
                    break;
                }
            }
            if (!decoded) pending += markup[pos++];
            continue;
        }
        if (c != '<') {
            pending += markup[pos++];
            continue;
        }
        const std::size_t close = markup.find('>', pos);
        if (close != std::string_view::npos) {
            const std::string_view tag = markup.substr(pos + 1, close - pos - 1);
            // White space or the end must follow the name, so a tag such as `<fontsize>` stays
            // text.
            if (startsWithNoCase(tag, 0, "font") && (tag.size() == 4 || isSpace(tag[4]))) {
                flush();
                std::optional<unsigned> color = current();
                if (auto value = attribute(tag.substr(4), "color"))
                    if (auto parsed = parseHexColor(*value)) color = parsed;
                // Pushed even when the colour did not change, so that the matching `</font>`
                // removes this entry and not that of an outer span.
                stack.push_back(color);
                pos = close + 1;
                continue;
            }
            std::string_view closing = tag;
            while (!closing.empty() && isSpace(closing.back()))
                closing.remove_suffix(1);
            // With no span open the test fails and the tag falls through to be shown as text.
            if (!stack.empty() && closing.size() == 5 && startsWithNoCase(closing, 0, "/font")) {
                flush();
                stack.pop_back();
                pos = close + 1;
                continue;
            }
        }
        // Consumes just the '<', so a font tag further on is still found: in "<b <font
        // color='#ff0000'>" the first "<b " is text and the rest opens a span.
        pending += markup[pos++]; // not markup we understand: shown as text
    }
    flush();
    return out.spans;
}

} // namespace platform::display
