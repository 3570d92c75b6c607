// The main window on Win32 at the DPI it was started with (192 under the test's Wine prefix: 200
// %), looked at as a user would see it, with a picture of each view kept for reviews.
//
//   tessaly-window-dpi-check OUT_DIR [--expect-dpi N]
//
// Fails (status 1, one line per fault) unless:
//   - the client area is the layout's 741 x 419 at the DPI (1482 x 838 at 192);
//   - every control's rectangle is its 96-DPI rectangle scaled by DPI / 96, within 2 px: the
//     96-DPI rectangles are measured after telling the window its monitor changed to 96 DPI
//     (WM_DPICHANGED, as Windows does when the window moves between monitors), and after
//     telling it the starting DPI again every rectangle is where it started;
//   - no caption, label, button, radio item, tab or column heading is clipped: each text is
//     measured in the font its window draws it with (GetTextExtentPoint32) against the room
//     the window has for it, and each control stands inside its parent; at both DPIs;
//   - the skinned title bar is painted at the DPI: its height, its bottom line and buttons;
//   - the camera list's columns are as wide as the layout says at each DPI;
//   - every edit, radio group and the camera list has an accessible name of its own, the one
//     the window gave it, read back through Active Accessibility where the system's property
//     service holds it, else through the toolkit.
// Writes OUT_DIR/window-<dpi>-<view>.png for the PC view (no camera shown) and each camera page,
// and window-96-page4-password.png as seen after the change to 96 DPI. With TESSALY_CHECK_VERBOSE
// set it prints every text measured and its room.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/window_sample.h"
#include "tests/toolkit/win32/msaa_name.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/win32/native.h"
#include "ui/toolkit/win32/silver_paint.h"

