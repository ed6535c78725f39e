// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/renderer.h>

#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <cstdlib>
#include <random>
#include <string>

#include <quorin/console/cp437.h>
#include <quorin/console/terminal/viewport.h>

namespace quorin {
namespace {

// libvterm as the terminal: 80 x 25 unless told, UTF-8, xterm's deferred wrap and automatic
// margins.
class Vterm {
public:
    explicit Vterm(int rows = SCREEN_ROWS, int cols = SCREEN_COLS) : vt_(vterm_new(rows, cols)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.movecursor = [](VTermPos pos, VTermPos, int visible, void* user) {
            auto* self = static_cast<Vterm*>(user);
            self->cursor_ = pos;
            self->visible_ = visible != 0;
            return 1;
        };
        callbacks_.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Vterm*>(user)->visible_ = value->boolean;
            return 1;
        };
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_reset(screen_, 1);
    }
    ~Vterm() { vterm_free(vt_); }

    void feed(const std::string& bytes) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        vterm_screen_flush_damage(screen_);
    }
    VTermScreenCell cell(int row, int col) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
        return c;
    }
    VTermPos cursor() const { return cursor_; }
    bool cursor_shown() const { return visible_; }

private:
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    VTermPos cursor_{0, 0};
    bool visible_ = true;
};

// The colours of the PC's palette, as a colour adapter shows them.
constexpr std::array<std::uint32_t, 16> PC_RGB = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The terminal's standard colours 0-7 and their bright forms 8-15, in SGR order.
int sgr_index_of(int pc_colour) { return pc_colour_to_sgr(pc_colour & 7) + (pc_colour & 8); }

// The colour xterm (and the terminals that copy its palette) shows for entry 16-255: a 6 x 6 x 6
// cube, then a ramp of greys. libvterm's own cube differs, so it is computed here.
std::uint32_t xterm_rgb(int index) {
    if (index >= 232) {
        std::uint32_t grey = std::uint32_t(8 + 10 * (index - 232));
        return grey << 16 | grey << 8 | grey;
    }
    static constexpr std::uint32_t LEVELS[6] = {0, 95, 135, 175, 215, 255};
    int cube = index - 16;
    return LEVELS[cube / 36] << 16 | LEVELS[cube / 6 % 6] << 8 | LEVELS[cube % 6];
}

bool near(const VTermColor& colour, std::uint32_t expected) {
    std::uint32_t rgb = xterm_rgb(colour.indexed.idx);
    int e[3] = {int(expected >> 16), int((expected >> 8) & 0xFF), int(expected & 0xFF)};
    int got[3] = {int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - e[i]) > 10) return false;
    return true;
}

// What the terminal shows for `ch` sent through `glyphs`: the code page's glyph in UTF-8; in
// ASCII the character itself, or what the VT100 line-drawing set draws for it.
char32_t shown_glyph(std::uint8_t ch, const GlyphSet& glyphs) {
    if (!glyphs.ascii) return cp437_unicode(ch);
    char sent = glyphs.text[ch][0];
    if (!glyphs.line_drawing[ch]) return char32_t(sent);
    static const std::string VT100 = "qxlkmjtuwvna";
    static constexpr char32_t DRAWN[] = {0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518,
                                         0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2592};
    std::size_t at = VT100.find(sent);
    return at == std::string::npos ? U'?' : DRAWN[at];
}

