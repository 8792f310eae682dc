// Editing rules of the single-line edit control. The control's window procedure
// (ui_controls.cpp) turns keys, characters, presses and messages into these calls
// and draws the result.
#include "platform/core/ui_edit_model.h"

#include <algorithm>

namespace tanrok::platform::ui {

// Keeps the text, a caret and an anchor, with the selection being whatever lies between the two.
// Typing and deleting both end in replace_selection, which leaves caret and anchor together after
// the new text. Caret moves set the anchor to the caret unless the selection is being extended.
// Edits and moves leave scroll_ alone, so keep_caret_visible has to run after them for the view to
// follow.
void EditModel::set_text(std::u16string_view text) {
    text_.assign(text);
    caret_ = anchor_ = 0;
    scroll_ = 0;
}

void EditModel::set_selection(long start, long end) {
    const long length = static_cast<long>(text_.size());
    if (start == -1) {
        anchor_ = caret_;
        return;
    }
    // Any other negative position also counts as the end: with five units, (0, -1) puts the anchor
    // at 0 and the caret at 5.
    auto clamp = [&](long v) { return static_cast<std::size_t>(v < 0 || v > length ? length : v); };
    anchor_ = clamp(start);
    caret_ = clamp(end);
}

void EditModel::replace_selection(std::u16string_view with) {
    std::size_t from = selection_start();
    text_.replace(from, selection_end() - from, with);
    caret_ = anchor_ = from + with.size();
}

void EditModel::insert(std::u16string_view typed) {
    std::u16string kept;
    kept.reserve(typed.size());
    for (char16_t c : typed)
        if (c >= 0x20 && c != 0x7F) kept.push_back(c);
    // Input of control units alone must not delete the selection.
    if (kept.empty()) return;
    replace_selection(kept);
}

void EditModel::backspace() {
    if (!has_selection()) {
        if (caret_ == 0) return;
        // Selects the unit before the caret, so that replacing the selection with nothing removes
        // it.
        anchor_ = caret_ - 1;
    }
    replace_selection({});
}

void EditModel::delete_forward() {
    if (!has_selection()) {
        if (caret_ == text_.size()) return;
        anchor_ = caret_ + 1;
    }
    replace_selection({});
}

void EditModel::move(Move where, bool extend) {
    std::size_t target = caret_;
    switch (where) {
        case Move::Left:
            // With units 1 to 4 selected, Left lands on 1 and Right on 4, without a further step.
            if (!extend && has_selection()) target = selection_start();
            else if (caret_ > 0) target = caret_ - 1;
            break;
        case Move::Right:
            if (!extend && has_selection()) target = selection_end();
            else if (caret_ < text_.size()) target = caret_ + 1;
            break;
        case Move::Home: target = 0; break;
        case Move::End: target = text_.size(); break;
    }
    caret_ = target;
    if (!extend) anchor_ = caret_;
}

void EditModel::place_caret(int x, bool extend, const Measure& measure) {
    const int wanted = x + scroll_;
    std::size_t best = 0;
    int best_distance = wanted < 0 ? -wanted : wanted;
    for (std::size_t i = 1; i <= text_.size(); ++i) {
        int d = measure(std::u16string_view(text_).substr(0, i)) - wanted;
        if (d < 0) d = -d;
        // Strictly less, so a press midway between two boundaries goes to the earlier one.
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    caret_ = best;
    if (!extend) anchor_ = caret_;
}

std::size_t EditModel::copy_text(char16_t* buffer, std::size_t limit) const {
    if (limit == 0 || buffer == nullptr) return 0;
    // One unit is held back for the terminator; the check above keeps limit - 1 from wrapping.
    std::size_t n = std::min(text_.size(), limit - 1);
    std::copy_n(text_.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

void EditModel::keep_caret_visible(int width, const Measure& measure) {
    const std::u16string_view all(text_);
    const int caret_x = measure(all.substr(0, caret_));
    const int text_width = measure(all);
    // One pixel column is kept for the caret itself.
    const int room = std::max(1, width - 1);
    if (text_width < room) {
        scroll_ = 0;
        return;
    }
    // Going left reveals a quarter of the width before the caret: width 100 and caret at 150 give
    // scroll 125.
    if (caret_x < scroll_) scroll_ = std::max(0, caret_x - width / 4);
    else if (caret_x > scroll_ + room) scroll_ = caret_x - room;
    // After a deletion the old scroll may lie past the text: width 100 and text 120 allow at most
    // 21.
    scroll_ = std::clamp(scroll_, 0, std::max(0, text_width - room));
}

}  // namespace tanrok::platform::ui
