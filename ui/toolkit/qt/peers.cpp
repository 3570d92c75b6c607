// The Qt realisation of every control: one peer class per kind over the widgets of widgets.h.

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QScreen>
#include <QToolTip>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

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

class TabSheetPeerQt;

// Every peer of this backend. The widgets of controls on a page of a page control that has not
// been on the screen yet are made when the page is first shown (or when someone asks for the
// widget): a peer made before then keeps what it is told and tells its widget once it exists.
class QtPeerBase {
 public:
  QtPeerBase() { LivePeers().insert(this); }
  virtual ~QtPeerBase() { LivePeers().erase(this); }
  QtPeerBase(const QtPeerBase&) = delete;
  QtPeerBase& operator=(const QtPeerBase&) = delete;

  // The widget, made now if it was waiting for its page.
  QWidget* widget();
  // The widget if it has been made, else nullptr.
  virtual QWidget* made() const = 0;
  // Makes the widget inside its parent's (which exists by then) and tells it what it was told.
  virtual void Make() = 0;
  // The page whose first showing this peer's children wait for; nullptr when they need not wait.
  virtual TabSheetPeerQt* WaitingOn() const { return waiting_on_; }

  static bool Alive(const QtPeerBase* peer) { return LivePeers().contains(peer); }

 protected:
  TabSheetPeerQt* waiting_on_ = nullptr;

 private:
  static std::unordered_set<const QtPeerBase*>& LivePeers() {
    static std::unordered_set<const QtPeerBase*> peers;
    return peers;
  }
};

void Wait(TabSheetPeerQt& page, QtPeerBase* peer);
void StopWaiting(TabSheetPeerQt& page, QtPeerBase* peer);
void MakeWaiting(TabSheetPeerQt& page);

QtPeerBase* PeerBase(detail::ControlPeer* peer) {
  return peer == nullptr ? nullptr : &dynamic_cast<QtPeerBase&>(*peer);
}

// Made when their page is first shown; a window's other controls are made at once.
enum class Making { kAtOnce, kWithItsPage };

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, colour);
    palette.setColor(group, QPalette::Text, colour);
    palette.setColor(group, QPalette::ButtonText, colour);
  }
  widget->setPalette(palette);
}

// What a peer was told before its widget existed, by property, in the order last told; told
// again, a property moves to the end, so the widget hears everything in the order it would have.
enum class Told {
  kBounds,
  kVisible,
  kEnabled,
  kHint,
  kFont,
  kSkinStyle,
  kBorderColor,
  kBodyColor,
  kBorderWidth,
  kTopMargin,
  kLeftMargin,
  kText,
  kAccessibleName,
  kAlignment,
  kMaxLength,
  kPasswordChar,
  kReadOnly,
  kItems,
  kItemIndex,
};

template <class Interface, class Widget>
class QtPeer : public Interface, public QtPeerBase {
 public:
  using Factory = std::function<Widget*(QWidget* parent)>;

  // shown: a child control shows inside its parent as soon as it is made.
  QtPeer(const detail::PeerInit& init, Factory factory, bool shown, Making making)
      : parent_(PeerBase(init.parent)),
        name_(QString::fromUtf8(init.name.data(), static_cast<qsizetype>(init.name.size()))),
        factory_(std::move(factory)),
        shown_(shown) {
    TabSheetPeerQt* page = parent_ != nullptr ? parent_->WaitingOn() : nullptr;
    if (page != nullptr && making == Making::kWithItsPage) {
      waiting_on_ = page;
      Wait(*page, this);
    } else {
      // A control that cannot wait makes the ones made before it on its page first.
      if (page != nullptr) MakeWaiting(*page);
      if (parent_ != nullptr) parent_->widget();
      Make();
    }
  }
  ~QtPeer() override {
    if (waiting_on_ != nullptr) StopWaiting(*waiting_on_, this);
    // The control is partly torn down by now: nothing the widget or its parts report while
    // they go (a list's selection, a tab bar's current tab) may reach it.
    if (widget_ == nullptr) return;
    widget_->blockSignals(true);
    for (QObject* part : widget_->template findChildren<QObject*>()) part->blockSignals(true);
    delete widget_.data();
  }

