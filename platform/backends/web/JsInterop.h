#pragma once
// Small helpers for the JavaScript glue of the browser backend (EM_JS functions in the .cpp
// files of this folder).
//
// Texts come back from JavaScript in memory the glue allocates with `_qm_web_alloc` (an export of
// this file, so the glue never depends on which C library functions the link happens to export);
// takeJsString() copies such a text and frees it.
//
// Asynchronous completions (IndexedDB, fonts) call back into C++ through exported functions that
// look their target up by a number (see JsCallbacks): a callback whose owner is gone is dropped,
// never called through a dangling pointer.

#include <cstdint>
#include <functional>
#include <string>

namespace platform::backends::web {

/// Copies a text returned by the glue (null: empty) and frees it.
[[nodiscard]] std::string takeJsString(char* text);

/// One-shot callbacks that JavaScript completes by number (`_qm_web_complete(id, value)`). Each
/// belongs to an owner token; dropOwner() forgets an owner's callbacks, so they are never called.
class JsCallbacks {
public:
    using Callback = std::function<void(int value)>;

    /// A fresh owner token (never 0).
    [[nodiscard]] static int newOwner();
    /// Registers `callback` for `owner`; the number to hand to the glue.
    [[nodiscard]] static int add(int owner, Callback callback);
    /// Runs and forgets callback `id` (nothing when it was dropped).
    static void complete(int id, int value);
    static void dropOwner(int owner);
};

} // namespace platform::backends::web
