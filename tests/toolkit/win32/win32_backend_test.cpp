// What is the Win32 backend's own: reading clipboard text that another program put there, and
// the native windows a control is built from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/conformance/conformance.h"
#include "ui/toolkit/shell_services.h"
#include "ui/toolkit/std_controls.h"
#include "ui/toolkit/win32/native.h"

namespace tessaly::testing_toolkit {
namespace {

// A block of `length` bytes (or what the system rounds that up to) filled to its very end: with
// `bytes` repeated, no zero byte unless `bytes` holds one.
HGLOBAL FilledBlock(std::size_t length, std::string_view bytes, std::string* text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length);
  const SIZE_T size = GlobalSize(block);
  text->clear();
  for (SIZE_T i = 0; i < size; ++i) text->push_back(bytes[i % bytes.size()]);
  auto* chars = static_cast<char*>(GlobalLock(block));
  std::copy(text->begin(), text->end(), chars);
  GlobalUnlock(block);
  return block;
}

// Every clipboard read of the backend (the paste into an edit, the clipboard service, the test
// driver) takes its text through this one function.
TEST(Win32Clipboard, ABlockIsReadUpToItsFirstZeroAndNeverPastItsEnd) {
  std::string text;
  HGLOBAL with_zero = FilledBlock(7, std::string_view("abc\0def", 7), &text);
  EXPECT_EQ(win32::ClipboardBlockText(with_zero), "abc");
  GlobalFree(with_zero);

  // Many blocks alive side by side, so that whatever follows each one in memory is most likely
  // not a zero byte: a read that ran on would take it.
  std::vector<HGLOBAL> blocks;
  for (std::size_t length = 1; length <= 80; ++length) {
    HGLOBAL block = FilledBlock(length, "abcdefghijklmnopqrstuvwxyz", &text);
    blocks.push_back(block);
    EXPECT_EQ(win32::ClipboardBlockText(block), text) << length;
  }
  for (HGLOBAL block : blocks) GlobalFree(block);
}

// The edits paste CF_UNICODETEXT (so a character outside the ANSI code page can be refused); its
// blocks are read by the same rule, counted in UTF-16 units.
TEST(Win32Clipboard, AUnicodeBlockIsReadWithinItsSizeToo) {
  std::vector<HGLOBAL> blocks;
  for (std::size_t units = 1; units <= 40; ++units) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, units * sizeof(wchar_t));
    const SIZE_T size = GlobalSize(block) / sizeof(wchar_t);
    auto* chars = static_cast<wchar_t*>(GlobalLock(block));
    std::wstring text;
    for (SIZE_T i = 0; i < size; ++i) text.push_back(static_cast<wchar_t>(L'a' + i % 26));
    std::copy(text.begin(), text.end(), chars);
    GlobalUnlock(block);
    blocks.push_back(block);
    EXPECT_TRUE(win32::ClipboardBlockWideText(block) == text) << units;
  }
  for (HGLOBAL block : blocks) GlobalFree(block);
}

class Win32ClipboardTest : public ConformanceTest {};

// Through the system's clipboard. Wine ends every text block it hands out with a zero byte of
// its own over the last character; Windows hands out the block as it was put there.
TEST_F(Win32ClipboardTest, EveryReadTakesAtMostTheBlock) {
  auto* edit = form->Create<TSkinEdit>("edit");
  edit->SetBounds(10, 10, 300, 19);
  ASSERT_TRUE(driver.ShowActive(*form));
  std::string text;
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, FilledBlock(64, "abcdefghijklmnopqrstuvwxyz", &text));
  CloseClipboard();
  SendMessageA(win32::NativeWindow(*edit), WM_PASTE, 0, 0);
  for (const std::string& read : {ClipboardText(), driver.ReadClipboard(), edit->Text()}) {
    EXPECT_TRUE(text.starts_with(read)) << read;
    EXPECT_GE(read.size() + 1, text.size()) << read;
  }
}

class Win32OwnedWindowsTest : public ConformanceTest {};

BOOL CALLBACK CountButton(HWND hwnd, LPARAM count) {
  char name[16] = {};
  GetClassNameA(hwnd, name, sizeof name);
  if (lstrcmpiA(name, "BUTTON") == 0) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// New items replace the old ones: the old radio buttons go, and nothing of them stays behind in
// the group to be seen or clicked; a group that goes takes its items with it.
TEST_F(Win32OwnedWindowsTest, ARadioGroupsItemsGoWhenReplacedAndWithTheGroup) {
  auto* group = form->Create<TSkinRadioGroup>("group");
  group->SetBounds(10, 10, 200, 120);
  group->SetItems({"High", "Middle", "Low"});
  std::vector<HWND> old;
  for (int i = 0; i < 3; ++i) old.push_back(win32::RadioItemWindow(*group, i));
  for (HWND item : old) ASSERT_TRUE(IsWindow(item));

  group->SetItems({"Off", "On"});
  for (HWND item : old) EXPECT_FALSE(IsWindow(item));
  int buttons = 0;
  EnumChildWindows(win32::NativeWindow(*group), CountButton, reinterpret_cast<LPARAM>(&buttons));
  EXPECT_EQ(buttons, 2);
  EXPECT_EQ(win32::RadioItemWindow(*group, 2), nullptr);

  const HWND kept = win32::RadioItemWindow(*group, 1);
  const HWND window = win32::NativeWindow(*group);
  form.reset();
  EXPECT_FALSE(IsWindow(kept));
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
}  // namespace tessaly::testing_toolkit
