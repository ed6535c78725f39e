// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/renderer.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <quorin/console/cp437.h>

namespace quorin {
namespace {

constexpr char SAVE_CURSOR[] = "\0337";     // DECSC: ESC 7
constexpr char RESTORE_CURSOR[] = "\0338";  // DECRC: ESC 8

// A moment of SGR state: colours as SGR parameters (empty: the terminal's default) and flags.
struct Pen {
    std::string fg, bg;
    bool bold = false, underline = false, blink = false, reverse = false;
    bool invisible = false;  // monochrome attributes that show nothing: drawn as blanks
};

std::string colour_param(int base, int extended, int pc_colour, ColourMode mode) {
    if (mode == ColourMode::COLOURS_256)
        return std::to_string(extended) + ";5;" + std::to_string(pc_colour_256(pc_colour));
    int sgr = pc_colour_to_sgr(pc_colour & 7);
    if (pc_colour >= 8) return std::to_string(base + 60 + sgr);  // only foregrounds reach here
    return std::to_string(base + sgr);
}

Pen make_pen(std::uint8_t attr, ColourMode mode) {
    AttrLook look = attr_look(attr, mode);
    Pen pen;
    pen.bold = look.bold;
    pen.underline = look.underline;
    pen.blink = look.blink;
    pen.reverse = look.reverse;
    pen.invisible = look.invisible;
    if (look.fg >= 0) pen.fg = colour_param(30, 38, look.fg, mode);
    if (look.bg >= 0) pen.bg = colour_param(40, 48, look.bg, mode);
    return pen;
}

// The pen of an attribute, from a table made once per mode: the renderer asks for pens cell by
// cell, and building their SGR texts each time cost more than all the rest of a frame.
const Pen& pen_for(std::uint8_t attr, ColourMode mode) {
    static std::array<std::vector<Pen>, 4> tables;
    std::vector<Pen>& table = tables[std::size_t(mode)];
    if (table.empty())
        for (int a = 0; a < 256; ++a) table.push_back(make_pen(std::uint8_t(a), mode));
    return table[attr];
}

void add(std::string& params, const std::string& p) {
    if (!params.empty()) params += ';';
    params += p;
}

// The parameters that set `to` from a reset terminal.
std::string full_params(const Pen& to) {
    std::string params = "0";
    if (to.bold) add(params, "1");
    if (to.underline) add(params, "4");
    if (to.blink) add(params, "5");
    if (to.reverse) add(params, "7");
    if (!to.fg.empty()) add(params, to.fg);
    if (!to.bg.empty()) add(params, to.bg);
    return params;
}

// The parameters that change `from` into `to` without a reset.
std::string change_params(const Pen& from, const Pen& to) {
    std::string params;
    auto flag = [&](bool was, bool is, const char* on, const char* off) {
        if (was != is) add(params, is ? on : off);
    };
    flag(from.bold, to.bold, "1", "22");
    flag(from.underline, to.underline, "4", "24");
    flag(from.blink, to.blink, "5", "25");
    flag(from.reverse, to.reverse, "7", "27");
    if (from.fg != to.fg) add(params, to.fg.empty() ? "39" : to.fg);
    if (from.bg != to.bg) add(params, to.bg.empty() ? "49" : to.bg);
    return params;
}

bool same_look(const Pen& a, const Pen& b) {
    return a.fg == b.fg && a.bg == b.bg && a.bold == b.bold && a.underline == b.underline &&
           a.blink == b.blink && a.reverse == b.reverse;
}

void set_pen(TerminalShadow& shadow, std::uint8_t attr, ColourMode mode, std::string& out) {
    const Pen& to = pen_for(attr, mode);
    std::string params;
    if (!shadow.pen_known) {
        params = full_params(to);
    } else {
        const Pen& from = pen_for(shadow.pen_attr, mode);
        if (same_look(from, to)) {
            shadow.pen_attr = attr;
            return;
        }
        params = change_params(from, to);
        std::string reset = full_params(to);
        if (reset.size() < params.size()) params = reset;
    }
    out += "\x1b[" + params + "m";
    shadow.pen_attr = attr;
    shadow.pen_known = true;
}

std::string csi(int n, char final) { return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final; }

// The shortest sequence that takes the cursor from where the shadow has it to (row, col): an
// absolute move, or a move along the column (line feeds too: output is raw, so a line feed
// only goes down, and never from the last row) and then one along the row. Positions are the
// PC screen's; only the absolute forms need the terminal's own.
std::string cursor_move(const TerminalShadow& s, int row, int col) {
    const int term_row = row - s.view.row + s.view.top, term_col = col - s.view.col + s.view.left;
    // Parameters left out mean 1: "ESC [ H" is the top left, "ESC [ ; 80 H" the top row's end.
    std::string best = "\x1b[" + (term_row == 0 ? std::string() : std::to_string(term_row + 1)) +
                       (term_col == 0 ? std::string() : ";" + std::to_string(term_col + 1)) + "H";
    if (s.row < 0 || s.col < 0) return best;
    std::vector<std::string> down_or_up, along;
    if (s.row == row) {
        down_or_up = {""};
    } else {
        if (row > s.row && row - s.row <= 3) down_or_up.push_back(std::string(std::size_t(row - s.row), '\n'));
        down_or_up.push_back(row > s.row ? csi(row - s.row, 'B') : csi(s.row - row, 'A'));
        down_or_up.push_back(csi(term_row + 1, 'd'));
    }
    if (s.col == col) {
        along = {""};
    } else {
        if (term_col == 0) along.push_back("\r");
        if (col == s.col - 1) along.push_back("\b");
        along.push_back(col > s.col ? csi(col - s.col, 'C') : csi(s.col - col, 'D'));
        along.push_back(csi(term_col + 1, 'G'));
    }
    for (const std::string& vertical : down_or_up)
        for (const std::string& horizontal : along)
            if (vertical.size() + horizontal.size() < best.size()) best = vertical + horizontal;
    return best;
}

void move_to(TerminalShadow& shadow, int row, int col, std::string& out) {
    if (shadow.row == row && shadow.col == col) return;
    out += cursor_move(shadow, row, col);
    shadow.row = row;
    shadow.col = col;
}

// The bytes that show `cell` in `pen`, and whether they are to be sent in the terminal's
// line-drawing set.
const char* glyph_text(const GlyphSet& glyphs, Cell cell, const Pen& pen, bool& line_drawing) {
    line_drawing = false;
    if (pen.invisible) return " ";
    if (!glyphs.ascii) return cp437_utf8(cell.ch);
    line_drawing = glyphs.line_drawing[cell.ch];
    return glyphs.text[cell.ch].data();
}

void set_line_drawing(TerminalShadow& shadow, bool on, const GlyphSet& glyphs, std::string& out) {
    if (shadow.line_drawing == on) return;
    out += on ? glyphs.enter : glyphs.leave;
    shadow.line_drawing = on;
}

// The glyphs of the cells between the cursor and `col` on its row, when writing them again is
// shorter than a cursor move: they already show what they should and in the pen (and the
// character set) in force, so rewriting them changes nothing but the cursor. Empty when that
// does not pay.
std::string rewrite_gap(const TerminalShadow& shadow, int row, int col, ColourMode mode, const GlyphSet& set) {
    if (shadow.row != row || shadow.col < 0 || col <= shadow.col || !shadow.pen_known) return "";
    std::size_t move_cost = cursor_move(shadow, row, col).size();
    const Pen& pen = pen_for(shadow.pen_attr, mode);
    std::string glyphs;
    for (int c = shadow.col; c < col; ++c) {
        Cell cell = shadow.cells[std::size_t(row * SCREEN_COLS + c)];
        const Pen& cell_pen = pen_for(cell.attr, mode);
        if (!same_look(cell_pen, pen)) return "";
        bool line_drawing = false;
        glyphs += glyph_text(set, cell, cell_pen, line_drawing);
        if (line_drawing != shadow.line_drawing || glyphs.size() >= move_cost) return "";
    }
    return glyphs;
}

void draw_cell(TerminalShadow& shadow, int row, int col, Cell cell, ColourMode mode, const GlyphSet& set,
               std::string& out) {
    std::string gap = rewrite_gap(shadow, row, col, mode, set);
    if (!gap.empty()) {
        out += gap;
        shadow.col = col;
    }
    move_to(shadow, row, col, out);
    set_pen(shadow, cell.attr, mode, out);
    bool line_drawing = false;
    const char* text = glyph_text(set, cell, pen_for(cell.attr, mode), line_drawing);
    set_line_drawing(shadow, line_drawing, set, out);
    out += text;
    shadow.cells[std::size_t(row * SCREEN_COLS + col)] = cell;
    // After the last column the terminal's cursor waits for a deferred wrap, which terminals
    // treat differently: its position is not known until the next absolute move. The view's
    // last column may be the terminal's.
    if (col == shadow.view.col + shadow.view.cols - 1) {
        shadow.row = shadow.col = -1;
    } else {
        ++shadow.col;
    }
}

// Blank runs shorter than this are cheaper written out than erased and stepped over.
constexpr int MIN_ERASE_RUN = 12;

bool blank(Cell cell, const Pen& pen) {
    return (cell.ch == ' ' || cell.ch == 0 || pen.invisible) && !pen.underline && !pen.reverse;
}

// The number of cells from (row, col) on that are blank in one look and can be erased together
// (cells among them that are already right do no harm); 0 when the run is too short to pay.
int erasable_run(const TerminalShadow& shadow, const Frame& frame, int row, int col, ColourMode mode,
                 bool repaint) {
    std::size_t first = std::size_t(row * SCREEN_COLS + col);
    const Pen& pen = pen_for(frame.cells[first].attr, mode);
    if (!blank(frame.cells[first], pen)) return 0;
    int length = 0, last_needed = 0;
    for (int c = col; c < shadow.view.col + shadow.view.cols; ++c) {
        std::size_t at = std::size_t(row * SCREEN_COLS + c);
        const Pen& cell_pen = pen_for(frame.cells[at].attr, mode);
        if (!blank(frame.cells[at], cell_pen) || !same_look(cell_pen, pen)) break;
        ++length;
        if (repaint || !(shadow.cells[at] == frame.cells[at])) last_needed = length;
    }
    return last_needed >= MIN_ERASE_RUN ? last_needed : 0;
}

// Blanks `count` cells from (row, col) in the pen of the first; the cursor does not move.
void erase_run(TerminalShadow& shadow, const Frame& frame, int row, int col, int count, ColourMode mode,
               std::string& out) {
    std::size_t first = std::size_t(row * SCREEN_COLS + col);
    move_to(shadow, row, col, out);
    set_pen(shadow, frame.cells[first].attr, mode, out);
    out += "\x1b[" + std::to_string(count) + "X";
    for (int i = 0; i < count; ++i)
        shadow.cells[first + std::size_t(i)] = frame.cells[first + std::size_t(i)];
}

bool in_view(const TerminalView& view, int row, int col) {
    return row >= view.row && row < view.row + view.rows && col >= view.col && col < view.col + view.cols;
}

// Whether the terminal shows two cells alike: equal cells, or two blanks whose attributes
// differ only in what a blank does not show (foreground colour, brightness, blinking). A
// window's fixed text and the fields drawn over it often give the same blanks new colours.
bool looks_alike(Cell a, Cell b, ColourMode mode) {
    if (a == b) return true;
    const Pen& pa = pen_for(a.attr, mode);
    const Pen& pb = pen_for(b.attr, mode);
    return blank(a, pa) && blank(b, pb) && pa.bg == pb.bg;
}

// Whether the cells of a row that the view shows are all as the shadow has them.
bool row_unchanged(const TerminalShadow& shadow, const Frame& frame, int row) {
    const std::size_t start = std::size_t(row * SCREEN_COLS + frame.view.col);
    return std::memcmp(&shadow.cells[start], &frame.cells[start], std::size_t(frame.view.cols) * sizeof(Cell)) == 0;
}

// The first cell in view (row x 80 + column) whose change the terminal would show, or -1.
int first_change(const TerminalShadow& shadow, const Frame& frame, ColourMode mode) {
    const TerminalView& view = frame.view;
    for (int row = view.row; row < view.row + view.rows; ++row) {
        if (row_unchanged(shadow, frame, row)) continue;
        for (int col = view.col; col < view.col + view.cols; ++col) {
            std::size_t at = std::size_t(row * SCREEN_COLS + col);
            if (!looks_alike(shadow.cells[at], frame.cells[at], mode)) return int(at);
        }
    }
    return -1;
}

// Sends every cell the terminal does not show as `frame` has it; returns how many cells were
// sent (a run erased at once counting as one), and counts in `jumps` the places the cursor had
// to be moved to.
int draw_changes(TerminalShadow& shadow, const Frame& frame, ColourMode mode, const TerminalTraits& traits,
                 bool repaint, std::string& cells, int& jumps) {
    int sent = 0;
    const TerminalView& view = frame.view;
    for (int row = view.row; row < view.row + view.rows; ++row) {
        // Most flushes find most rows unchanged (the presenter flushes whenever the program
        // waits); a whole-row comparison passes over them at once.
        if (!repaint && row_unchanged(shadow, frame, row)) continue;
        for (int col = view.col; col < view.col + view.cols; ++col) {
            std::size_t at = std::size_t(row * SCREEN_COLS + col);
            if (!repaint && looks_alike(shadow.cells[at], frame.cells[at], mode)) {
                shadow.cells[at] = frame.cells[at];
                continue;
            }
            if (shadow.row != row || shadow.col != col) ++jumps;
            int blanks = traits.erase_cells ? erasable_run(shadow, frame, row, col, mode, repaint) : 0;
            if (blanks > 0) {
                erase_run(shadow, frame, row, col, blanks, mode, cells);
                col += blanks - 1;
                ++sent;  // one sequence, which no terminal shows in part
            } else {
                draw_cell(shadow, row, col, frame.cells[at], mode, traits.glyphs, cells);
                ++sent;
            }
        }
    }
    return sent;
}

// The shadow after a restore of the saved cursor (ESC 8), which brings back its pen too.
void cursor_restored(TerminalShadow& shadow, int row, int col, std::uint8_t pen, bool pen_known) {
    shadow.row = row;
    shadow.col = col;
    shadow.pen_attr = pen;
    shadow.pen_known = pen_known;
}

enum class Parking { NONE, RESTORED, SAVED_HERE };

// For cells changed away from a cursor that stays put, at a place changed over and over (a
// clock): the terminal's saved cursor is kept there, in that place's pen, so that each later
// update gets there with ESC 8 and at most a short move along the row, instead of saving and
// restoring the resting cursor around a long move and a change of pen. RESTORED: the cursor
// was brought back from the saved one; SAVED_HERE: it is saved at the first changed cell
// now (the same row as the last such update); NONE: neither pays.
Parking park(TerminalShadow& shadow, const Frame& frame, int first, ColourMode mode, std::string& cells) {
    const int row = first / SCREEN_COLS, col = first % SCREEN_COLS;
    const Cell cell = frame.cells[std::size_t(first)];
    const TerminalShadow::Saved& saved = shadow.saved;
    if (saved.valid && saved.cursor_shown && saved.row == row) {
        cells += RESTORE_CURSOR;
        cursor_restored(shadow, saved.row, saved.col, saved.pen_attr, true);
        return Parking::RESTORED;
    }
    if (row != shadow.last_away_row) return Parking::NONE;
    move_to(shadow, row, col, cells);
    set_pen(shadow, cell.attr, mode, cells);
    cells += SAVE_CURSOR;
    shadow.saved = {true, row, col, cell.attr, shadow.cursor_shown};
    return Parking::SAVED_HERE;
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
bool scroll_view(TerminalShadow& shadow, const Frame& frame, std::string& out) {
    const TerminalView& from = shadow.view;
    const TerminalView& to = frame.view;
    const int by = to.row - from.row;  // > 0: the picture moves up the terminal
    if (!shadow.valid || by == 0 || std::abs(by) > to.rows / 2 || from.col != to.col || from.rows != to.rows ||
        from.cols != to.cols || from.top != to.top || from.left != to.left)
        return false;
    const int top = to.top + 1, bottom = to.top + to.rows;  // the margins, counted from 1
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
            const std::size_t at = std::size_t(row * SCREEN_COLS + col);
            // Neither equal to the frame's cell nor a blank like it: the cell will be drawn.
            shadow.cells[at] = Cell{std::uint8_t(frame.cells[at].ch ^ 0xFF), frame.cells[at].attr};
        }
    }
    shadow.view = to;
    return true;
}

// Before a frame drawn anew: nothing the terminal holds is known any more (cursor, pen, saved
// cursor); the line-drawing set is prepared, and the terminal known to be out of it.
void forget_terminal(TerminalShadow& shadow, const TerminalTraits& traits, std::string& out) {
    forget_cursor_and_pen(shadow);
    shadow.cursor_known = false;
    out += traits.glyphs.enable + traits.glyphs.leave;
    shadow.line_drawing = false;
}

// Where the cursor stood, in which pen, before a frame's cells were drawn.
struct CursorStart {
    int row, col;
    std::uint8_t pen;
    bool pen_known;
};

// For cells drawn away from a cursor that stays put: saving the cursor before them and
// restoring it after is often shorter than moving back, and it restores the pen too. When it
// is, `cells` go into `out` between the two and the shadow has the cursor back at `start`.
void return_by_restore(TerminalShadow& shadow, const CursorStart& start, std::string& cells, std::string& out) {
    std::string back = shadow.row == start.row && shadow.col == start.col ? "" : cursor_move(shadow, start.row, start.col);
    if (back.size() < 4) return;
    out += SAVE_CURSOR + cells + RESTORE_CURSOR;
    cells.clear();
    cursor_restored(shadow, start.row, start.col, start.pen, start.pen_known);
    shadow.saved = {start.pen_known, start.row, start.col, start.pen, shadow.cursor_shown};
}

// The cursor to its place in the frame, shown.
void cursor_show_at(TerminalShadow& shadow, const Frame& frame, std::string& out) {
    move_to(shadow, frame.cursor_row, frame.cursor_col, out);
    if (!shadow.cursor_known || !shadow.cursor_shown) out += "\x1b[?25h";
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

std::string sgr_for(std::uint8_t attr, ColourMode mode) { return full_params(pen_for(attr, mode)); }

int render_frame(TerminalShadow& shadow, const Frame& frame, ColourMode mode, std::string& out,
                 const TerminalTraits& traits) {
    const std::size_t frame_start = out.size();
    scroll_view(shadow, frame, out);
    bool repaint = !shadow.valid || !(shadow.view == frame.view);
    shadow.view = frame.view;
    if (repaint) forget_terminal(shadow, traits, out);
    bool show = in_view(frame.view, frame.cursor_row, frame.cursor_col);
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
    const int first = stays ? first_change(shadow, frame, mode) : -1;
    const bool away = first >= 0;
    std::string cells;
    const Parking parking = away ? park(shadow, frame, first, mode, cells) : Parking::NONE;
    int jumps = 0;
    const int sent = draw_changes(shadow, frame, mode, traits, repaint, cells, jumps);
    // Every frame leaves the terminal in its ordinary set (and so does a restore of the cursor,
    // whatever a terminal saves with it), so that nothing else it is sent comes out as lines.
    set_line_drawing(shadow, false, traits.glyphs, cells);
    // A visible cursor that would flicker across many places is hidden while they are drawn.
    bool hide_while_drawing = show && shadow.cursor_known && shadow.cursor_shown && jumps > 3;
    if (hide_while_drawing) {
        out += RENDER_HIDE_CURSOR;
        shadow.cursor_shown = false;
    }
    if (parking == Parking::SAVED_HERE) shadow.saved.cursor_shown = shadow.cursor_shown;
    if (away && parking == Parking::NONE) return_by_restore(shadow, start, cells, out);
    if (away) shadow.last_away_row = first / SCREEN_COLS;
    out += cells;
    if (show) cursor_show_at(shadow, frame, out);
    shadow.valid = true;
    if (sent > RENDER_SYNC_CELLS) {
        out.insert(frame_start, RENDER_SYNC_BEGIN);
        out += RENDER_SYNC_END;
    }
    return sent;
}

}  // namespace quorin
