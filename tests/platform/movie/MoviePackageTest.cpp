/*
 * Builds movie packages in memory, loads them through MoviePackage and checks the contents or the
 * error. A package is a zip archive whose movie.json maps classes to constants, constants to
 * files, and may give a class a timeline. Good packages come from MoviePackageWriter; bad ones are
 * made by patching the finished bytes or by zipping a handwritten manifest with ZipWriter. The
 * patches rely on fixed offsets in the zip headers and on entries being stored uncompressed, so a
 * change in how the writer lays out archives can break them.
 */
#include "platform/movie/MoviePackage.h"
#include "platform/movie/MoviePackageWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace platform::movie;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Copies the characters alone, without a terminating zero, so sizes and checksums cover exactly
// the visible text.
Bytes bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

// A small package with a bundle class, a second class sharing a file, and a timeline.
MoviePackageWriter sampleWriter() {
    MoviePackageWriter w;
    EXPECT_TRUE(
        w.addConstant("LevelData_MESA", "texture_background", "img/background.jpg", bytesOf("JPEG-PAYLOAD")));
    EXPECT_TRUE(w.addConstant("LevelData_MESA", "json_gameObjects", "data/level_items.json",
                              std::string_view("[{\"name\":\"a\"}]")));
    EXPECT_TRUE(
        w.addConstant("LevelData_MESA", "atlas_animationPajaro1", "anim/pajaro1.png", bytesOf("PNG")));
    EXPECT_TRUE(w.addConstant("LevelData_MESA", "xml_animationPajaro1", "anim/pajaro1.xml",
                              std::string_view("<TextureAtlas/>")));
    EXPECT_TRUE(w.addConstant("LevelData_MESA", "sound_slots_item_sound", "sound/s.wav", bytesOf("RIFF")));
    EXPECT_TRUE(w.addConstant("LevelData_00_01", "texture_background", "img/background.jpg",
                              bytesOf("JPEG-PAYLOAD")));
    EXPECT_TRUE(w.addConstant("Intro", "texture_bg", "img/bg.png", bytesOf("PNG2")));
    EXPECT_TRUE(w.addFile("pad/evil.txt", std::string_view("a file no constant names")));
    w.setTimeline(
        "Intro",
        {{"frames", 10}, {"instances", {{{"name", "bg"}, {"type", "picture"}, {"texture", "texture_bg"}}}}});
    return w;
}

// On failure this records the error and returns no bytes, so callers go on with input that cannot
// load instead of reading a value the result does not have.
Bytes samplePackage() {
    auto bytes = sampleWriter().finish();
    EXPECT_TRUE(bytes.ok()) << bytes.error();
    return bytes.ok() ? *bytes : Bytes{};
}

// Replaces every occurrence of `from` by `to` (same length) in the archive bytes.
void replaceAll(Bytes& b, std::string_view from, std::string_view to) {
    ASSERT_EQ(from.size(), to.size());
    for (auto it = b.begin(); (it = std::search(it, b.end(), from.begin(), from.end())) != b.end();
         it += long(from.size()))
        std::copy(to.begin(), to.end(), it);
}

// Returns the offset of the first match at or after `from`, or npos when there is none. Used with
// "PK\x01\x02", the signature of a central directory entry, to find the first such entry.
std::size_t find(const Bytes& b, std::string_view s, std::size_t from = 0) {
    auto it = std::search(b.begin() + long(from), b.end(), s.begin(), s.end());
    return it == b.end() ? std::string::npos : std::size_t(it - b.begin());
}

// A package whose movie.json is `manifest` and which holds `files`.
Bytes withManifest(const std::string& manifest, std::vector<std::pair<std::string, std::string>> files = {}) {
    ZipWriter zip;
    EXPECT_TRUE(zip.add("movie.json", manifest));
    for (const auto& [path, text] : files)
        EXPECT_TRUE(zip.add(path, text));
    return zip.finish();
}

