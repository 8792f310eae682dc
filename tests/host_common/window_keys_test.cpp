// The window's own keys: for a table of key and mouse sequences, what reaches the
// core and when the window toggles fullscreen. A lone Alt reaches the core whole;
// the Alt and the Enter of Alt+Enter never do.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/host/common/window_keys.h"

using tanrok::host::Event;
using tanrok::host::EventType;
using tanrok::host::WindowKeys;

namespace {

// "A" Alt, "R" Enter, "F" F11, "X" the X key, with "+" down and "-" up; "M" a
// press of the button, "m" a move, "T" text; "@" the Alt modifier. A toggle of
// fullscreen is "!".
Event parse(const std::string& token) {
    Event e;
    const bool alt = token.back() == '@';
    e.modifiers = alt ? tanrok::host::kModAlt : 0;
    const char what = token[0];
    const char edge = token.size() > 1 ? token[1] : ' ';
    switch (what) {
    case 'M': e.type = EventType::MouseDown; break;
    case 'm': e.type = EventType::MouseMove; break;
    case 'T':
        e.type = EventType::Text;
        e.text[0] = u'x';
        e.text_length = 1;
        break;
    default:
        e.type = edge == '+' ? EventType::KeyDown : EventType::KeyUp;
        e.key = what == 'A' ? VK_MENU : what == 'R' ? VK_RETURN : what == 'F' ? VK_F10 + 1 : 'X';
    }
    return e;
}

std::string show(const Event& e) {
    std::string s;
    switch (e.type) {
    case EventType::MouseDown: s = "M"; break;
    case EventType::MouseMove: s = "m"; break;
    case EventType::Text: s = "T"; break;
    case EventType::KeyDown:
    case EventType::KeyUp:
        s = e.key == VK_MENU ? "A" : e.key == VK_RETURN ? "R" : e.key == VK_F10 + 1 ? "F" : e.key == 'X' ? "X" : "?";
        s += e.type == EventType::KeyDown ? "+" : "-";
        break;
    default: s = "?";
    }
    if (e.modifiers & tanrok::host::kModAlt) s += "@";
    return s;
}

std::string run(const std::string& sequence) {
    WindowKeys keys;
    std::istringstream in(sequence);
    std::string token, out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
    while (in >> token) {
        Event got[2];
        WindowKeys::Action action = WindowKeys::Action::Nothing;
        const int n = keys.take(parse(token), got, action);
        for (int i = 0; i < n; ++i) add(show(got[i]));
        if (action == WindowKeys::Action::ToggleFullscreen) add("!");
    }
    return out;
}

}  // namespace

TEST(WindowKeys, WhatReachesTheCoreAndWhatTogglesFullscreen) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"A+@ A-", "A+@ A-"},                      // a lone Alt: the core selects the menu bar
        {"A+@ R+@ R-@ A-", "!"},                   // Alt+Enter: the core sees none of it
        {"A+@ m@ R+@ R-@ A-", "m@ !"},             // moving the mouse meanwhile
        {"A+@ R+@ A- R-", "!"},                    // Alt let go before the Enter
        {"A+@ R+@ R-@ R+@ R-@ A-", "! !"},         // twice while Alt stays down
        {"A+@ A+@ A+@ R+@ R-@ A-", "!"},           // the Alt's repeats
        {"A+@ X+@ X-@ A-", "A+@ X+@ X-@ A-"},      // another chord reaches the core whole
        {"A+@ A+@ X+@ A+@ A-", "A+@ X+@ A+@ A-"},  // repeats held back, then passed on
        {"A+@ X+@ X-@ R+@ R-@ A-", "A+@ X+@ X-@ ! A-"},
        {"A+@ M@ R+@ R-@ A-", "A+@ M@ ! A-"},     // a press of the button makes a chord too
        {"A+@ T@ A-", "A+@ T@ A-"},
        {"R+ R-", "R+ R-"},                        // Enter alone is the core's
        {"R-", "R-"},
        {"F+ F-", "!"},
        {"A+@ F+@ F-@ A-", "!"},
        {"X+ F+ F- X-", "X+ ! X-"},
        {"A+@ X+ X- A+@ A-", "X+ X- A+@ A-"},      // the first Alt's release was lost
        {"A-", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.in), c.out) << c.in;
}
