/*
 * Lists the keys that key events carry, with None as zero.
 */
#pragma once

namespace engine {

enum class KeyCode { None = 0, Back, Menu, Escape, Enter, Space, Left, Right, Up, Down };

}  // namespace engine
