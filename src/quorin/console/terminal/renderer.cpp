// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/renderer.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <quorin/console/cp437.h>

namespace quorin {
namespace {

constexpr char SAVE_CURSOR[] = "\0337";     // DECSC: ESC 7
constexpr char RESTORE_CURSOR[] = "\0338";  // DECRC: ESC 8
constexpr char SHOW_CURSOR[] = "\x1b[?25h";

std::size_t cell_index(int row, int col) { return std::size_t(row * SCREEN_COLS + col); }

// An attribute's SGR state in one colour mode: colours as SGR parameters (empty: the
// terminal's default) and renditions; `look` packs them into one number, equal for pens that
// the terminal draws the same.
struct Pen {
    std::string fg, bg;
    bool bold = false, underline = false, blink = false, reverse = false;
    bool invisible = false;    // monochrome attributes that show nothing: drawn as blanks
    bool plain = false;        // neither underlined nor reversed: a blank shows its background alone
    int background = -1;       // the background's PC colour, -1: the terminal's default
    std::uint32_t look = 0;
    std::string reset_params;  // the parameters that set this pen from a reset terminal
};

std::string colour_param(int base, int extended, int pc_colour, ColourMode mode) {
    if (mode == ColourMode::COLOURS_256)
        return std::to_string(extended) + ";5;" + std::to_string(pc_colour_256(pc_colour));
    int sgr = pc_colour_to_sgr(pc_colour & 7);
    if (pc_colour >= 8) return std::to_string(base + 60 + sgr);  // only foregrounds reach here
    return std::to_string(base + sgr);
}

void add_param(std::string& params, const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
}

std::string full_params(const Pen& to) {
    std::string params = "0";
    if (to.bold) add_param(params, "1");
    if (to.underline) add_param(params, "4");
    if (to.blink) add_param(params, "5");
    if (to.reverse) add_param(params, "7");
    if (!to.fg.empty()) add_param(params, to.fg);
    if (!to.bg.empty()) add_param(params, to.bg);
    return params;
}

Pen make_pen(std::uint8_t attr, ColourMode mode) {
    AttrLook look = attr_look(attr, mode);
    Pen pen;
    pen.bold = look.bold;
    pen.underline = look.underline;
    pen.blink = look.blink;
    pen.reverse = look.reverse;
    pen.invisible = look.invisible;
    pen.plain = !look.underline && !look.reverse;
    pen.background = look.bg;
    if (look.fg >= 0) pen.fg = colour_param(30, 38, look.fg, mode);
    if (look.bg >= 0) pen.bg = colour_param(40, 48, look.bg, mode);
    pen.look = std::uint32_t(look.fg + 1) | std::uint32_t(look.bg + 1) << 8 | std::uint32_t(look.bold) << 16 |
               std::uint32_t(look.underline) << 17 | std::uint32_t(look.blink) << 18 |
               std::uint32_t(look.reverse) << 19;
    pen.reset_params = full_params(pen);
    return pen;
}

// The pens of all 256 attributes of a mode, made once: the renderer looks at pens cell by cell,
// and making their SGR texts each time cost more than all the rest of a frame.
using PenTable = std::array<Pen, 256>;

// Made as the program starts (from nothing but this file), so that a frame need not ask
// whether they are made yet.
const std::array<PenTable, 4> pen_tables = [] {
    std::array<PenTable, 4> made;
    for (int m = 0; m < 4; ++m)
        for (int a = 0; a < 256; ++a) made[std::size_t(m)][std::size_t(a)] = make_pen(std::uint8_t(a), ColourMode(m));
    return made;
}();

const PenTable& pen_table(ColourMode mode) { return pen_tables[std::size_t(mode)]; }

// SGR parameters gathered in place: at most four renditions and two colours fit.
class SgrParams {
public:
    void add(std::string_view p) {
        if (length_ > 0) text_[length_++] = ';';
        std::memcpy(text_ + length_, p.data(), p.size());
        length_ += p.size();
    }
    std::string_view text() const { return {text_, length_}; }

private:
    char text_[48];
    std::size_t length_ = 0;
};

// The parameters that change `from` into `to` without a reset.
void change_params(const Pen& from, const Pen& to, SgrParams& params) {
    auto flag = [&](bool was, bool is, const char* on, const char* off) {
        if (was != is) params.add(is ? on : off);
    };
    flag(from.bold, to.bold, "1", "22");
    flag(from.underline, to.underline, "4", "24");
    flag(from.blink, to.blink, "5", "25");
    flag(from.reverse, to.reverse, "7", "27");
    if (from.fg != to.fg) params.add(to.fg.empty() ? "39" : to.fg);
    if (from.bg != to.bg) params.add(to.bg.empty() ? "49" : to.bg);
}

// Whether `cell` in `pen` shows as nothing but its background.
bool blank(Cell cell, const Pen& pen) { return pen.plain && (cell.ch == ' ' || cell.ch == 0 || pen.invisible); }

// Code page 437 in UTF-8, each glyph with its length, so that cells are written without
// measuring their text.
struct Utf8Glyph {
    char bytes[4];
    std::size_t length;
};
using Utf8Glyphs = std::array<Utf8Glyph, 256>;

const Utf8Glyphs& utf8_glyphs() {
    static const Utf8Glyphs table = [] {
        Utf8Glyphs made{};
        for (int ch = 0; ch < 256; ++ch) {
            const char* text = cp437_utf8(std::uint8_t(ch));
            Utf8Glyph& glyph = made[std::size_t(ch)];
            glyph.length = std::strlen(text);
            std::memcpy(glyph.bytes, text, glyph.length);
        }
        return made;
    }();
    return table;
}

// A row's cells from `first` to `last` (columns), which may need drawing.
struct RowSpan {
    int row, first, last;
};

// One frame being rendered: what it is drawn from and with, the shadow it brings up to date,
// the bytes it appends, and what it counts on the way.
struct FrameStep {
    FrameStep(TerminalShadow& s, const Frame& f, ColourMode mode, const TerminalTraits& t, std::string& o)
        : shadow(s), frame(f), pens(pen_table(mode)), traits(t), utf8(utf8_glyphs()), out(o) {}
    TerminalShadow& shadow;
    const Frame& frame;
    const PenTable& pens;
    const TerminalTraits& traits;
    const Utf8Glyphs& utf8;
    std::string& out;
    bool repaint = false;  // every cell in view is drawn, whatever the shadow holds
    std::array<RowSpan, SCREEN_ROWS> changed;  // top to bottom, the rows' cells that differ from the shadow
    int changed_rows = 0;
    int save_at = -1;                // the cell (row x 80 + column) where the cursor is to be saved
    bool saved_on_the_way = false;   // it was
    int sent = 0;          // cells written, a run erased at once counting as one
    int jumps = 0;         // places the cursor had to be moved to
};

// Sets the pen of `attr`, by the shorter of a change from the pen in force and a reset.
void change_pen(FrameStep& step, std::uint8_t attr) {
    TerminalShadow& shadow = step.shadow;
    const Pen& to = step.pens[attr];
    std::string_view params = to.reset_params;
    SgrParams change;
    if (shadow.pen_known) {
        change_params(step.pens[shadow.pen_attr], to, change);
        if (change.text().size() <= params.size()) params = change.text();
    }
    step.out.append("\x1b[").append(params) += 'm';
    shadow.pen_attr = attr;
    shadow.pen_known = true;
}

void set_pen(FrameStep& step, std::uint8_t attr) {
    TerminalShadow& shadow = step.shadow;
    if (shadow.pen_known && step.pens[shadow.pen_attr].look == step.pens[attr].look)
        shadow.pen_attr = attr;
    else
        change_pen(step, attr);
}

// Whether the pen in force draws a blank of `pen` as it looks: a blank shows its background
// alone, so any pen with that background that neither underlines nor reverses does.
bool shows_blank(const FrameStep& step, const Pen& pen) {
    const Pen& in_force = step.pens[step.shadow.pen_attr];
    return step.shadow.pen_known && in_force.plain && in_force.background == pen.background;
}

// Sets the pen for `cell`, unless it is a blank that the pen in force draws as it looks: text
// erased between fields of other colours then costs no change of pen there and back.
void set_pen_for(FrameStep& step, Cell cell) {
    if (step.shadow.pen_known && step.shadow.pen_attr == cell.attr) return;  // the commonest case
    const Pen& wanted = step.pens[cell.attr];
    if (!(blank(cell, wanted) && shows_blank(step, wanted))) set_pen(step, cell.attr);
}

int digit_count(int n) {
    int digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

void write_number(std::string& out, int n) {
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// CSI n final, with n left out when it is 1 (the default of every sequence used here).
int csi_length(int n) { return 3 + (n == 1 ? 0 : digit_count(n)); }

void write_csi(std::string& out, int n, char final) {
    out += "\x1b[";
    if (n != 1) write_number(out, n);
    out += final;
}

// How the cursor goes from where the shadow has it to a cell: one absolute move, or a step down
// or up followed by one along the row (line feeds too: output is raw, so a line feed only goes
// down, and never from the last row), whichever is shortest; of equals, the first named below.
// From a column not known, the move along the row is to an absolute column. Worked out from
// lengths alone: only the move chosen is written.
enum class Step : std::uint8_t { STAY, LINE_FEEDS, CARRIAGE_RETURN, BACKSPACE, RELATIVE, TO_LINE };

struct CursorMove {
    bool absolute = true;
    Step vertical = Step::STAY, horizontal = Step::STAY;
    int length = 0;
};

// Where a cell of the PC screen stands on the terminal, for the absolute forms.
int terminal_row(const TerminalShadow& s, int row) { return row - s.view.row + s.view.top; }
int terminal_col(const TerminalShadow& s, int col) { return col - s.view.col + s.view.left; }

CursorMove plan_move(const TerminalShadow& s, int row, int col) {
    const int term_row = terminal_row(s, row), term_col = terminal_col(s, col);
    // Parameters left out mean 1: "ESC [ H" is the top left, "ESC [ ; 80 H" the top row's end.
    CursorMove move;
    move.length = 3 + (term_row == 0 ? 0 : digit_count(term_row + 1)) +
                  (term_col == 0 ? 0 : 1 + digit_count(term_col + 1));
    if (s.row < 0) return move;
    int vertical = 0, horizontal = 0;
    auto consider = [](Step& chosen, int& length, Step step, int step_length) {
        if (chosen == Step::STAY || step_length < length) {
            chosen = step;
            length = step_length;
        }
    };
    if (s.row != row) {
        Step chosen = Step::STAY;
        if (row > s.row && row - s.row <= 3) consider(chosen, vertical, Step::LINE_FEEDS, row - s.row);
        consider(chosen, vertical, Step::RELATIVE, csi_length(std::abs(row - s.row)));
        consider(chosen, vertical, Step::TO_LINE, csi_length(term_row + 1));
        move.vertical = chosen;
    }
    if (s.col != col) {
        Step chosen = Step::STAY;
        if (term_col == 0) consider(chosen, horizontal, Step::CARRIAGE_RETURN, 1);
        if (s.col >= 0 && col == s.col - 1) consider(chosen, horizontal, Step::BACKSPACE, 1);
        if (s.col >= 0) consider(chosen, horizontal, Step::RELATIVE, csi_length(std::abs(col - s.col)));
        consider(chosen, horizontal, Step::TO_LINE, csi_length(term_col + 1));
        move.horizontal = chosen;
    }
    if (vertical + horizontal < move.length) {
        move.absolute = false;
        move.length = vertical + horizontal;
    }
    return move;
}

void write_move(std::string& out, const TerminalShadow& s, int row, int col, const CursorMove& move) {
    const int term_row = terminal_row(s, row), term_col = terminal_col(s, col);
    if (move.absolute) {
        out += "\x1b[";
        if (term_row != 0) write_number(out, term_row + 1);
        if (term_col != 0) {
            out += ';';
            write_number(out, term_col + 1);
        }
        out += 'H';
        return;
    }
    switch (move.vertical) {
        case Step::LINE_FEEDS: out.append(std::size_t(row - s.row), '\n'); break;
        case Step::RELATIVE: write_csi(out, std::abs(row - s.row), row > s.row ? 'B' : 'A'); break;
        case Step::TO_LINE: write_csi(out, term_row + 1, 'd'); break;
        default: break;
    }
    switch (move.horizontal) {
        case Step::CARRIAGE_RETURN: out += '\r'; break;
        case Step::BACKSPACE: out += '\b'; break;
        case Step::RELATIVE: write_csi(out, std::abs(col - s.col), col > s.col ? 'C' : 'D'); break;
        case Step::TO_LINE: write_csi(out, term_col + 1, 'G'); break;
        default: break;
    }
}

int move_length(const TerminalShadow& s, int row, int col) {
    return s.row == row && s.col == col ? 0 : plan_move(s, row, col).length;
}

void move_to(FrameStep& step, int row, int col) {
    TerminalShadow& shadow = step.shadow;
    if (shadow.row == row && shadow.col == col) return;
    write_move(step.out, shadow, row, col, plan_move(shadow, row, col));
    shadow.row = row;
    shadow.col = col;
}

// The bytes that show `cell`, and whether they are to be sent in the terminal's line-drawing
// set.
std::string_view glyph_text(const FrameStep& step, Cell cell, bool& line_drawing) {
    line_drawing = false;
    if (step.pens[cell.attr].invisible) return " ";
    const GlyphSet& glyphs = step.traits.glyphs;
    if (!glyphs.ascii) return {step.utf8[cell.ch].bytes, step.utf8[cell.ch].length};
    line_drawing = glyphs.line_drawing[cell.ch];
    return {glyphs.text[cell.ch].data(), 1};
}

void select_charset(FrameStep& step, bool line_drawing) {
    const auto wanted = line_drawing ? TerminalShadow::Charset::LINE_DRAWING : TerminalShadow::Charset::ORDINARY;
    if (step.shadow.charset == wanted) return;
    step.out += line_drawing ? step.traits.glyphs.enter : step.traits.glyphs.leave;
    step.shadow.charset = wanted;
}

// Writes again the glyphs of the cells between the cursor and `col` on its row, when that is
// shorter than a cursor move: they already show what they should and in the pen (and the
// character set) in force, so rewriting them changes nothing but the cursor. Returns whether
// it did.
bool rewrite_gap(FrameStep& step, int row, int col) {
    TerminalShadow& shadow = step.shadow;
    if (shadow.row != row || shadow.col < 0 || col <= shadow.col || !shadow.pen_known) return false;
    const std::size_t move_cost = std::size_t(plan_move(shadow, row, col).length), start = step.out.size();
    const Pen& pen = step.pens[shadow.pen_attr];
    const auto in_force = shadow.charset;
    for (int c = shadow.col; c < col; ++c) {
        const Cell cell = shadow.cells[cell_index(row, c)];
        const Pen& cell_pen = step.pens[cell.attr];
        const bool same_look = cell_pen.look == pen.look || (blank(cell, cell_pen) && shows_blank(step, cell_pen));
        bool line_drawing = false;
        if (same_look) step.out += glyph_text(step, cell, line_drawing);
        const auto charset = line_drawing ? TerminalShadow::Charset::LINE_DRAWING : TerminalShadow::Charset::ORDINARY;
        if (!same_look || charset != in_force || step.out.size() - start >= move_cost) {
            step.out.resize(start);
            return false;
        }
    }
    shadow.col = col;
    return true;
}

// Blank runs shorter than this are cheaper written out than erased and stepped over.
constexpr int MIN_ERASE_RUN = 12;

// The number of cells from (row, col) on that are blank in one look and can be erased together
// (cells among them that are already right do no harm); 0 when the run is too short to pay.
int erasable_run(const FrameStep& step, int row, int col) {
    const Cell* cells = step.frame.cells;
    const Pen& pen = step.pens[cells[cell_index(row, col)].attr];
    if (!blank(cells[cell_index(row, col)], pen)) return 0;
    int length = 0, last_needed = 0;
    for (int c = col; c < step.frame.view.col + step.frame.view.cols; ++c) {
        const std::size_t at = cell_index(row, c);
        const Pen& cell_pen = step.pens[cells[at].attr];
        if (!blank(cells[at], cell_pen) || cell_pen.look != pen.look) break;
        ++length;
        if (step.repaint || !(step.shadow.cells[at] == cells[at])) last_needed = length;
    }
    return last_needed >= MIN_ERASE_RUN ? last_needed : 0;
}

// Blanks `count` cells from (row, col) in the pen of the first; the cursor does not move.
void erase_run(FrameStep& step, int row, int col, int count) {
    const std::size_t first = cell_index(row, col);
    move_to(step, row, col);
    set_pen_for(step, step.frame.cells[first]);
    write_csi(step.out, count, 'X');
    std::memcpy(&step.shadow.cells[first], &step.frame.cells[first], std::size_t(count) * sizeof(Cell));
}

// Writes the glyph of `cell` where the cursor stands, in the pen set for it, and steps the
// cursor on. After the view's last column (which may be the terminal's) the terminal's cursor
// stays on its row but may wait for a deferred wrap, which terminals treat differently: its
// column is not known until a move sets one (a carriage return, an absolute column). The row
// is: the terminal's margins do not wrap, and a deferred wrap moves nothing until the next
// glyph.
void write_glyph(FrameStep& step, Cell cell) {
    TerminalShadow& shadow = step.shadow;
    bool line_drawing = false;
    const std::string_view text = glyph_text(step, cell, line_drawing);
    select_charset(step, line_drawing);
    step.out += text;
    if (shadow.col == step.frame.view.col + step.frame.view.cols - 1)
        shadow.col = -1;
    else
        ++shadow.col;
}

bool in_view(const TerminalView& view, int row, int col) {
    return row >= view.row && row < view.row + view.rows && col >= view.col && col < view.col + view.cols;
}

// Whether the terminal shows two cells alike: equal cells, or two blanks whose attributes
// differ only in what a blank does not show (foreground colour, brightness, blinking). A
// window's fixed text and the fields drawn over it often give the same blanks new colours.
bool looks_alike(const FrameStep& step, Cell a, Cell b) {
    if (a == b) return true;
    const Pen& pa = step.pens[a.attr];
    const Pen& pb = step.pens[b.attr];
    return blank(a, pa) && blank(b, pb) && pa.background == pb.background;
}

// Four cells at once, for comparing rows quickly.
std::uint64_t four_cells(const Cell* cells) {
    std::uint64_t word;
    std::memcpy(&word, cells, sizeof word);
    return word;
}

// Finds, row by row, the span of cells in view that differ between the shadow and the frame
// (every cell in view for a repaint). Most flushes find most rows unchanged, or all of them (the
// presenter flushes whenever the program waits), and most changes are a few cells of a row:
// only the spans are looked at cell by cell.
void find_changes(FrameStep& step) {
    const TerminalView& view = step.frame.view;
    const int from = view.col, to = view.col + view.cols;  // to: past the last
    if (step.repaint) {
        for (int row = view.row; row < view.row + view.rows; ++row)
            step.changed[std::size_t(step.changed_rows++)] = {row, from, to - 1};
        return;
    }
    const Cell* was = step.shadow.cells.data();
    const Cell* now = step.frame.cells;
    const int end = view.row + view.rows;
    // Whether the rows from `row` on are unchanged: a view as wide as the screen is one block
    // of memory, compared at once (the commonest flush, nothing new, is one comparison).
    auto rest_unchanged = [&](int row) {
        const std::size_t at = cell_index(row, 0);
        return view.cols == SCREEN_COLS &&
               std::memcmp(was + at, now + at, std::size_t(end - row) * SCREEN_COLS * sizeof(Cell)) == 0;
    };
    if (rest_unchanged(view.row)) return;
    for (int row = view.row; row < end; ++row) {
        const Cell* a = was + cell_index(row, 0);
        const Cell* b = now + cell_index(row, 0);
        if (std::memcmp(a + from, b + from, std::size_t(view.cols) * sizeof(Cell)) == 0) continue;
        int first = from, last = to - 1;
        while (first + 4 <= to && four_cells(a + first) == four_cells(b + first)) first += 4;
        while (a[first] == b[first]) ++first;
        while (last - 3 >= first && four_cells(a + last - 3) == four_cells(b + last - 3)) last -= 4;
        while (a[last] == b[last]) --last;
        step.changed[std::size_t(step.changed_rows++)] = {row, first, last};
        if (rest_unchanged(row + 1)) return;
    }
}

// Saves the cursor where it stands, in the pen of `attr` (set already).
void save_cursor(FrameStep& step, std::uint8_t attr) {
    TerminalShadow& shadow = step.shadow;
    step.out += SAVE_CURSOR;
    shadow.saved = {true, shadow.row, shadow.col, attr, shadow.cursor_shown};
    step.saved_on_the_way = true;
}

// The cell diff. Row by row, every cell in view that the terminal does not show as the frame
// has it is sent: a run of blanks erased at once where that pays, else the cursor taken there
// (by rewriting the few cells on the way, or a move), the pen set, the cursor saved if it is
// to be kept there, the glyph written. Cells the terminal already shows alike are taken into
// the shadow as they are.
void draw_changes(FrameStep& step) {
    TerminalShadow& shadow = step.shadow;
    for (int i = 0; i < step.changed_rows; ++i) {
        const RowSpan span = step.changed[std::size_t(i)];
        const int row = span.row;
        for (int col = span.first; col <= span.last; ++col) {
            const std::size_t at = cell_index(row, col);
            const Cell cell = step.frame.cells[at];
            if (!step.repaint && (shadow.cells[at] == cell || looks_alike(step, shadow.cells[at], cell))) {
                shadow.cells[at] = cell;
                continue;
            }
            const bool at_cursor = shadow.row == row && shadow.col == col;
            if (!at_cursor) ++step.jumps;
            ++step.sent;
            if (const int blanks = step.traits.erase_cells ? erasable_run(step, row, col) : 0; blanks > 0) {
                erase_run(step, row, col, blanks);  // one sequence, which no terminal shows in part
                col += blanks - 1;
                continue;
            }
            if (!at_cursor && !rewrite_gap(step, row, col)) move_to(step, row, col);
            set_pen_for(step, cell);
            if (int(at) == step.save_at) save_cursor(step, shadow.pen_attr);
            write_glyph(step, cell);
            shadow.cells[at] = cell;
        }
    }
}

// The first cell in view (row x 80 + column) whose change the terminal would show, or -1.
int first_change(const FrameStep& step) {
    for (int i = 0; i < step.changed_rows; ++i) {
        const RowSpan& span = step.changed[std::size_t(i)];
        for (int col = span.first; col <= span.last; ++col) {
            const std::size_t at = cell_index(span.row, col);
            if (!looks_alike(step, step.shadow.cells[at], step.frame.cells[at])) return int(at);
        }
    }
    return -1;
}

// Sends ESC 8, which brings back the saved cursor with its pen, and sets the shadow to match.
// Some terminals (mlterm) bring back the line-drawing set with it too, whatever was saved: where
// line drawing goes through the terminal's character set, the set is not known until the next
// glyph selects one.
void restore_cursor(FrameStep& step, int row, int col, std::uint8_t pen, bool pen_known) {
    TerminalShadow& shadow = step.shadow;
    step.out += RESTORE_CURSOR;
    shadow.row = row;
    shadow.col = col;
    shadow.pen_attr = pen;
    shadow.pen_known = pen_known;
    if (!step.traits.glyphs.leave.empty()) shadow.charset = TerminalShadow::Charset::UNKNOWN;
}

// The last cell on the row of `first` (a cell index) whose change the terminal would show.
int last_change_on_row(const FrameStep& step, int first) {
    const int row = first / SCREEN_COLS;
    for (int i = 0; i < step.changed_rows; ++i) {
        const RowSpan& span = step.changed[std::size_t(i)];
        if (span.row != row) continue;
        for (int col = span.last; col > first % SCREEN_COLS; --col) {
            const std::size_t at = cell_index(row, col);
            if (!looks_alike(step, step.shadow.cells[at], step.frame.cells[at])) return int(at);
        }
    }
    return first;
}

// For cells changed away from a cursor that stays put, at a place changed over and over (a
// clock): the terminal's saved cursor is kept there, in that place's pen, so that each later
// update gets there with ESC 8 and at most a short move along the row, instead of saving and
// restoring the resting cursor around a long move and a change of pen. The place is the last
// changed cell of the row, where a clock or a counter changes most often (its last digit):
// the cursor is saved there as the cell is drawn, when the saved cursor is on another row
// and the last such update was on this one, or when the changes now reach beyond it (after
// a minute of the clock changed, the seconds). Returns whether the changes are drawn from the
// saved cursor, restored now (ESC 8), or from the cursor saved on the way.
bool park(FrameStep& step, int first) {
    TerminalShadow& shadow = step.shadow;
    const int row = first / SCREEN_COLS, last = last_change_on_row(step, first);
    const TerminalShadow::Saved& saved = shadow.saved;
    if (saved.valid && saved.cursor_shown && saved.row == row) {
        if (last % SCREEN_COLS > saved.col) step.save_at = last;
        restore_cursor(step, saved.row, saved.col, saved.pen_attr, true);
        return true;
    }
    if (row != shadow.last_away_row) return false;
    step.save_at = last;
    return true;
}

// Neither the cursor's place, nor the pen, nor the saved cursor is known any more.
void forget_cursor_and_pen(TerminalShadow& shadow) {
    shadow.row = shadow.col = -1;
    shadow.pen_known = false;
    shadow.saved.valid = false;
}

// When the view has moved up or down by a few rows and is otherwise where it was, the terminal
// scrolls the rows it keeps (VT100 margins, line feeds at the bottom one, reverse index at the
// top one) instead of having them drawn again; the rows that come into view are left marked as
// not shown, for the drawing that follows. Returns whether it scrolled.
bool scroll_view(FrameStep& step) {
    TerminalShadow& shadow = step.shadow;
    const TerminalView& from = shadow.view;
    const TerminalView& to = step.frame.view;
    const int by = to.row - from.row;  // > 0: the picture moves up the terminal
    if (!shadow.valid || by == 0 || std::abs(by) > to.rows / 2 || from.col != to.col || from.rows != to.rows ||
        from.cols != to.cols || from.top != to.top || from.left != to.left)
        return false;
    const int top = to.top + 1, bottom = to.top + to.rows;  // the margins, counted from 1
    std::string& out = step.out;
    // Rows scroll in blank in the current background: the default one, as the surround of a
    // centred view (which scrolls along) has it.
    out += "\x1b[0m\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
    if (by > 0) {
        out += "\x1b[" + std::to_string(bottom) + "H" + std::string(std::size_t(by), '\n');
    } else {
        out += "\x1b[" + std::to_string(top) + "H";
        for (int i = 0; i < -by; ++i) out += "\x1bM";
    }
    out += "\x1b[r";  // margins back to the whole terminal; the cursor is now at its top left
    forget_cursor_and_pen(shadow);  // the saved cursor too: saved where the picture stood before
    const int first_new = by > 0 ? to.row + to.rows - by : to.row;
    for (int row = first_new; row < first_new + std::abs(by); ++row) {
        for (int col = to.col; col < to.col + to.cols; ++col) {
            const std::size_t at = cell_index(row, col);
            // Neither equal to the frame's cell nor a blank like it: the cell will be drawn.
            shadow.cells[at] = Cell{std::uint8_t(step.frame.cells[at].ch ^ 0xFF), step.frame.cells[at].attr};
        }
    }
    shadow.view = to;
    return true;
}

// Before a frame drawn anew: nothing the terminal holds is known any more (cursor, pen, saved
// cursor); the line-drawing set is prepared, and the terminal known to be out of it.
void forget_terminal(FrameStep& step) {
    forget_cursor_and_pen(step.shadow);
    step.shadow.cursor_known = false;
    step.out.append(step.traits.glyphs.enable).append(step.traits.glyphs.leave);
    step.shadow.charset = TerminalShadow::Charset::ORDINARY;
}

// Where the cursor stood, in which pen, before a frame's cells were drawn.
struct CursorStart {
    int row, col;
    std::uint8_t pen;
    bool pen_known;
};

// For cells drawn away from a cursor that stays put: saving the cursor before them and
// restoring it after is often shorter than moving back, and it restores the pen too. When it
// is, ESC 8 follows the cells, the shadow has the cursor back at `start`, and the caller puts
// ESC 7 before the cells (true).
bool return_by_restore(FrameStep& step, const CursorStart& start) {
    if (move_length(step.shadow, start.row, start.col) < 4) return false;
    restore_cursor(step, start.row, start.col, start.pen, start.pen_known);
    step.shadow.saved = {start.pen_known, start.row, start.col, start.pen, step.shadow.cursor_shown};
    return true;
}

// The cursor to its place in the frame, shown.
void cursor_show_at(FrameStep& step) {
    TerminalShadow& shadow = step.shadow;
    move_to(step, step.frame.cursor_row, step.frame.cursor_col);
    if (!shadow.cursor_known || !shadow.cursor_shown) step.out += SHOW_CURSOR;
    shadow.cursor_shown = true;
    shadow.cursor_known = true;
}

}  // namespace

int pc_colour_to_sgr(int pc_colour) {
    static constexpr int ORDER[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return ORDER[pc_colour & 7];
}

int pc_colour_256(int pc_colour) {
    // The colour cube and grey ramp entries nearest to the PC's palette: 00h, AAh and 55h
    // levels, brown as AAh 55h 00h (a dark orange).
    static constexpr int PALETTE[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                        240, 63, 83, 87, 203, 207, 227, 231};
    return PALETTE[pc_colour & 15];
}

AttrLook attr_look(std::uint8_t attr, ColourMode mode) {
    AttrLook look;
    look.blink = (attr & 0x80) != 0;
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    if (mode == ColourMode::MONO) {
        // The monochrome adapter: 70h reverse, 01h underlined, the bright bit bold; black on
        // black shows nothing; every other combination is normal text.
        look.bold = (fg & 8) != 0;
        if (bg == 7 && (fg & 7) == 0) {
            look.reverse = true;
        } else if (bg == 0 && (fg & 7) == 0) {
            look.invisible = true;
        } else if (bg == 0 && (fg & 7) == 1) {
            look.underline = true;
        }
        return look;
    }
    if (mode == ColourMode::COLOURS_8) {
        look.bold = fg >= 8;
        fg &= 7;
    }
    look.fg = fg;
    look.bg = bg;
    return look;
}

std::string sgr_for(std::uint8_t attr, ColourMode mode) { return pen_table(mode)[attr].reset_params; }

int render_frame(TerminalShadow& shadow, const Frame& frame, ColourMode mode, std::string& out,
                 const TerminalTraits& traits) {
    FrameStep step(shadow, frame, mode, traits, out);
    const std::size_t frame_start = out.size();
    scroll_view(step);
    step.repaint = !shadow.valid || !(shadow.view == frame.view);
    shadow.view = frame.view;
    if (step.repaint) forget_terminal(step);
    const bool show = in_view(frame.view, frame.cursor_row, frame.cursor_col);
    // Hide the cursor first when it is to go, so it does not run along the updated cells.
    if (!show && (!shadow.cursor_known || shadow.cursor_shown)) {
        out += RENDER_HIDE_CURSOR;
        shadow.cursor_shown = false;
        shadow.cursor_known = true;
    }
    const CursorStart start{shadow.row, shadow.col, shadow.pen_attr, shadow.pen_known};
    // Cells changed away from a cursor that stays put (a clock tick, a status text); looked for
    // only then, so not in a frame drawn anew, which starts with the cursor's place unknown.
    const bool stays = traits.save_restore && show && start.row == frame.cursor_row && start.col == frame.cursor_col;
    find_changes(step);
    const int first = stays ? first_change(step) : -1;
    const bool away = first >= 0;
    const std::size_t cells_start = out.size();
    const bool parked = away && park(step, first);
    draw_changes(step);
    // Every frame leaves the terminal out of line drawing, so that nothing else it is sent
    // comes out as lines.
    if (shadow.charset == TerminalShadow::Charset::LINE_DRAWING) select_charset(step, false);
    // What goes before the cells once they are known: the cursor hidden while it would flicker
    // across many places, and the save of a cursor that the cells' end restores.
    std::string before_cells;
    if (show && shadow.cursor_known && shadow.cursor_shown && step.jumps > 3) {
        before_cells += RENDER_HIDE_CURSOR;
        shadow.cursor_shown = false;
    }
    if (step.saved_on_the_way) shadow.saved.cursor_shown = shadow.cursor_shown;
    if (away && !parked && return_by_restore(step, start)) before_cells += SAVE_CURSOR;
    if (away) shadow.last_away_row = first / SCREEN_COLS;
    if (!before_cells.empty()) out.insert(cells_start, before_cells);
    if (show) cursor_show_at(step);
    shadow.valid = true;
    if (traits.synchronized_output && step.sent > RENDER_SYNC_CELLS) {
        out.insert(frame_start, RENDER_SYNC_BEGIN);
        out += RENDER_SYNC_END;
    }
    return step.sent;
}

}  // namespace quorin