  QWidget* made() const override { return widget_.data(); }
  void Make() override {
    if (widget_ != nullptr || !factory_) return;
    waiting_on_ = nullptr;
    widget_ = std::exchange(factory_, nullptr)(parent_ != nullptr ? parent_->made() : nullptr);
    widget_->setObjectName(name_);
    widget_->installEventFilter(&Hints());
    if (shown_) widget_->show();
    for (auto& [what, tell] : std::exchange(told_, {})) tell();
  }
  Widget& w() const { return *widget_; }

  void SetBounds(const TRect& r) override {
    Tell(Told::kBounds, [this, r] { widget_->setGeometry(r.left, r.top, r.width, r.height); });
  }
  void SetVisible(bool visible) override {
    Tell(Told::kVisible, [this, visible] { widget_->setVisible(visible); });
  }
  void SetEnabled(bool enabled) override {
    Tell(Told::kEnabled, [this, enabled] { widget_->setEnabled(enabled); });
  }
  void SetHint(const std::string& hint, bool show_hint) override {
    Tell(Told::kHint, [this, hint = ToQString(hint), show_hint] {
      widget_->hint = hint;
      widget_->show_hint = show_hint;
    });
  }
  void SetFont(const TFont& font) override {
    Tell(Told::kFont, [this, font] {
      widget_->setFont(ToQFont(font));
      SetTextColour(widget_.data(), ToQColor(font.color));
    });
  }
  void SetSkinStyle(TSkinStyle style) override {
    Tell(Told::kSkinStyle, [this, style] {
      widget_->skin = style;
      Restyle();
    });
  }
  void SetSkinColor(detail::SkinColor role, TColor color) override {
    const bool border = role == detail::SkinColor::kBorder;
    Tell(border ? Told::kBorderColor : Told::kBodyColor, [this, border, color] {
      (border ? widget_->border : widget_->body) = ToQColor(color);
      widget_->update();
    });
  }
  void SetSkinMetric(detail::SkinMetric role, int value) override {
    switch (role) {
      case detail::SkinMetric::kBorderWidth:
        Tell(Told::kBorderWidth, [this, value] {
          widget_->border_width = value;
          Relayout();
        });
        break;
      case detail::SkinMetric::kTopMargin:
        Tell(Told::kTopMargin, [this, value] {
          widget_->top_margin = value;
          Relayout();
        });
        break;
      case detail::SkinMetric::kLeftMargin:
        Tell(Told::kLeftMargin, [this, value] {
          widget_->left_margin = value;
          Relayout();
        });
        break;
    }
  }
  void SetText(std::string_view text) override {
    text_ = std::string(text);
    Tell(Told::kText, [this, shown = ToQString(text)] { ShowText(shown); });
  }
  std::string Text() const override { return text_; }
  void Repaint() override {
    if (widget_ != nullptr) widget_->repaint();
  }
  void SetAccessibleName(std::string_view name) override {
    Tell(Told::kAccessibleName,
         [this, shown = ToQString(name)] { widget_->setAccessibleName(shown); });
  }

 protected:
  virtual void ShowText(const QString&) {}
  virtual void Restyle() { widget_->update(); }
  virtual void Relayout() { widget_->update(); }

  // Tells the widget now, or once it is made.
  void Tell(Told what, std::function<void()> tell) {
    if (widget_ != nullptr) {
      tell();
      return;
    }
    std::erase_if(told_, [what](const auto& entry) { return entry.first == what; });
    told_.emplace_back(what, std::move(tell));
  }

  QPointer<Widget> widget_;
  std::string text_;

 private:
  QtPeerBase* parent_;
  QString name_;
  Factory factory_;
  bool shown_;
  std::vector<std::pair<Told, std::function<void()>>> told_;
};

// ---------------------------------------------------------------------------------------------

class FormPeerQt : public QtPeer<detail::FormPeer, FormWindow> {
 public:
  explicit FormPeerQt(const detail::PeerInit& init)
      : QtPeer(
            init, [events = init.events](QWidget*) { return new FormWindow(events); }, false,
            Making::kAtOnce) {
    // A page's controls made later take their places in the order.
    w().on_controls_made = [this] { ApplyTabOrder(); };
  }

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
    tab_order_.clear();
    for (detail::ControlPeer* peer : order) tab_order_.push_back(PeerBase(peer));
    ApplyTabOrder();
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

