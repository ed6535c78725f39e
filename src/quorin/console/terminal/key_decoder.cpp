// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/key_decoder.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include <quorin/console/cp437.h>
#include <quorin/console/keyboard.h>

namespace quorin {
namespace {

constexpr std::uint8_t ESC = 0x1B;
constexpr std::size_t MAX_SEQUENCE = 64;  // longer sequences are nobody's key: dropped
constexpr char PASTE_START[] = "\x1b[200~";
constexpr char PASTE_END[] = "\x1b[201~";
constexpr char STATUS_REPORT[] = "\x1b[0n";  // the answer to KEY_STATUS_REQUEST: "all is well"
constexpr char MOUSE_SGR_START[] = "\x1b[<";
constexpr char MOUSE_X10_START[] = "\x1b[M";
constexpr char CSI_START[] = "\x1b[";
constexpr char SYNC_OUTPUT_REPORT[] = "\x1b[?2026;";  // the answer to KEY_SYNC_OUTPUT_REQUEST, then Ps "$y"

// Keys that terminals send as sequences, with their codes plain and with Shift, Ctrl and Alt
// held, as the PC's enhanced keyboard reports them.
enum NamedKey {
    NAMED_F1, NAMED_F2, NAMED_F3, NAMED_F4, NAMED_F5, NAMED_F6, NAMED_F7, NAMED_F8, NAMED_F9, NAMED_F10,
    NAMED_F11, NAMED_F12, NAMED_HOME, NAMED_UP, NAMED_PGUP, NAMED_LEFT, NAMED_RIGHT, NAMED_END, NAMED_DOWN,
    NAMED_PGDN, NAMED_INS, NAMED_DEL, NAMED_KEYS
};

struct KeyForms {
    KeyCode plain, shift, ctrl, alt;
};

constexpr std::array<KeyForms, NAMED_KEYS> KEY_FORMS = {{
    {KC_F1, KC_SHIFT_F1, KC_CTRL_F1, KC_ALT_F1},
    {KC_F2, KC_SHIFT_F2, KC_CTRL_F2, KC_ALT_F2},
    {KC_F3, KC_SHIFT_F3, KC_CTRL_F3, KC_ALT_F3},
    {KC_F4, KC_SHIFT_F4, KC_CTRL_F4, KC_ALT_F4},
    {KC_F5, KC_SHIFT_F5, KC_CTRL_F5, KC_ALT_F5},
    {KC_F6, KC_SHIFT_F6, KC_CTRL_F6, KC_ALT_F6},
    {KC_F7, KC_SHIFT_F7, KC_CTRL_F7, KC_ALT_F7},
    {KC_F8, KC_SHIFT_F8, KC_CTRL_F8, KC_ALT_F8},
    {KC_F9, KC_SHIFT_F9, KC_CTRL_F9, KC_ALT_F9},
    {KC_F10, KC_SHIFT_F10, KC_CTRL_F10, KC_ALT_F10},
    {KC_F11, KC_SHIFT_F11, KC_CTRL_F11, KC_ALT_F11},
    {KC_F12, KC_SHIFT_F12, KC_CTRL_F12, KC_ALT_F12},
    {KC_HOME, KC_HOME, KC_CTRL_HOME, KC_ALT_HOME},  // Shift does not change an editing key
    {KC_UP, KC_UP, KC_CTRL_UP, KC_ALT_UP},
    {KC_PGUP, KC_PGUP, KC_CTRL_PGUP, KC_ALT_PGUP},
    {KC_LEFT, KC_LEFT, KC_CTRL_LEFT, KC_ALT_LEFT},
    {KC_RIGHT, KC_RIGHT, KC_CTRL_RIGHT, KC_ALT_RIGHT},
    {KC_END, KC_END, KC_CTRL_END, KC_ALT_END},
    {KC_DOWN, KC_DOWN, KC_CTRL_DOWN, KC_ALT_DOWN},
    {KC_PGDN, KC_PGDN, KC_CTRL_PGDN, KC_ALT_PGDN},
    {KC_INS, KC_INS, KC_CTRL_INS, KC_ALT_INS},
    {KC_DEL, KC_DEL, KC_CTRL_DEL, KC_ALT_DEL},
}};

// rxvt's arrows with a modifier: the final letters 'a' to 'd' (Shift after CSI, Ctrl after SS3).
constexpr NamedKey RXVT_ARROWS[] = {NAMED_UP, NAMED_DOWN, NAMED_RIGHT, NAMED_LEFT};

// Modifier bits as xterm encodes them in its parameter (parameter - 1).
constexpr int MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4;

KeyCode named(NamedKey key, int mods) {
    const KeyForms& forms = KEY_FORMS[std::size_t(key)];
    if (mods & MOD_CTRL) return forms.ctrl;
    if (mods & MOD_ALT) return forms.alt;
    if (mods & MOD_SHIFT) return forms.shift;
    return forms.plain;
}

// Final letters of CSI and SS3 sequences (xterm, VT220 and the Linux console in cursor mode).
bool letter_key(char final, NamedKey& key) {
    switch (final) {
        case 'A': key = NAMED_UP; return true;
        case 'B': key = NAMED_DOWN; return true;
        case 'C': key = NAMED_RIGHT; return true;
        case 'D': key = NAMED_LEFT; return true;
        case 'H': key = NAMED_HOME; return true;
        case 'F': key = NAMED_END; return true;
        case 'P': key = NAMED_F1; return true;
        case 'Q': key = NAMED_F2; return true;
        case 'R': key = NAMED_F3; return true;
        case 'S': key = NAMED_F4; return true;
        default: return false;
    }
}

// The numbers of "CSI n ~" (VT220, xterm, rxvt, the Linux console).
bool tilde_key(int number, NamedKey& key) {
    static constexpr NamedKey EDITING[] = {NAMED_HOME, NAMED_INS,  NAMED_DEL,  NAMED_END,
                                           NAMED_PGUP, NAMED_PGDN, NAMED_HOME, NAMED_END};
    if (number >= 1 && number <= 8) {
        key = EDITING[number - 1];  // 7 and 8: rxvt's Home and End
    } else if (number >= 11 && number <= 15) {
        key = NamedKey(NAMED_F1 + number - 11);
    } else if (number >= 17 && number <= 21) {
        key = NamedKey(NAMED_F6 + number - 17);
    } else if (number == 23 || number == 24) {
        key = NamedKey(NAMED_F11 + number - 23);
    } else {
        return false;
    }
    return true;
}

// Parameters of a CSI or SS3 body: digits separated by ';'. False for anything else
// (private markers such as '<' or '?' belong to reports, not keys).
bool parse_params(const std::string& body, std::vector<int>& params) {
    params.clear();
    std::string number;
    for (char c : body) {
        if (c >= '0' && c <= '9') {
            number += c;
        } else if (c == ';') {
            params.push_back(number.empty() ? 1 : std::atoi(number.c_str()));
            number.clear();
        } else {
            return false;
        }
        if (number.size() > 5) return false;
    }
    if (!number.empty() || !params.empty()) params.push_back(number.empty() ? 1 : std::atoi(number.c_str()));
    return params.size() <= 2;
}

int modifiers_of(const std::vector<int>& params) {
    return params.size() == 2 && params[1] >= 1 ? (params[1] - 1) & 7 : 0;
}

// A complete "ESC [ body final" sequence; 0 when it is no key of ours.
KeyCode decode_csi(const std::string& body, char final) {
    if (body == "[" && final >= 'A' && final <= 'E') return named(NamedKey(NAMED_F1 + final - 'A'), 0);
    if (body.empty() && final == 'Z') return KC_SHIFT_TAB;
    if (body.empty() && final >= 'a' && final <= 'd') return named(RXVT_ARROWS[final - 'a'], MOD_SHIFT);
    std::vector<int> params;
    if (!parse_params(body, params)) return 0;
    NamedKey key{};
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        if (params.empty() || !tilde_key(params[0], key)) return 0;
        int mods = modifiers_of(params);
        if (final == '^') mods |= MOD_CTRL;  // rxvt marks the modifier in the final byte
        if (final == '$') mods |= MOD_SHIFT;
        if (final == '@') mods |= MOD_CTRL | MOD_SHIFT;
        return named(key, mods);
    }
    if (!letter_key(final, key)) return 0;
    if (!params.empty() && params[0] != 1) return 0;
    return named(key, modifiers_of(params));
}

// A complete "ESC O body final" sequence; 0 when it is no key of ours.
KeyCode decode_ss3(const std::string& body, char final) {
    std::vector<int> params;
    if (!parse_params(body, params) || params.size() > 1) return 0;
    int mods = params.empty() ? 0 : (params[0] - 1) & 7;
    if (final >= 'a' && final <= 'd') return named(RXVT_ARROWS[final - 'a'], MOD_CTRL);
    NamedKey key{};
    if (letter_key(final, key)) return named(key, mods);
    // Keypad Enter, which some terminals send so whatever the keypad's mode. The rest of the
    // keypad sends SS3 only in its application mode, which this program never sets: "ESC O x"
    // is Alt-O and x, not keypad 8.
    return final == 'M' ? KeyCode(0x0D) : KeyCode(0);
}

// Alt and a letter, a digit, '-', '=', Backspace, Enter or Tab, as the PC reports it; 0 for
// keys without an Alt code.
KeyCode alt_key(std::uint8_t byte) {
    static constexpr KeyCode LETTERS[26] = {
        KC_ALT_A, KC_ALT_B, KC_ALT_C, KC_ALT_D, KC_ALT_E, KC_ALT_F, KC_ALT_G, KC_ALT_H, KC_ALT_I,
        KC_ALT_J, KC_ALT_K, KC_ALT_L, KC_ALT_M, KC_ALT_N, KC_ALT_O, KC_ALT_P, KC_ALT_Q, KC_ALT_R,
        KC_ALT_S, KC_ALT_T, KC_ALT_U, KC_ALT_V, KC_ALT_W, KC_ALT_X, KC_ALT_Y, KC_ALT_Z};
    static constexpr KeyCode DIGITS[10] = {KC_ALT_0, KC_ALT_1, KC_ALT_2, KC_ALT_3, KC_ALT_4,
                                           KC_ALT_5, KC_ALT_6, KC_ALT_7, KC_ALT_8, KC_ALT_9};
    if (byte == 0x7F || byte == 0x08) return KC_ALT_BACKSPACE;
    if (byte == 0x0D) return KC_ALT_ENTER;
    if (byte == 0x09) return KC_ALT_TAB;
    if (byte >= 'a' && byte <= 'z') return LETTERS[byte - 'a'];
    if (byte >= 'A' && byte <= 'Z') return LETTERS[byte - 'A'];  // Alt and Shift: the same key
    if (byte >= '0' && byte <= '9') return DIGITS[byte - '0'];
    if (byte == '-') return KC_ALT_MINUS;
    if (byte == '=') return KC_ALT_EQUALS;
    return 0;
}

// A single byte that is not part of a sequence.
KeyCode plain_key(std::uint8_t byte) {
    if (byte == 0x7F || byte == 0x08) return 0x08;
    if (byte == 0) return KC_CTRL_AT;
    return KeyCode(byte);
}

std::size_t utf8_length(std::uint8_t lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// The code page 437 character of a complete UTF-8 character; 0 when it has none.
int utf8_character(const std::string& bytes) {
    auto lead = std::uint8_t(bytes[0]);
    char32_t cp = lead & (0x3F >> (bytes.size() - 1));
    for (std::size_t i = 1; i < bytes.size(); ++i) cp = (cp << 6) | (std::uint8_t(bytes[i]) & 0x3F);
    return std::max(0, cp437_from_unicode(cp));
}

// Whether `sequence` is the whole answer to KEY_SYNC_OUTPUT_REQUEST, and what it says.
bool sync_output_report(const std::string& sequence, TerminalAnswer& answer) {
    const std::string prefix = SYNC_OUTPUT_REPORT;
    if (sequence.size() != prefix.size() + 3 || sequence.compare(0, prefix.size(), prefix) != 0 ||
        sequence.compare(prefix.size() + 1, 2, "$y") != 0)
        return false;
    const char value = sequence[prefix.size()];
    if (value < '0' || value > '4') return false;
    answer = value == '1' || value == '2' ? TerminalAnswer::SYNC_OUTPUT : TerminalAnswer::NO_SYNC_OUTPUT;
    return true;
}

// Control keys that keep their meaning when Alt comes with them: the presenter acts on them
// (interrupt, suspend, repaint), and dropped they would be lost.
bool is_presenter_control(std::uint8_t byte) { return byte == 0x03 || byte == 0x1A || byte == 0x0C; }

// The decoder and the events it hands out, for the handlers of the states below.
struct Step {
    KeyDecoder& d;
    std::vector<InputEvent>& events;

    void key(KeyCode key) { events.push_back(InputEvent::typed(key)); }
    void pasted(KeyCode character) { events.push_back(InputEvent::pasted(character)); }
    void answer(TerminalAnswer answer) { events.push_back(InputEvent::answered(answer)); }
    // Moves to `state` with `bytes` pending.
    void enter(DecoderState state, std::string bytes = {}) {
        d.state = state;
        d.pending = std::move(bytes);
    }
};

void ground(Step& s, std::uint8_t byte);
void paste(Step& s, std::uint8_t byte);

// GROUND: a byte with nothing pending.
void ground(Step& s, std::uint8_t byte) {
    if (byte == ESC) {
        s.enter(DecoderState::ESCAPE, std::string(1, char(ESC)));
    } else if (utf8_length(byte) > 0) {
        s.enter(DecoderState::CHARACTER, std::string(1, char(byte)));
    } else if (byte < 0x80) {
        s.key(plain_key(byte));
    }
    // Else a stray continuation byte or an 8-bit control: not a key.
}

// ESCAPE: the byte after a lone Esc. The terminal strings that begin with Esc and a character
// ("ESC ]", "ESC P", "ESC _") are no answer the presenter asks for: from the keyboard they are
// Alt keys, and read as strings they would swallow every key typed after them.
void after_escape(Step& s, std::uint8_t byte) {
    if (byte == '[') return s.enter(DecoderState::SEQUENCE, s.d.pending + char(byte));
    if (byte == 'O') return s.enter(DecoderState::ESCAPE_O, s.d.pending + char(byte));
    s.enter(DecoderState::GROUND);
    if (KeyCode alt = alt_key(byte)) return s.key(alt);
    if (is_presenter_control(byte)) return s.key(plain_key(byte));
    if (byte == ESC) {  // Esc pressed twice: the first is Esc, the second waits for its delay
        s.key(ESC);
        return s.enter(DecoderState::ESCAPE, std::string(1, char(ESC)));
    }
    // Any other key this soon after Esc is Alt held with a key that has no code here (Alt and
    // ".", Alt and "e acute"): dropped whole. Read as Esc and the key, it would end the editing.
    if (utf8_length(byte) > 0) s.enter(DecoderState::ALT_CHARACTER, std::string(1, char(byte)));
}

// The introducer of a mouse report is complete ("ESC [ <" or "ESC [ M", in `pending`): its
// bytes follow.
void mouse_begin(Step& s) {
    const bool sgr = s.d.pending == MOUSE_SGR_START;
    s.enter(sgr ? DecoderState::MOUSE_SGR : DecoderState::MOUSE_X10);
    mouse_report_begin(s.d.mouse);
}

void emit_sequence(Step& s, KeyCode key) {
    s.enter(DecoderState::GROUND);
    if (key != 0) s.key(key);
}

// Alt-O (Alt and Shift with O send "ESC O" too), and `byte` decoded afresh after it.
void alt_o_then(Step& s, std::uint8_t byte) {
    emit_sequence(s, KC_ALT_O);
    ground(s, byte);
}

// SEQUENCE: a byte inside "ESC [" or "ESC O".
void in_sequence(Step& s, std::uint8_t byte) {
    KeyDecoder& d = s.d;
    if (byte < 0x20 || byte >= 0x7F) {  // not part of any sequence: the sequence was cut short
        s.enter(DecoderState::GROUND);
        return ground(s, byte);
    }
    d.pending += char(byte);
    if (auto found = d.key_strings.find(d.pending); found != d.key_strings.end())
        return emit_sequence(s, found->second);
    if (d.pending == PASTE_START) return s.enter(DecoderState::PASTE);
    if (d.pending == STATUS_REPORT) {
        s.enter(DecoderState::GROUND);
        return s.answer(TerminalAnswer::STATUS);
    }
    if (TerminalAnswer mode; sync_output_report(d.pending, mode)) {
        s.enter(DecoderState::GROUND);
        return s.answer(mode);
    }
    const bool csi = d.pending[1] == '[';
    if (csi && (d.pending == MOUSE_SGR_START || d.pending == MOUSE_X10_START)) return mouse_begin(s);
    if (csi && d.pending == "\x1b[[") return;  // Linux console function key: one more byte
    // rxvt ends its Shift-modified keys with '$'; in a private sequence ("ESC [ ?") it is the
    // intermediate of a mode report.
    const bool final = byte >= 0x40 || (csi && byte == '$' && d.pending[2] != '?');
    if (!final) {
        if (d.pending.size() > MAX_SEQUENCE) d.pending.resize(2);  // keep skipping to the end
        return;
    }
    const std::string body = d.pending.substr(2, d.pending.size() - 3);
    emit_sequence(s, csi ? decode_csi(body, char(byte)) : decode_ss3(body, char(byte)));
}

// ESCAPE_O: the byte after "ESC O". A byte that cannot go on a sequence, or a final that no
// terminal sends without a parameter for a key this program lets it send, is the user's:
// Alt-O and that byte.
void after_escape_o(Step& s, std::uint8_t byte) {
    const bool goes_on = byte >= 0x20 && byte < 0x7F;
    const bool final = byte >= 0x40;
    const std::string sequence = s.d.pending + char(byte);
    if (!goes_on || (final && !s.d.key_strings.count(sequence) && decode_ss3("", char(byte)) == 0))
        return alt_o_then(s, byte);
    s.d.state = DecoderState::SEQUENCE;
    in_sequence(s, byte);
}

// MOUSE_SGR and MOUSE_X10: a byte of a mouse report, handed out when it is complete and asked
// for.
void in_mouse_report(Step& s, std::uint8_t byte) {
    MouseReport report;
    const MouseStep step = s.d.state == DecoderState::MOUSE_SGR ? mouse_sgr_byte(s.d.mouse, byte, report)
                                                                : mouse_x10_byte(s.d.mouse, byte, report);
    if (step == MouseStep::MORE) return;
    s.enter(DecoderState::GROUND);
    if (step == MouseStep::CUT) return ground(s, byte);
    if (step == MouseStep::DONE && s.d.mouse_reports) s.events.push_back(InputEvent::mouse(report));
}

// AFTER_ESC_KEY: the byte after an Esc key that the delay gave out. A terminal whose link
// paused after the Esc of a mouse report sends its rest next, "[" first.
void after_esc_key(Step& s, std::uint8_t byte) {
    if (byte == '[') return s.enter(DecoderState::REPORT_REST);
    s.enter(DecoderState::GROUND);
    ground(s, byte);
}

// REPORT_REST: the byte that came with that "[" (a pause in between gives out the "[" alone):
// "<" or "M" make it the rest of a mouse report, anything else makes the "[" a key.
void report_rest(Step& s, std::uint8_t byte) {
    if (byte == '<' || byte == 'M') {
        s.d.pending = byte == '<' ? MOUSE_SGR_START : MOUSE_X10_START;
        return mouse_begin(s);
    }
    s.enter(DecoderState::GROUND);
    s.key('[');
    ground(s, byte);
}

// SGR_TAIL and SGR_TAIL_MORE: the rest of an SGR mouse report cut by a pause, digits and ";"
// up to its final "M" or "m", dropped as far as it comes in one piece; the first other byte is
// decoded afresh.
void in_sgr_tail(Step& s, std::uint8_t byte) {
    if ((byte >= '0' && byte <= '9') || byte == ';') return s.enter(DecoderState::SGR_TAIL_MORE);
    s.enter(DecoderState::GROUND);
    if (byte != 'M' && byte != 'm') ground(s, byte);
}

// X10_TAIL and X10_TAIL_MORE: the raw bytes that an X10 mouse report cut by a pause still
// lacks, read on to the report's end and dropped as far as they come in one piece; a byte that
// can be none of them is decoded afresh. Typed, they would be text: mostly printable characters.
void in_x10_tail(Step& s, std::uint8_t byte) {
    MouseReport dropped;
    if (mouse_x10_raw(byte) && mouse_x10_byte(s.d.mouse, byte, dropped) == MouseStep::MORE)
        return s.enter(DecoderState::X10_TAIL_MORE);
    s.enter(DecoderState::GROUND);
    if (!mouse_x10_raw(byte)) ground(s, byte);
}

// CSI_CUT: the byte after an "ESC [" that a pause cut. "<" or "M" may begin the rest of a mouse
// report; any other byte is decoded afresh, as after any sequence a pause cut.
void after_cut_csi(Step& s, std::uint8_t byte) {
    if (byte == '<' || byte == 'M') return s.enter(DecoderState::CSI_CUT_REPORT, std::string(1, char(byte)));
    s.enter(DecoderState::GROUND);
    ground(s, byte);
}

// CSI_CUT_REPORT: the byte that came with that "<" or "M" (a pause in between gives out the "<"
// or "M" as a key). A digit after "<", a raw byte after "M", makes the two the report's tail,
// dropped; anything else makes the "<" or "M" a key.
void cut_report_rest(Step& s, std::uint8_t byte) {
    const char form = s.d.pending[0];
    if (form == '<' && byte >= '0' && byte <= '9') return s.enter(DecoderState::SGR_TAIL_MORE);
    if (form == 'M' && mouse_x10_raw(byte)) {
        mouse_report_begin(s.d.mouse);
        mouse_report_cut(s.d.mouse);
        return in_x10_tail(s, byte);
    }
    s.enter(DecoderState::GROUND);
    s.key(KeyCode(form));
    ground(s, byte);
}

// CHARACTER, ALT_CHARACTER and PASTE_CHARACTER: a byte after the first of a UTF-8 character.
void in_character(Step& s, std::uint8_t byte) {
    const bool pasting = s.d.state == DecoderState::PASTE_CHARACTER;
    const DecoderState after = pasting ? DecoderState::PASTE : DecoderState::GROUND;
    if ((byte & 0xC0) != 0x80) {  // cut short: drop what came, decode the new byte afresh
        s.enter(after);
        return pasting ? paste(s, byte) : ground(s, byte);
    }
    s.d.pending += char(byte);
    if (s.d.pending.size() < utf8_length(std::uint8_t(s.d.pending[0]))) return;
    const int character = utf8_character(s.d.pending);
    const bool dropped = s.d.state == DecoderState::ALT_CHARACTER;
    s.enter(after);
    if (character == 0 || dropped) return;
    pasting ? s.pasted(KeyCode(character)) : s.key(KeyCode(character));
}

bool starts(const char* marker, const std::string& bytes) { return std::string(marker).rfind(bytes, 0) == 0; }

// PASTE_ESCAPE: a byte after an Esc inside a paste: the end marker, the terminal's status
// report (which may come in the middle of a long paste), or pasted text after an Esc that is
// dropped.
void paste_marker(Step& s, std::uint8_t byte) {
    KeyDecoder& d = s.d;
    d.pending += char(byte);
    if (d.pending == PASTE_END) return s.enter(DecoderState::GROUND);
    if (d.pending == STATUS_REPORT) {
        s.enter(DecoderState::PASTE);
        return s.answer(TerminalAnswer::STATUS);
    }
    if (starts(PASTE_END, d.pending) || starts(STATUS_REPORT, d.pending)) return;
    const std::string text = d.pending.substr(1);
    s.enter(DecoderState::PASTE);
    for (char c : text) paste(s, std::uint8_t(c));
}

// PASTE: a byte of a bracketed paste: printable characters are pasted, every control character
// (C0, DEL, C1, Esc) is dropped, so nothing pasted acts as Enter, Tab, Esc or Ctrl-C.
void paste(Step& s, std::uint8_t byte) {
    if (byte == ESC) {
        s.enter(DecoderState::PASTE_ESCAPE, std::string(1, char(ESC)));
    } else if (utf8_length(byte) > 0) {
        s.enter(DecoderState::PASTE_CHARACTER, std::string(1, char(byte)));
    } else if (byte >= 0x20 && byte < 0x7F) {
        s.pasted(KeyCode(byte));
    }
}

void decode_byte(Step& s, std::uint8_t byte) {
    switch (s.d.state) {
        case DecoderState::GROUND: return ground(s, byte);
        case DecoderState::ESCAPE: return after_escape(s, byte);
        case DecoderState::ESCAPE_O: return after_escape_o(s, byte);
        case DecoderState::SEQUENCE: return in_sequence(s, byte);
        case DecoderState::CHARACTER:
        case DecoderState::ALT_CHARACTER:
        case DecoderState::PASTE_CHARACTER: return in_character(s, byte);
        case DecoderState::MOUSE_SGR:
        case DecoderState::MOUSE_X10: return in_mouse_report(s, byte);
        case DecoderState::AFTER_ESC_KEY: return after_esc_key(s, byte);
        case DecoderState::REPORT_REST: return report_rest(s, byte);
        case DecoderState::CSI_CUT: return after_cut_csi(s, byte);
        case DecoderState::CSI_CUT_REPORT: return cut_report_rest(s, byte);
        case DecoderState::SGR_TAIL:
        case DecoderState::SGR_TAIL_MORE: return in_sgr_tail(s, byte);
        case DecoderState::X10_TAIL:
        case DecoderState::X10_TAIL_MORE: return in_x10_tail(s, byte);
        case DecoderState::PASTE: return paste(s, byte);
        case DecoderState::PASTE_ESCAPE: return paste_marker(s, byte);
    }
}

// The key that a pause makes of what is pending; 0 for none.
KeyCode key_given_by_pause(const KeyDecoder& d) {
    switch (d.state) {
        case DecoderState::ESCAPE: return ESC;
        case DecoderState::ESCAPE_O: return KC_ALT_O;
        case DecoderState::REPORT_REST: return '[';
        case DecoderState::CSI_CUT_REPORT: return KeyCode(std::uint8_t(d.pending[0]));
        default: return 0;
    }
}

// Where a pause leaves the decoder: what it cut from a mouse report may still come.
DecoderState state_after_pause(const KeyDecoder& d) {
    switch (d.state) {
        case DecoderState::ESCAPE: return DecoderState::AFTER_ESC_KEY;
        case DecoderState::SEQUENCE: return d.pending == CSI_START ? DecoderState::CSI_CUT : DecoderState::GROUND;
        case DecoderState::MOUSE_SGR: return DecoderState::SGR_TAIL;
        case DecoderState::MOUSE_X10: return DecoderState::X10_TAIL;
        default: return DecoderState::GROUND;
    }
}

bool in_paste(DecoderState state) {
    return state == DecoderState::PASTE || state == DecoderState::PASTE_ESCAPE ||
           state == DecoderState::PASTE_CHARACTER;
}

}  // namespace

long key_escape_delay(const char* escdelay) {
    if (escdelay == nullptr || *escdelay == '\0') return KEY_ESCAPE_DELAY_MS;
    long ms = 0;
    for (const char* p = escdelay; *p; ++p) {
        if (*p < '0' || *p > '9') return KEY_ESCAPE_DELAY_MS;
        ms = ms * 10 + (*p - '0');
        if (ms > 10000) return KEY_ESCAPE_DELAY_MS;
    }
    return ms;
}

void key_decoder_clear(KeyDecoder& decoder) {
    decoder.state = DecoderState::GROUND;
    decoder.pending.clear();
}

void key_decoder_add(KeyDecoder& decoder, const std::string& sequence, KeyCode key) {
    if (sequence.size() >= 2 && sequence[0] == char(ESC)) decoder.key_strings[sequence] = key;
}

void key_decode(KeyDecoder& d, std::uint8_t byte, long elapsed_ms, std::vector<InputEvent>& events) {
    // A byte that came with the one before is part of its sequence, even with no escape delay.
    if (elapsed_ms > 0) key_decode_pause(d, elapsed_ms, events);
    Step step{d, events};
    decode_byte(step, byte);
}

void key_decode_pause(KeyDecoder& d, long elapsed_ms, std::vector<InputEvent>& events) {
    const long limit = key_decoder_pause_limit(d);
    if (limit < 0 || elapsed_ms < limit) return;
    if (KeyCode key = key_given_by_pause(d)) events.push_back(InputEvent::typed(key));
    if (d.state == DecoderState::MOUSE_X10) mouse_report_cut(d.mouse);
    const DecoderState next = state_after_pause(d);
    key_decoder_clear(d);
    d.state = next;
}

long key_decoder_pause_limit(const KeyDecoder& d) {
    switch (d.state) {
        case DecoderState::GROUND:
        case DecoderState::AFTER_ESC_KEY: return -1;  // nothing pending: only the next byte tells
        case DecoderState::ESCAPE:
        case DecoderState::ESCAPE_O: return d.escape_delay_ms;
        case DecoderState::REPORT_REST:
        case DecoderState::CSI_CUT_REPORT:
        case DecoderState::SGR_TAIL_MORE:
        case DecoderState::X10_TAIL_MORE: return 0;  // only what came with the byte before
        case DecoderState::CSI_CUT:
        case DecoderState::SGR_TAIL:
        case DecoderState::X10_TAIL: return KEY_REPORT_TAIL_MS;
        default: return in_paste(d.state) ? KEY_PASTE_TIMEOUT_MS : KEY_SEQUENCE_TIMEOUT_MS;
    }
}

void key_decode_read(KeyDecoder& d, const std::uint8_t* bytes, std::size_t count, long read_ms,
                     std::vector<InputEvent>& events) {
    if (count == 0) return;
    // The bytes came at some moment after the input was last seen empty: as far as anyone can
    // tell, that long after the bytes before them, and not a moment more.
    const long gap = std::max(0L, d.seen_empty_ms - d.last_read_ms);
    for (std::size_t i = 0; i < count; ++i) key_decode(d, bytes[i], i == 0 ? gap : 0, events);
    // What follows them is timed from the read, the latest they can have come.
    d.last_read_ms = read_ms;
}

void key_decode_seen_empty(KeyDecoder& d, long now_ms, std::vector<InputEvent>& events) {
    d.seen_empty_ms = now_ms;
    key_decode_pause(d, now_ms - d.last_read_ms, events);
}

long key_decoder_due_at(const KeyDecoder& d) {
    const long limit = key_decoder_pause_limit(d);
    return limit < 0 ? -1 : d.last_read_ms + limit;
}

}  // namespace quorin
