// SPDX-License-Identifier: MIT
#include "screen_svg.h"

#include <cstdio>

#include <quorin/console/cp437.h>

namespace quorin {
namespace {

constexpr int W = SVG_CELL_WIDTH, H = SVG_CELL_HEIGHT;
constexpr int DOUBLE_GAP = 2;     // a double line's two strokes lie this far either side of the middle
constexpr int TEXT_BASELINE = 15;  // from the top of the cell
constexpr int FONT_SIZE = 16;

// The strokes of a box-drawing character: its arms up, right, down and left, each 0 (none),
// 1 (single) or 2 (double). Code page 437 keeps them together in B3h-DAh.
struct Arms {
    int up, right, down, left;
};
constexpr std::uint8_t FIRST_BOX = 0xB3, LAST_BOX = 0xDA;
constexpr Arms BOX_ARMS[LAST_BOX - FIRST_BOX + 1] = {
    {1, 0, 1, 0}, {1, 0, 1, 1}, {1, 0, 1, 2}, {2, 0, 2, 1}, {0, 0, 2, 1}, {0, 0, 1, 2},  // B3-B8
    {2, 0, 2, 2}, {2, 0, 2, 0}, {0, 0, 2, 2}, {2, 0, 0, 2}, {2, 0, 0, 1}, {1, 0, 0, 2},  // B9-BE
    {0, 0, 1, 1}, {1, 1, 0, 0}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 1, 1, 0}, {0, 1, 0, 1},  // BF-C4
    {1, 1, 1, 1}, {1, 2, 1, 0}, {2, 1, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 2, 0, 2},  // C5-CA
    {0, 2, 2, 2}, {2, 2, 2, 0}, {0, 2, 0, 2}, {2, 2, 2, 2}, {1, 2, 0, 2}, {2, 1, 0, 1},  // CB-D0
    {0, 2, 1, 2}, {0, 1, 2, 1}, {2, 1, 0, 0}, {1, 2, 0, 0}, {0, 2, 1, 0}, {0, 1, 2, 0},  // D1-D6
    {2, 1, 2, 1}, {1, 2, 1, 2}, {1, 0, 0, 1}, {0, 1, 1, 0},                              // D7-DA
};

// One arm, turned so that it points along +x from the middle of the cell: `weight` its own,
// `side_a`/`side_b` the weights of the arms at right angles to it on the side of -y and +y,
// `opposite` the weight of the arm pointing the other way.
struct Arm {
    int weight, side_a, side_b, opposite;
};

// Where each stroke of an arm begins, measured from the middle along the arm: a double stroke
// stops short of a double arm on its side (0 gap for a single one there) or reaches across to
// the far stroke of a double arm on the other side; a single stroke crosses double arms it
// runs through, stops at the near stroke of a double line it only meets, and reaches the far
// stroke of a double corner. So the strokes of every character meet as the glyph draws them.
int double_stroke_start(int side, int other_side) {
    if (side == 2) return DOUBLE_GAP;
    if (side == 1 || other_side == 1) return 0;
    return -DOUBLE_GAP;
}

int single_stroke_start(const Arm& arm) {
    if (arm.side_a == 2 && arm.side_b == 2) return arm.opposite ? -DOUBLE_GAP : DOUBLE_GAP;
    if (arm.side_a == 2 || arm.side_b == 2) return -DOUBLE_GAP;
    return 0;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// A stroke from (x1, y1) to (x2, y2) as a path segment.
std::string segment(double x1, double y1, double x2, double y2) {
    return "M" + number(x1) + " " + number(y1) + "H" + number(x2) + "V" + number(y2) + " ";
}

// The path of a box-drawing character in the cell whose top left is (x, y).
std::string box_path(std::uint8_t ch, int x, int y) {
    const Arms& a = BOX_ARMS[ch - FIRST_BOX];
    const double cx = x + W / 2.0, cy = y + H / 2.0;
    std::string path;
    // Each arm as (weight, the arms at its sides, the opposite arm), with its direction.
    struct Turned {
        Arm arm;
        int dx, dy;
        double reach;  // from the middle to the cell's edge
    };
    const Turned arms[] = {
        {{a.right, a.up, a.down, a.left}, 1, 0, W / 2.0},
        {{a.left, a.up, a.down, a.right}, -1, 0, W / 2.0},
        {{a.down, a.left, a.right, a.up}, 0, 1, H / 2.0},
        {{a.up, a.left, a.right, a.down}, 0, -1, H / 2.0},
    };
    for (const Turned& t : arms) {
        auto stroke = [&](double offset, int start) {
            // `offset` across the arm, from `start` along it to the edge.
            double across_x = t.dy != 0 ? offset : 0, across_y = t.dx != 0 ? offset : 0;
            double x1 = cx + across_x + t.dx * start, y1 = cy + across_y + t.dy * start;
            double x2 = cx + across_x + t.dx * t.reach, y2 = cy + across_y + t.dy * t.reach;
            path += segment(x1, y1, x2, y2);
        };
        if (t.arm.weight == 1) stroke(0, single_stroke_start(t.arm));
        if (t.arm.weight == 2) {
            stroke(-DOUBLE_GAP, double_stroke_start(t.arm.side_a, t.arm.side_b));
            stroke(DOUBLE_GAP, double_stroke_start(t.arm.side_b, t.arm.side_a));
        }
    }
    return path;
}

// Blocks and shades: the part of the cell they fill and how densely.
struct Block {
    double left, top, width, height, opacity;
};
bool block_of(std::uint8_t ch, Block& b) {
    switch (ch) {
        case 0xB0: b = {0, 0, 1, 1, 0.25}; return true;
        case 0xB1: b = {0, 0, 1, 1, 0.5}; return true;
        case 0xB2: b = {0, 0, 1, 1, 0.75}; return true;
        case 0xDB: b = {0, 0, 1, 1, 1}; return true;
        case 0xDC: b = {0, 0.5, 1, 0.5, 1}; return true;
        case 0xDD: b = {0, 0, 0.5, 1, 1}; return true;
        case 0xDE: b = {0.5, 0, 0.5, 1, 1}; return true;
        case 0xDF: b = {0, 0, 1, 0.5, 1}; return true;
        default: return false;
    }
}

// The colours and renditions of one cell in the picture.
struct Ink {
    std::string fg, bg;
    bool bold = false, underline = false, visible = true;
    friend bool operator==(const Ink&, const Ink&) = default;
};

Ink ink_of(std::uint8_t attr, ColourMode mode) {
    AttrLook look = attr_look(attr, mode);
    Ink ink;
    // The monochrome mode leaves the colours to the terminal: light grey on black here, and
    // bold as bright white, as most terminals show them.
    int fg = look.fg >= 0 ? look.fg : look.bold ? 15 : 7;
    int bg = look.bg >= 0 ? look.bg : 0;
    ink.fg = palette_rgb(pc_colour_256(fg));
    ink.bg = palette_rgb(pc_colour_256(bg));
    if (look.reverse) std::swap(ink.fg, ink.bg);
    ink.bold = look.bold && mode == ColourMode::MONO;
    ink.underline = look.underline;
    ink.visible = !look.invisible;
    return ink;
}

std::string xml_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string rect(int x, int y, double width, double height, const std::string& fill) {
    return "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\" fill=\"" + fill + "\"/>\n";
}

enum class Shape { NOTHING, TEXT, BOX, BLOCK };

Shape shape_of(Cell cell, const Ink& ink) {
    if (!ink.visible || cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF) return Shape::NOTHING;
    if (cell.ch >= FIRST_BOX && cell.ch <= LAST_BOX) return Shape::BOX;
    Block b;
    if (block_of(cell.ch, b)) return Shape::BLOCK;
    return Shape::TEXT;
}

// One row: background runs, then glyphs (text runs of one ink), box strokes and blocks, then
// underlines.
void draw_row(const Cell* row_cells, int row, ColourMode mode, const std::string& screen_bg, std::string& out) {
    const int y = row * H;
    Ink inks[SCREEN_COLS];
    for (int col = 0; col < SCREEN_COLS; ++col) inks[col] = ink_of(row_cells[col].attr, mode);

    for (int col = 0; col < SCREEN_COLS;) {
        int end = col + 1;
        while (end < SCREEN_COLS && inks[end].bg == inks[col].bg) ++end;
        if (inks[col].bg != screen_bg) out += rect(col * W, y, (end - col) * W, H, inks[col].bg);
        col = end;
    }
    for (int col = 0; col < SCREEN_COLS;) {
        const Ink& ink = inks[col];
        Shape shape = shape_of(row_cells[col], ink);
        if (shape == Shape::TEXT) {
            int end = col + 1;
            while (end < SCREEN_COLS && inks[end] == ink && shape_of(row_cells[end], inks[end]) == Shape::TEXT) ++end;
            std::string glyphs;
            for (int c = col; c < end; ++c) glyphs += cp437_utf8(row_cells[c].ch);
            out += "<text x=\"" + number(col * W) + "\" y=\"" + number(y + TEXT_BASELINE) + "\" textLength=\"" +
                   number((end - col) * W) + "\" fill=\"" + ink.fg + "\"" + (ink.bold ? " font-weight=\"bold\"" : "") +
                   ">" + xml_text(glyphs) + "</text>\n";
            col = end;
            continue;
        }
        if (shape == Shape::BOX) {
            // A run of box characters in one ink is one path.
            std::string path;
            for (; col < SCREEN_COLS && inks[col] == ink && shape_of(row_cells[col], inks[col]) == Shape::BOX; ++col)
                path += box_path(row_cells[col].ch, col * W, y);
            out += "<path d=\"" + path + "\" stroke=\"" + ink.fg + "\"/>\n";
            continue;
        }
        Block b;
        if (shape == Shape::BLOCK && block_of(row_cells[col].ch, b)) {
            std::string fill = ink.fg + (b.opacity < 1 ? "\" fill-opacity=\"" + number(b.opacity) : "");
            out += "<rect x=\"" + number(col * W + b.left * W) + "\" y=\"" + number(y + b.top * H) + "\" width=\"" +
                   number(b.width * W) + "\" height=\"" + number(b.height * H) + "\" fill=\"" + fill + "\"/>\n";
        }
        ++col;
    }
    for (int col = 0; col < SCREEN_COLS;) {
        if (!inks[col].underline) {
            ++col;
            continue;
        }
        int end = col + 1;
        while (end < SCREEN_COLS && inks[end].underline && inks[end].fg == inks[col].fg) ++end;
        out += rect(col * W, y + H - 3, (end - col) * W, 1, inks[col].fg);
        col = end;
    }
}

}  // namespace

std::string palette_rgb(int index) {
    static constexpr unsigned SYSTEM[16] = {0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd,
                                            0x00cdcd, 0xe5e5e5, 0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00,
                                            0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};
    static constexpr int CUBE_LEVEL[6] = {0, 95, 135, 175, 215, 255};
    index &= 255;
    unsigned r, g, b;
    if (index < 16) {
        r = SYSTEM[index] >> 16;
        g = (SYSTEM[index] >> 8) & 255;
        b = SYSTEM[index] & 255;
    } else if (index < 232) {
        int cube = index - 16;
        r = unsigned(CUBE_LEVEL[cube / 36]);
        g = unsigned(CUBE_LEVEL[cube / 6 % 6]);
        b = unsigned(CUBE_LEVEL[cube % 6]);
    } else {
        r = g = b = unsigned(8 + 10 * (index - 232));
    }
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

std::string screen_svg(const Cell* cells, int cursor_row, int cursor_col, ColourMode mode, const std::string& title) {
    const std::string screen_bg = ink_of(0x07, mode).bg;
    const int width = SCREEN_COLS * W, height = SCREEN_ROWS * H;
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" +
                      number(height) + "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
                      "\" role=\"img\">\n<title>" + xml_text(title) + "</title>\n";
    out += rect(0, 0, width, height, screen_bg);
    out += "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"" + number(FONT_SIZE) +
           "\" stroke-width=\"1.5\" stroke-linecap=\"square\" fill=\"none\">\n";
    for (int row = 0; row < SCREEN_ROWS; ++row) draw_row(cells + row * SCREEN_COLS, row, mode, screen_bg, out);
    if (cursor_row >= 0 && cursor_row < SCREEN_ROWS && cursor_col >= 0 && cursor_col < SCREEN_COLS) {
        const Ink ink = ink_of(cells[cursor_row * SCREEN_COLS + cursor_col].attr, mode);
        out += rect(cursor_col * W, cursor_row * H + H - 4, W, 2, ink.fg);
    }
    out += "</g>\n</svg>\n";
    return out;
}

}  // namespace quorin
