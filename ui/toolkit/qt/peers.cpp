// The Qt realisation of every control: one peer class per kind over the widgets of widgets.h.

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QScreen>
#include <QToolTip>
#include <string>

#include "ui/toolkit/application.h"
#include "ui/toolkit/peer.h"
#include "ui/toolkit/qt/native.h"
#include "ui/toolkit/qt/text.h"
#include "ui/toolkit/qt/widgets.h"

namespace tessaly::qt {

namespace {

// Shows a control's hint as a tool tip with the application's timing: the style holds the pause
// before it appears, this filter the time it stays.
class HintFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    const SkinData* skin = dynamic_cast<const SkinData*>(watched);
    const TApplication* application = ApplicationOrNull();
    if (widget != nullptr && skin != nullptr && skin->show_hint && !skin->hint.isEmpty() &&
        application != nullptr && application->ShowHint()) {
      const auto* help = static_cast<QHelpEvent*>(event);
      QToolTip::showText(help->globalPos(), skin->hint, widget, QRect(),
                         application->HintHidePause());
    } else {
      QToolTip::hideText();
    }
    return true;
  }
};

HintFilter& Hints() {
  // One for the whole process, never freed: every widget the toolkit makes may hold it.
  static auto* filter = new HintFilter;
  return *filter;
}

class QtPeerBase {
 public:
  virtual ~QtPeerBase() = default;
  virtual QWidget* widget() const = 0;
};

QWidget* ParentWidget(const detail::PeerInit& init) {
  if (init.parent == nullptr) return nullptr;
  return dynamic_cast<QtPeerBase&>(*init.parent).widget();
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::Text, colour);
    palette.setColor(group, QPalette::ButtonText, colour);
  }
  widget->setPalette(palette);
}

template <class Interface, class Widget>
class QtPeer : public Interface, public QtPeerBase {
 public:
  QtPeer(Widget* widget, std::string_view name) : widget_(widget) {
    widget_->setObjectName(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    widget_->installEventFilter(&Hints());
  }
  ~QtPeer() override {
    // The control is partly torn down by now: nothing the widget or its parts report while
    // they go (a list's selection, a tab bar's current tab) may reach it.
    if (widget_ == nullptr) return;
    widget_->blockSignals(true);
    for (QObject* part : widget_->template findChildren<QObject*>()) part->blockSignals(true);
    delete widget_.data();
  }
  QtPeer(const QtPeer&) = delete;
  QtPeer& operator=(const QtPeer&) = delete;

  QWidget* widget() const override { return widget_.data(); }
  Widget& w() const { return *widget_; }

  void SetBounds(const TRect& r) override {
    widget_->setGeometry(r.left, r.top, r.width, r.height);
  }
  void SetVisible(bool visible) override { widget_->setVisible(visible); }
  void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }
  void SetHint(const std::string& hint, bool show_hint) override {
    widget_->hint = ToQString(hint);
    widget_->show_hint = show_hint;
  }
  void SetFont(const TFont& font) override {
    widget_->setFont(ToQFont(font));
    SetTextColour(widget_.data(), ToQColor(font.color));
  }
  void SetSkinStyle(TSkinStyle style) override {
    widget_->skin = style;
    Restyle();
  }
  void SetSkinColor(detail::SkinColor role, TColor color) override {
    (role == detail::SkinColor::kBorder ? widget_->border : widget_->body) = ToQColor(color);
    widget_->update();
  }
  void SetSkinMetric(detail::SkinMetric role, int value) override {
    switch (role) {
      case detail::SkinMetric::kBorderWidth:
        widget_->border_width = value;
        break;
      case detail::SkinMetric::kTopMargin:
        widget_->top_margin = value;
        break;
      case detail::SkinMetric::kLeftMargin:
        widget_->left_margin = value;
        break;
    }
    Relayout();
  }
  void SetText(std::string_view text) override {
    text_ = std::string(text);
    ShowText(ToQString(text));
  }
  std::string Text() const override { return text_; }
  void Repaint() override { widget_->repaint(); }
  void SetAccessibleName(std::string_view name) override {
    widget_->setAccessibleName(ToQString(name));
  }