// Checks that the terminal shows `cells` in every cell: glyph, colours and attributes.
void expect_shows(const Vterm& term, const std::array<Cell, SCREEN_CELLS>& cells, ColourMode mode,
                  const GlyphSet& glyphs = {}) {
    int failures = 0;
    for (int row = 0; row < SCREEN_ROWS && failures < 5; ++row) {
        for (int col = 0; col < SCREEN_COLS && failures < 5; ++col) {
            Cell want = cells[std::size_t(row * SCREEN_COLS + col)];
            VTermScreenCell got = term.cell(row, col);
            SCOPED_TRACE(testing::Message() << "cell " << row << "," << col << " ch " << int(want.ch)
                                            << " attr " << int(want.attr));
            int fg = want.attr & 0x0F, bg = (want.attr >> 4) & 7;
            // A blank shows only its background: its foreground, brightness and blinking may
            // stay as an earlier blank left them.
            bool blank = want.ch == ' ' || want.ch == 0;
            char32_t glyph = got.chars[0] ? got.chars[0] : U' ';
            bool ok = glyph == shown_glyph(want.ch, glyphs) && (blank || bool(got.attrs.blink) == bool(want.attr & 0x80)) &&
                      !got.attrs.underline && !got.attrs.reverse;
            ok = ok && VTERM_COLOR_IS_INDEXED(&got.fg) && VTERM_COLOR_IS_INDEXED(&got.bg);
            if (ok && mode == ColourMode::COLOURS_256) {
                ok = got.fg.indexed.idx >= 16 && got.bg.indexed.idx >= 16 &&
                     (blank || near(got.fg, PC_RGB[std::size_t(fg)])) && near(got.bg, PC_RGB[std::size_t(bg)]) &&
                     !got.attrs.bold;
            } else if (ok && mode == ColourMode::COLOURS_16) {
                ok = (blank || got.fg.indexed.idx == sgr_index_of(fg)) && got.bg.indexed.idx == sgr_index_of(bg) &&
                     !got.attrs.bold;
            } else if (ok) {
                ok = (blank || (got.fg.indexed.idx == sgr_index_of(fg & 7) && bool(got.attrs.bold) == (fg >= 8))) &&
                     got.bg.indexed.idx == sgr_index_of(bg);
            }
            if (!ok) {
                ++failures;
                ADD_FAILURE() << "glyph U+" << std::hex << unsigned(glyph) << " fg " << std::dec
                              << int(got.fg.indexed.idx) << " bg " << int(got.bg.indexed.idx) << " bold "
                              << got.attrs.bold << " blink " << got.attrs.blink;
            }
        }
    }
}

// Checks that the terminal shows `cells` as the monochrome adapter would: no colours; 70h
// reverse, 01h underlined, the bright bit bold, blink as blink, black on black nothing.
void expect_shows_mono(const Vterm& term, const std::array<Cell, SCREEN_CELLS>& cells) {
    int failures = 0;
    for (int row = 0; row < SCREEN_ROWS && failures < 5; ++row) {
        for (int col = 0; col < SCREEN_COLS && failures < 5; ++col) {
            Cell want = cells[std::size_t(row * SCREEN_COLS + col)];
            VTermScreenCell got = term.cell(row, col);
            int fg = want.attr & 0x0F, bg = (want.attr >> 4) & 7;
            bool reverse = bg == 7 && (fg & 7) == 0;
            bool invisible = bg == 0 && (fg & 7) == 0;
            bool underline = bg == 0 && (fg & 7) == 1;
            char32_t want_glyph = invisible ? U' ' : cp437_unicode(want.ch);
            // A blank shows only that it is blank: brightness and blinking do not show.
            bool blank = want_glyph == U' ' && !reverse && !underline;
            char32_t glyph = got.chars[0] ? got.chars[0] : U' ';
            bool ok = glyph == want_glyph && bool(got.attrs.reverse) == reverse &&
                      bool(got.attrs.underline) == underline &&
                      (blank || (bool(got.attrs.bold) == ((fg & 8) != 0) &&
                                 bool(got.attrs.blink) == ((want.attr & 0x80) != 0))) &&
                      VTERM_COLOR_IS_DEFAULT_FG(&got.fg) && VTERM_COLOR_IS_DEFAULT_BG(&got.bg);
            if (!ok) {
                ++failures;
                ADD_FAILURE() << "cell " << row << "," << col << " ch " << int(want.ch) << " attr "
                              << int(want.attr) << ": glyph U+" << std::hex << unsigned(glyph) << std::dec
                              << " bold " << got.attrs.bold << " underline " << got.attrs.underline
                              << " reverse " << got.attrs.reverse << " blink " << got.attrs.blink;
            }
        }
    }
}

