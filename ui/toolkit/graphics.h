#pragma once

// Colours, fonts and the other small value types the controls are described with.

#include <cstdint>
#include <ostream>
#include <string>

namespace tessaly {

struct TColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  friend bool operator==(const TColor&, const TColor&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const TColor& c) {
  return out << "rgb(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ')';
}

inline constexpr TColor kClBlack{0, 0, 0};
inline constexpr TColor kClWhite{255, 255, 255};
// The system colours of the default scheme: window text and the face of buttons and dialogs.
inline constexpr TColor kClWindowText{0, 0, 0};
inline constexpr TColor kClBtnFace{240, 240, 240};

// Height follows the form designer's convention: negative is the character height in pixels
// (-11 is 8 point at 96 pixels per inch), positive the cell height including internal leading.
struct TFont {
  std::string name = "MS Sans Serif";
  int height = -11;
  bool bold = false;
  TColor color = kClWindowText;

  friend bool operator==(const TFont&, const TFont&) = default;
};

struct TRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const TRect&, const TRect&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const TRect& r) {
  return out << '(' << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ')';
}

struct TPoint {
  int x = 0;
  int y = 0;

  friend bool operator==(const TPoint&, const TPoint&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const TPoint& p) {
  return out << '(' << p.x << ", " << p.y << ')';
}

enum class TAlignment { kLeftJustify, kRightJustify, kCenter };

// The named visual styles of the skinned controls. kNone draws the platform's plain look.
enum class TSkinStyle { kNone, kSilver };

}  // namespace tessaly
