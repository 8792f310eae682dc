// Editing rules of the single-line edit control. The control's window procedure
// (ui_controls.cpp) turns keys, characters, presses and messages into these calls
// and draws the result. A key costs the measuring of what it types and the
// moving of the text's units behind it; the positions move only where the last
// edit was somewhere else. The caret's place, the scroll and a press's gap come
// from the kept positions.
#include "platform/core/controls/ui_edit_model.h"

#include <algorithm>

namespace tanrok::platform::ui {
namespace {

bool is_high(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool is_control(char16_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

void EditModel::set_measure(Measure measure) {
    measure_ = std::move(measure);
    measure_range(0, text_.size());
}

bool EditModel::inside_pair(std::size_t i) const {
    return i > 0 && i < text_.size() && is_low(text_[i]) && is_high(text_[i - 1]);
}

std::size_t EditModel::character_length(std::size_t i) const {
    return i + 1 < text_.size() && is_high(text_[i]) && is_low(text_[i + 1]) ? 2 : 1;
}

std::size_t EditModel::previous_gap(std::size_t i) const {
    if (i == 0) return 0;
    --i;
    return inside_pair(i) ? i - 1 : i;
}

std::size_t EditModel::next_gap(std::size_t i) const {
    if (i >= text_.size()) return text_.size();
    return i + character_length(i);
}

void EditModel::split_at(std::size_t count) {
    // Room for the moved gaps at once; a list never gives its room back.
    if (front_.size() > count) back_.reserve(back_.size() + (front_.size() - count));
    if (front_.size() < count) front_.reserve(std::min(count, front_.size() + back_.size()));
    while (front_.size() > count) {
        back_.push_back(width_ - front_.back());
        front_.pop_back();
    }
    while (front_.size() < count && !back_.empty()) {
        front_.push_back(width_ - back_.back());
        back_.pop_back();
    }
}

void EditModel::measure_range(std::size_t from, std::size_t to) {
    split_at(to + 1);
    const int64_t old_end = front_[to];
    int64_t pen = front_[from];
    for (std::size_t i = from; i < to;) {
        const std::size_t length = std::min(character_length(i), to - i);
        const int advance = measure_ ? measure_(std::u16string_view(text_).substr(i, length)) : 0;
        if (length == 2) front_[i + 1] = pen;
        pen += std::max(advance, 0);
        front_[i + length] = pen;
        i += length;
    }
    // The gaps behind keep their distance from the end, which moves with this one.
    width_ += pen - old_end;
}

void EditModel::replace(std::size_t from, std::size_t to, std::u16string_view with) {
    // How far the text behind the replaced units reaches: that stays as it is.
    const int64_t rest = width_ - x_at(to);
    split_at(from + 1);
    back_.resize(back_.size() - (to - from));
    text_.replace(from, to - from, with);
    // The new units' gaps, measured below; until then the units are 0 wide.
    const int64_t start_x = front_.back();
    front_.insert(front_.end(), with.size(), start_x);
    width_ = start_x + rest;
    // Halves that the edit brought together are one character now.
    std::size_t start = from;
    std::size_t end = from + with.size();
    if (inside_pair(start)) --start;
    if (inside_pair(end)) ++end;
    measure_range(start, end);
}

void EditModel::set_text(std::u16string_view text) {
    text_.assign(text);
    front_.assign(text_.size() + 1, 0);
    back_.clear();
    width_ = 0;
    measure_range(0, text_.size());
    caret_ = anchor_ = 0;
    scroll_ = 0;
}

void EditModel::set_selection(long start, long end) {
    const long length = static_cast<long>(text_.size());
    if (start == -1) {
        anchor_ = caret_;
        return;
    }
    auto clamp = [&](long v) { return static_cast<std::size_t>(v < 0 || v > length ? length : v); };
    anchor_ = clamp(start);
    caret_ = clamp(end);
    if (anchor_ == caret_) {
        if (inside_pair(caret_)) anchor_ = --caret_;
        return;
    }
    std::size_t& low = anchor_ < caret_ ? anchor_ : caret_;
    std::size_t& high = anchor_ < caret_ ? caret_ : anchor_;
    if (inside_pair(low)) --low;
    if (inside_pair(high)) ++high;
}

void EditModel::replace_selection(std::u16string_view with) {
    const std::size_t from = selection_start();
    replace(from, selection_end(), with);
    caret_ = anchor_ = from + with.size();
    // Removing what stood between two halves made them one character.
    if (inside_pair(caret_)) anchor_ = --caret_;
}

void EditModel::insert(std::u16string_view typed) {
    auto dropped = [&](std::size_t i) {
        const char16_t c = typed[i];
        if (is_control(c)) return true;
        if (is_high(c)) return !(i + 1 < typed.size() && is_low(typed[i + 1]));
        if (is_low(c)) return !(i > 0 && is_high(typed[i - 1]));
        return false;
    };
    bool clean = true;
    for (std::size_t i = 0; i < typed.size() && clean; ++i) clean = !dropped(i);
    if (clean) {
        if (!typed.empty()) replace_selection(typed);
        return;
    }
    std::u16string kept;
    kept.reserve(typed.size());
    for (std::size_t i = 0; i < typed.size(); ++i)
        if (!dropped(i)) kept.push_back(typed[i]);
    if (!kept.empty()) replace_selection(kept);
}

void EditModel::backspace() {
    if (!has_selection()) {
        if (caret_ == 0) return;
        anchor_ = previous_gap(caret_);
    }
    replace_selection({});
}

void EditModel::delete_forward() {
    if (!has_selection()) {
        if (caret_ == text_.size()) return;
        anchor_ = next_gap(caret_);
    }
    replace_selection({});
}

void EditModel::move(Move where, bool extend) {
    std::size_t target = caret_;
    switch (where) {
        case Move::Left:
            target = !extend && has_selection() ? selection_start() : previous_gap(caret_);
            break;
        case Move::Right:
            target = !extend && has_selection() ? selection_end() : next_gap(caret_);
            break;
        case Move::Home: target = 0; break;
        case Move::End: target = text_.size(); break;
    }
    caret_ = target;
    if (!extend) anchor_ = caret_;
}

std::size_t EditModel::first_gap_from(int64_t x) const {
    std::size_t low = 0;
    std::size_t high = text_.size() + 1;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (x_at(middle) < x) low = middle + 1;
        else high = middle;
    }
    return low;
}

std::size_t EditModel::first_gap_past(int64_t x) const {
    std::size_t low = 0;
    std::size_t high = text_.size() + 1;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (x_at(middle) <= x) low = middle + 1;
        else high = middle;
    }
    return low;
}

void EditModel::place_caret(int x, bool extend) {
    const int64_t wanted = static_cast<int64_t>(x) + scroll_;
    // The first gap at or after the point, and the first of those sharing the
    // nearest position before it. Neither is ever between the halves of a pair,
    // whose position is the pair's own start.
    const std::size_t after = first_gap_from(wanted);
    std::size_t best = after;
    if (after > text_.size() || (after > 0 && wanted - x_at(after - 1) <= x_at(after) - wanted))
        best = first_gap_from(x_at(after - 1));
    caret_ = best;
    if (!extend) anchor_ = caret_;
}

std::size_t EditModel::copy_text(char16_t* buffer, std::size_t limit) const {
    if (limit == 0 || buffer == nullptr) return 0;
    std::size_t n = std::min(text_.size(), limit - 1);
    // A cut between the halves of a pair keeps neither.
    if (inside_pair(n)) --n;
    std::copy_n(text_.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

void EditModel::keep_caret_visible(int width) {
    const int64_t caret_x = x_at(caret_);
    const int64_t text_width = width_;
    // One pixel column is kept for the caret itself.
    const int64_t room = std::max(1, width - 1);
    if (text_width < room) {
        scroll_ = 0;
        return;
    }
    if (caret_x < scroll_) scroll_ = std::max<int64_t>(0, caret_x - width / 4);
    else if (caret_x > scroll_ + room) scroll_ = caret_x - room;
    scroll_ = std::clamp<int64_t>(scroll_, 0, std::max<int64_t>(0, text_width - room));
}

std::pair<std::size_t, std::size_t> EditModel::visible(int width) const {
    // The character that holds the box's left edge, and the one before it.
    const std::size_t left = first_gap_past(scroll_);
    std::size_t first = left == 0 ? 0 : left - 1;
    if (inside_pair(first)) --first;
    first = previous_gap(first);
    // The first gap at or past the right edge ends the last character shown;
    // one more follows it.
    std::size_t last = std::min(first_gap_from(scroll_ + std::max(width, 0)), text_.size());
    if (inside_pair(last)) ++last;
    last = next_gap(last);
    return {first, last};
}

}  // namespace tanrok::platform::ui
