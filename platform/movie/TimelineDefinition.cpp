/*
 * Turns the JSON of a timeline into an immutable TimelineDefinition, or into an error that names
 * the place of the first fault. Parser walks the document recursively: the library comes first,
 * then the root timeline, whose instances refer to library symbols by name or carry their content
 * inline. Finished library symbols are kept by name and shared by the instances that show them.
 * Any check that fails throws a ParseFault, which parseTimelineDefinition catches at the outer
 * edge, so no half-built definition gets out.
 */
#include "platform/movie/TimelineDefinition.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace platform::movie {

namespace {

// Internal: parsing stops at the first fault; the public function turns it into a Result.
struct ParseFault {
    std::string message;
};

// The place is built up on the way down, as in "instance 2 ('next'): keyframe 3". It is empty for
// the root object, whose messages then stand without a prefix.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw ParseFault{where.empty() ? what : where + ": " + what};
}

const std::set<std::string, std::less<>> TIMELINE_KEYS = {"width",      "height",   "fps",      "frames",
                                                          "loop",       "autoplay", "script",   "scriptData",
                                                          "properties", "library",  "instances"};
const std::set<std::string, std::less<>> CLIP_KEYS = {"type", "frames", "loop", "autoplay", "instances"};
// One set serves all four content types, so a key's presence here does not tie it to a type. It is
// also the list of members an instance may not combine with 'symbol'.
const std::set<std::string, std::less<>> CONTENT_KEYS = {
    "type",   "texture", "region", "text",  "font",   "size", "color",    "width",
    "height", "align",   "bold",   "alpha", "frames", "loop", "autoplay", "instances"};
const std::set<std::string, std::less<>> PLACEMENT_KEYS = {"name",   "symbol",    "from",   "to",
                                                           "button", "keyframes", "pivotX", "pivotY"};
const std::set<std::string, std::less<>> KEYFRAME_KEYS = {"frame",    "x",     "y",       "scaleX", "scaleY",
                                                          "rotation", "alpha", "visible", "tween"};

// Letters are compared as plain ASCII ranges, so the answer does not depend on the locale. An
// empty name fails here; callers for which a name is optional test for that first.
bool isIdentifier(const std::string& s) {
    if (s.empty() || s.size() > 128) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '-';
    });
}

class Parser {
public:
    Parser(const Object& root, const ConstantKindLookup& kinds, const TimelineLimits& limits)
        : root_(root), kinds_(kinds), limits_(limits) {}

    std::shared_ptr<const TimelineDefinition> run() {
        if (!root_.is_object()) fail("", "must be an object");
        checkKeys(root_, TIMELINE_KEYS, "");
        auto def = std::make_shared<TimelineDefinition>();
        def->width = number(root_, "width", "", 0, 0, 100000);
        def->height = number(root_, "height", "", 0, 0, 100000);
        def->fps = number(root_, "fps", "", 25, 1, 240);
        def->script = string(root_, "script", "", "");
        if (!def->script.empty() && !isIdentifier(def->script))
            fail("script", "'" + def->script + "' is not a valid script name");
        if (auto it = root_.find("scriptData"); it != root_.end()) def->scriptData = *it;
        if (auto it = root_.find("properties"); it != root_.end()) {
            if (!it->is_object()) fail("properties", "must be an object");
            def->properties = *it;
        } else {
            def->properties = Object::object();
        }

        if (auto it = root_.find("library"); it != root_.end()) {
            if (!it->is_object()) fail("library", "must be an object of symbols by name");
            if (it->size() > limits_.maxLibrary)
                fail("library", "holds more than " + std::to_string(limits_.maxLibrary) + " symbols");
            library_ = &*it;
            // Entries are parsed even when no instance shows them, because scripts can create them
            // by name later. An entry may refer to one further on in the document: librarySymbol
            // parses that one on demand, and this loop then finds it finished.
            for (const auto& [name, value] : it->items()) {
                if (!isIdentifier(name)) fail("library", "'" + name + "' is not a valid symbol name");
                librarySymbol(name, 0);
            }
        }
        def->root = timeline(root_, "", 0);
        // Taken after the root is parsed. The map and the instances share the same Symbol objects,
        // so a library clip exists once however often it is placed.
        def->library = symbols_;
        return def;
    }

private:
    static void checkKeys(const Object& o, const std::set<std::string, std::less<>>& allowed,
                          const std::string& where) {
        for (const auto& [key, value] : o.items())
            if (!allowed.contains(key)) fail(where, "unknown member '" + key + "'");
    }