 protected:
  virtual void ShowText(const QString&) {}
  virtual void Restyle() { widget_->update(); }
  virtual void Relayout() { widget_->update(); }

  QPointer<Widget> widget_;
  std::string text_;
};

// ---------------------------------------------------------------------------------------------

class FormPeerQt : public QtPeer<detail::FormPeer, FormWindow> {
 public:
  explicit FormPeerQt(const detail::PeerInit& init)
      : QtPeer(new FormWindow(init.events), init.name) {}

  void SetBounds(const TRect& r) override {
    size_ = QSize(r.width, r.height);
    w().move(r.left, r.top);
    ApplySize();
  }
  void SetBorderStyle(detail::BorderStyle style) override {
    style_ = style;
    ApplySize();
  }
  void SetMinWidth(int min_width) override {
    min_width_ = min_width;
    ApplySize();
  }
  void SetColor(TColor color) override {
    QPalette palette = w().palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    w().setPalette(palette);
  }
  void CenterOnScreen() override {
    QScreen* screen = w().screen() != nullptr ? w().screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect area = screen->availableGeometry();
    w().move(area.x() + (area.width() - w().width()) / 2,
             area.y() + (area.height() - w().height()) / 2);
  }
  void Minimize() override { w().showMinimized(); }
  bool Showing() const override { return w().isVisible() && !w().isMinimized(); }
  NativeHandle Handle() override { return NativeHandle{static_cast<std::uintptr_t>(w().winId())}; }
  TRect ScreenBounds() const override {
    const QRect g = w().geometry();
    return TRect{g.x(), g.y(), g.width(), g.height()};
  }
  void SetTabOrder(const std::vector<detail::ControlPeer*>& order) override {
    // A control takes the focus itself (edits, buttons, the list) or through the parts it is
    // made of (a radio group's items, a page control's tabs).
    std::vector<QWidget*> chain;
    for (detail::ControlPeer* peer : order) {
      QWidget* widget = dynamic_cast<QtPeerBase&>(*peer).widget();
      if (widget == nullptr) continue;
      if (widget->focusPolicy() & Qt::TabFocus) {
        chain.push_back(widget);
        continue;
      }
      for (QWidget* part : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dynamic_cast<SkinData*>(part) == nullptr && (part->focusPolicy() & Qt::TabFocus)) {
          chain.push_back(part);
        }
      }
    }
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
  }

 protected:
  void ShowText(const QString& text) override { w().setWindowTitle(text); }

 private:
  void ApplySize() {
    if (style_ == detail::BorderStyle::kSizeable) {
      w().setMinimumSize(min_width_, 0);
      w().setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      w().resize(size_.expandedTo(QSize(min_width_, 0)));
    } else {
      // A window the user cannot resize; the minimum width only guards a smaller design.
      w().setFixedSize(size_.expandedTo(QSize(min_width_, 0)));
    }
  }

  QSize size_{0, 0};
  detail::BorderStyle style_ = detail::BorderStyle::kSizeable;
  int min_width_ = 0;
};

class SkinFramePeerQt : public QtPeer<detail::SkinFramePeer, SkinFrame> {
 public:
  explicit SkinFramePeerQt(const detail::PeerInit& init)
      : QtPeer(new SkinFrame(ParentWidget(init), init.events), init.name) {
    w().show();
  }
  void SetTitleFont(const TFont& font) override {
    w().setTitleFont(ToQFont(font), ToQColor(font.color));
  }

 protected:
  void ShowText(const QString& text) override { w().setCaption(text); }
  void Relayout() override {
    w().placeButtons();
    w().update();
  }
};