  // The chain of the controls made so far; the ones still waiting for their page join it when
  // they are made.
  void ApplyTabOrder() {
    // A control takes the focus itself (edits, buttons, the list) or through the parts it is
    // made of (a radio group's items, a page control's tabs).
    std::vector<QWidget*> chain;
    for (const QtPeerBase* peer : tab_order_) {
      QWidget* widget = QtPeerBase::Alive(peer) ? peer->made() : nullptr;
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

  QSize size_{0, 0};
  detail::BorderStyle style_ = detail::BorderStyle::kSizeable;
  int min_width_ = 0;
  std::vector<const QtPeerBase*> tab_order_;
};

class SkinFramePeerQt : public QtPeer<detail::SkinFramePeer, SkinFrame> {
 public:
  explicit SkinFramePeerQt(const detail::PeerInit& init)
      : QtPeer(
            init, [events = init.events](QWidget* parent) { return new SkinFrame(parent, events); },
            true, Making::kAtOnce) {}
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
      : QtPeer(
            init, [](QWidget* parent) { return new SkinLabel(parent); }, true,
            Making::kWithItsPage) {}
  void SetAlignment(TAlignment alignment) override {
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == TAlignment::kRightJustify) horizontal = Qt::AlignRight;
    if (alignment == TAlignment::kCenter) horizontal = Qt::AlignHCenter;
    Tell(Told::kAlignment, [this, horizontal] { w().setAlignment(horizontal | Qt::AlignVCenter); });
  }

 protected:
  void ShowText(const QString& text) override { w().setText(text); }
};

class EditPeerQt : public QtPeer<detail::EditPeer, SkinLineEdit> {
 public:
  explicit EditPeerQt(const detail::PeerInit& init)
      : QtPeer(
            init, [](QWidget* parent) { return new SkinLineEdit(parent); }, true,
            Making::kWithItsPage) {}
  void SetText(std::string_view text) override {
    text_ = std::string(text);
    Tell(Told::kText, [this, shown = ToQString(text)] { w().setProgramText(shown); });
  }
  // Until the widget is made the user cannot have changed the text.
  std::string Text() const override { return widget_ != nullptr ? FromQString(w().text()) : text_; }
  void SetMaxLength(int max_length) override {
    Tell(Told::kMaxLength, [this, max_length] { w().setLimit(max_length); });
  }
  void SetPasswordChar(char password_char) override {
    Tell(Told::kPasswordChar, [this, password_char] {
      if (password_char == '\0') {
        w().setEchoMode(QLineEdit::Normal);
        return;
      }
      w().password_char = ToQString(std::string_view(&password_char, 1)).at(0);
      // QLineEdit asks the style for its mask character when its style changes.
      QEvent style_change(QEvent::StyleChange);
      QApplication::sendEvent(&w(), &style_change);
      w().setEchoMode(QLineEdit::Password);
    });
  }
  void SetReadOnly(bool read_only) override {
    Tell(Told::kReadOnly, [this, read_only] { w().setReadOnly(read_only); });
  }
};

class ButtonPeerQt : public QtPeer<detail::ControlPeer, SkinPushButton> {
 public:
  explicit ButtonPeerQt(const detail::PeerInit& init)
      : QtPeer(
            init,
            [events = init.events](QWidget* parent) { return new SkinPushButton(parent, events); },
            true, Making::kAtOnce) {}

 protected:
  void ShowText(const QString& text) override { w().setText(text); }
};

class GroupBoxPeerQt : public QtPeer<detail::ControlPeer, SkinGroupBox> {
 public:
  explicit GroupBoxPeerQt(const detail::PeerInit& init)
      : QtPeer(
            init, [](QWidget* parent) { return new SkinGroupBox(parent); }, true,
            Making::kWithItsPage) {}

