// SPDX-License-Identifier: MIT
// The mouse reports a terminal sends once mouse reporting is on, read byte by byte after their
// introducer: the SGR form "ESC [ < button ; column ; row M" (press, drag, wheel; "m" for a
// release) and the old X10 form "ESC [ M" and three raw bytes, each 32 more than its value.
// Pure and allocation-free: the key decoder feeds it the bytes of a report and gets the event.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

// A report read whole: the event (a KC_MOUSE_ code, 0 when it is none of ours) and the
// terminal cell it happened on, row and column from 0.
struct MouseReport {
    KeyCode event = 0;
    int row = 0, col = 0;
};

// What a byte did to the report being read.
enum class MouseStep {
    MORE,     // part of the report; more is to come
    DONE,     // the report is complete: see the MouseReport
    DROPPED,  // the report is complete but not one of ours (another form, another button)
    CUT,      // the byte belongs to no report: the report ends unread, the byte is decoded afresh
};

// The report being read, and what the X10 form leaves out of its releases.
struct MouseReader {
    int values[3] = {};          // SGR: the numbers so far; X10: the raw bytes' values
    int count = 0;               // numbers (SGR) or bytes (X10) begun or read
    bool odd = false;            // the report breaks its form: read to its end and dropped
    std::uint8_t utf8_lead = 0;  // X10: a coordinate's first byte when it may begin UTF-8
    KeyCode x10_pressed = 0;     // the button of the last X10 press, which its release means
};

// Gets the reader ready for a report's first byte after its introducer ("ESC [ <" or
// "ESC [ M"); what the X10 form remembers stays.
void mouse_report_begin(MouseReader& reader);

// Feeds the next byte of an SGR or an X10 report.
MouseStep mouse_sgr_byte(MouseReader& reader, std::uint8_t byte, MouseReport& report);
MouseStep mouse_x10_byte(MouseReader& reader, std::uint8_t byte, MouseReport& report);

// The report being read was cut short: what is left of it is read to its end and dropped (the
// step is DROPPED, never DONE), and an X10 press in it is not remembered for its release.
void mouse_report_cut(MouseReader& reader);

// Whether `byte` can be one of an X10 report's raw bytes: each is its value plus 32.
bool mouse_x10_raw(std::uint8_t byte);

}  // namespace quorin