// A random change of a frame: one cell, a run (often across the end of a row), a rectangle of
// text or of blanks, or the whole screen, and a new cursor (sometimes hidden).
void mutate(std::array<Cell, SCREEN_CELLS>& cells, int& cursor_row, int& cursor_col, std::mt19937& random) {
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    auto random_cell = [&] { return Cell{std::uint8_t(pick(256)), std::uint8_t(pick(256))}; };
    switch (pick(5)) {
        case 0: cells[std::size_t(pick(SCREEN_CELLS))] = random_cell(); break;
        case 1: {
            int start = pick(SCREEN_CELLS), length = 1 + pick(160);
            Cell cell = random_cell();
            for (int i = start; i < std::min(SCREEN_CELLS, start + length); ++i) {
                cells[std::size_t(i)] = pick(3) ? cell : random_cell();
            }
            break;
        }
        case 2: {
            int top = pick(SCREEN_ROWS), left = pick(SCREEN_COLS);
            int bottom = std::min(SCREEN_ROWS - 1, top + pick(10)),
                right = std::min(SCREEN_COLS - 1, left + pick(40));
            std::uint8_t attr = std::uint8_t(pick(256));
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c)
                    cells[std::size_t(r * SCREEN_COLS + c)] = Cell{std::uint8_t(pick(256)), attr};
            break;
        }
        case 3: {  // a window cleared: blank rows in one attribute, some already blank
            int top = pick(SCREEN_ROWS), left = pick(SCREEN_COLS / 2);
            int bottom = std::min(SCREEN_ROWS - 1, top + pick(12)),
                right = std::min(SCREEN_COLS - 1, left + 10 + pick(60));
            Cell blank{std::uint8_t(pick(2) ? ' ' : 0), std::uint8_t(pick(256))};
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c) cells[std::size_t(r * SCREEN_COLS + c)] = blank;
            break;
        }
        default:
            for (Cell& cell : cells) cell = random_cell();
    }
    if (pick(3) == 0) return;  // the cursor stays where it was
    if (pick(5) == 0) {
        cursor_row = 25;
        cursor_col = 81;
    } else {
        cursor_row = pick(SCREEN_ROWS);
        cursor_col = pick(SCREEN_COLS);
    }
}

class RendererRoundTrip : public testing::TestWithParam<ColourMode> {};

TEST_P(RendererRoundTrip, TerminalShowsEveryFrameOfARandomSequence) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        // Odd seeds with every shorter form, even ones with none of them.
        TerminalTraits traits{seed % 2 == 1, seed % 2 == 1, {}};
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        Vterm term;
        TerminalShadow shadow;
        std::array<Cell, SCREEN_CELLS> cells;
        cells.fill(Cell{' ', 0x07});
        int cursor_row = 0, cursor_col = 0;
        for (int frame = 0; frame < 60; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            if (frame > 0) mutate(cells, cursor_row, cursor_col, random);
            std::string bytes;
            render_frame(shadow, Frame{cells.data(), cursor_row, cursor_col}, GetParam(), bytes, traits);
            term.feed(bytes);
            if (GetParam() == ColourMode::MONO)
                expect_shows_mono(term, cells);
            else
                expect_shows(term, cells, GetParam());
            bool shown = cursor_row < SCREEN_ROWS && cursor_col < SCREEN_COLS;
            ASSERT_EQ(term.cursor_shown(), shown);
            if (shown) {
                ASSERT_EQ(term.cursor().row, cursor_row);
                ASSERT_EQ(term.cursor().col, cursor_col);
            }
            if (HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ColourPaths, RendererRoundTrip,
                         testing::Values(ColourMode::COLOURS_16, ColourMode::COLOURS_8,
                                         ColourMode::COLOURS_256, ColourMode::MONO),
                         [](const testing::TestParamInfo<ColourMode>& info) {
                             return info.param == ColourMode::COLOURS_16    ? std::string("Colours16")
                                    : info.param == ColourMode::COLOURS_8   ? std::string("Colours8")
                                    : info.param == ColourMode::COLOURS_256 ? std::string("Colours256")
                                                                            : std::string("Monochrome");
                         });

// In a locale without UTF-8: every frame shows, lines and shades through the line-drawing set,
// and not one byte above 127 is sent.
TEST(RendererAscii, TerminalShowsEveryFrameWithoutAByteAbove127) {
    for (ColourMode mode : {ColourMode::COLOURS_16, ColourMode::COLOURS_256}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed);
            TerminalTraits traits{seed % 2 == 1, seed % 2 == 1, ascii_glyphs(xterm_line_drawing())};
            std::mt19937 random(seed);
            Vterm term;
            TerminalShadow shadow;
            std::array<Cell, SCREEN_CELLS> cells;
            for (int i = 0; i < SCREEN_CELLS; ++i) cells[std::size_t(i)] = Cell{std::uint8_t(i), 0x1E};
            int cursor_row = 0, cursor_col = 0;
            for (int frame = 0; frame < 40; ++frame) {
                SCOPED_TRACE(testing::Message() << "frame " << frame);
                if (frame > 0) mutate(cells, cursor_row, cursor_col, random);
                std::string bytes;
                render_frame(shadow, Frame{cells.data(), cursor_row, cursor_col}, mode, bytes, traits);
                for (unsigned char byte : bytes) ASSERT_LT(byte, 0x80);
                term.feed(bytes);
                expect_shows(term, cells, mode, traits.glyphs);
                if (HasFailure()) return;
            }
        }
    }
}

