#pragma once

#include <any>
#include <string>

namespace platform::controls {

/// The text a tab, button group button or default list row shows for a record: the record itself
/// when it is a `std::string` (or `const char*`), its "label" field when it is a
/// `platform::Object` (or a shared_ptr to one) holding a string there, the `label` of a
/// `ButtonGroupItem`; otherwise empty.
[[nodiscard]] std::string defaultItemLabel(const std::any& item);

} // namespace platform::controls
