#pragma once

// The plain controls of the window: static text, one-line edits, push buttons, group boxes and
// radio groups.

#include <string>
#include <vector>

#include "ui/toolkit/control.h"
#include "ui/toolkit/silver_palette.h"

namespace tessaly {

namespace detail {
class LabelPeer;
class EditPeer;
class RadioGroupPeer;
}  // namespace detail

// Static text; transparent, of fixed size. A disabled label draws its text greyed.
class TLabel : public TControl {
 public:
  TLabel(TWinControl::ChildKey, TWinControl& parent, std::string name);

  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }
  void SetAlignment(TAlignment alignment);
  TAlignment Alignment() const { return alignment_; }

 private:
  detail::LabelPeer* peer_;
  std::string caption_;
  TAlignment alignment_ = TAlignment::kLeftJustify;
};

// One-line text field.
class TSkinEdit : public TWinControl {
 public:
  TSkinEdit(ChildKey, TWinControl& parent, std::string name);

  // The whole text; setting replaces it, whatever MaxLength says.
  void SetText(std::string_view text);
  std::string Text() const;

  // The most characters the user can type or paste; 0 is no limit. Text set by the program is
  // never cut to it. The limit holds for the text the user's input leaves behind: typing or
  // pasting replaces the selection with as much of the new text as keeps the whole within
  // MaxLength. So while a longer text set by the program shows, the user can delete from it but
  // not add to it, and select-all then paste gives at most MaxLength characters. Input of which
  // nothing fits is refused and changes nothing, not even the selection.
  void SetMaxLength(int max_length);
  int MaxLength() const { return max_length_; }

  // '*' shows every character as '*'; Text still gives and takes the real characters.
  // '\0' shows the text as it is.
  void SetPasswordChar(char password_char);
  char PasswordChar() const { return password_char_; }

  // The text is shown and cannot be changed by the user.
  void SetReadOnly(bool read_only);
  bool ReadOnly() const { return read_only_; }

  void SetBorderColor(TColor color);
  TColor BorderColor() const { return border_color_; }

 private:
  detail::EditPeer* peer_;
  int max_length_ = 0;
  char password_char_ = '\0';
  bool read_only_ = false;
  TColor border_color_ = silver::kBorder;
};

// Push button. The letter after '&' in the caption is its accelerator.
class TSkinButton : public TWinControl {
 public:
  TSkinButton(ChildKey, TWinControl& parent, std::string name);

  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }
  void SetSkinStyle(TSkinStyle style);
  TSkinStyle SkinStyle() const { return skin_style_; }

  // Fired by a left click, by Space or Enter while the button has the focus and by the
  // accelerator (which also gives it the focus), only while the button is enabled.
  TNotifyEvent OnClick;

 private:
  void PeerClick() override;

  std::string caption_;
  TSkinStyle skin_style_ = TSkinStyle::kNone;
};

// Captioned frame around a group of controls; transparent.
class TSkinGroupBox : public TWinControl {
 public:
  TSkinGroupBox(ChildKey, TWinControl& parent, std::string name);

  // Replaces the caption drawn in the frame and repaints at once.
  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }
  void SetBorderColor(TColor color);
  TColor BorderColor() const { return border_color_; }

 protected:
  struct PeerTag {};
  // For subclasses that bring a peer of their own.
  TSkinGroupBox(PeerTag, TWinControl& parent, std::string name);

 private:
  std::string caption_;
  TColor border_color_ = silver::kBorder;
};

// Captioned frame with one radio button per item, in one column; exactly one or no item is
// checked. It can also hold ordinary controls, which take no part in the selection.
class TSkinRadioGroup : public TSkinGroupBox {
 public:
  TSkinRadioGroup(ChildKey, TWinControl& parent, std::string name);

  void SetItems(std::vector<std::string> items);
  const std::vector<std::string>& Items() const { return items_; }

  // The checked item's position from 0; -1 when none is checked.
  int ItemIndex() const;
  // -1 unchecks every item; a position within the items checks that item alone; any other value
  // is ignored. Never fires OnClick.
  void SetItemIndex(int index);

  void SetSkinStyle(TSkinStyle style);
  TSkinStyle SkinStyle() const { return skin_style_; }
  // Space between the caption line and the first item.
  void SetTopMargin(int top_margin);

  // Fired when the user clicks an item, also the one already checked, after it has become the
  // checked one.
  TNotifyEvent OnClick;

 private:
  void PeerItemClick(int index) override;

  detail::RadioGroupPeer* peer_;
  std::vector<std::string> items_;
  TSkinStyle skin_style_ = TSkinStyle::kNone;
  int top_margin_ = 8;
};

}  // namespace tessaly