// Terminals of other sizes, with the view following the cursor as the presenter has it: each
// terminal cell inside the view shows its cell of the screen, every other cell stays as the
// terminal started (blank, default colours), and the cursor stands on its cell. The first
// frames put the cursor anywhere; the later ones walk it down and up a few rows at a time, so
// that the view scrolls by small steps too.
TEST(RendererView, TerminalOfAnySizeShowsItsViewAndNothingElse) {
    struct {
        int rows, cols;
    } sizes[] = {{24, 80}, {23, 80}, {20, 60}, {10, 40}, {43, 132}, {30, 100}, {12, 90}, {25, 41}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cols << " x " << size.rows);
        std::mt19937 random(unsigned(size.rows * 1000 + size.cols));
        Vterm term(size.rows, size.cols);
        TerminalShadow shadow;
        TerminalView view;
        std::array<Cell, SCREEN_CELLS> cells;
        cells.fill(Cell{' ', 0x07});
        int cursor_row = 0, cursor_col = 0;
        for (int frame = 0; frame < 100 && !HasFailure(); ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            if (frame > 0) mutate(cells, cursor_row, cursor_col, random);
            if (frame >= 40) {
                int step = 1 + int(random() % 3);
                cursor_row = (frame / 10) % 2 == 0 ? std::min(SCREEN_ROWS - 1, (frame % 10) * step)
                                                   : std::max(0, SCREEN_ROWS - 1 - (frame % 10) * step);
                cursor_col = int(random() % SCREEN_COLS);
            }
            view = viewport(size.rows, size.cols, view, cursor_row, cursor_col);
            std::string bytes;
            render_frame(shadow, Frame{cells.data(), cursor_row, cursor_col, view}, ColourMode::COLOURS_16, bytes);
            term.feed(bytes);
            for (int row = 0; row < size.rows; ++row) {
                for (int col = 0; col < size.cols; ++col) {
                    int pc_row = row - view.top + view.row, pc_col = col - view.left + view.col;
                    bool inside = pc_row >= view.row && pc_row < view.row + view.rows && pc_col >= view.col &&
                                  pc_col < view.col + view.cols;
                    VTermScreenCell got = term.cell(row, col);
                    char32_t glyph = got.chars[0] ? got.chars[0] : U' ';
                    if (inside) {
                        Cell want = cells[std::size_t(pc_row * SCREEN_COLS + pc_col)];
                        ASSERT_EQ(glyph, cp437_unicode(want.ch)) << "at " << row << "," << col;
                        ASSERT_EQ(got.bg.indexed.idx, sgr_index_of((want.attr >> 4) & 7)) << "at " << row << "," << col;
                    } else {
                        ASSERT_EQ(glyph, U' ') << "outside the view at " << row << "," << col;
                        ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&got.bg)) << "outside the view at " << row << "," << col;
                    }
                }
            }
            bool shown = cursor_row < SCREEN_ROWS && cursor_col < SCREEN_COLS;
            ASSERT_EQ(term.cursor_shown(), shown);
            if (shown) {
                ASSERT_EQ(term.cursor().row, cursor_row - view.row + view.top);
                ASSERT_EQ(term.cursor().col, cursor_col - view.col + view.left);
            }
        }
    }
}

