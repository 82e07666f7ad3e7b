#pragma once

#include "platform/events/EventDispatcher.h"

#include <any>
#include <cstddef>
#include <vector>

namespace platform::controls {

/// An ordered collection of records for a List, TabBar or ButtonGroup, announcing every change.
///
/// Records are `std::any`: a record the views mutate in place is usually held as a
/// `std::shared_ptr` so that the list and its owner see the same object. Events, all dispatched
/// on the collection after the change is made (`data` is the index as `int` where one applies):
/// - `ADD_ITEM` (index), `REMOVE_ITEM` (index), `REPLACE_ITEM` (index), `RESET` (everything
///   replaced or removed), then `CHANGE` after each of them;
/// - `UPDATE_ITEM` (index): the record at the index changed inside; the list re-commits the same
///   record to its renderer so that it redraws. `UPDATE_ALL`: every record changed inside.
///   Updates do not send `CHANGE` (the set of records is the same).
/// Out-of-range indices are ignored (nothing changes, nothing is dispatched).
///
///     auto rows = std::make_shared<ListCollection>();
///     rows->addItem(record);           // record: std::shared_ptr<Object>
///     (*record)["selected"] = true;
///     rows->updateItemAt(0);           // the row showing it redraws
class ListCollection : public events::EventDispatcher {
public:
    static constexpr const char* CHANGE = "change";
    static constexpr const char* ADD_ITEM = "addItem";
    static constexpr const char* REMOVE_ITEM = "removeItem";
    static constexpr const char* REPLACE_ITEM = "replaceItem";
    static constexpr const char* RESET = "reset";
    static constexpr const char* UPDATE_ITEM = "updateItem";
    static constexpr const char* UPDATE_ALL = "updateAll";

    ListCollection() = default;
    explicit ListCollection(std::vector<std::any> items) : items_(std::move(items)) {}

    [[nodiscard]] std::size_t length() const { return items_.size(); }
    [[nodiscard]] bool empty() const { return items_.empty(); }
    /// The record at `index`; an empty `std::any` when out of range.
    [[nodiscard]] const std::any& getItemAt(std::size_t index) const;
    /// The record at `index` as a T, or null when out of range or of another type.
    template <class T> [[nodiscard]] const T* itemAs(std::size_t index) const {
        return index < items_.size() ? std::any_cast<T>(&items_[index]) : nullptr;
    }
    [[nodiscard]] const std::vector<std::any>& items() const { return items_; }

    void addItem(std::any item);
    /// Inserts before `index`; `index == length()` appends.
    void addItemAt(std::any item, std::size_t index);
    void removeItemAt(std::size_t index);
    void setItemAt(std::any item, std::size_t index);
    void removeAll();
    /// Replaces every record at once (one `RESET`).
    void setItems(std::vector<std::any> items);

    /// Announces that the record at `index` changed inside.
    void updateItemAt(std::size_t index);
    /// Announces that every record changed inside.
    void updateAll();

private:
    void announce(const char* type, std::size_t index);

    std::vector<std::any> items_;
};

} // namespace platform::controls
