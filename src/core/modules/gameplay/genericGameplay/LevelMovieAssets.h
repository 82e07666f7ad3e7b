#pragma once
// A level movie's class turned into the assets of its level namespace.

#include "platform/movie/Result.h"

#include <memory>
#include <string>

namespace platform::movie {
class MovieClass;
}
namespace game::core::services {
class AssetsManager;
}

namespace game::core::modules::gameplay {

/// Registers a level movie class with the asset manager as a movie under `keyNamespace`
/// (`content::LevelMovie::levelNamespace`), after `content::checkLevelMovie`. Fails, registering
/// nothing, for a null class, a namespace not of the form "level.CC.LL" or a class that breaks
/// the level movie's rules; when a file that passed the check still cannot be made into its asset
/// (a picture that does not decode), whatever was registered under the namespace is removed again
/// and the failure names the key. The namespace is dropped, as every other, with
/// `unregister(keyNamespace, Unregister::AllDependencies)`.
platform::movie::Status
registerLevelMovie(services::AssetsManager& assets, const std::string& keyNamespace,
                   const std::shared_ptr<const platform::movie::MovieClass>& movieClass);

} // namespace game::core::modules::gameplay