// A renderer with a first frame of blanks in 07h already drawn, the cursor at (10, 10).
struct DrawnScreen {
    std::array<Cell, SCREEN_CELLS> cells;
    TerminalShadow shadow;
    ColourMode mode;
    TerminalTraits traits;
    int cursor_row = 10, cursor_col = 10;

    explicit DrawnScreen(ColourMode m = ColourMode::COLOURS_16, const TerminalTraits& t = {}) : mode(m), traits(t) {
        cells.fill(Cell{' ', 0x07});
        render();
    }
    std::string render(bool save_restore = true) {
        std::string bytes;
        TerminalTraits used = traits;
        used.save_restore = save_restore;
        render_frame(shadow, Frame{cells.data(), cursor_row, cursor_col}, mode, bytes, used);
        return bytes;
    }
    Cell& at(int row, int col) { return cells[std::size_t(row * SCREEN_COLS + col)]; }
};

TEST(Renderer, SendsOnlyWhatChanged) {
    DrawnScreen screen;
    EXPECT_EQ(screen.render(), "") << "nothing changed, nothing sent";

    screen.at(10, 10) = Cell{'A', 0x07};
    screen.cursor_col = 11;
    EXPECT_EQ(screen.render(), "A") << "typing at the cursor costs the glyph alone";

    screen.at(10, 11) = Cell{'B', 0x1E};
    screen.cursor_col = 12;
    EXPECT_EQ(screen.render(), "\x1b[93;44mB") << "the attribute is set once, without a reset";

    screen.at(10, 12) = Cell{'C', 0x1E};
    screen.cursor_col = 13;
    EXPECT_EQ(screen.render(), "C") << "the same attribute again is not sent again";

    screen.at(3, 40) = Cell{0xB0, 0x1E};
    EXPECT_EQ(screen.render(), "\0337\x1b[4;41H\xe2\x96\x91\0338") << "a cell elsewhere: there and back";

    screen.at(0, 79) = Cell{'1', 0x70};
    EXPECT_EQ(screen.render(false), "\x1b[;80H\x1b[30;47m1\x1b[11;14H") << "without DECSC, moved back";

    screen.at(10, 15) = Cell{'D', 0x1E};
    screen.cursor_col = 16;
    EXPECT_EQ(screen.render(), "\x1b[2C\x1b[93;44mD") << "a short way along the row";

    screen.at(10, 16) = Cell{'E', 0x07};
    screen.at(10, 18) = Cell{'F', 0x07};
    screen.cursor_col = 19;
    EXPECT_EQ(screen.render(), "\x1b[37;40mE F") << "an unchanged cell is rewritten where that is shorter";
}