namespace tessaly::testing_win32 {
namespace {

std::vector<std::string> faults;

void Fault(const std::string& text) {
  faults.push_back(text);
  std::cerr << "FAULT: " << text << '\n';
}

void Settle(TApplication& application, int milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < static_cast<DWORD>(milliseconds)) {
    application.ProcessMessages();
    Sleep(10);
  }
}

std::string WindowText(HWND hwnd) {
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

// What a caption with accelerator marks shows.
std::string WithoutMarks(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown.push_back(caption[i]);
  }
  return shown;
}

std::string Describe(HWND hwnd) {
  std::ostringstream out;
  out << ClassOf(hwnd) << " \"" << WindowText(hwnd) << "\"";
  return out.str();
}

std::string Describe(const RECT& r) {
  std::ostringstream out;
  out << "(" << r.left << ", " << r.top << ", " << r.right - r.left << " x " << r.bottom - r.top
      << ")";
  return out.str();
}

SIZE TextExtent(HFONT font, const std::string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size;
}

HFONT FontOf(HWND hwnd) {
  return reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
}

BOOL CALLBACK Collect(HWND hwnd, LPARAM out) {
  reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> Descendants(HWND root) {
  std::vector<HWND> all;
  EnumChildWindows(root, Collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

bool IsControl(HWND hwnd) {
  return GetPropA(hwnd, "TessalyPeer") != nullptr;
}

// A window's rectangle in the form's client coordinates.
RECT InForm(HWND form, HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int Scale(int value, int dpi) {
  return MulDiv(value, dpi, 96);
}

// --- no text clipped ------------------------------------------------------------------------

void NeedRoom(const std::string& where, HWND hwnd, const std::string& text, SIZE text_size,
              int width, int height) {
  if (getenv("TESSALY_CHECK_VERBOSE") != nullptr) {
    std::cout << where << ": " << Describe(hwnd) << " needs " << text_size.cx << " x "
              << text_size.cy << ", has " << width << " x " << height << '\n';
  }
  if (text_size.cx > width || text_size.cy > height) {
    std::ostringstream out;
    out << where << ": " << Describe(hwnd) << " text \"" << text << "\" needs " << text_size.cx
        << " x " << text_size.cy << ", has " << width << " x " << height;
    Fault(out.str());
  }
}

void CheckTexts(const std::string& view, TForm1& form, int dpi) {
  const HWND root = win32::NativeWindow(form);
  const std::string where = view + " at " + std::to_string(dpi) + " DPI";
  int measured = 0;
  for (HWND hwnd : Descendants(root)) {
    if (!IsWindowVisible(hwnd)) continue;
    RECT client;
    GetClientRect(hwnd, &client);
    const std::string kind = ClassOf(hwnd);
    const std::string text = WindowText(hwnd);
    // Whatever is shown stands inside its parent, not cut off by its edge.
    if (IsControl(hwnd) && GetParent(hwnd) != root) {
      RECT mine;
      RECT parent;
      GetWindowRect(hwnd, &mine);
      GetClientRect(GetParent(hwnd), &parent);
      MapWindowPoints(GetParent(hwnd), nullptr, reinterpret_cast<POINT*>(&parent), 2);
      RECT both;
      IntersectRect(&both, &mine, &parent);
      if (!EqualRect(&both, &mine)) {
        Fault(where + ": " + Describe(hwnd) + " " + Describe(mine) + " reaches beyond its parent " +
              Describe(parent));
      }
    }
    if (kind == "Static" && !text.empty()) {
      NeedRoom(where, hwnd, text, TextExtent(FontOf(hwnd), text), client.right, client.bottom);
      ++measured;
    } else if (kind == "Button" && !text.empty()) {
      const LONG type = GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK;
      const std::string shown = WithoutMarks(text);
      SIZE size = TextExtent(FontOf(hwnd), shown);
      // A radio item shows its circle and a gap before the text; a push button its rounded
      // edge on either side.
      size.cx += type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON ? Scale(13 + 4, dpi)
                                                                      : Scale(2 * 3, dpi);
      NeedRoom(where, hwnd, shown, size, client.right, client.bottom);
      ++measured;
    } else if (kind == "TessalyPanel" && !text.empty() && GetParent(hwnd) != root) {
      // A group's caption stands on its top line between two short gaps of the frame.
      SIZE size = TextExtent(FontOf(hwnd), text);
      size.cx += 6 + 4 + 6;
      NeedRoom(where, hwnd, text, size, client.right, client.bottom);
      ++measured;
    } else if (kind == "SysTabControl32") {
      const int count = static_cast<int>(SendMessageA(hwnd, TCM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char caption[128] = {};
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        item.cchTextMax = sizeof(caption);
        SendMessageA(hwnd, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        RECT tab{};
        SendMessageA(hwnd, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
        // The last pixels of a tab are its edge and the gap to the next one.
        NeedRoom(where + " tab " + std::to_string(i), hwnd, caption,
                 TextExtent(FontOf(hwnd), caption), tab.right - tab.left - 4, tab.bottom - tab.top);
        if (tab.right > client.right || tab.top < 0) {
          Fault(where + ": tab \"" + caption + "\" " + Describe(tab) + " outside its strip " +
                Describe(client));
        }
        ++measured;
      }
    } else if (kind == "SysHeader32") {
      const int count = static_cast<int>(SendMessageA(hwnd, HDM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char caption[128] = {};
        HDITEMA item{};
        item.mask = HDI_TEXT;
        item.pszText = caption;
        item.cchTextMax = sizeof(caption);
        SendMessageA(hwnd, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        if (caption[0] == '\0') continue;
        RECT column{};
        SendMessageA(hwnd, HDM_GETITEMRECT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&column));
        NeedRoom(where + " column " + std::to_string(i), hwnd, caption,
                 TextExtent(FontOf(hwnd), caption), column.right - column.left,
                 column.bottom - column.top);
        ++measured;
      }
    }
  }
  // The title: between the icon and the first title-bar button, in the title's own font.
  const RECT first_button = win32::TitleButtonRect(*form.skinForm1, 0);
  const int text_left = 1 + Scale(7, dpi) + Scale(16, dpi) + Scale(6, dpi);
  HFONT title_font = CreateFontA(Scale(-11, dpi), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Tahoma");
  const std::string title = form.skinForm1->Caption();
  NeedRoom(where + " title", win32::NativeWindow(*form.skinForm1), title,
           TextExtent(title_font, title), first_button.left - Scale(4, dpi) - text_left,
           Scale(win32::silver::kTitleBarHeight, dpi));
  DeleteObject(title_font);
  if (measured < 10)
    Fault(where + ": only " + std::to_string(measured) + " texts found to measure");
}

// --- rectangles at two DPIs -----------------------------------------------------------------

using Rects = std::map<HWND, RECT>;

Rects ControlRects(HWND form) {
  Rects rects;
  for (HWND hwnd : Descendants(form)) {
    if (IsControl(hwnd)) rects[hwnd] = InForm(form, hwnd);
  }
  return rects;
}

void CheckClientArea(const std::string& when, HWND form, int dpi) {
  RECT client;
  GetClientRect(form, &client);
  const int want_width = Scale(741, dpi);
  const int want_height = Scale(419, dpi);
  if (client.right != want_width || client.bottom != want_height) {
    Fault(when + ": client area " + std::to_string(client.right) + " x " +
          std::to_string(client.bottom) + ", not " + std::to_string(want_width) + " x " +
          std::to_string(want_height));
  }
}

// The camera list's columns: 20 and 180 wide in the layout.
void CheckColumns(const std::string& when, TForm1& form, int dpi) {
  const HWND list = win32::NativeWindow(*form.listIpCamera);
  const int widths[] = {20, 180};
  for (int column = 0; column < 2; ++column) {
    const auto width = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
    if (std::abs(width - Scale(widths[column], dpi)) > 2) {
      Fault(when + ": list column " + std::to_string(column) + " is " + std::to_string(width) +
            " wide, not " + std::to_string(Scale(widths[column], dpi)));
    }
  }
}

// Every rectangle of `big` is the one of `small` times big_dpi / small_dpi, within 2 px.
void CheckScaled(const std::string& when, const Rects& small, int small_dpi, const Rects& big,
                 int big_dpi) {
  if (small.size() != big.size()) Fault(when + ": the controls differ in number");
  int off = 0;
  for (const auto& [hwnd, s] : small) {
    const auto found = big.find(hwnd);
    if (found == big.end()) continue;
    const RECT& b = found->second;
    const RECT want{MulDiv(s.left, big_dpi, small_dpi), MulDiv(s.top, big_dpi, small_dpi),
                    MulDiv(s.right, big_dpi, small_dpi), MulDiv(s.bottom, big_dpi, small_dpi)};
    if (std::abs(b.left - want.left) > 2 || std::abs(b.top - want.top) > 2 ||
        std::abs(b.right - want.right) > 2 || std::abs(b.bottom - want.bottom) > 2) {
      Fault(when + ": " + Describe(hwnd) + " at " + std::to_string(big_dpi) + " DPI is " +
            Describe(b) + ", " + Describe(s) + " at " + std::to_string(small_dpi) +
            " DPI scales to " + Describe(want));
      ++off;
    }
  }
  std::cout << when << ": " << small.size() << " controls compared, " << off << " off\n";
}

// What Windows sends when the window has moved to a monitor of another DPI: the new DPI and
// the rectangle it suggests, the window's size at that DPI where it stands.
void ChangeDpi(HWND form, int dpi) {
  RECT window;
  GetWindowRect(form, &window);
  RECT suggested{window.left, window.top, window.left + Scale(741, dpi),
                 window.top + Scale(419, dpi)};
  SendMessageA(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

// --- the title bar in the picture -----------------------------------------------------------

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first
  COLORREF At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          3;
    return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
};

Picture Capture(HWND form) {
  RECT r;
  GetWindowRect(form, &r);
  Picture picture;
  picture.width = r.right - r.left;
  picture.height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, picture.width, picture.height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const auto* bgrx = static_cast<const std::uint8_t*>(bits);
  picture.rgb.resize(static_cast<std::size_t>(picture.width) *
                     static_cast<std::size_t>(picture.height) * 3);
  for (std::size_t i = 0; i < picture.rgb.size() / 3; ++i) {
    picture.rgb[i * 3] = bgrx[i * 4 + 2];
    picture.rgb[i * 3 + 1] = bgrx[i * 4 + 1];
    picture.rgb[i * 3 + 2] = bgrx[i * 4];
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return picture;
}

bool Greyish(COLORREF c, int low, int high) {
  return std::abs(GetRValue(c) - GetGValue(c)) < 16 && std::abs(GetGValue(c) - GetBValue(c)) < 24 &&
         GetGValue(c) >= low && GetGValue(c) <= high;
}

std::string Hex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof(text), "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

void CheckTitleBar(const std::string& view, const Picture& picture, TForm1& form, int dpi) {
  const int height = Scale(win32::silver::kTitleBarHeight, dpi);
  // The frame stands 1 px (at 96 DPI) in from the window's left edge.
  const int frame_left = Scale(1, dpi);
  const int x = Scale(400, dpi);
  const std::string where = view + " at " + std::to_string(dpi) + " DPI: title bar ";
  const COLORREF top = picture.At(x, 3);
  const COLORREF bottom_line = picture.At(x, height - 1);
  const COLORREF above_line = picture.At(x, height - 3);
  const COLORREF below = picture.At(x, height + 1);
  if (!Greyish(top, 120, 210)) Fault(where + "top " + Hex(top));
  if (bottom_line != RGB(84, 90, 98)) {
    Fault(where + "bottom line at y " + std::to_string(height - 1) + " is " + Hex(bottom_line) +
          ", not #545a62: not " + std::to_string(height) + " px high");
  }
  if (!Greyish(above_line, 90, 130)) Fault(where + "just above its bottom line " + Hex(above_line));
  if (below != RGB(231, 231, 231)) Fault(where + "body below it " + Hex(below));
  // The buttons: as large as the DPI makes them, and painted there (their glyphs are white).
  for (int button = 0; button < 3; ++button) {
    const RECT r = win32::TitleButtonRect(*form.skinForm1, button);
    if (r.bottom - r.top != Scale(19, dpi) || r.right - r.left != Scale(21, dpi)) {
      Fault(where + "button " + std::to_string(button) + " " + Describe(r));
      continue;
    }
    int white = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int xx = r.left; xx < r.right; ++xx) {
        if (picture.At(frame_left + xx, y) == RGB(255, 255, 255)) ++white;
      }
    }
    if (white < Scale(6, dpi) * Scale(1, dpi)) {
      Fault(where + "button " + std::to_string(button) + " shows no glyph");
    }
  }
}

// --- PNG --------------------------------------------------------------------------------------

// Deflate with the fixed codes and repeats of the byte before (distance 1): after PNG's Sub
// filter a screenshot is mostly long runs of zeros, which that alone packs well.
class BitWriter {
 public:
  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1U);
  }
  // Huffman codes go most significant bit first.
  void Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1U);
  }
  std::vector<std::uint8_t> Finish() {
    if (used_ > 0) bytes_.push_back(current_);
    return bytes_;
  }

 private:
  void Bit(std::uint32_t bit) {
    current_ = static_cast<std::uint8_t>(current_ | (bit << used_));
    if (++used_ == 8) {
      bytes_.push_back(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  std::vector<std::uint8_t> bytes_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

void Literal(BitWriter& out, int symbol) {
  if (symbol < 144) {
    out.Code(static_cast<std::uint32_t>(0x30 + symbol), 8);
  } else if (symbol < 256) {
    out.Code(static_cast<std::uint32_t>(0x190 + symbol - 144), 9);
  } else if (symbol < 280) {
    out.Code(static_cast<std::uint32_t>(symbol - 256), 7);
  } else {
    out.Code(static_cast<std::uint32_t>(0xC0 + symbol - 280), 8);
  }
}

void Repeat(BitWriter& out, int length) {
  static const int kBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const int kExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  int code = 28;
  while (kBase[code] > length) --code;
  Literal(out, 257 + code);
  out.Bits(static_cast<std::uint32_t>(length - kBase[code]), kExtra[code]);
  out.Code(0, 5);  // distance code 0: one byte back
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  BitWriter out;
  out.Bits(1, 1);  // the last block
  out.Bits(1, 2);  // fixed codes
  std::size_t i = 0;
  while (i < data.size()) {
    std::size_t run = 0;
    if (i > 0) {
      while (i + run < data.size() && run < 258 && data[i + run] == data[i - 1]) ++run;
    }
    if (run >= 3) {
      Repeat(out, static_cast<int>(run));
      i += run;
    } else {
      Literal(out, data[i]);
      ++i;
    }
  }
  Literal(out, 256);
  return out.Finish();
}

std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(std::vector<std::uint8_t>& png, const char* type,
           const std::vector<std::uint8_t>& data) {
  Put32(png, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  Put32(png, Crc(body.data(), body.size()));
}

bool WritePng(const std::string& path, const Picture& picture) {
  std::vector<std::uint8_t> raw;
  const std::size_t stride = static_cast<std::size_t>(picture.width) * 3;
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(1);  // Sub: each byte less the one of the pixel to its left
    const std::uint8_t* row = picture.rgb.data() + static_cast<std::size_t>(y) * stride;
    for (std::size_t x = 0; x < stride; ++x) {
      raw.push_back(static_cast<std::uint8_t>(row[x] - (x >= 3 ? row[x - 3] : 0)));
    }
  }
  std::vector<std::uint8_t> zlib{0x78, 0x01};
  const std::vector<std::uint8_t> deflated = Deflate(raw);
  zlib.insert(zlib.end(), deflated.begin(), deflated.end());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Put32(zlib, (b << 16) | a);
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  Put32(header, static_cast<std::uint32_t>(picture.width));
  Put32(header, static_cast<std::uint32_t>(picture.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", zlib);
  Chunk(png, "IEND", {});
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}

// --- accessible names -------------------------------------------------------------------------

void CheckAccessibleNames(TForm1& form) {
  std::set<std::string> names;
  int named = 0;
  int through_system = 0;
  const std::function<void(const TWinControl&)> visit = [&](const TWinControl& parent) {
    for (TControl* control : parent.Controls()) {
      const bool wants_name = dynamic_cast<TSkinEdit*>(control) != nullptr ||
                              dynamic_cast<TSkinRadioGroup*>(control) != nullptr ||
                              dynamic_cast<TSkinListView*>(control) != nullptr;
      if (wants_name) {
        const std::string& name = control->AccessibleName();
        ++named;
        if (name.empty()) Fault("accessible name: " + control->Name() + " has none");
        if (!names.insert(name).second) Fault("accessible name: \"" + name + "\" twice");
        if (win32::AccessibleNameHeldBySystem(*control)) {
          ++through_system;
          const std::optional<std::string> read = MsaaName(win32::NativeWindow(*control));
          if (read != name) {
            Fault("accessible name: " + control->Name() + " reads \"" + read.value_or("(none)") +
                  "\" through Active Accessibility, not \"" + name + "\"");
          }
        }
      }
      if (const auto* container = dynamic_cast<const TWinControl*>(control)) visit(*container);
    }
  };
  visit(form);
  if (named != 34 + 11 + 1) Fault("accessible name: " + std::to_string(named) + " controls named");
  const std::map<const TControl*, std::string> expected{
      {form.txtIpAddress2, "IP Address: (Fixed IP)"},
      {form.txtUsedIPAddress, "IP Address: (Main)"},
      {form.txtIpAddress, "IP Address: (PC Network Adapter Information)"},
      {form.txtSmtpIpAddress, "SMTP IP Address:"},
      {form.optNetworkType, "Network Type"},
      {form.listIpCamera, "IP CAM on LAN"}};
  for (const auto& [control, name] : expected) {
    if (control->AccessibleName() != name) {
      Fault("accessible name: " + control->Name() + " is \"" + control->AccessibleName() +
            "\", not \"" + name + "\"");
    }
  }
  std::cout << "accessible names: " << named << " controls, " << through_system
            << " read back through Active Accessibility"
            << (through_system == 0 ? " (the system's property service keeps no names: toolkit only)" : "")
            << '\n';
}

int Main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: tessaly-window-dpi-check OUT_DIR [--expect-dpi N]\n";
    return 2;
  }
  const std::string out = argv[1];
  int expect_dpi = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--expect-dpi") expect_dpi = std::atoi(argv[i + 1]);
  }
  CreateDirectoryA(out.c_str(), nullptr);

  int app_argc = 1;
  TApplication application(app_argc, argv);
  auto form = CreateForm<TForm1>();
  testing_window::FillSample(*form);
  form->Show();
  Settle(application, 700);
  const HWND hwnd = win32::NativeWindow(*form);
  const int dpi = win32::FormDpi(*form);
  std::cout << "window at " << dpi << " DPI\n";
  if (expect_dpi != 0 && dpi != expect_dpi) {
    Fault("the window is at " + std::to_string(dpi) + " DPI, not " + std::to_string(expect_dpi));
  }
  CheckClientArea("at start", hwnd, dpi);
  CheckColumns("at start", *form, dpi);
  CheckAccessibleNames(*form);

  // The PC view as the window starts (no camera chosen), then each camera page in front.
  const char* const kViews[] = {"main", "image", "network", "email", "password"};
  for (int view = -1; view < 5; ++view) {
    const std::string name =
        view < 0 ? "pc" : std::string("page") + std::to_string(view) + "-" + kViews[view];
    if (view >= 0) {
      form->IpCameraInfoPage->SetVisible(true);
      form->IpCameraInfoPage->SetActivePage(form->IpCameraInfoPage->Pages(view));
      form->cmdSave->SetEnabled(true);
    }
    SetForegroundWindow(hwnd);
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Settle(application, 400);
    CheckTexts(name, *form, dpi);
    const Picture picture = Capture(hwnd);
    CheckTitleBar(name, picture, *form, dpi);
    const std::string path = out + "\\window-" + std::to_string(dpi) + "-" + name + ".png";
    if (!WritePng(path, picture)) Fault("could not write " + path);
    std::cout << path << ": " << picture.width << " x " << picture.height << '\n';
  }

  // As if moved to a 96 DPI monitor and back.
  const Rects at_start = ControlRects(hwnd);
  ChangeDpi(hwnd, 96);
  Settle(application, 300);
  if (win32::FormDpi(*form) != 96) Fault("WM_DPICHANGED to 96 left the window at its DPI");
  CheckClientArea("after WM_DPICHANGED to 96", hwnd, 96);
  CheckColumns("after WM_DPICHANGED to 96", *form, 96);
  const Rects at_96 = ControlRects(hwnd);
  CheckScaled("start against 96 DPI", at_96, 96, at_start, dpi);
  CheckTexts("page4-password", *form, 96);
  const Picture at_96_picture = Capture(hwnd);
  CheckTitleBar("page4-password", at_96_picture, *form, 96);
  WritePng(out + "\\window-96-page4-password.png", at_96_picture);
  ChangeDpi(hwnd, dpi);
  Settle(application, 300);
  CheckClientArea("after WM_DPICHANGED back", hwnd, dpi);
  CheckColumns("after WM_DPICHANGED back", *form, dpi);
  CheckScaled("back at the starting DPI", at_start, dpi, ControlRects(hwnd), dpi);
  CheckTexts("page4-password", *form, dpi);

  std::cout << (faults.empty() ? "all checks passed\n"
                               : std::to_string(faults.size()) + " faults\n");
  return faults.empty() ? 0 : 1;
}

}  // namespace
}  // namespace tessaly::testing_win32

int main(int argc, char** argv) {
  return tessaly::testing_win32::Main(argc, argv);
}