// Wraps the classes in an otherwise valid manifest, so an error can come only from them.
// manifestWith("{}") gives a manifest with no classes.
std::string manifestWith(const std::string& classesJson) {
    return R"({"format":"quillmark-movie","version":1,"classes":)" + classesJson + "}";
}

} // namespace

TEST(MoviePackage, RoundTripsFromMemoryAndFromFile) {
    const Bytes bytes = samplePackage();
    auto package = MoviePackage::loadFromMemory(bytes);
    ASSERT_TRUE(package.ok()) << package.error();

    const auto path = std::filesystem::temp_directory_path() / "qm_movie_roundtrip.qmv";
    // The stream is a temporary: it closes at the end of this statement, so the whole file is
    // written before it is loaded.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto fromFile = MoviePackage::loadFromFile(path.string());
    // Removed before the first assertion that could leave the test, so no file stays behind. The
    // checks below then also show that a loaded package does not go back to its path.
    std::filesystem::remove(path);
    ASSERT_TRUE(fromFile.ok()) << fromFile.error();

    // Runs the same checks on both packages, so the two ways of loading cannot drift apart.
    for (const auto* p : {&*package, &*fromFile}) {
        ASSERT_EQ(p->classes().size(), 3u);
        auto mesa = p->getClass("LevelData_MESA");
        ASSERT_TRUE(mesa);
        ASSERT_EQ(mesa->constants().size(), 5u);
        EXPECT_EQ(mesa->constants()[0].constant(), "texture_background"); // document order kept
        EXPECT_EQ(mesa->constant("texture_background")->text(), "JPEG-PAYLOAD");
        EXPECT_EQ(mesa->constant("json_gameObjects")->text(), "[{\"name\":\"a\"}]");
        // This class shares its file with LevelData_MESA; both constants must resolve to the one
        // stored entry.
        EXPECT_EQ(p->getClass("LevelData_00_01")->constant("texture_background")->text(), "JPEG-PAYLOAD");
        EXPECT_FALSE(mesa->timeline());
        ASSERT_TRUE(p->getClass("Intro")->timeline());
        EXPECT_EQ(p->getClass("Intro")->timeline()->root.frames, 10);
        EXPECT_EQ(p->mainClass(), p->getClass("Intro")); // the only class with a timeline
        EXPECT_EQ(p->getClass("LevelData_NONE"), nullptr);
    }
    // The writer is deterministic: the same input gives the same bytes.
    EXPECT_EQ(bytes, samplePackage());
}

