// The model behind the single-line edit control: its text, caret, selection and
// horizontal scroll, kept apart from drawing and windows so that every editing
// rule can be driven and checked directly. Positions count UTF-16 units.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tanrok::platform::ui {

class EditModel {
public:
    enum class Move { Left, Right, Home, End };

    // Pixel width of a run of text in the control's font.
    using Measure = std::function<int(std::u16string_view)>;

    const std::u16string& text() const { return text_; }
    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    std::size_t selection_start() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t selection_end() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool has_selection() const { return caret_ != anchor_; }
    int scroll() const { return scroll_; }

    // WM_SETTEXT: the whole text replaced, the caret at its start, nothing selected.
    void set_text(std::u16string_view text);
    // EM_SETSEL: -1 as end means the end of the text; -1 as start drops the
    // selection and leaves the caret where it is. Positions past the end clamp.
    void set_selection(long start, long end);
    // Typing: the selection is replaced by the text (control units dropped).
    void insert(std::u16string_view typed);
    void backspace();
    void delete_forward();
    // Shift extends the selection from its anchor; without Shift a selection
    // collapses (Left/Right to its near edge, as edit fields do).
    void move(Move where, bool extend);
    // A press at x pixels from the text's left edge (scroll not yet applied).
    void place_caret(int x, bool extend, const Measure& measure);

    // WM_GETTEXT: at most limit - 1 units and a terminator; the number of units
    // copied. A limit of 0 copies nothing.
    std::size_t copy_text(char16_t* buffer, std::size_t limit) const;

    // Keeps the caret inside a box width pixels wide (ES_AUTOHSCROLL).
    void keep_caret_visible(int width, const Measure& measure);

private:
    void replace_selection(std::u16string_view with);

    std::u16string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    int scroll_ = 0;
};

}  // namespace tanrok::platform::ui
