#pragma once
// A page bridge for tests: records every call, answers with canned results by function name,
// and lets the test play the page calling back.

#include "platform/host/PageBridge.h"

#include <map>
#include <string>
#include <vector>

namespace platform::backends::headless {

class RecordingPageBridge final : public host::PageBridge {
public:
    struct Call {
        std::string name;
        std::vector<Object> args;
    };

    explicit RecordingPageBridge(bool available = false) : available_(available) {}

    [[nodiscard]] bool isAvailable() const override { return available_; }
    void setAvailable(bool available) { available_ = available; }

    /// Recorded even while unavailable (a caller should not call then; tests can see it did).
    std::optional<Object> call(const std::string& name, const std::vector<Object>& args = {}) override {
        calls_.push_back({name, args});
        if (!available_) return std::nullopt;
        auto it = results_.find(name);
        if (it == results_.end()) return std::nullopt;
        return it->second;
    }
    void addCallback(const std::string& name, Callback callback) override {
        callbacks_[name] = std::move(callback);
    }

    // -- for tests --------------------------------------------------------------------------
    void setResult(const std::string& name, Object result) { results_[name] = std::move(result); }
    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    /// Runs the callback the game registered under `name`; false when there is none.
    bool callBack(const std::string& name, const std::vector<Object>& args = {}) {
        auto it = callbacks_.find(name);
        if (it == callbacks_.end() || !it->second) return false;
        auto fn = it->second; // the callback may register another
        fn(args);
        return true;
    }

private:
    bool available_;
    std::vector<Call> calls_;
    std::map<std::string, Object> results_;
    std::map<std::string, Callback> callbacks_;
};

} // namespace platform::backends::headless
