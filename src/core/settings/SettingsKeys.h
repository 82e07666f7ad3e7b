#pragma once
// Every key of the build's settings the game reads, in one place (src/core/README.md lists them
// in the same order). The environment variable that overrides a key is
// `Settings::environmentName(key)` ("content.server_url" -> QUILLMARK_CONTENT_SERVER_URL).

namespace game::core::settings::keys {

/// The container's "username" and "password" parameters (`di::ServiceContainerBuilder::init`).
inline constexpr char CONTAINER_USERNAME[] = "container.username";
inline constexpr char CONTAINER_PASSWORD[] = "container.password";
/// The content server's address; https only (`preferences::Preferences::applySettings`).
inline constexpr char CONTENT_SERVER_URL[] = "content.server_url";
/// The game's canvas page on the social network, the application id and the energy object's id.
inline constexpr char SOCIAL_CANVAS_URL[] = "social.canvas_url";
inline constexpr char SOCIAL_APP_ID[] = "social.app_id";
inline constexpr char SOCIAL_ENERGY_OBJECT_ID[] = "social.energy_object_id";
/// The backend service: its wss:// address, a PEM file of extra trusted authorities, the API key
/// and the secret (`services::Backend`, `services::BackendConstants`).
inline constexpr char BACKEND_ENDPOINT[] = "backend.endpoint";
inline constexpr char BACKEND_TRUST_STORE[] = "backend.trustStore";
inline constexpr char BACKEND_API_KEY[] = "backend.apiKey";
inline constexpr char BACKEND_SECRET[] = "backend.secret";
/// The analytics service: its https:// address and the two keys (`services::Analytics`).
inline constexpr char ANALYTICS_ENDPOINT[] = "analytics.endpoint";
inline constexpr char ANALYTICS_GAME_KEY[] = "analytics.gameKey";
inline constexpr char ANALYTICS_SECRET_KEY[] = "analytics.secretKey";
/// The advertising network's application id and signature per phone platform (`ChartboostController`).
inline constexpr char ADS_ANDROID_APP_ID[] = "ads.android.appId";
inline constexpr char ADS_ANDROID_APP_SIGNATURE[] = "ads.android.appSignature";
inline constexpr char ADS_IOS_APP_ID[] = "ads.ios.appId";
inline constexpr char ADS_IOS_APP_SIGNATURE[] = "ads.ios.appSignature";
/// A PEM file of extra trusted authorities for the program's HTTPS loads (the content server and
/// the analytics sink) when no `--ca-file` is given (src/app/main.cpp).
inline constexpr char TRUST_STORE[] = "trustStore";

} // namespace game::core::settings::keys