// A clock ticking away from the cursor: the first tick saves and restores the cursor around
// its change, the second leaves the terminal's saved cursor at the clock in the clock's pen,
// and from then on ESC 8 takes the cursor there at once, whatever pen the cursor's field uses.
TEST(Renderer, PlaceUpdatedOverAndOverIsReachedThroughTheSavedCursor) {
    DrawnScreen screen(ColourMode::COLOURS_256);
    screen.at(10, 10) = Cell{'a', 0x1E};
    screen.cursor_col = 11;
    screen.render();
    auto tick = [&](int col, char digit) {
        screen.at(1, col) = Cell{std::uint8_t(digit), 0x36};
        return screen.render();
    };
    EXPECT_EQ(tick(76, '1'), "\0337\x1b[2;77H\x1b[38;5;130;48;5;37m1\0338");
    EXPECT_EQ(tick(76, '2'), "\x1b[2;77H\x1b[38;5;130;48;5;37m\03372\x1b[11;12H");
    EXPECT_EQ(tick(76, '3'), "\03383\x1b[11;12H");
    EXPECT_EQ(tick(76, '4'), "\03384\x1b[11;12H");
    // Two digits at once: from the saved cursor one step back along the row.
    screen.at(1, 75) = Cell{'1', 0x36};
    EXPECT_EQ(tick(76, '0'), "\0338\b10\x1b[11;12H");
    // Typing in the field after a tick sets the field's pen again, once.
    screen.at(10, 11) = Cell{'b', 0x1E};
    screen.cursor_col = 12;
    EXPECT_EQ(screen.render(), "\x1b[38;5;227;48;5;19mb");
    screen.at(10, 12) = Cell{'c', 0x1E};
    screen.cursor_col = 13;
    EXPECT_EQ(screen.render(), "c");
}

// A clock's seconds change at every tick, its minutes and hours now and then: the saved cursor
// is kept at the seconds' place, also when the tick that saves it changes the minutes, and a
// text that grows to the right takes it along.
TEST(Renderer, SavedCursorStaysWhereAPlaceChangesMostOften) {
    struct Tick {
        const char* text;
        const char* bytes;
    };
    // From a first text drawn at (1, col), with the cursor at rest in (10, 10).
    auto run = [](int col, const char* first, std::initializer_list<Tick> ticks) {
        DrawnScreen screen;
        auto show = [&](const char* text) {
            for (int i = 0; text[i]; ++i) screen.at(1, col + i) = Cell{std::uint8_t(text[i]), 0x06};
            return screen.render();
        };
        show(first);
        for (const Tick& tick : ticks) {
            SCOPED_TRACE(tick.text);
            EXPECT_EQ(show(tick.text), tick.bytes);
        }
    };
    run(69, "12:58:59", {
                {"12:59:00", "\x1b[2;74H\x1b[33m9:0\03370\x1b[11;11H"},  // saved at the seconds, not the minute
                {"12:59:01", "\03381\x1b[11;11H"},
                {"12:59:10", "\0338\b10\x1b[11;11H"},
                {"13:00:00", "\0338\x1b[6D3:00:0\x1b[11;11H"},
                {"13:00:01", "\03381\x1b[11;11H"},
            });
    // A count that gains a digit: the cursor is saved again at its new last digit.
    run(30, "7", {
                {"8", "\x1b[2;31H\x1b[33m\03378\x1b[11;11H"},
                {"9", "\03389\x1b[11;11H"},
                {"10", "\03381\03370\x1b[11;11H"},
                {"11", "\03381\x1b[11;11H"},
            });
}

// Where line drawing goes through the terminal's character set, a restore of the saved cursor
// may bring the line-drawing set back with it (mlterm does, whatever was saved): the text after
// a restore selects its set first, the ordinary one or line drawing.
TEST(Renderer, TextAfterARestoreOfTheSavedCursorSelectsItsCharacterSet) {
    TerminalTraits ascii;
    ascii.glyphs = ascii_glyphs(xterm_line_drawing());
    DrawnScreen screen(ColourMode::COLOURS_16, ascii);
    screen.at(10, 10) = Cell{'a', 0x1E};
    screen.cursor_col = 11;
    screen.render();
    auto tick = [&](int col, std::uint8_t ch) {
        screen.at(1, col) = Cell{ch, 0x36};
        return screen.render();
    };
    EXPECT_EQ(tick(76, '1'), "\0337\x1b[2;77H\x1b[33;46m1\0338");
    EXPECT_EQ(tick(76, '2'), "\x1b[2;77H\x1b[33;46m\0337\x1b(B2\x1b[11;12H") << "the text after the last restore";
    EXPECT_EQ(tick(76, '3'), "\0338\x1b(B3\x1b[11;12H");
    EXPECT_EQ(tick(76, 0xC4), "\0338\x1b(0q\x1b(B\x1b[11;12H") << "a line glyph: line drawing, then back";
    screen.at(10, 11) = Cell{'b', 0x1E};
    screen.cursor_col = 12;
    EXPECT_EQ(screen.render(), "\x1b[93;44mb") << "no restore since the set was last selected";
    // In UTF-8 nothing goes through a character set, and nothing is selected.
    DrawnScreen utf8;
    utf8.at(1, 76) = Cell{'1', 0x36};
    EXPECT_EQ(utf8.render(), "\0337\x1b[2;77H\x1b[33;46m1\0338");
    utf8.at(1, 76) = Cell{'2', 0x36};
    EXPECT_EQ(utf8.render(), "\x1b[2;77H\x1b[33;46m\03372\x1b[11;11H");
}

