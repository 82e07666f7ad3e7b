/*
 * Maps names to factories, so that a script named in data can be made by compiled code.
 */
#include "platform/movie/MovieScript.h"

namespace platform::movie {

// Built on first call, so registrations made during static initialisation can use it in any order.
ScriptRegistry& ScriptRegistry::global() {
    static ScriptRegistry registry;
    return registry;
}

bool ScriptRegistry::add(std::string name, Factory factory) {
    // The first registration of a name stays; a later one is refused.
    if (name.empty() || !factory || factories_.contains(name)) return false;
    factories_.emplace(std::move(name), std::move(factory));
    return true;
}

bool ScriptRegistry::contains(std::string_view name) const {
    return factories_.find(name) != factories_.end();
}

std::unique_ptr<MovieScript> ScriptRegistry::create(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

std::vector<std::string> ScriptRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, factory] : factories_)
        out.push_back(name);
    return out;
}

} // namespace platform::movie