    static double number(const Object& o, const char* key, const std::string& where, double fallback,
                         double lo, double hi) {
        auto it = o.find(key);
        // An explicit null counts as a missing member, here and in the other readers with a
        // fallback.
        if (it == o.end() || it->is_null()) return fallback;
        if (!it->is_number()) fail(where, std::string("'") + key + "' must be a number");
        const double v = it->get<double>();
        // The finite test is needed besides the range test, since NaN compares false with both
        // bounds and would pass them.
        if (!std::isfinite(v) || v < lo || v > hi)
            fail(where, std::string("'") + key + "' is out of range (" + std::to_string(v) + ")");
        return v;
    }

    static std::optional<double> optionalNumber(const Object& o, const char* key, const std::string& where,
                                                double lo, double hi) {
        // A missing key stays empty instead of becoming a number, which is how a keyframe says
        // that it leaves this value as it was.
        if (!o.contains(key)) return std::nullopt;
        return number(o, key, where, 0, lo, hi);
    }

    static int integer(const Object& o, const char* key, const std::string& where, int fallback, int lo,
                       int hi) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return fallback;
        // A number written as 3.0 is stored as floating point and is refused, although its value
        // is whole.
        if (!it->is_number_integer()) fail(where, std::string("'") + key + "' must be a whole number");
        // The range is tested on the wide type, before the cast, so a number too big for int is
        // reported rather than cut down to one that fits.
        const auto v = it->get<long long>();
        if (v < lo || v > hi)
            fail(where, std::string("'") + key + "' is out of range (" + std::to_string(v) + ")");
        return static_cast<int>(v);
    }

    static bool boolean(const Object& o, const char* key, const std::string& where, bool fallback) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return fallback;
        if (!it->is_boolean()) fail(where, std::string("'") + key + "' must be true or false");
        return it->get<bool>();
    }

    static std::string string(const Object& o, const char* key, const std::string& where,
                              const std::string& fallback) {
        auto it = o.find(key);
        if (it == o.end() || it->is_null()) return fallback;
        if (!it->is_string()) fail(where, std::string("'") + key + "' must be a text");
        return it->get<std::string>();
    }

    static unsigned color(const Object& o, const std::string& where, unsigned fallback) {
        auto it = o.find("color");
        if (it == o.end() || it->is_null()) return fallback;
        // Negative and fractional numbers are not stored as unsigned, so they fall through to the
        // error below, as does a text that parseColor cannot read.
        if (it->is_number_unsigned() && it->get<unsigned long long>() <= 0xFFFFFF) return it->get<unsigned>();
        if (it->is_string())
            if (auto c = parseColor(it->get<std::string>())) return *c;
        fail(where, "'color' must be \"#RRGGBB\" or a number up to 0xFFFFFF");
    }

    // Gives the finished symbol of a library name, parsing it on first use. A name is in visiting_
    // while its content is being parsed and in symbols_ once that is done. If a holds b and b
    // holds a, the second request for a finds it in visiting_ and fails, where the recursion would
    // otherwise not end.
    std::shared_ptr<const Symbol> librarySymbol(const std::string& name, int depth) {
        if (auto it = symbols_.find(name); it != symbols_.end()) return it->second;
        if (!library_ || !library_->contains(name)) fail("", "unknown library symbol '" + name + "'");
        if (visiting_.contains(name)) fail("library '" + name + "'", "contains itself");
        visiting_.insert(name);
        auto symbol = content((*library_)[name], "library '" + name + "'", depth, /*placement*/ false);
        visiting_.erase(name);
        symbols_.emplace(name, symbol);
        return symbol;
    }

    // The content of a library entry, or the inline content of an instance.
    std::shared_ptr<const Symbol> content(const Object& o, const std::string& where, int depth,
                                          bool placement) {
        if (!o.is_object()) fail(where, "must be an object");
        // For inline content the caller has already checked the keys, against placement and
        // content members together; checking here would refuse 'from' or 'keyframes'.
        if (!placement) checkKeys(o, CONTENT_KEYS, where);
        auto s = std::make_shared<Symbol>();
        const std::string type = string(o, "type", where, "");
        if (type == "picture") {
            s->type = SymbolType::Picture;
            s->texture = string(o, "texture", where, "");
            s->region = string(o, "region", where, "");
            checkPicture(*s, where);
        } else if (type == "text") {
            s->type = SymbolType::Text;
            s->text = string(o, "text", where, "");
            s->font = string(o, "font", where, "");
            s->fontSize = number(o, "size", where, 24, 1, 1000);
            s->color = color(o, where, 0x000000);
            s->width = number(o, "width", where, 0, 0, 100000);
            s->height = number(o, "height", where, 0, 0, 100000);
            s->align = string(o, "align", where, "left");
            if (s->align != "left" && s->align != "center" && s->align != "right")
                fail(where, "'align' must be \"left\", \"center\" or \"right\"");
            s->bold = boolean(o, "bold", where, false);
        } else if (type == "shape") {
            s->type = SymbolType::Shape;
            s->width = number(o, "width", where, 0, 0, 100000);
            s->height = number(o, "height", where, 0, 0, 100000);
            s->color = color(o, where, 0x000000);
            s->fillAlpha = number(o, "alpha", where, 1, 0, 1);
        } else if (type == "clip") {
            s->type = SymbolType::Clip;
            // Tested before going down, which also bounds the recursion. With a limit of 16, a
            // clip met at depth 15 is accepted and its children are read at depth 16; a clip among
            // those children is refused.
            if (depth + 1 > limits_.maxDepth)
                fail(where, "clips are nested more than " + std::to_string(limits_.maxDepth) + " deep");
            auto t = std::make_shared<Timeline>(timeline(o, where, depth + 1));
            // A clip counts itself as one level and adds its tallest child. With just pictures
            // inside it is 1; a clip that holds that one is 2.
            int height = 1;
            for (const auto& inst : t->instances)
                height = std::max(height, 1 + heightOf(inst.symbol));
            s->timeline = std::move(t);
            // The address can serve as key because symbols_ or the enclosing timeline holds the
            // symbol while parsing goes on, so no other symbol takes its place.
            heights_[s.get()] = height;
        } else if (type.empty()) {
            fail(where, "needs a 'type' (picture, text, shape or clip) or a 'symbol'");
        } else {
            fail(where, "unknown type '" + type + "'");
        }
        return s;
    }

    void checkPicture(const Symbol& s, const std::string& where) {
        if (s.texture.empty()) fail(where, "a picture needs 'texture' (a constant of the class)");
        // Without a lookup the kind is empty, so a picture is refused just as if its constant were
        // unknown.
        const std::string kind = kinds_ ? kinds_(s.texture) : std::string();
        if (kind.empty()) fail(where, "picture constant '" + s.texture + "' is not in the class");
        if (kind == "atlas") {
            // An atlas holds many pictures, so the region is what selects one. That the region
            // exists in the atlas is checked when the movie is built, in Resources::prepare.
            if (s.region.empty()) fail(where, "a picture from atlas '" + s.texture + "' needs a 'region'");
        } else if (kind == "texture" || kind == "bitmap") {
            if (!s.region.empty()) fail(where, "'region' is only for atlas pictures");
        } else {
            fail(where, "constant '" + s.texture + "' is of kind '" + kind + "', not a picture");
        }
    }

    // Reads the members that the root and nested clips have in common. The frame count comes first
    // because the ranges of the instances are checked against it. Without 'instances' the timeline
    // is valid and empty.
    Timeline timeline(const Object& o, const std::string& where, int depth) {
        Timeline t;
        t.frames = integer(o, "frames", where, 1, 1, limits_.maxFrames);
        t.loop = boolean(o, "loop", where, true);
        t.autoplay = boolean(o, "autoplay", where, true);
        auto it = o.find("instances");
        if (it == o.end()) return t;
        if (!it->is_array()) fail(where, "'instances' must be a list");
        if (it->size() > limits_.maxInstances)
            fail(where, "has more than " + std::to_string(limits_.maxInstances) + " instances");
        std::set<std::string> names;
        std::size_t index = 0;
        for (const auto& item : *it) {
            Instance inst = instance(item, where, index++, t.frames, depth);
            // The set is local to this timeline, so the same name may appear again inside a nested
            // clip. Unnamed instances are left out and may repeat.
            if (!inst.name.empty() && !names.insert(inst.name).second)
                fail(where, "instance name '" + inst.name + "' is used twice");
            t.instances.push_back(std::move(inst));
        }
        return t;
    }

    Instance instance(const Object& o, const std::string& parent, std::size_t index, int frames, int depth) {
        // Messages count from one: index 0 is reported as "instance 1". The name is added once it
        // is known to be valid.
        std::string where = (parent.empty() ? "" : parent + ": ") + "instance " + std::to_string(index + 1);
        if (!o.is_object()) fail(where, "must be an object");
        Instance inst;
        inst.name = string(o, "name", where, "");
        if (!inst.name.empty()) {
            if (!isIdentifier(inst.name)) fail(where, "'" + inst.name + "' is not a valid instance name");
            where += " ('" + inst.name + "')";
        }
        for (const auto& [key, value] : o.items())
            if (!PLACEMENT_KEYS.contains(key) && !CONTENT_KEYS.contains(key))
                fail(where, "unknown member '" + key + "'");

        inst.symbolName = string(o, "symbol", where, "");
        if (!inst.symbolName.empty()) {
            // Content beside 'symbol' is refused rather than ignored. This includes 'alpha',
            // 'width' and 'loop': the library entry alone decides them, and an instance cannot
            // override them.
            for (const auto& key : CONTENT_KEYS)
                if (o.contains(key)) fail(where, "has both 'symbol' and inline content ('" + key + "')");
            // The depth passed on matters just when the symbol is parsed now; one taken from
            // symbols_ was checked from another depth. The stored height makes up for that: an
            // entry 3 levels high placed at depth 14 would reach 17 and is refused under a limit
            // of 16.
            inst.symbol = librarySymbol(inst.symbolName, depth);
            // A library clip was parsed where it was first met; check its nesting here too.
            if (depth + heightOf(inst.symbol) > limits_.maxDepth)
                fail(where, "clips are nested more than " + std::to_string(limits_.maxDepth) + " deep");
        } else {
            inst.symbol = content(o, where, depth, /*placement*/ true);
        }
        inst.from = integer(o, "from", where, 1, 1, frames);
        // An instance with neither 'from' nor 'to' is shown for the whole timeline. Both ends are
        // inclusive, so equal values mean a single frame.
        inst.to = integer(o, "to", where, frames, 1, frames);
        if (inst.to < inst.from) fail(where, "'to' comes before 'from'");
        inst.button = boolean(o, "button", where, false);
        inst.pivotX = number(o, "pivotX", where, 0, -1e5, 1e5);
        inst.pivotY = number(o, "pivotY", where, 0, -1e5, 1e5);

        if (auto it = o.find("keyframes"); it != o.end()) {
            if (!it->is_array()) fail(where, "'keyframes' must be a list");
            if (it->size() > limits_.maxKeyframes)
                fail(where, "has more than " + std::to_string(limits_.maxKeyframes) + " keyframes");
            std::size_t k = 0;
            for (const auto& kf : *it) {
                const std::string at = where + ": keyframe " + std::to_string(++k);
                if (!kf.is_object()) fail(at, "must be an object");
                checkKeys(kf, KEYFRAME_KEYS, at);
                Keyframe f;
                // The frame defaults to the instance's first one, which suits an opening keyframe.
                // In an instance from frame 5, a second keyframe without a frame would also land
                // on 5 and fail the rising test below.
                f.frame = integer(kf, "frame", at, inst.from, 1, limits_.maxFrames);
                if (f.frame < inst.from || f.frame > inst.to)
                    fail(at, "frame " + std::to_string(f.frame) + " lies outside the instance's frames " +
                                 std::to_string(inst.from) + ".." + std::to_string(inst.to));
                // TimelineMovie::place relies on this order: it searches the list by halves and
                // divides by the distance between neighbouring keyframes, which equal frames would
                // make zero.
                if (!inst.keyframes.empty() && f.frame <= inst.keyframes.back().frame)
                    fail(at, "frames must rise from one keyframe to the next");
                f.x = optionalNumber(kf, "x", at, -1e6, 1e6);
                f.y = optionalNumber(kf, "y", at, -1e6, 1e6);
                f.scaleX = optionalNumber(kf, "scaleX", at, -1e4, 1e4);
                f.scaleY = optionalNumber(kf, "scaleY", at, -1e4, 1e4);
                f.rotation = optionalNumber(kf, "rotation", at, -1e5, 1e5);
                f.alpha = optionalNumber(kf, "alpha", at, 0, 1);
                // Left empty when absent, so that the keyframe does not switch visibility back on
                // by default.
                if (kf.contains("visible")) f.visible = boolean(kf, "visible", at, true);
                f.tween = boolean(kf, "tween", at, false);
                inst.keyframes.push_back(f);
            }
        }
        return inst;
    }

    // How many clip levels a symbol holds (0 for pictures, texts and shapes).
    int heightOf(const std::shared_ptr<const Symbol>& s) const {
        auto it = heights_.find(s.get());
        return it == heights_.end() ? 0 : it->second;
    }

    // The root and the lookup are references to the caller's objects, and library_ points into the
    // root, so a Parser must not outlive the call that made it.
    const Object& root_;
    const ConstantKindLookup& kinds_;
    std::map<const Symbol*, int> heights_;
    TimelineLimits limits_;
    const Object* library_ = nullptr;
    std::map<std::string, std::shared_ptr<const Symbol>, std::less<>> symbols_;
    std::set<std::string> visiting_;
};

} // namespace