// Only a terminal that said it knows synchronized output gets it, around the frames of more
// than a few cells; to any other the brackets would be bytes for nothing.
TEST(Renderer, SynchronizedOutputAroundFramesOfMoreThanAFewCells) {
    struct {
        const char* name;
        int cells;     // changed on row 5 from column 0, each its own glyph
        bool erased;   // blanks erased as one run instead
        bool wrapped;  // on a terminal that knows the mode
    } cases[] = {
        {"one cell", 1, false, false},
        {"as many cells as allowed", RENDER_SYNC_CELLS, false, false},
        {"one more", RENDER_SYNC_CELLS + 1, false, true},
        {"a row of blanks erased at once", 60, true, false},
    };
    for (bool knows : {true, false}) {
        TerminalTraits traits;
        traits.synchronized_output = knows;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (knows ? ", the mode known" : ", the mode not known"));
            DrawnScreen screen(ColourMode::COLOURS_16, traits);
            for (int col = 0; col < 70; ++col) screen.at(5, col) = Cell{'x', 0x07};
            screen.render();
            for (int col = 0; col < c.cells; ++col)
                screen.at(5, col) = Cell{std::uint8_t(c.erased ? ' ' : 'a' + col % 26), 0x07};
            std::string bytes = screen.render();
            bool begins = bytes.rfind(RENDER_SYNC_BEGIN, 0) == 0;
            bool ends = bytes.size() >= 8 && bytes.compare(bytes.size() - 8, 8, RENDER_SYNC_END) == 0;
            EXPECT_EQ(begins, c.wrapped && knows) << testing::PrintToString(bytes);
            EXPECT_EQ(ends, c.wrapped && knows);
            EXPECT_EQ(bytes.find("2026") != std::string::npos, c.wrapped && knows);
        }
        // A repaint comes whole where the terminal can show it so.
        TerminalShadow shadow;
        std::array<Cell, SCREEN_CELLS> cells;
        cells.fill(Cell{' ', 0x07});
        std::string bytes;
        render_frame(shadow, Frame{cells.data(), 0, 0}, ColourMode::COLOURS_16, bytes, traits);
        EXPECT_EQ(bytes.rfind(RENDER_SYNC_BEGIN, 0) == 0, knows);
        EXPECT_EQ(bytes.find("2026") != std::string::npos, knows);
    }
}

TEST(Renderer, HiddenCursorIsHiddenOnceAndShownAgain) {
    DrawnScreen screen;
    screen.cursor_row = 25;
    screen.cursor_col = 81;
    EXPECT_EQ(screen.render(), "\x1b[?25l");
    EXPECT_EQ(screen.render(), "");
    screen.cursor_row = 0;
    screen.cursor_col = 0;
    EXPECT_EQ(screen.render(), "\x1b[H\x1b[?25h");
}

