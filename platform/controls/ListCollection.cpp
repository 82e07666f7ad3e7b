/*
 * Wraps a vector of records and tells listeners about each edit once the vector already holds the
 * result. Edits at one index go through announce, which sends the specific event and then CHANGE;
 * whole replacements send RESET instead. A listener handling a removal therefore sees the
 * shortened collection, and the index is where the record used to be.
 */
#include "platform/controls/ListCollection.h"

namespace platform::controls {

namespace {
const std::any kNothing;
}

const std::any& ListCollection::getItemAt(std::size_t index) const {
    return index < items_.size() ? items_[index] : kNothing;
}

void ListCollection::announce(const char* type, std::size_t index) {
    // Sent as int because the listeners read it back with dataAs<int>, which must match the stored
    // type.
    dispatchEventWith(type, false, static_cast<int>(index));
    dispatchEventWith(CHANGE);
}

void ListCollection::addItem(std::any item) {
    addItemAt(std::move(item), items_.size());
}

void ListCollection::addItemAt(std::any item, std::size_t index) {
    if (index > items_.size()) return;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    announce(ADD_ITEM, index);
}

void ListCollection::removeItemAt(std::size_t index) {
    if (index >= items_.size()) return;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    announce(REMOVE_ITEM, index);
}

void ListCollection::setItemAt(std::any item, std::size_t index) {
    if (index >= items_.size()) return;
    items_[index] = std::move(item);
    announce(REPLACE_ITEM, index);
}

void ListCollection::removeAll() {
    // Clearing an empty collection is silent, whereas setItems announces a RESET even if both old
    // and new are empty.
    if (items_.empty()) return;
    items_.clear();
    dispatchEventWith(RESET);
    dispatchEventWith(CHANGE);
}

void ListCollection::setItems(std::vector<std::any> items) {
    items_ = std::move(items);
    dispatchEventWith(RESET);
    dispatchEventWith(CHANGE);
}

void ListCollection::updateItemAt(std::size_t index) {
    if (index >= items_.size()) return;
    dispatchEventWith(UPDATE_ITEM, false, static_cast<int>(index));
}

void ListCollection::updateAll() {
    dispatchEventWith(UPDATE_ALL);
}

} // namespace platform::controls
