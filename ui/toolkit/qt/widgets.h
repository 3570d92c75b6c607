#pragma once

// The widgets that realise the controls on Qt. Internal to the Qt backend.

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "ui/toolkit/peer_events.h"
#include "ui/toolkit/qt/skin.h"

namespace tessaly::qt {

class FormWindow : public QWidget, public SkinData {
 public:
  explicit FormWindow(detail::PeerEvents* events);

  // Called when controls that waited for their page have been made.
  std::function<void()> on_controls_made;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  detail::PeerEvents* events_;
};

// One of the title bar's buttons, drawn from three pictures: normal, mouse over, mouse down.
class TitleButton : public QAbstractButton {
 public:
  enum class Kind { kControlBox, kMinimize, kClose };
  TitleButton(Kind kind, QWidget* parent);

  Kind kind() const { return kind_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Each picture is painted when first drawn, for the screen's pixel ratio, and again when that
  // changes, so it never shows scaled up.
  const QPixmap& picture(int which, qreal ratio);

  Kind kind_;
  std::array<QPixmap, 3> pictures_;
};

class SkinFrame : public QWidget, public SkinData {
 public:
  SkinFrame(QWidget* parent, detail::PeerEvents* events);

  void setCaption(const QString& caption);
  const QString& caption() const { return caption_; }
  void setTitleFont(const QFont& font, const QColor& color);
  void placeButtons();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  detail::PeerEvents* events_;
  QString caption_;
  QFont title_font_;
  QColor title_color_{Qt::white};
  TitleButton* control_box_;
  TitleButton* minimize_;
  TitleButton* close_;
  QIcon icon_;
  bool dragging_ = false;
  QPoint drag_offset_;
};

class SkinLabel : public QLabel, public SkinData {
 public:
  explicit SkinLabel(QWidget* parent);
};

class SkinLineEdit : public QLineEdit, public SkinData {
 public:
  explicit SkinLineEdit(QWidget* parent);

  // 0: unlimited. Holds for what the user types or pastes (see InsertableLength).
  void setLimit(int limit);
  // Never cut to the limit.
  void setProgramText(const QString& text);

 private:
  class Guard;

  int limit_ = 0;
  bool program_change_ = false;
  QString accepted_;  // the text as it was before the change under way
};

class SkinPushButton : public QPushButton, public SkinData {
 public:
  SkinPushButton(QWidget* parent, detail::PeerEvents* events);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  detail::PeerEvents* events_;
};

class SkinGroupBox : public QWidget, public SkinData {
 public:
  explicit SkinGroupBox(QWidget* parent);

  void setCaption(const QString& caption);
  const QString& caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

class SkinRadioGroup : public SkinGroupBox {
 public:
  SkinRadioGroup(QWidget* parent, detail::PeerEvents* events);

  void setItems(const std::vector<QString>& items);
  void setItemIndex(int index);
  int itemIndex() const;
  void arrangeItems();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  detail::PeerEvents* events_;
  std::vector<QRadioButton*> buttons_;
};

class SkinListView : public QTreeWidget, public SkinData {
 public:
  SkinListView(QWidget* parent, detail::PeerEvents* events);

  void addColumn(const QString& caption, int width, int min_width);
  void applyBorder();
  int selectedRow() const;
  void setRowSelected(int row, bool selected);
  void setRowHint(int row, const QString& text);
  QString rowHint(int row) const;
  void clearHints() { hints_.clear(); }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void measureCaption(int column);

  detail::PeerEvents* events_;
  std::vector<int> min_widths_;
  std::vector<QString> hints_;
};

class SkinTabSheet : public QWidget, public SkinData {
 public:
  explicit SkinTabSheet(QWidget* parent);

  // Called once, the first time the page is on the screen.
  std::function<void()> on_first_show;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

class SkinPageControl : public QWidget, public SkinData {
 public:
  SkinPageControl(QWidget* parent, detail::PeerEvents* events);

  void addPage(SkinTabSheet* page);
  void setPageCaption(SkinTabSheet* page, const QString& caption);
  void setCurrent(int index);
  // The tab bar, holding every page's tab (given them now if the control was never shown).
  QTabBar* tabBar();
  // Measures and places the tabs again after a change of style.
  void restyleTabs();
  void placeTabs();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void showPage(int index);
  void makeTabs();

  detail::PeerEvents* events_;
  QTabBar* tabs_;
  std::vector<SkinTabSheet*> pages_;
  std::vector<QString> captions_;  // as the tab bar shows them ('&' doubled)
  int current_ = -1;
  bool tabs_made_ = false;
};

}  // namespace tessaly::qt