TEST(Renderer, NoGlyphReachesTheTerminalAsAControlCode) {
    std::array<Cell, SCREEN_CELLS> cells;
    for (int i = 0; i < SCREEN_CELLS; ++i) cells[std::size_t(i)] = Cell{std::uint8_t(i), 0x07};
    TerminalShadow shadow;
    std::string bytes;
    render_frame(shadow, Frame{cells.data(), 25, 81}, ColourMode::COLOURS_16, bytes);
    // Strip the control sequences and the cursor moves (carriage return, line feed, backspace)
    // the renderer sends on purpose: what is left is every cell's glyph, control codes as their
    // pictures, and nothing else.
    std::string rest, glyphs;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\x1b') {
            ASSERT_EQ(bytes[i + 1], '[');
            i += 2;
            while (i < bytes.size() && (std::uint8_t(bytes[i]) < 0x40 || std::uint8_t(bytes[i]) > 0x7E)) ++i;
            continue;
        }
        if (bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != '\b') rest += bytes[i];
    }
    for (const Cell& cell : cells) glyphs += cp437_utf8(cell.ch);
    EXPECT_EQ(rest, glyphs);
    for (unsigned char byte : rest) EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << int(byte);
}

TEST(Renderer, PcColourOrderAndBrightForegrounds) {
    struct {
        std::uint8_t attr;
        ColourMode mode;
        const char* sgr;
    } cases[] = {
        {0x01, ColourMode::COLOURS_16, "0;34;40"},              // blue
        {0x04, ColourMode::COLOURS_16, "0;31;40"},              // red
        {0x06, ColourMode::COLOURS_16, "0;33;40"},              // brown
        {0x4E, ColourMode::COLOURS_16, "0;93;41"},              // yellow on red
        {0x9F, ColourMode::COLOURS_16, "0;5;97;44"},            // blinking white on blue
        {0x4E, ColourMode::COLOURS_8, "0;1;33;41"},             // bright as bold
        {0x06, ColourMode::COLOURS_256, "0;38;5;130;48;5;16"},  // brown is a dark orange
        {0x07, ColourMode::MONO, "0"},
        {0x01, ColourMode::MONO, "0;4"},
        {0x09, ColourMode::MONO, "0;1;4"},
        {0x70, ColourMode::MONO, "0;7"},
        {0x0F, ColourMode::MONO, "0;1"},
        {0xF0, ColourMode::MONO, "0;5;7"},
        {0x1F, ColourMode::MONO, "0;1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "attr " << int(c.attr) << " mode " << int(c.mode));
        EXPECT_EQ(sgr_for(c.attr, c.mode), c.sgr);
    }
}

TEST(Renderer, MonochromeAdapterRendering) {
    struct {
        std::uint8_t attr;
        bool bold, underline, reverse, blink;
    } cases[] = {
        {0x07, false, false, false, false}, {0x01, false, true, false, false},
        {0x09, true, true, false, false},   {0x70, false, false, true, false},
        {0x0F, true, false, false, false},  {0x87, false, false, false, true},
        {0xF0, false, false, true, true},   {0x17, false, false, false, false},
    };
    std::array<Cell, SCREEN_CELLS> cells;
    cells.fill(Cell{' ', 0x07});
    for (std::size_t i = 0; i < std::size(cases); ++i) cells[i * 2] = Cell{'M', cases[i].attr};
    cells[40] = Cell{'H', 0x00};  // black on black shows nothing
    Vterm term;
    TerminalShadow shadow;
    std::string bytes;
    render_frame(shadow, Frame{cells.data(), 0, 0}, ColourMode::MONO, bytes);
    term.feed(bytes);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "attr " << int(cases[i].attr));
        VTermScreenCell got = term.cell(0, int(i * 2));
        EXPECT_EQ(got.chars[0], U'M');
        EXPECT_EQ(bool(got.attrs.bold), cases[i].bold);
        EXPECT_EQ(bool(got.attrs.underline), cases[i].underline);
        EXPECT_EQ(bool(got.attrs.reverse), cases[i].reverse);
        EXPECT_EQ(bool(got.attrs.blink), cases[i].blink);
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&got.fg));
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&got.bg));
    }
    EXPECT_TRUE(term.cell(0, 40).chars[0] == 0 || term.cell(0, 40).chars[0] == U' ');
}

}  // namespace
}  // namespace quorin
