// SPDX-License-Identifier: MIT
// Shared fixture of the data-entry tests: screen mode, as the editor uses its fields, and a
// count of the beeps heard.
#pragma once

#include <algorithm>
#include <string>

#include <quorin/console/pc.h>
#include <quorin/output/cursor.h>
#include "support/fixture.h"

namespace quorin::test {

class EntryTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        straight_to_screen = 1;
    }

    // Each beep switches the speaker on (4Fh to port 61h) once per note, four notes a figure.
    static long beeps() {
        const long on = std::count(pc.port_log.begin(), pc.port_log.end(), PortAccess{0x61, 0x4F, true});
        return on / 4;
    }
};

}  // namespace quorin::test
