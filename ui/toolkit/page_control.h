#pragma once

// A tab strip with one page per tab.

#include <string>
#include <vector>

#include "ui/toolkit/control.h"
#include "ui/toolkit/silver_palette.h"

namespace tessaly {

namespace detail {
class PageControlPeer;
}  // namespace detail

class TSkinTabSheet;

class TSkinPageControl : public TWinControl {
 public:
  TSkinPageControl(ChildKey, TWinControl& parent, std::string name);

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TSkinTabSheet* Pages(int index) const { return pages_.at(static_cast<std::size_t>(index)); }

  // Shows the page and marks its tab as current. The user changes pages by clicking the tabs.
  void SetActivePage(TSkinTabSheet* page);
  TSkinTabSheet* ActivePage() const;
  int ActivePageIndex() const { return active_index_; }

  void SetSkinStyle(TSkinStyle style);
  TSkinStyle SkinStyle() const { return skin_style_; }
  // Space before the first tab.
  void SetLeftMargin(int left_margin);
  int LeftMargin() const { return left_margin_; }
  void SetBodyColor(TColor color);
  TColor BodyColor() const { return body_color_; }

 private:
  friend class TSkinTabSheet;
  void AddPage(TSkinTabSheet* page);
  void PeerTabChange(int index) override;
  void Resized() override;

  detail::PageControlPeer* peer_;
  std::vector<TSkinTabSheet*> pages_;
  int active_index_ = -1;
  TSkinStyle skin_style_ = TSkinStyle::kNone;
  int left_margin_ = 0;
  TColor body_color_ = silver::kBody;
};

// One page of a page control; made with the page control as its parent, it becomes the last tab.
// The page control gives it its place and size.
class TSkinTabSheet : public TWinControl {
 public:
  TSkinTabSheet(ChildKey, TWinControl& parent, std::string name);

  void SetCaption(std::string caption);
  const std::string& Caption() const { return caption_; }
  void SetBodyColor(TColor color);
  TColor BodyColor() const { return body_color_; }

  TSkinPageControl* PageControl() const { return page_control_; }
  int PageIndex() const { return page_index_; }

 private:
  friend class TSkinPageControl;
  void Place(const TRect& bounds);

  TSkinPageControl* page_control_;
  int page_index_;
  std::string caption_;
  TColor body_color_ = silver::kBody;
};

}  // namespace tessaly
