#include "base/terminal_text.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(TerminalText, ControlCharactersShowAsEscapesAndPrintableTextPasses) {
  struct Case {
    std::string_view in;
    std::string_view shown;
  };
  const Case cases[] = {
      // A title change and a screen clear, as a camera description might carry them.
      {"\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J"},
      {"line\r\nnext\ttab", "line\\x0d\\x0anext\\x09tab"},
      {"del\x7f", "del\\x7f"},
      {"C1 \xC2\x9B"
       "2J",
       "C1 \\x9b2J"},                                            // CSI as a C1 control
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // é €
      {"a\\x1b", "a\\\\x1b"},                                    // a real backslash is doubled
      {"bad \xFF\xC3", "bad \\xff\\xc3"},                        // not UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeForTerminal(c.in), c.shown) << c.in;
  EXPECT_EQ(EscapeForTerminal(std::string_view("a\0b", 3)), "a\\x00b");
}

TEST(TerminalText, CameraBytesAreReadAsWindows1252ThenEscaped) {
  // 0xE9 is é and 0x80 the euro sign; 0x9D is one of the code page's holes, a C1 control.
  EXPECT_EQ(TerminalTextFromWindows1252("Caf\xE9 \x80 \x9D\x1b[2J"),
            "Caf\xC3\xA9 \xE2\x82\xAC \\x9d\\x1b[2J");
}

TEST(TerminalText, SystemTextBecomesValidUtf8) {
  EXPECT_EQ(ValidUtf8("eth0"), "eth0");
  EXPECT_EQ(ValidUtf8("caf\xC3\xA9\\"), "caf\xC3\xA9\\");
  EXPECT_EQ(ValidUtf8("eth\xE9\\0"), "eth\\xe9\\\\0");
  EXPECT_EQ(ValidUtf8("\xC3"), "\\xc3");
}

TEST(TerminalText, JsonKeepsItsMeaningWithDelAndC1Escaped) {
  EXPECT_EQ(EscapeJsonControls("{\"d\": \"a\x7f\xC2\x9B\xC2\xA0\xC3\xA9\"}"),
            "{\"d\": \"a\\u007f\\u009b\xC2\xA0\xC3\xA9\"}");
}

}  // namespace
}  // namespace tessaly