class LabelPeerQt : public QtPeer<detail::LabelPeer, SkinLabel> {
 public:
  explicit LabelPeerQt(const detail::PeerInit& init)
      : QtPeer(new SkinLabel(ParentWidget(init)), init.name) {
    w().show();
  }
  void SetAlignment(TAlignment alignment) override {
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == TAlignment::kRightJustify) horizontal = Qt::AlignRight;
    if (alignment == TAlignment::kCenter) horizontal = Qt::AlignHCenter;
    w().setAlignment(horizontal | Qt::AlignVCenter);
  }

 protected:
  void ShowText(const QString& text) override { w().setText(text); }
};

class EditPeerQt : public QtPeer<detail::EditPeer, SkinLineEdit> {
 public:
  explicit EditPeerQt(const detail::PeerInit& init)
      : QtPeer(new SkinLineEdit(ParentWidget(init)), init.name) {
    w().show();
  }
  void SetText(std::string_view text) override { w().setProgramText(ToQString(text)); }
  std::string Text() const override { return FromQString(w().text()); }
  void SetMaxLength(int max_length) override { w().setLimit(max_length); }
  void SetPasswordChar(char password_char) override {
    if (password_char == '\0') {
      w().setEchoMode(QLineEdit::Normal);
      return;
    }
    w().password_char = ToQString(std::string_view(&password_char, 1)).at(0);
    // QLineEdit asks the style for its mask character when its style changes.
    QEvent style_change(QEvent::StyleChange);
    QApplication::sendEvent(&w(), &style_change);
    w().setEchoMode(QLineEdit::Password);
  }
  void SetReadOnly(bool read_only) override { w().setReadOnly(read_only); }
};

class ButtonPeerQt : public QtPeer<detail::ControlPeer, SkinPushButton> {
 public:
  explicit ButtonPeerQt(const detail::PeerInit& init)
      : QtPeer(new SkinPushButton(ParentWidget(init), init.events), init.name) {
    w().show();
  }

 protected:
  void ShowText(const QString& text) override { w().setText(text); }
};

class GroupBoxPeerQt : public QtPeer<detail::ControlPeer, SkinGroupBox> {
 public:
  explicit GroupBoxPeerQt(const detail::PeerInit& init)
      : QtPeer(new SkinGroupBox(ParentWidget(init)), init.name) {
    w().show();
  }

 protected:
  void ShowText(const QString& text) override { w().setCaption(text); }
};

class RadioGroupPeerQt : public QtPeer<detail::RadioGroupPeer, SkinRadioGroup> {
 public:
  explicit RadioGroupPeerQt(const detail::PeerInit& init)
      : QtPeer(new SkinRadioGroup(ParentWidget(init), init.events), init.name) {
    w().show();
  }
  void SetItems(const std::vector<std::string>& items) override {
    std::vector<QString> texts;
    texts.reserve(items.size());
    for (const std::string& item : items) texts.push_back(ToQString(item));
    w().setItems(texts);
  }
  void SetItemIndex(int index) override { w().setItemIndex(index); }
  int ItemIndex() const override { return w().itemIndex(); }

 protected:
  void ShowText(const QString& text) override { w().setCaption(text); }
  void Restyle() override {
    // The items measure and draw themselves by their group's style.
    for (QWidget* child : w().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      child->updateGeometry();
      child->update();
    }
    w().arrangeItems();
    w().update();
  }
  void Relayout() override {
    w().arrangeItems();
    w().update();
  }
};

class ListViewPeerQt : public QtPeer<detail::ListViewPeer, SkinListView> {
 public:
  explicit ListViewPeerQt(const detail::PeerInit& init)
      : QtPeer(new SkinListView(ParentWidget(init), init.events), init.name) {
    w().show();
  }
  void AddColumn(const std::string& caption, int width, int min_width) override {
    w().addColumn(ToQString(caption), width, min_width);
  }
  int AddRow() override {
    auto* item = new QTreeWidgetItem(&w());
    return w().indexOfTopLevelItem(item);
  }
  void SetCell(int row, int column, const std::string& text) override {
    if (QTreeWidgetItem* item = w().topLevelItem(row)) item->setText(column, ToQString(text));
  }
  void Clear() override {
    w().clear();
    w().clearHints();
  }
  void SetRowSelected(int row, bool selected) override { w().setRowSelected(row, selected); }
  int SelectedRow() const override { return w().selectedRow(); }
  void SetRowHint(int row, const std::string& hint) override {
    w().setRowHint(row, ToQString(hint));
  }

