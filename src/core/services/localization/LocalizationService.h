#pragma once

#include "core/di/Service.h"
#include "core/services/facebook/Facebook.h"
#include "core/services/loader/LoaderManager.h"
#include "platform/events/Trackable.h"
#include "platform/host/Object.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game::core::services {

/// Gives every text the game shows in the player's language (service "localization"; receives
/// `Facebook` and `LoaderManager`, in this order).
///
/// The game speaks "es_ES" and "en_EN"; the locale follows the device's language ("es" gives
/// "es_ES", anything else "en_EN"), chosen once at construction. Four sources:
///
/// | what              | where                                                        | read by            |
/// |-------------------|--------------------------------------------------------------|--------------------|
/// | interface texts   | "../global/ui/locale/ui_translation.json", {locale: {key: text}} | `translate`     |
/// | loading texts     | the built-in `LoadingTranslations` of `EmbeddedAssets`       | `translateEmbed`   |
/// | share texts       | "../global/facebook/locale/share_<locale>.json", {key: text} | `translateShare`   |
/// | cinematic texts   | content server + "levels/CC/LL/locale/<kind>_<locale>.json"  | handed on, raw     |
///
/// Construction, in this order: the locale; a listener for the social network's
/// "fb_user_info_loaded" (each one loads the share texts afresh); the request for the interface
/// texts (a text document, no cache); the built-in loading texts, parsed.
///
/// Contract:
/// - `translate` answers "" until the interface texts have arrived, and "" with an analytics
///   "warning" report "Translation not found. Locale: <locale> Text: <key>" on every call for a
///   key without text (an empty text counts as missing). When the document has no member for the
///   device's locale, the first `translate` switches the locale to "en_EN" for the rest of the
///   run (share and cinematic texts then follow it too).
/// - Interface texts that do not arrive (missing or empty file): one "critical" report "UI
///   translation JSON not found: ", and they stay unloaded. A document that is not a JSON object
///   is logged and leaves them unloaded.
/// - `translateEmbed` and `translateShare` answer "" for a missing or empty text, without a
///   report; `translateShare` also before the first share texts arrived. A failed share load
///   keeps the former share texts.
/// - Answers arrive on the frame thread through the loader; a service destroyed before its
///   answer arrived ignores it.
class LocalizationService : public di::Service, public platform::events::Trackable {
public:
    static constexpr char ES_ES[] = "es_ES";
    static constexpr char EN_EN[] = "en_EN";
    static constexpr std::array<const char*, 2> allowedLocales{ES_ES, EN_EN};
    static constexpr char UI_TRANSLATION_URL[] = "../global/ui/locale/ui_translation.json";
    static constexpr char SHARE_TRANSLATION_URL_PREFIX[] = "../global/facebook/locale/share_";
    /// `FacebookServiceEvent.FB_USER_INFO_LOADED`: the social network has the player's profile.
    static constexpr char FB_USER_INFO_LOADED[] = "fb_user_info_loaded";
    static constexpr char PRE_CINEMATIC[] = "pre_cinematic";
    static constexpr char POST_CINEMATIC[] = "post_cinematic";

    /// Sends one analytics event: type ("error"), message, severity.
    using AnalyticsSender =
        std::function<void(const std::string& type, const std::string& eventId, const std::string& value)>;
    /// The cinematic texts as the server sent them (unparsed), or none when the fetch failed.
    using CinematicCallback = std::function<void(const std::optional<std::string>& text)>;

    LocalizationService(std::shared_ptr<Facebook> facebook, std::shared_ptr<LoaderManager> loaderManager);
    ~LocalizationService() override;

    [[nodiscard]] const std::shared_ptr<Facebook>& getFacebook() const { return facebook_; }
    [[nodiscard]] const std::shared_ptr<LoaderManager>& getLoaderManager() const { return loaderManager_; }

    /// The interface text of `key` in the current locale (see the contract).
    [[nodiscard]] std::string translate(const std::string& key);
    /// The loading text of `key` ("loadingMsg1".."4", "loadingTip1".."10"); there from the start.
    [[nodiscard]] std::string translateEmbed(const std::string& key) const;
    /// The share text of `key` ("finishScene", "finishChallengeWin", "0102", ...).
    [[nodiscard]] std::string translateShare(const std::string& key) const;
    /// The text a shop good's own record `translation` ({locale: {"name": ..., "description":
    /// ...}}) holds for the current locale under `key`; none when the record, its member for the
    /// locale or the text is missing or empty.
    [[nodiscard]] std::optional<std::string> translateShop(const std::string& key,
                                                           const platform::Object& translation) const;
    /// "es_ES" or "en_EN".
    [[nodiscard]] std::string getLocale() const;
    /// Fetches the speech-balloon texts of a level's cinematic (`kind` PRE_CINEMATIC or
    /// POST_CINEMATIC) for the current locale, without cache, and hands them to `callBack`.
    void getCinematicTranslation(const std::string& chapter, const std::string& level,
                                 const std::string& kind, CinematicCallback callBack);

    /// The address of a cinematic's texts (content server base + "levels/CC/LL/locale/kind_locale.json").
    [[nodiscard]] static std::string cinematicTranslationUrl(const std::string& chapter,
                                                             const std::string& level,
                                                             const std::string& kind,
                                                             const std::string& locale);
    /// The locale of a two-letter device language.
    [[nodiscard]] static std::string localeForLanguage(const std::string& language);

    /// Whether the interface texts have arrived.
    [[nodiscard]] bool isLoaded() const { return json_.has_value(); }
    /// Where reports go: by default `Analytics::sendAnalyticsEvent` (tests record them).
    void setAnalyticsSender(AnalyticsSender sender) { analyticsSender_ = std::move(sender); }

private:
    void onUserInfoLoaded();
    void onInterfaceTexts(const LoaderResult& result);
    void onShareTexts(const LoaderResult& result);
    void parseLoadingTexts();
    void report(const std::string& message, const std::string& severity) const;

    std::shared_ptr<Facebook> facebook_;
    std::shared_ptr<LoaderManager> loaderManager_;
    std::string locale_;
    std::optional<platform::Object> json_;
    platform::Object loadingTexts_ = platform::Object::object();
    std::optional<platform::Object> shareJson_;
    AnalyticsSender analyticsSender_;
};

} // namespace game::core::services
