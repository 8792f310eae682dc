// The model behind the single-line edit control: its text, caret, selection and
// horizontal scroll, kept apart from drawing and windows so that every editing
// rule can be driven and checked directly. Positions count UTF-16 units, but a
// surrogate pair is one character: no caret, selection edge or cut falls between
// its halves, and no edit leaves half of one in the text. Each character is
// measured once, when it enters the text, and the model keeps the pen position
// of every gap, so no key or press measures the text again; the positions are
// split where the text was last edited, those behind it counted from the text's
// end, so an edit there moves none of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tanrok::platform::ui {

class EditModel {
public:
    enum class Move { Left, Right, Home, End };

    // Pixel advance of one character (one unit, or a surrogate pair) in the
    // control's font. Without one, every character is 0 pixels wide.
    using Measure = std::function<int(std::u16string_view)>;

    EditModel() = default;
    explicit EditModel(Measure measure) : measure_(std::move(measure)) {}
    // A new font: the text is measured again.
    void set_measure(Measure measure);

    const std::u16string& text() const { return text_; }
    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    std::size_t selection_start() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t selection_end() const { return caret_ < anchor_ ? anchor_ : caret_; }
    bool has_selection() const { return caret_ != anchor_; }
    int64_t scroll() const { return scroll_; }

    // Pixels from the text's left edge to the gap before unit i (0..size()).
    int64_t x_at(std::size_t i) const {
        return i < front_.size() ? front_[i] : width_ - back_[back_.size() - 1 - (i - front_.size())];
    }
    int64_t text_width() const { return width_; }
    // The units of the whole characters that a box width pixels wide shows at
    // the current scroll, with one character more on either side for ink that
    // reaches past its advance: [first, last).
    std::pair<std::size_t, std::size_t> visible(int width) const;
    // The units of the character that starts at unit i: 2 for a surrogate pair.
    std::size_t character_length(std::size_t i) const;

    // WM_SETTEXT: the whole text replaced, the caret at its start, nothing
    // selected. The text is kept as given, unpaired surrogates included (each
    // counts as a character of its own).
    void set_text(std::u16string_view text);
    // EM_SETSEL: -1 as end means the end of the text; -1 as start drops the
    // selection and leaves the caret where it is. Positions past the end clamp;
    // a selection edge inside a pair widens the selection to the whole pair.
    void set_selection(long start, long end);
    // Typing: the selection is replaced by the text (control units and unpaired
    // surrogates dropped).
    void insert(std::u16string_view typed);
    void backspace();
    void delete_forward();
    // Shift extends the selection from its anchor; without Shift a selection
    // collapses (Left/Right to its near edge, as edit fields do).
    void move(Move where, bool extend);
    // A press at x pixels from the box's left edge: the caret goes to the
    // nearest gap between characters (the earlier one on a tie).
    void place_caret(int x, bool extend);

    // WM_GETTEXT: at most limit - 1 units and a terminator, one fewer when the
    // cut would fall inside a pair; the number of units copied. A limit of 0
    // copies nothing.
    std::size_t copy_text(char16_t* buffer, std::size_t limit) const;

    // Keeps the caret inside a box width pixels wide (ES_AUTOHSCROLL).
    void keep_caret_visible(int width);

private:
    bool inside_pair(std::size_t i) const;
    std::size_t previous_gap(std::size_t i) const;
    std::size_t next_gap(std::size_t i) const;
    void replace(std::size_t from, std::size_t to, std::u16string_view with);
    void replace_selection(std::u16string_view with);
    // Puts the first count gaps in front_, the others in back_.
    void split_at(std::size_t count);
    // Measures units [from, to) again from the pen position at from; the
    // positions behind them move with the one at to.
    void measure_range(std::size_t from, std::size_t to);
    // The first gap whose position is at least (or above) x; size() + 1 for none.
    std::size_t first_gap_from(int64_t x) const;
    std::size_t first_gap_past(int64_t x) const;

    std::u16string text_;
    // The pen position before each unit, size() + 1 gaps in all; between the
    // halves of a pair it is the position before the pair. front_[i] holds gap
    // i for the first gaps; back_ holds the others as their distance from the
    // text's end (width_), the last gap first.
    std::vector<int64_t> front_ = std::vector<int64_t>(1, 0);
    std::vector<int64_t> back_;
    int64_t width_ = 0;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    int64_t scroll_ = 0;
    Measure measure_;
};

}  // namespace tanrok::platform::ui
