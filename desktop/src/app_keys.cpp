// Key events between frames. The toolkit reads keys as held states, so a key pressed and released
// between two frames would be lost: presses are latched for one frame and releases wait until a frame
// has seen the press. Ctrl+K and Ctrl+Enter are the window's own and never reach a widget.
#include <GLFW/glfw3.h>

#include <algorithm>

#include "app.h"

namespace zemrak {

namespace {

bool is_enter(int key) { return key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER; }

void set_key(ImGuiIO& io, int key, bool down) {
    if (key < 0 || key >= static_cast<int>(IM_ARRAYSIZE(io.KeysDown))) return;
    io.KeysDown[key] = down;
    io.KeyCtrl = io.KeysDown[GLFW_KEY_LEFT_CONTROL] || io.KeysDown[GLFW_KEY_RIGHT_CONTROL];
    io.KeyShift = io.KeysDown[GLFW_KEY_LEFT_SHIFT] || io.KeysDown[GLFW_KEY_RIGHT_SHIFT];
    io.KeyAlt = io.KeysDown[GLFW_KEY_LEFT_ALT] || io.KeysDown[GLFW_KEY_RIGHT_ALT];
    io.KeySuper = io.KeysDown[GLFW_KEY_LEFT_SUPER] || io.KeysDown[GLFW_KEY_RIGHT_SUPER];
}

}  // namespace

bool FrameKeys::pressed(int key) const {
    return std::any_of(presses.begin(), presses.end(), [&](const KeyPress& p) { return p.key == key; });
}

bool FrameKeys::enter() const {
    return std::any_of(presses.begin(), presses.end(), [](const KeyPress& p) { return is_enter(p.key); });
}

bool FrameKeys::fresh_enter() const {
    return std::any_of(presses.begin(), presses.end(), [](const KeyPress& p) { return is_enter(p.key) && !p.repeat; });
}

void KeyLatch::key_event(ImGuiIO& io, int key, int action, int mods) {
    const bool ctrl = (mods & GLFW_MOD_CONTROL) != 0;
    if (action == GLFW_RELEASE) {
        releases_.push_back(key);
        return;
    }
    const bool repeat = action == GLFW_REPEAT;
    if (ctrl && key == GLFW_KEY_K) {
        if (!repeat) frame_.ctrl_k = true;
        return;
    }
    if (ctrl && is_enter(key)) {
        (repeat ? frame_.ctrl_enter_repeat : frame_.ctrl_enter) = true;
        return;
    }
    // A release still waiting from before this press belongs to the earlier press.
    std::erase(releases_, key);
    set_key(io, key, true);
    frame_.presses.push_back({key, mods, repeat});
}

FrameKeys KeyLatch::take_frame() {
    FrameKeys keys = std::move(frame_);
    frame_ = {};
    return keys;
}

bool KeyLatch::release_held(ImGuiIO& io) {
    if (releases_.empty()) return false;
    for (int key : releases_) set_key(io, key, false);
    releases_.clear();
    return true;
}

void map_keys(ImGuiIO& io) {
    io.KeyMap[ImGuiKey_Tab] = GLFW_KEY_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = GLFW_KEY_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = GLFW_KEY_UP;
    io.KeyMap[ImGuiKey_DownArrow] = GLFW_KEY_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = GLFW_KEY_PAGE_UP;
    io.KeyMap[ImGuiKey_PageDown] = GLFW_KEY_PAGE_DOWN;
    io.KeyMap[ImGuiKey_Home] = GLFW_KEY_HOME;
    io.KeyMap[ImGuiKey_End] = GLFW_KEY_END;
    io.KeyMap[ImGuiKey_Insert] = GLFW_KEY_INSERT;
    io.KeyMap[ImGuiKey_Delete] = GLFW_KEY_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = GLFW_KEY_SPACE;
    io.KeyMap[ImGuiKey_Enter] = GLFW_KEY_ENTER;
    io.KeyMap[ImGuiKey_Escape] = GLFW_KEY_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = GLFW_KEY_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
    io.KeyMap[ImGuiKey_C] = GLFW_KEY_C;
    io.KeyMap[ImGuiKey_V] = GLFW_KEY_V;
    io.KeyMap[ImGuiKey_X] = GLFW_KEY_X;
    io.KeyMap[ImGuiKey_Y] = GLFW_KEY_Y;
    io.KeyMap[ImGuiKey_Z] = GLFW_KEY_Z;
}

}  // namespace zemrak