  void Repaint() override {
    // The rows are drawn by the viewport; the header and frame by the view.
    w().repaint();
    w().viewport()->repaint();
  }

 protected:
  void Relayout() override { w().applyBorder(); }
};

class PageControlPeerQt : public QtPeer<detail::PageControlPeer, SkinPageControl> {
 public:
  explicit PageControlPeerQt(const detail::PeerInit& init)
      : QtPeer(new SkinPageControl(ParentWidget(init), init.events), init.name) {
    w().show();
  }
  void SetActivePage(int index) override { w().setCurrent(index); }
  TRect PageRect(int width, int height) const override {
    return TRect{0, kTabStripHeight, width, std::max(0, height - kTabStripHeight)};
  }

 protected:
  void Restyle() override {
    // The tab bar measures its tabs again on a style change.
    QEvent style_change(QEvent::StyleChange);
    QApplication::sendEvent(w().tabBar(), &style_change);
    w().placeTabs();
    w().update();
  }
  void Relayout() override {
    w().placeTabs();
    w().update();
  }
};

class TabSheetPeerQt : public QtPeer<detail::ControlPeer, SkinTabSheet> {
 public:
  explicit TabSheetPeerQt(const detail::PeerInit& init)
      : QtPeer(new SkinTabSheet(ParentWidget(init)), init.name),
        page_control_(dynamic_cast<SkinPageControl*>(ParentWidget(init))) {
    if (page_control_ != nullptr) page_control_->addPage(&w());
  }
  // Which page shows is the page control's affair.
  void SetVisible(bool) override {}

 protected:
  void ShowText(const QString& text) override {
    if (page_control_ != nullptr) page_control_->setPageCaption(&w(), text);
  }

 private:
  QPointer<SkinPageControl> page_control_;
};

}  // namespace

QWidget* NativeWidget(const TControl& control) {
  return dynamic_cast<QtPeerBase&>(detail::PeerOf(control)).widget();
}

}  // namespace tessaly::qt

namespace tessaly::detail {

std::unique_ptr<FormPeer> CreateFormPeer(const PeerInit& init) {
  return std::make_unique<qt::FormPeerQt>(init);
}
std::unique_ptr<SkinFramePeer> CreateSkinFramePeer(const PeerInit& init) {
  return std::make_unique<qt::SkinFramePeerQt>(init);
}
std::unique_ptr<LabelPeer> CreateLabelPeer(const PeerInit& init) {
  return std::make_unique<qt::LabelPeerQt>(init);
}
std::unique_ptr<EditPeer> CreateEditPeer(const PeerInit& init) {
  return std::make_unique<qt::EditPeerQt>(init);
}
std::unique_ptr<ControlPeer> CreateButtonPeer(const PeerInit& init) {
  return std::make_unique<qt::ButtonPeerQt>(init);
}
std::unique_ptr<ControlPeer> CreateGroupBoxPeer(const PeerInit& init) {
  return std::make_unique<qt::GroupBoxPeerQt>(init);
}
std::unique_ptr<RadioGroupPeer> CreateRadioGroupPeer(const PeerInit& init) {
  return std::make_unique<qt::RadioGroupPeerQt>(init);
}
std::unique_ptr<ListViewPeer> CreateListViewPeer(const PeerInit& init) {
  return std::make_unique<qt::ListViewPeerQt>(init);
}
std::unique_ptr<PageControlPeer> CreatePageControlPeer(const PeerInit& init) {
  return std::make_unique<qt::PageControlPeerQt>(init);
}
std::unique_ptr<ControlPeer> CreateTabSheetPeer(const PeerInit& init) {
  return std::make_unique<qt::TabSheetPeerQt>(init);
}

}  // namespace tessaly::detail