// Reads the digits from the left, moving the value up four bits for each. From "#FF8000" the first
// two digits give 0xFF and all six give 0xFF8000. The exact length of six keeps the value within
// 24 bits and refuses short forms such as "#F80".
std::optional<unsigned> parseColor(const std::string& text) {
    std::string_view s = text;
    if (!s.empty() && s.front() == '#') s.remove_prefix(1);
    if (s.size() != 6) return std::nullopt;
    unsigned value = 0;
    for (char c : s) {
        value <<= 4;
        if (c >= '0' && c <= '9')
            value |= unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            value |= unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value |= unsigned(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return value;
}

Result<std::shared_ptr<const TimelineDefinition>>
parseTimelineDefinition(const Object& json, const ConstantKindLookup& constantKind, TimelineLimits limits) {
    using R = Result<std::shared_ptr<const TimelineDefinition>>;
    // ParseFault does not derive from std::exception, so it needs its own handler. The second one
    // turns what the JSON library or the lookup may throw into the same kind of failure.
    try {
        return Parser(json, constantKind, limits).run();
    } catch (const ParseFault& fault) {
        return R::failure("timeline: " + fault.message);
    } catch (const std::exception& e) {
        return R::failure(std::string("timeline: ") + e.what());
    }
}

} // namespace platform::movie
