#pragma once

#include <algorithm>
#include <string>
#include <vector>

namespace platform::controls {

/// The style names of a control, in the order they were added. A name is any text, spaces
/// included ("blue cantoso" is one name); a name is held at most once.
///
/// The theme reads the list once, when the control first reaches the stage: add names before
/// adding the control to the display list.
class StyleNameList {
public:
    StyleNameList() = default;
    StyleNameList(std::initializer_list<std::string> names) {
        for (const auto& n : names)
            add(n);
    }

    /// Appends `name` unless it is already present.
    void add(const std::string& name) {
        if (!contains(name)) names_.push_back(name);
    }
    void remove(const std::string& name) { std::erase(names_, name); }
    [[nodiscard]] bool contains(const std::string& name) const {
        return std::find(names_.begin(), names_.end(), name) != names_.end();
    }
    void clear() { names_.clear(); }

    [[nodiscard]] const std::vector<std::string>& names() const { return names_; }
    [[nodiscard]] std::size_t size() const { return names_.size(); }
    [[nodiscard]] bool empty() const { return names_.empty(); }
    [[nodiscard]] const std::string& operator[](std::size_t i) const { return names_[i]; }

private:
    std::vector<std::string> names_;
};

} // namespace platform::controls
