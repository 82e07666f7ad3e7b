/*
 * Finds the game's texts for the player's locale in four sources: the interface document, the
 * built-in loading texts, the share texts and per-level cinematic documents. The constructor picks
 * the locale, requests the interface document and parses the built-in texts; the share texts are
 * requested on each profile event. Answers may come later, so the lookups have to cope with
 * documents that are not there yet. `locale_` is shared by all of them, and `translate` can change
 * it.
 */
#include "core/services/localization/LocalizationService.h"

#include "core/bootstrap/Runtime.h"
#include "core/preferences/Preferences.h"
#include "core/services/analytics/Analytics.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"

#include <algorithm>

namespace game::core::services {

namespace {
constexpr char TAG[] = "localization";

// The non-empty text under `key` of the object `doc`, or "".
std::string textOf(const platform::Object& doc, const std::string& key) {
    // Checked first because `doc` may be any JSON value; a locale whose member is a number, say,
    // gives no text instead of an error.
    if (!doc.is_object()) return {};
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

// The document as a JSON object, or none (logged) when it is not one.
std::optional<platform::Object> parseObject(const std::string& text, const std::string& what) {
    // With exceptions off, broken JSON comes back as a discarded value, which the next test
    // catches along with arrays and plain values.
    auto doc = platform::Object::parse(text, nullptr, /*allow_exceptions*/ false);
    if (doc.is_discarded() || !doc.is_object()) {
        platform::host::log::error(TAG, what + " is not a JSON object; ignored");
        return std::nullopt;
    }
    return doc;
}
} // namespace

LocalizationService::LocalizationService(std::shared_ptr<Facebook> facebook,
                                         std::shared_ptr<LoaderManager> loaderManager)
    : facebook_(std::move(facebook)), loaderManager_(std::move(loaderManager)),
      analyticsSender_([](const std::string& type, const std::string& id, const std::string& value) {
          Analytics::sendAnalyticsEvent(type, id, value);
      }) {
    // 1. The locale, from the device's language.
    const auto* runtime = bootstrap::Runtime::current();
    // Without a runtime the language counts as "en".
    locale_ = localeForLanguage(runtime ? runtime->host().device().language : std::string("en"));

    // 2. Each time the social network has the player's profile, the share texts are loaded afresh.
    if (facebook_)
        facebook_->addEventListener(FB_USER_INFO_LOADED, this, &LocalizationService::onUserInfoLoaded);

    // 3. The interface texts.
    if (loaderManager_) {
        // The answer can arrive after this service is destroyed; the token is tested before `this`
        // is used.
        const platform::events::Owner self(*this);
        loaderManager_->load(LoaderManager::TEXT_BINARY_RESOURCE, UI_TRANSLATION_URL,
                             [this, self](const LoaderResult& result, const std::any&) {
                                 if (!self.expired()) onInterfaceTexts(result);
                             });
    } else {
        platform::host::log::error(TAG, "no loader: the interface texts cannot be loaded");
    }

    // 4. The built-in loading texts.
    parseLoadingTexts();
}

LocalizationService::~LocalizationService() {
    // The listener was registered with `this`, so it must go before the object does.
    if (facebook_)
        facebook_->removeEventListener(FB_USER_INFO_LOADED, this, &LocalizationService::onUserInfoLoaded);
}

std::string LocalizationService::localeForLanguage(const std::string& language) {
    // The match is exact: "es" gives ES_ES, while "fr" and also "es-MX" give EN_EN.
    return language == "es" ? ES_ES : EN_EN;
}

// Falls back to EN_EN for the caller without changing `locale_`. `translate` works on `locale_`
// itself, so the two can differ until `translate` has switched it.
std::string LocalizationService::getLocale() const {
    const bool allowed = std::any_of(allowedLocales.begin(), allowedLocales.end(),
                                     [this](const char* locale) { return locale_ == locale; });
    return allowed ? locale_ : EN_EN;
}

void LocalizationService::parseLoadingTexts() {
    auto cls =
        embedded::EmbeddedFiles::movieClass(embedded::EmbeddedFiles::EMBEDDED_ASSETS, "EmbeddedAssets");
    // Either the movie class or its constant may be absent; both end in the same error, and
    // `translateEmbed` then gives empty texts.
    const auto* file = cls ? cls->constant("LoadingTranslations") : nullptr;
    if (!file) {
        platform::host::log::error(TAG,
                                   "no built-in loading texts: the start-up shows no progress lines or tips");
        return;
    }
    if (auto doc = parseObject(std::string(file->text()), "the built-in loading texts"))
        loadingTexts_ = std::move(*doc);
}

void LocalizationService::onInterfaceTexts(const LoaderResult& result) {
    if (!result || result.text().empty()) {
        platform::host::log::error(TAG, std::string("the interface texts did not arrive (") +
                                            UI_TRANSLATION_URL + "): every interface text is empty");
        report("UI translation JSON not found: ", Analytics::SEVERITY_CRITICAL);
        return;
    }
    // A document that does not parse leaves `json_` empty, and `translate` then returns "" without
    // reporting each key. This differs from the share texts, where a bad document leaves the
    // former one in place.
    json_ = parseObject(result.text(), UI_TRANSLATION_URL);
}

std::string LocalizationService::translate(const std::string& key) {
    // Before the document arrives, a lookup gives "" and sends no report, so early calls do not
    // count as missing translations.
    if (!json_) return {};
    // If the document lacks the locale, `locale_` is switched for good. `getLocale` follows, so
    // later share, shop, loading and cinematic lookups use EN_EN as well.
    if (!json_->contains(locale_)) {
        if (locale_ != EN_EN)
            platform::host::log::warn(TAG, "the interface texts have no \"" + locale_ +
                                               "\": the game speaks en_EN");
        locale_ = EN_EN;
    }
    const auto member = json_->find(locale_);
    // The document may lack EN_EN too; the text is then empty and is reported like a missing key.
    auto text = member == json_->end() ? std::string() : textOf(*member, key);
    if (text.empty()) {
        // Reported on every call, as analytics counts them; the log keeps it quiet.
        platform::host::log::debug(TAG, "no text for \"" + key + "\" in " + locale_);
        report("Translation not found. Locale: " + locale_ + " Text: " + key, Analytics::SEVERITY_WARNING);
    }
    return text;
}

// Looks up the locale first and the key inside it. A miss gives "" with no log or report, unlike
// `translate`.
std::string LocalizationService::translateEmbed(const std::string& key) const {
    auto it = loadingTexts_.find(getLocale());
    return it == loadingTexts_.end() ? std::string() : textOf(*it, key);
}

std::string LocalizationService::translateShare(const std::string& key) const {
    // No locale step here: the file was chosen by locale when it was requested, so its keys are at
    // the top level.
    return shareJson_ ? textOf(*shareJson_, key) : std::string();
}

// Takes its texts from the object passed in, laid out as locale, then key. A missing locale, a
// missing key and an empty text all give nullopt, so the caller can tell that there is no text to
// show.
std::optional<std::string> LocalizationService::translateShop(const std::string& key,
                                                              const platform::Object& translation) const {
    if (!translation.is_object()) return std::nullopt;
    auto it = translation.find(getLocale());
    if (it == translation.end()) return std::nullopt;
    auto text = textOf(*it, key);
    if (text.empty()) return std::nullopt;
    return text;
}

void LocalizationService::onUserInfoLoaded() {
    if (!loaderManager_) return;
    const platform::events::Owner self(*this);
    // The locale is fixed in the URL at this moment; a later switch in `translate` takes effect
    // with the next profile event.
    loaderManager_->load(LoaderManager::TEXT_BINARY_RESOURCE,
                         SHARE_TRANSLATION_URL_PREFIX + getLocale() + ".json",
                         [this, self](const LoaderResult& result, const std::any&) {
                             if (!self.expired()) onShareTexts(result);
                         });
}

void LocalizationService::onShareTexts(const LoaderResult& result) {
    // A failed load keeps the former share texts (the loader has reported it).
    if (!result || result.text().empty()) return;
    // Replaced only after a successful parse, so a broken document does not wipe out working
    // texts.
    if (auto doc = parseObject(result.text(), "the share texts")) shareJson_ = std::move(doc);
}

std::string LocalizationService::cinematicTranslationUrl(const std::string& chapter, const std::string& level,
                                                         const std::string& kind, const std::string& locale) {
    // Chapter "01", level "03", kind "intro" and locale "es_ES" give
    // "levels/01/03/locale/intro_es_ES.json" after the external base URL.
    return preferences::Preferences::LEVELS_EXTERNAL_URL + "levels/" + chapter + "/" + level + "/locale/" +
           kind + "_" + locale + ".json";
}

// Hands over the raw document text without parsing it; nullopt stands for a failed load or a
// missing loader.
void LocalizationService::getCinematicTranslation(const std::string& chapter, const std::string& level,
                                                  const std::string& kind, CinematicCallback callBack) {
    if (!callBack) return;
    if (!loaderManager_) {
        callBack(std::nullopt);
        return;
    }
    const auto url = cinematicTranslationUrl(chapter, level, kind, getLocale());
    // The callback is captured by value and `this` is not, so the answer needs no expiry check and
    // still works after the service is gone.
    const bool started = loaderManager_->load(LoaderManager::TEXT_BINARY_RESOURCE, url,
                                              [callBack](const LoaderResult& result, const std::any&) {
                                                  // An empty document passes this test and reaches the
                                                  // caller as "", not as nullopt.
                                                  if (result && result.isText())
                                                      callBack(result.text());
                                                  else
                                                      callBack(std::nullopt);
                                              });
    // False means `load` did not run the callback, so answering here cannot answer twice.
    if (!started) callBack(std::nullopt);
}

void LocalizationService::report(const std::string& message, const std::string& severity) const {
    if (analyticsSender_) analyticsSender_(Analytics::EVENT_TYPE_ERROR, message, severity);
}

} // namespace game::core::services
