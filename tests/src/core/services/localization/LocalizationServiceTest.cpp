/*
 * Runs LocalizationService against real files in a temporary content folder, read through a
 * headless host. A test writes its files, calls start() to build machine, loader, Facebook and
 * service in that order, and then settles the machine so that answers to loads are delivered.
 * Interface texts are requested as the service is built, share texts on the user info event,
 * cinematic texts on demand, while loading texts come from the built-in files. Reports of the
 * service and of the loader are gathered in two separate lists, so a test can tell which of them
 * complained.
 */
#include "core/services/localization/LocalizationService.h"

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/preferences/Preferences.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/animation/Juggler.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::core::services {
namespace {

namespace fs = std::filesystem;
using platform::Object;

// The defaulted comparison lets whole report lists be compared in one expectation, which checks
// number, order and all three fields.
struct Report {
    std::string type, message, severity;
    bool operator==(const Report&) const = default;
};

// A content folder of our own beside a headless host whose application folder is "<tmp>/bin",
// so the service's "../global/..." addresses land in it.
class Content {
public:
    // One folder per test and process: ctest runs the tests of this program side by side.
    Content()
        : root_(fs::temp_directory_path() /
                ("qm-localization-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                 std::to_string(::getpid()))) {
        // Clears what an earlier process with the same id may have left; a stale file would turn a
        // "missing" case into a found one.
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
    }
    ~Content() { fs::remove_all(root_); }
    // Takes a path relative to the content root, makes the folders it needs and replaces a file
    // already there, so a test can change a document between two loads.
    void write(const std::string& path, const std::string& text) const {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    // Removing a file that does not exist is no error, so a case may call this without having
    // written anything.
    void remove(const std::string& path) const { fs::remove(root_ / path); }
    [[nodiscard]] const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

class Machine {
public:
    Machine(const Content& content, const std::string& language)
        : host_(options(content, language)), stage_(platform::display::Stage::create(1500, 844)),
          overlay_(platform::display::Stage::create(1500, 844)), runtime_(host_, stage_, overlay_, juggler_),
          scope_(runtime_) {}
    // Lets every load in flight finish and delivers its answer.
    void settle() {
        // A failed ASSERT leaves only this method: the pump is skipped, but the calling test goes
        // on with its own checks.
        ASSERT_TRUE(host_.waitForLoads());
        // The tests rely on answers reaching the service here and not earlier, which gives them a
        // moment in which the texts are still on their way.
        host_.pump();
    }

private:
    static platform::backends::headless::HeadlessHostOptions options(const Content& content,
                                                                     const std::string& language) {
        platform::backends::headless::HeadlessHostOptions o;
        o.appFolder = content.root() / "bin";
        o.device.language = language;
        return o;
    }
    // Declared in the order they depend on each other. The runtime is built from the host, both
    // stages and the juggler, so these must come before it, and the scope comes last so that it is
    // the first to go.
    platform::backends::headless::HeadlessHost host_;
    std::shared_ptr<platform::display::Stage> stage_;
    std::shared_ptr<platform::display::Stage> overlay_;
    std::shared_ptr<platform::animation::Juggler> juggler_ = std::make_shared<platform::animation::Juggler>();
    bootstrap::Runtime runtime_;
    bootstrap::RuntimeScope scope_;
};

constexpr char UI_PATH[] = "global/ui/locale/ui_translation.json";

// The English part carries two unusable entries on purpose, an empty text and a number, to stand
// beside a key that is wholly absent.
const Object BILINGUAL = {
    {"en_EN", {{"CLOSE_GAME", "Close"}, {"shopHeader", "Shop"}, {"EMPTY", ""}, {"NUMBER", 3}}},
    {"es_ES", {{"CLOSE_GAME", "Cerrar"}, {"shopHeader", "Tienda"}}},
};

class LocalizationServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { embedded::registerBuiltInFiles(); }

    // Builds the service on a device speaking `language`; the loader's own reports are kept apart.
    void start(const std::string& language = "en") {
        // The machine comes first because the service starts a load in its constructor and needs a
        // running host for it. Files for that load must be written before start() is called.
        machine = std::make_unique<Machine>(content, language);
        loader = std::make_shared<LoaderManager>();
        loader->setAnalyticsSender([this](const std::string& t, const std::string& m, const std::string& s) {
            loaderReports.push_back({t, m, s});
        });
        facebook = std::make_shared<Facebook>();
        service = std::make_shared<LocalizationService>(facebook, loader);
        // Setting the sender after construction loses nothing, since the answer to the first load
        // is delivered only by settle().
        service->setAnalyticsSender([this](const std::string& t, const std::string& m, const std::string& s) {
            reports.push_back({t, m, s});
        });
    }
    void userInfoLoaded() {
        // The event makes the service load the share texts for its current locale; settling at
        // once means that the new texts, or the failure, are in effect on return.
        facebook->dispatchEventWith(LocalizationService::FB_USER_INFO_LOADED);
        machine->settle();
    }

    // Declared first and so destroyed last: the folder stays until machine and service are gone.
    Content content;
    std::unique_ptr<Machine> machine;
    std::shared_ptr<LoaderManager> loader;
    std::shared_ptr<Facebook> facebook;
    std::shared_ptr<LocalizationService> service;
    std::vector<Report> reports;
    std::vector<Report> loaderReports;
};

TEST(LocalizationLocale, FollowsTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* locale;
    };
    // The match is exact and case-sensitive: "es" gives Spanish, while "ES", an unsupported
    // language and an empty one all give English.
    for (const Case& c : {Case{"es", "es_ES"}, Case{"en", "en_EN"}, Case{"pt", "en_EN"}, Case{"", "en_EN"},
                          Case{"ES", "en_EN"}})
        EXPECT_EQ(LocalizationService::localeForLanguage(c.language), c.locale)
            << "language \"" << c.language << "\"";
}

TEST_F(LocalizationServiceTest, TranslatesByKeyInTheDeviceLocaleOnceTheTextsArrive) {
    content.write(UI_PATH, BILINGUAL.dump());
    start("es");
    EXPECT_EQ(service->getLocale(), "es_ES");
    EXPECT_EQ(service->translate("CLOSE_GAME"), ""); // not arrived yet: no report either
    EXPECT_TRUE(reports.empty());
    machine->settle();
    // ASSERT, because the translations below mean nothing if the texts never arrived.
    ASSERT_TRUE(service->isLoaded());
    EXPECT_EQ(service->translate("CLOSE_GAME"), "Cerrar");
    EXPECT_EQ(service->translate("shopHeader"), "Tienda");
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(loaderReports.empty());
}

TEST_F(LocalizationServiceTest, KeyWithoutTextAnswersEmptyAndReportsEveryCall) {
    content.write(UI_PATH, BILINGUAL.dump());
    start("en");
    machine->settle();
    // A key the locale lacks, an empty text and a text that is not text all count as missing.
    for (const char* key : {"MISSING", "EMPTY", "NUMBER"}) {
        // Each key has its own expected message, so the reports of the former key must go first.
        reports.clear();
        EXPECT_EQ(service->translate(key), "") << key;
        EXPECT_EQ(service->translate(key), "") << key;
        // Two calls must give two equal reports, as the service does not remember which keys it
        // has already reported. For "NUMBER" the message ends in "Locale: en_EN Text: NUMBER".
        const Report expected{"error", std::string("Translation not found. Locale: en_EN Text: ") + key,
                              "warning"};
        EXPECT_EQ(reports, (std::vector<Report>{expected, expected})) << key;
    }
    // es_ES lacks "shopHeader" only in a Spanish game; here it is English and present.
    EXPECT_EQ(service->translate("shopHeader"), "Shop");
}

// The switch happens in translate(), not when the document arrives, and it then governs share and
// cinematic texts as well.
TEST_F(LocalizationServiceTest, DocumentWithoutTheDeviceLocaleSwitchesTheGameToEnglishForGood) {
    content.write(UI_PATH, Object{{"en_EN", BILINGUAL["en_EN"]}}.dump());
    // Both share files exist, so a service that went back to es_ES would answer "Terminado"
    // instead of failing quietly.
    content.write("global/facebook/locale/share_en_EN.json", R"({"finishScene": "Finished!"})");
    content.write("global/facebook/locale/share_es_ES.json", R"({"finishScene": "Terminado"})");
    start("es");
    machine->settle();
    EXPECT_EQ(service->getLocale(), "es_ES"); // nothing asked yet
    EXPECT_EQ(service->translate("CLOSE_GAME"), "Close");
    EXPECT_EQ(service->getLocale(), "en_EN");
    EXPECT_TRUE(reports.empty());
    userInfoLoaded();
    EXPECT_EQ(service->translateShare("finishScene"), "Finished!");

    // This address is static and shared by every test of the process, so it is cleared again
    // below. Resolved from "bin", "../server/qmk/assets/" followed by
    // "levels/00/02/locale/pre_cinematic_en_EN.json" lands on the file written next.
    preferences::Preferences::LEVELS_EXTERNAL_URL = "../server/qmk/assets/";
    content.write("server/qmk/assets/levels/00/02/locale/pre_cinematic_en_EN.json",
                  R"({"bocadillo1": "Hi"})");
    std::optional<std::string> received;
    // The placeholder keeps two outcomes apart: an empty `received` means the callback never ran,
    // "<null>" means that it ran without a text.
    service->getCinematicTranslation(
        "00", "02", LocalizationService::PRE_CINEMATIC,
        [&](const std::optional<std::string>& text) { received = text.value_or("<null>"); });
    machine->settle();
    preferences::Preferences::LEVELS_EXTERNAL_URL.clear();
    EXPECT_EQ(received, R"({"bocadillo1": "Hi"})"); // handed on unparsed
}

TEST_F(LocalizationServiceTest, DocumentWithNeitherLocaleReportsEachKeyInEnglish) {
    content.write(UI_PATH, R"({"fr_FR": {"CLOSE_GAME": "Fermer"}})");
    start("es");
    machine->settle();
    // es_ES is absent, so the service turns to en_EN, finds that absent too and reports the key
    // under en_EN. The second call starts in en_EN and must report in the same way.
    EXPECT_EQ(service->translate("CLOSE_GAME"), "");
    EXPECT_EQ(service->translate("CLOSE_GAME"), "");
    EXPECT_EQ(service->getLocale(), "en_EN");
    const Report expected{"error", "Translation not found. Locale: en_EN Text: CLOSE_GAME", "warning"};
    EXPECT_EQ(reports, (std::vector<Report>{expected, expected}));
}

// The load itself sends at most one report. The two translate() calls after it add none, because
// without a loaded document a missing key is not reported.
TEST_F(LocalizationServiceTest, InterfaceTextsThatDoNotArriveAreReportedOnceAndLeaveEveryTextEmpty) {
    struct Case {
        const char* name;
        std::optional<std::string> file; // none: no file at all
        bool critical;                   // the "not found" report is ours to send
    };
    // A missing and an empty file count as "not found" and are reported by the service. Text that
    // is not JSON, or JSON that is not an object, brings no report from it, yet isLoaded() stays
    // false in all four cases.
    for (const Case& c : {Case{"missing", std::nullopt, true}, Case{"empty", std::string(), true},
                          Case{"not JSON", std::string("{\"en_EN\": {"), false},
                          Case{"not an object", std::string("[1, 2]"), false}}) {
        reports.clear();
        if (c.file)
            content.write(UI_PATH, *c.file);
        else
            content.remove(UI_PATH);
        start("en");
        machine->settle();
        EXPECT_FALSE(service->isLoaded()) << c.name;
        EXPECT_EQ(service->translate("CLOSE_GAME"), "") << c.name;
        EXPECT_EQ(service->translate("CLOSE_GAME"), "") << c.name;
        const std::vector<Report> expected =
            c.critical ? std::vector<Report>{{"error", "UI translation JSON not found: ", "critical"}}
                       : std::vector<Report>{};
        EXPECT_EQ(reports, expected) << c.name;
        // The service goes before the machine it loads through, and both are gone before the next
        // case builds new ones.
        service.reset();
        machine.reset();
    }
}

TEST_F(LocalizationServiceTest, ShareTextsComeWithEachProfileAndAFailedLoadKeepsTheFormer) {
    content.write(UI_PATH, BILINGUAL.dump());
    content.write("global/facebook/locale/share_es_ES.json",
                  R"({"finishScene": "Terminado", "0102": "", "finishChallengeWin": "Ganaste #points#"})");
    start("es");
    machine->settle();
    // The device is Spanish and the file is in place, but nothing is loaded until the profile
    // event.
    EXPECT_EQ(service->translateShare("finishScene"), ""); // before any profile
    userInfoLoaded();
    EXPECT_EQ(service->translateShare("finishScene"), "Terminado");
    EXPECT_EQ(service->translateShare("finishChallengeWin"), "Ganaste #points#");
    // A share text that is present but empty and one that is absent both answer "", and unlike
    // interface texts neither is reported; the check of `reports` at the end covers this.
    EXPECT_EQ(service->translateShare("0102"), "");
    EXPECT_EQ(service->translateShare("startScene"), "");

    content.write("global/facebook/locale/share_es_ES.json", R"({"finishScene": "Otra vez"})");
    userInfoLoaded();
    EXPECT_EQ(service->translateShare("finishScene"), "Otra vez"); // replaced whole
    // Merging the new document into the old one would still give "Ganaste #points#" here.
    EXPECT_EQ(service->translateShare("finishChallengeWin"), "");

    content.remove("global/facebook/locale/share_es_ES.json");
    userInfoLoaded();
    // With the file gone the load fails, and the texts of the second profile stay in use.
    EXPECT_EQ(service->translateShare("finishScene"), "Otra vez");
    EXPECT_EQ(loaderReports.size(), 1u); // the loader's own report of the missing file
    EXPECT_TRUE(reports.empty());
}

// The record is handed in by the caller, so no file and no settle() is needed. An empty optional,
// not "", stands for a missing text.
TEST_F(LocalizationServiceTest, ShopRecordsAnswerTheCurrentLocaleOrNothing) {
    start("es");
    struct Case {
        const char* name;
        Object record;
        const char* key;
        std::optional<std::string> expected;
    };
    // "locale missing" shows that there is no fallback: in es_ES the English "Magnifier" is not
    // offered. An empty text counts as absent, and a record that is an array or null is accepted
    // and gives nothing.
    const Case cases[] = {
        {"present", {{"es_ES", {{"name", "Lupa"}}}, {"en_EN", {{"name", "Magnifier"}}}}, "name", "Lupa"},
        {"locale missing", {{"en_EN", {{"name", "Magnifier"}}}}, "name", std::nullopt},
        {"key missing", {{"es_ES", {{"name", "Lupa"}}}}, "description", std::nullopt},
        {"empty text", {{"es_ES", {{"name", ""}}}}, "name", std::nullopt},
        {"not an object", Object::array({1}), "name", std::nullopt},
        {"null", Object(), "name", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(service->translateShop(c.key, c.record), c.expected) << c.name;
}

TEST_F(LocalizationServiceTest, LoadingTextsAreThereFromTheStartInBothLocales) {
    if (!embedded::EmbeddedFiles::find(embedded::EmbeddedFiles::EMBEDDED_ASSETS))
        GTEST_SKIP() << "this build carries no built-in content";
    start("es");
    // Nothing is settled in this test, so these texts cannot come from a load.
    const std::string spanish = service->translateEmbed("loadingMsg1");
    EXPECT_FALSE(spanish.empty());
    EXPECT_FALSE(service->translateEmbed("loadingTip10").empty());
    EXPECT_EQ(service->translateEmbed("noSuchKey"), "");
    // Starts a second service in English. `spanish` is a copy, so it can still be compared, and
    // `reports` goes on collecting from both services.
    start("en");
    EXPECT_FALSE(service->translateEmbed("loadingMsg1").empty());
    EXPECT_NE(service->translateEmbed("loadingMsg1"), spanish);
    EXPECT_TRUE(reports.empty());
}

TEST_F(LocalizationServiceTest, CinematicTextsOfALevelWithoutThemGiveNull) {
    EXPECT_EQ(LocalizationService::cinematicTranslationUrl("00", "02", "pre_cinematic", "es_ES"),
              preferences::Preferences::LEVELS_EXTERNAL_URL + "levels/00/02/locale/pre_cinematic_es_ES.json");
    preferences::Preferences::LEVELS_EXTERNAL_URL = "../server/qmk/assets/";
    start("es");
    int calls = 0;
    // Starts with a value so that the null answer is visible; an optional that began empty would
    // pass even if the callback never ran.
    std::optional<std::string> received = "unset";
    service->getCinematicTranslation("00", "09", LocalizationService::POST_CINEMATIC,
                                     [&](const std::optional<std::string>& text) {
                                         ++calls;
                                         received = text;
                                     });
    machine->settle();
    preferences::Preferences::LEVELS_EXTERNAL_URL.clear();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, std::nullopt);
    // ASSERT, because the next check reads the second entry.
    ASSERT_EQ(loaderReports.size(), 2u); // the interface texts and the cinematic: both missing here
    EXPECT_NE(loaderReports[1].message.find("levels/00/09/locale/post_cinematic_es_ES.json"),
              std::string::npos);
}

// Facebook and the loader outlive the service here, so its destructor must take the listener off,
// and a load still in flight must not call back into it.
TEST_F(LocalizationServiceTest, ServiceGoneBeforeItsAnswersLeavesNoListenerBehind) {
    content.write(UI_PATH, BILINGUAL.dump());
    start("en");
    EXPECT_TRUE(facebook->hasEventListener(LocalizationService::FB_USER_INFO_LOADED));
    service.reset();
    EXPECT_FALSE(facebook->hasEventListener(LocalizationService::FB_USER_INFO_LOADED));
    machine->settle(); // the answer finds the service gone (the sanitizers catch any touch)
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace game::core::services