TEST(MoviePackage, ConstantsSplitAtTheFirstUnderscore) {
    struct Case {
        const char* constant;
        const char* kind;
        const char* name;
        const char* partner;
    };
    // Only the first underscore separates the kind, so "sound_slots_item_sound" is kind "sound"
    // and name "slots_item_sound". The partner uses just the part of the name before its next
    // underscore, "slots", and gives "xml_slots". A constant without an underscore is all kind.
    const Case cases[] = {
        {"sound_slots_item_sound", "sound", "slots_item_sound", "xml_slots"},
        {"atlas_animationPajaro1", "atlas", "animationPajaro1", "xml_animationPajaro1"},
        {"texture_background", "texture", "background", "xml_background"},
        {"SmokeConfig", "SmokeConfig", "", ""},
        {"_x", "", "x", "xml_x"},
    };
    for (const auto& c : cases) {
        const auto split = splitConstantName(c.constant);
        EXPECT_EQ(split.kind, c.kind) << c.constant;
        EXPECT_EQ(split.name, c.name) << c.constant;
        EXPECT_EQ(atlasPartnerConstant(c.constant), c.partner) << c.constant;
    }
    auto package = MoviePackage::loadFromMemory(samplePackage());
    ASSERT_TRUE(package.ok());
    // The class has five constants of five kinds, so exactly one may come back.
    const auto sounds = package->getClass("LevelData_MESA")->constantsOfKind("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->constantName().name, "slots_item_sound");
}

TEST(MoviePackage, RefusesBadInput) {
    struct Case {
        const char* what;
        // A function, not ready bytes, so that an archive is built only when its case runs and
        // each case patches a fresh copy.
        std::function<Bytes()> make;
        const char* error; // part of the message
        // Last and with a default, so that only the rows about limits have to give it.
        PackageLimits limits = {};
    };
    PackageLimits tinyEntries;
    // Low enough that ordinary content trips it: "JPEG-PAYLOAD" alone has 12 bytes.
    tinyEntries.zip.maxEntryBytes = 8;
    PackageLimits tinyArchive;
    tinyArchive.zip.maxArchiveBytes = 100;
    PackageLimits oneFile;
    oneFile.zip.maxEntries = 1;

    // Each row damages one thing and leaves the rest valid, so that the expected message
    // identifies the check that fired. The row with "onEnterFrame" uses the raw string delimiter
    // js because its text contains )" and would otherwise end there.
    const std::vector<Case> cases = {
        {"empty input", [] { return Bytes{}; }, "not a zip archive"},
        {"not a zip", [] { return bytesOf("just some text that is long enough to look at"); },
         "no end record"},
        {"truncated",
         [] {
             auto b = samplePackage();
             // The end record is the last thing in a zip archive, so cutting the second half
             // always removes it.
             b.resize(b.size() / 2);
             return b;
         },
         "no end record"},
        {"truncated inside the central directory",
         [] {
             auto b = samplePackage();
             const auto cd = find(b, "PK\x01\x02");
             // Takes 30 bytes out of the first central directory entry and leaves the end record
             // whole, so the reader finds the directory but cannot follow it.
             b.erase(b.begin() + long(cd) + 10, b.begin() + long(cd) + 40);
             return b;
         },
         ""},
        {"crc mismatch",
         [] {
             auto b = samplePackage();
             // Only the stored content changes. The lengths match and the recorded checksum stays
             // as it was, so nothing but the CRC-32 comparison can notice.
             replaceAll(b, "JPEG-PAYLOAD", "JPEG-PAYLOAX");
             return b;
         },
         "CRC-32"},
        {"compressed entry",
         [] {
             auto b = samplePackage();
             // The method field is at offset 8 in a local header and at offset 10 in a central
             // entry. Both are changed, so that the two agree and the refusal is about
             // compression, not about a mismatch.
             b[8] = 8; // local header of the first entry: deflate
             b[find(b, "PK\x01\x02") + 10] = 8;
             return b;
         },
         "compressed"},
        {"encrypted entry",
         [] {
             auto b = samplePackage();
             // Offset 8 of a central entry holds the flags, whose lowest bit marks an encrypted
             // entry.
             b[find(b, "PK\x01\x02") + 8] |= 1;
             return b;
         },
         "encrypted"},
        {"parent path",
         [] {
             auto b = samplePackage();
             replaceAll(b, "pad/evil.txt", "../pevil.txt");
             return b;
         },
         "leaves the package"},
        {"absolute path",
         [] {
             auto b = samplePackage();
             replaceAll(b, "pad/evil.txt", "/pa/evil.txt");
             return b;
         },
         "leaves the package"},
        {"backslash path",
         [] {
             auto b = samplePackage();
             replaceAll(b, "pad/evil.txt", "pad\\evil.txt");
             return b;
         },
         "leaves the package"},
        {"dot path",
         [] {
             auto b = samplePackage();
             replaceAll(b, "pad/evil.txt", "pad/./il.txt");
             return b;
         },
         "leaves the package"},
        {"duplicate entry",
         [] {
             ZipWriter z;
             EXPECT_TRUE(z.add("a.json", std::string_view("{}")));
             EXPECT_TRUE(z.add("b.json", std::string_view("{}")));
             auto b = z.finish();
             // The archive is written with two distinct names and the second is renamed
             // afterwards, in its local header and in the central directory. The contents are
             // equal, so the duplicate name is the only thing wrong.
             replaceAll(b, "b.json", "a.json");
             return b;
         },
         "appears twice"},
        {"entry over the size limit", [] { return samplePackage(); }, "over the limit", tinyEntries},
        {"archive over the size limit", [] { return samplePackage(); }, "over the limit", tinyArchive},
        {"no movie.json",
         [] {
             ZipWriter z;
             EXPECT_TRUE(z.add("a.txt", std::string_view("x")));
             return z.finish();
         },
         "no movie.json"},
        {"movie.json not JSON", [] { return withManifest("{not json"); }, "not valid JSON"},
        {"movie.json not an object", [] { return withManifest("[1,2]"); }, "must hold an object"},
        {"wrong format", [] { return withManifest(R"({"format":"other","version":1,"classes":{}})"); },
         "'format'"},
        {"wrong version",
         [] { return withManifest(R"({"format":"quillmark-movie","version":9,"classes":{}})"); }, "version"},
        {"unknown top-level member",
         [] { return withManifest(R"({"format":"quillmark-movie","version":1,"classes":{},"code":"x"})"); },
         "unknown member"},
        {"constant names a missing file",
         [] { return withManifest(manifestWith(R"({"A":{"constants":{"texture_a":"a.png"}}})")); },
         "not in the package"},
        {"constant path leaves the package",
         [] { return withManifest(manifestWith(R"({"A":{"constants":{"texture_a":"../a.png"}}})")); },
         "leaves the package"},
        {"bad constant name",
         [] {
             // The file exists, which leaves the space in the constant's name as the only fault.
             return withManifest(manifestWith(R"({"A":{"constants":{"texture a":"a.png"}}})"),
                                 {{"a.png", "x"}});
         },
         "not a valid constant name"},
        {"atlas without partner",
         [] {
             return withManifest(manifestWith(R"({"A":{"constants":{"atlas_a":"a.png"}}})"),
                                 {{"a.png", "x"}});
         },
         "no partner 'xml_a'"},
        {"main names no class",
         [] {
             return withManifest(R"({"format":"quillmark-movie","version":1,"main":"B","classes":{"A":{}}})");
         },
         "'main'"},
        {"timeline: unknown symbol",
         [] { return withManifest(manifestWith(R"({"A":{"timeline":{"instances":[{"symbol":"Nope"}]}}})")); },
         "unknown library symbol"},
        {"timeline: clip contains itself",
         [] {
             // The clip is defined in the library but never placed on the timeline, so the check
             // has to walk the library itself and not just what is shown.
             return withManifest(manifestWith(
                 R"({"A":{"timeline":{"library":{"L":{"type":"clip","instances":[{"symbol":"L"}]}}}}})"));
         },
         "contains itself"},
        {"timeline: keyframe outside the frames",
         [] {
             // Frame 9 lies beyond a timeline of 5 frames.
             return withManifest(manifestWith(
                 R"({"A":{"timeline":{"frames":5,"instances":[{"type":"shape","keyframes":[{"frame":9}]}]}}})"));
         },
         "outside"},
        {"timeline: keyframes out of order",
         [] {
             return withManifest(manifestWith(
                 R"({"A":{"timeline":{"frames":5,"instances":[{"type":"shape","keyframes":[{"frame":3},{"frame":2}]}]}}})"));
         },
         "rise"},
        {"timeline: picture of a missing constant",
         [] {
             return withManifest(manifestWith(
                 R"({"A":{"timeline":{"instances":[{"type":"picture","texture":"texture_x"}]}}})"));
         },
         "not in the class"},
        {"timeline: picture from a sound",
         [] {
             // The constant and its file both exist; the refusal rests on the kind "sound" alone.
             return withManifest(
                 manifestWith(
                     R"({"A":{"constants":{"sound_s":"s.wav"},"timeline":{"instances":[{"type":"picture","texture":"sound_s"}]}}})"),
                 {{"s.wav", "x"}});
         },
         "not a picture"},
        {"timeline: duplicate instance name",
         [] {
             return withManifest(manifestWith(
                 R"({"A":{"timeline":{"instances":[{"name":"a","type":"shape"},{"name":"a","type":"shape"}]}}})"));
         },
         "used twice"},
        {"timeline: unknown member (no code fields)",
         [] { return withManifest(manifestWith(R"js({"A":{"timeline":{"onEnterFrame":"stop()"}}})js")); },
         "unknown member"},
        {"timeline: too deep",
         [] {
             // Builds a chain in which L1 contains L0, L2 contains L1 and so on up to L20: twenty
             // clips inside one another without a cycle. The opening brace written here is closed
             // after the loop.
             std::string lib = R"({"L0":{"type":"shape"})";
             for (int i = 1; i <= 20; ++i)
                 lib += ",\"L" + std::to_string(i) + "\":{\"type\":\"clip\",\"instances\":[{\"symbol\":\"L" +
                        std::to_string(i - 1) + "\"}]}";
             lib += "}";
             return withManifest(manifestWith(R"({"A":{"timeline":{"library":)" + lib + "}}}"));
         },
         "nested"},
        {"movie.json nested deeper than the reader goes (it once ran out of stack)",
         [] {
             // The brackets are balanced and the JSON is well formed, so depth is the only ground
             // for refusal.
             const std::size_t depth = 200000;
             return withManifest(R"({"format":)" + std::string(depth, '[') + std::string(depth, ']') +
                                 R"(,"version":1,"classes":{}})");
         },
         "nested deeper than"},
        {"local sizes disagree with the central directory",
         [] {
             auto b = samplePackage();
             b[22] ^= 1; // the first local header's uncompressed size
             b[18] ^= 1; // and its compressed size, so that both still agree with each other
             return b;
         },
         "does not match"},
        {"local CRC-32 disagrees with the central directory",
         [] {
             auto b = samplePackage();
             // Offset 14 is where the CRC-32 starts in a local header. The content and the central
             // entry still agree, so only comparing the two headers reveals the change.
             b[14] ^= 1;
             return b;
         },
         "does not match"},
        {"zip64 local header",
         [] {
             ZipWriter z;
             EXPECT_TRUE(z.add("movie.json", manifestWith("{}")));
             auto b = z.finish();
             // A zip64 extended-information field (id 1, 16 bytes of sizes) in the local header.
             const Bytes extra = {1, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
             // Offset 28 holds the length of the extra field, 20 bytes here. The field belongs
             // right behind the file name, which starts at offset 30, so it goes in at 30 + 10 =
             // 40.
             b[28] = std::uint8_t(extra.size());
             b.insert(b.begin() + 30 + long(std::strlen("movie.json")), extra.begin(), extra.end());
             // The end record takes 22 bytes when the archive has no comment, and the offset of
             // the central directory is 16 bytes into it. Only the low byte of that offset is
             // raised, so the sum must stay below 256. Header, name and manifest take 30 + 10 + 53
             // = 93 bytes, and 93 + 20 = 113 fits.
             const std::size_t end = b.size() - 22;
             b[end + 16] = std::uint8_t(b[end + 16] + extra.size()); // the central directory moved
             return b;
         },
         "zip64"},
        {"file entries over the limit",
         [] {
             ZipWriter z;
             EXPECT_TRUE(z.add("movie.json", manifestWith("{}")));
             // The second entry is one more than `oneFile` allows; the manifest itself is valid.
             EXPECT_TRUE(z.add("b.txt", std::string_view("x")));
             return z.finish();
         },
         "over the limit", oneFile},
    };
    for (const auto& c : cases) {
        // The outcome has to be a failed result with a message; an exception would end the loop
        // and leave the remaining cases unchecked.
        auto result = MoviePackage::loadFromMemory(c.make(), c.limits);
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_FALSE(result.error().empty()) << c.what;
        EXPECT_NE(result.error().find(c.error), std::string::npos) << c.what << ": " << result.error();
    }
}

TEST(MoviePackage, FileErrorsAreResults) {
    // The folder is missing as well as the file, so the open itself fails before there are any
    // bytes to parse.
    auto missing = MoviePackage::loadFromFile("/nonexistent/dir/none.qmv");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("cannot read"), std::string::npos);
}