 protected:
  void ShowText(const QString& text) override { w().setCaption(text); }
};

class RadioGroupPeerQt : public QtPeer<detail::RadioGroupPeer, SkinRadioGroup> {
 public:
  explicit RadioGroupPeerQt(const detail::PeerInit& init)
      : QtPeer(
            init,
            [events = init.events](QWidget* parent) { return new SkinRadioGroup(parent, events); },
            true, Making::kWithItsPage) {}
  void SetItems(const std::vector<std::string>& items) override {
    std::vector<QString> texts;
    texts.reserve(items.size());
    for (const std::string& item : items) texts.push_back(ToQString(item));
    // New items start unchecked.
    item_index_ = -1;
    Tell(Told::kItems, [this, texts = std::move(texts)] { w().setItems(texts); });
  }
  void SetItemIndex(int index) override {
    item_index_ = index;
    Tell(Told::kItemIndex, [this, index] { w().setItemIndex(index); });
  }
  // Until the widget is made the user cannot have clicked an item.
  int ItemIndex() const override { return widget_ != nullptr ? w().itemIndex() : item_index_; }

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

 private:
  int item_index_ = -1;
};

class ListViewPeerQt : public QtPeer<detail::ListViewPeer, SkinListView> {
 public:
  explicit ListViewPeerQt(const detail::PeerInit& init)
      : QtPeer(
            init,
            [events = init.events](QWidget* parent) { return new SkinListView(parent, events); },
            true, Making::kAtOnce) {}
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
      : QtPeer(
            init,
            [events = init.events](QWidget* parent) { return new SkinPageControl(parent, events); },
            true, Making::kAtOnce) {}
  void SetActivePage(int index) override { w().setCurrent(index); }
  TRect PageRect(int width, int height) const override {
    return TRect{0, kTabStripHeight, width, std::max(0, height - kTabStripHeight)};
  }

 protected:
  void Restyle() override {
    w().restyleTabs();
    w().update();
  }
  void Relayout() override {
    w().placeTabs();
    w().update();
  }
};

// A page not yet on the screen keeps its controls waiting: their widgets are made, in the order
// the controls were, when it is first shown (its page control visible, it the current page) or
// when one of them is asked for.
class TabSheetPeerQt : public QtPeer<detail::ControlPeer, SkinTabSheet> {
 public:
  explicit TabSheetPeerQt(const detail::PeerInit& init)
      : QtPeer(
            init, [](QWidget* parent) { return new SkinTabSheet(parent); }, false, Making::kAtOnce),
        page_control_(dynamic_cast<SkinPageControl*>(w().parentWidget())) {
    if (page_control_ != nullptr) page_control_->addPage(&w());
    // A page already on the screen makes its controls at once.
    if (page_control_ != nullptr && !w().isVisible()) {
      waiting_ = true;
      w().on_first_show = [this] { MakeWaiting(); };
    }
  }
  // Which page shows is the page control's affair.
  void SetVisible(bool) override {}

  TabSheetPeerQt* WaitingOn() const override {
    return waiting_ ? const_cast<TabSheetPeerQt*>(this) : nullptr;
  }
  void Add(QtPeerBase* peer) { waiting_peers_.push_back(peer); }
  void Remove(QtPeerBase* peer) { std::erase(waiting_peers_, peer); }

  void MakeWaiting() {
    if (!waiting_) return;
    waiting_ = false;
    w().on_first_show = nullptr;
    // Parents were made before their children, so each finds its parent's widget.
    for (QtPeerBase* peer : std::exchange(waiting_peers_, {})) peer->Make();
    if (auto* window = dynamic_cast<FormWindow*>(w().window());
        window != nullptr && window->on_controls_made) {
      window->on_controls_made();
    }
  }

 protected:
  void ShowText(const QString& text) override {
    if (page_control_ != nullptr) page_control_->setPageCaption(&w(), text);
  }

 private:
  QPointer<SkinPageControl> page_control_;
  bool waiting_ = false;
  std::vector<QtPeerBase*> waiting_peers_;
};

void Wait(TabSheetPeerQt& page, QtPeerBase* peer) {
  page.Add(peer);
}
void MakeWaiting(TabSheetPeerQt& page) {
  page.MakeWaiting();
}
void StopWaiting(TabSheetPeerQt& page, QtPeerBase* peer) {
  page.Remove(peer);
}

QWidget* QtPeerBase::widget() {
  if (made() == nullptr) {
    if (TabSheetPeerQt* page = WaitingOn()) MakeWaiting(*page);
  }
  return made();
}

}  // namespace

QWidget* NativeWidget(const TControl& control) {
  // Asked for, a control waiting for its page is made now.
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
