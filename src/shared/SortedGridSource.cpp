/*
 * Presents a base GridSource's rows in the order of one column's sort keys without changing the
 * base. sortBy and setBase check the column, then call resort. resort reads one key per base row,
 * stable-sorts packed keys and stores the permutation toBase_ and its inverse fromBase_. Every
 * accessor that takes a row goes through mapped, which turns a shown row into a base row and gives
 * -1 when the base has fewer rows than at the last resort. With SortOrder::None both arrays are
 * empty and rows pass straight through.
 */
#include "shared/SortedGridSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kal {

SortedGridSource::SortedGridSource(const GridSource* base) : base_(base) {}

void SortedGridSource::setBase(const GridSource* base) {
    base_ = base;
    // The old sort column may be missing or hidden in the new base; the sort then falls back to
    // the base's order instead of keeping a column the base no longer offers.
    if (!base_ || column_ < 0 || column_ >= base_->columnCount() || base_->columnHidden(column_)) {
        column_ = -1;
        order_ = SortOrder::None;
    }
    resort();
}

bool SortedGridSource::sortBy(std::int32_t column, SortOrder order) {
    // None is accepted even without a base, since it only drops the permutation.
    if (order == SortOrder::None) {
        column_ = -1;
        order_ = SortOrder::None;
        resort();
        return true;
    }
    // Checked before anything is assigned, so a refused call leaves column and order as they were.
    if (!base_ || column < 0 || column >= base_->columnCount() || base_->columnHidden(column)) return false;
    column_ = column;
    order_ = order;
    resort();
    return true;
}

namespace {

// One row's key as the sort moves it: 16 bytes, so the sort runs over one contiguous array; the
// text (tie-break or text key) stays in its own array and is read only when the rest is equal.
struct PackedKey {
    double number;
    std::int32_t row;
    std::int32_t isText;  // numbers (0) before texts (1)
};

}  // namespace

void SortedGridSource::resort() {
    toBase_.clear();
    fromBase_.clear();
    // Without a base or an order the arrays are released, not only cleared, so an unsorted source
    // keeps no memory per row.
    if (!base_ || !sorted()) {
        toBase_.shrink_to_fit();
        fromBase_.shrink_to_fit();
        return;
    }
    const std::int32_t rows = base_->rowCount();
    std::vector<PackedKey> keys(static_cast<std::size_t>(rows));
    std::vector<std::string> texts(static_cast<std::size_t>(rows));
    for (std::int32_t row = 0; row < rows; ++row) {
        SortKey key = base_->sortKey(row, column_);
        // A value that is not finite has no place among the numbers (it would break the order).
        if (key.isNumber && !std::isfinite(key.number)) key = SortKey::ofText(std::move(key.text));
        const auto k = static_cast<std::size_t>(row);
        // Text keys carry 0.0 as number, so among texts the numbers tie and the text decides.
        // Example: keys 10, 2 and text "a" pack as (10,0), (2,0), (0,1) and sort ascending to 2,
        // 10, "a".
        keys[k] = {key.isNumber ? key.number : 0.0, row, key.isNumber ? 0 : 1};
        texts[k] = std::move(key.text);
    }
    // The row field is never compared, so equal keys tie and stable_sort keeps their base order.
    const auto before = [&texts](const PackedKey& a, const PackedKey& b) {
        if (a.isText != b.isText) return a.isText < b.isText;
        if (a.number != b.number) return a.number < b.number;
        // char_traits<char> compares as unsigned bytes
        return texts[static_cast<std::size_t>(a.row)] < texts[static_cast<std::size_t>(b.row)];
    };
    // Descending swaps the arguments rather than reversing the sorted array, so rows with equal
    // keys still keep the base's order.
    if (order_ == SortOrder::Ascending)
        std::stable_sort(keys.begin(), keys.end(), before);
    else
        std::stable_sort(keys.begin(), keys.end(),
                         [&](const PackedKey& a, const PackedKey& b) { return before(b, a); });
    // The texts are freed before the two maps are allocated, which lowers the peak memory of a
    // sort.
    texts.clear();
    texts.shrink_to_fit();

    toBase_.resize(keys.size());
    fromBase_.resize(keys.size());
    for (std::size_t row = 0; row < keys.size(); ++row) {
        toBase_[row] = keys[row].row;
        // fromBase_ inverts toBase_: with toBase_ {2, 0, 1}, fromBase_ becomes {1, 2, 0}.
        fromBase_[static_cast<std::size_t>(keys[row].row)] = static_cast<std::int32_t>(row);
    }
}

std::int32_t SortedGridSource::mapped(std::int32_t row) const {
    if (!base_ || row < 0) return -1;
    std::int32_t target = row;
    if (sorted()) {
        // toBase_ has the row count of the last resort; a row past it has no base row.
        if (static_cast<std::size_t>(row) >= toBase_.size()) return -1;
        target = toBase_[static_cast<std::size_t>(row)];
    }
    // The base may have shrunk since the last resort, so a stored base row past its current count
    // gives -1.
    return target < base_->rowCount() ? target : -1;
}

std::int32_t SortedGridSource::baseRow(std::int32_t row) const { return mapped(row); }

std::int32_t SortedGridSource::rowOfBaseRow(std::int32_t baseRow) const {
    if (!base_ || baseRow < 0) return -1;
    if (!sorted()) return baseRow < base_->rowCount() ? baseRow : -1;
    if (static_cast<std::size_t>(baseRow) >= fromBase_.size()) return -1;
    return fromBase_[static_cast<std::size_t>(baseRow)];
}

std::int32_t SortedGridSource::rowCount() const {
    if (!base_) return 0;
    return sorted() ? static_cast<std::int32_t>(toBase_.size()) : base_->rowCount();
}

std::int32_t SortedGridSource::columnCount() const { return base_ ? base_->columnCount() : 0; }

std::string SortedGridSource::headerText(std::int32_t column) const {
    return base_ ? base_->headerText(column) : std::string();
}

std::string SortedGridSource::text(std::int32_t row, std::int32_t column) const {
    const std::int32_t target = mapped(row);
    return target < 0 ? std::string() : base_->text(target, column);
}

CellStyle SortedGridSource::style(std::int32_t row, std::int32_t column) const {
    const std::int32_t target = mapped(row);
    return target < 0 ? CellStyle{} : base_->style(target, column);
}

bool SortedGridSource::columnHidden(std::int32_t column) const {
    return base_ && base_->columnHidden(column);
}

bool SortedGridSource::columnOfNames(std::int32_t column) const {
    return base_ && base_->columnOfNames(column);
}

std::int32_t SortedGridSource::longestTextRow(std::int32_t column) const {
    if (!base_) return -1;
    const std::int32_t longest = base_->longestTextRow(column);
    // The base reports its longest row in base numbering; it is turned into the shown row that
    // holds it.
    return longest < 0 ? -1 : rowOfBaseRow(longest);
}

SortKey SortedGridSource::sortKey(std::int32_t row, std::int32_t column) const {
    const std::int32_t target = mapped(row);
    // A row that maps nowhere gets a text key with no text instead of a call into the base.
    return target < 0 ? SortKey::ofText({}) : base_->sortKey(target, column);
}

}  // namespace kal
