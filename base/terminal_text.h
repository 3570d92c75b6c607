#pragma once

// Text from the network (a camera's description and firmware, an adapter's name) shown to
// people. A camera may put any byte in its texts, and a terminal obeys control characters: ESC
// sequences retitle the window, clear the screen or move the cursor back over what is printed.
// Everything meant for people therefore shows control characters as visible escapes.
//
// The escapes: a C0 control (U+0000-U+001F), DEL (U+007F) and a C1 control (U+0080-U+009F)
// show as \xHH with the character's number; a byte that is not part of valid UTF-8 shows the
// same way with the byte's value; a backslash shows as \\. Doubling the backslash keeps the
// output unambiguous: a description that really reads "\x1b" shows as "\\x1b", so what a reader
// sees always tells the escape from the text, and the original can be read back.

#include <string>
#include <string_view>

namespace tessaly {

// UTF-8 text (or bytes of no known encoding) with every control character, backslash and
// invalid byte escaped; valid printable characters pass unchanged.
std::string EscapeForTerminal(std::string_view utf8);

// A camera's Windows-1252 text as UTF-8, escaped for a terminal.
std::string TerminalTextFromWindows1252(std::string_view bytes);

// Text of unknown encoding from the system (an interface name, an adapter description) as
// valid UTF-8: valid UTF-8 passes unchanged, a byte outside it shows as \xHH (and a backslash
// as \\ then, so the escape stays unambiguous). Control characters are left to the caller.
std::string ValidUtf8(std::string_view bytes);

// JSON text as a JSON library writes it, with DEL and the C1 controls, which JSON allows raw
// inside strings, written as \u007f-\u009f escapes so no terminal acts on them. Outside strings
// JSON text holds no such characters, so the escape never changes what the text means.
std::string EscapeJsonControls(std::string_view json_text);

}  // namespace tessaly
