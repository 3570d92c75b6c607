#include "ui/toolkit/qt/widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QToolTip>
#include <QValidator>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "ui/toolkit/application.h"
#include "ui/toolkit/edit_rules.h"
#include "ui/toolkit/qt/program_icon.h"
#include "ui/toolkit/qt/text.h"

namespace tessaly::qt {

const SkinData* SkinOf(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  if (const auto* own = dynamic_cast<const SkinData*>(widget)) return own;
  return dynamic_cast<const SkinData*>(widget->parentWidget());
}

bool IsSilver(const QWidget* widget) {
  const SkinData* skin = SkinOf(widget);
  return skin != nullptr && skin->skin == TSkinStyle::kSilver;
}

QColor ToQColor(TColor color) {
  return QColor(color.r, color.g, color.b);
}

namespace {

// The family a font is asked for by: the one named when it is installed, else the first of its
// substitutes (SubstituteFonts) that is. The face is the one Qt would pick from the name; asking
// for it directly spares start-up Qt's search for a family that is not there, and the list of
// fallback faces is looked up only when a character is missing from it.
QString InstalledFamily(const QString& family) {
  static const QStringList installed = QFontDatabase::families();
  const auto has = [](const QString& name) {
    return installed.contains(name, Qt::CaseInsensitive);
  };
  if (has(family)) return family;
  for (const QString& substitute : QFont::substitutes(family)) {
    if (has(substitute)) return substitute;
  }
  return family;
}

}  // namespace

QFont ToQFont(const TFont& font) {
  QFont result(InstalledFamily(QString::fromStdString(font.name)));
  // Negative: character height in pixels; positive: cell height, about a fifth more.
  const int pixels = font.height < 0 ? -font.height : std::max(1, font.height * 4 / 5);
  result.setPixelSize(pixels);
  result.setBold(font.bold);
  result.setHintingPreference(QFont::PreferFullHinting);
  return result;
}

// ---------------------------------------------------------------------------------------------

FormWindow::FormWindow(detail::PeerEvents* events)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint),
      events_(events) {
  setAutoFillBackground(true);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  if (events_->PeerCloseQuery()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// ---------------------------------------------------------------------------------------------

namespace {

enum Picture { kNormal = 0, kHover = 1, kPressed = 2 };

QPixmap PaintTitleButton(TitleButton::Kind kind, Picture picture, qreal ratio) {
  QPixmap pixmap(QSize(kTitleButtonWidth, kTitleButtonHeight) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box(0.5, 0.5, kTitleButtonWidth - 1.0, kTitleButtonHeight - 1.0);

  const bool close = kind == TitleButton::Kind::kClose;
  QLinearGradient fill(0, 0, 0, kTitleButtonHeight);
  QColor edge;
  QColor glyph = Qt::white;
  switch (picture) {
    case kNormal:
      fill.setColorAt(0, QColor(255, 255, 255, 70));
      fill.setColorAt(1, QColor(255, 255, 255, 20));
      edge = QColor(255, 255, 255, 110);
      break;
    case kHover:
    case kPressed: {
      const bool hover = picture == kHover;
      const tessaly::silver::TitleButtonFace& face =
          close ? (hover ? tessaly::silver::kCloseButtonHot : tessaly::silver::kCloseButtonPressed)
                : (hover ? tessaly::silver::kTitleButtonHot : tessaly::silver::kTitleButtonPressed);
      fill.setColorAt(0, ToQColor(face.top));
      fill.setColorAt(1, ToQColor(face.bottom));
      edge = ToQColor(face.edge);
      glyph = ToQColor(face.glyph);
      break;
    }
  }
  p.setPen(QPen(edge, 1.0));
  p.setBrush(fill);
  p.drawRoundedRect(box, 3, 3);

  const QPointF c(kTitleButtonWidth / 2.0,
                  kTitleButtonHeight / 2.0 + (picture == kPressed ? 1 : 0));
  p.setPen(QPen(glyph, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(glyph);
  switch (kind) {
    case TitleButton::Kind::kClose:
      p.drawLine(c + QPointF(-3.5, -3.5), c + QPointF(3.5, 3.5));
      p.drawLine(c + QPointF(-3.5, 3.5), c + QPointF(3.5, -3.5));
      break;
    case TitleButton::Kind::kMinimize:
      p.setPen(Qt::NoPen);
      p.drawRect(QRectF(c.x() - 4.5, c.y() + 2.0, 9.0, 2.2));
      break;
    case TitleButton::Kind::kControlBox: {
      p.setPen(Qt::NoPen);
      QPainterPath arrow;
      arrow.moveTo(c + QPointF(-4.0, -2.0));
      arrow.lineTo(c + QPointF(4.0, -2.0));
      arrow.lineTo(c + QPointF(0.0, 2.5));
      arrow.closeSubpath();
      p.drawPath(arrow);
      break;
    }
  }
  return pixmap;
}

}  // namespace

const QPixmap& TitleButton::picture(int which, qreal ratio) {
  QPixmap& picture = pictures_[static_cast<std::size_t>(which)];
  if (picture.isNull() || picture.devicePixelRatio() != ratio) {
    picture = PaintTitleButton(kind_, Picture(which), ratio);
  }
  return picture;
}

TitleButton::TitleButton(Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_Hover);
  setFixedSize(kTitleButtonWidth, kTitleButtonHeight);
  switch (kind) {
    case Kind::kControlBox:
      setObjectName("controlBoxButton");
      break;
    case Kind::kMinimize:
      setObjectName("minimizeButton");
      break;
    case Kind::kClose:
      setObjectName("closeButton");
      break;
  }
}

bool TitleButton::event(QEvent* event) {
  if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) update();
  return QAbstractButton::event(event);
}

void TitleButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Picture shown = kNormal;
  if (isDown()) {
    shown = kPressed;
  } else if (underMouse()) {
    shown = kHover;
  }
  p.drawPixmap(0, 0, picture(shown, devicePixelRatioF()));
}

// ---------------------------------------------------------------------------------------------

SkinFrame::SkinFrame(QWidget* parent, detail::PeerEvents* events)
    : QWidget(parent),
      events_(events),
      control_box_(new TitleButton(TitleButton::Kind::kControlBox, this)),
      minimize_(new TitleButton(TitleButton::Kind::kMinimize, this)),
      close_(new TitleButton(TitleButton::Kind::kClose, this)),
      icon_(ProgramIcon()) {
  // No menu is attached to the control box, so it has nothing to open.
  connect(minimize_, &QAbstractButton::clicked, this, [this] { events_->PeerTitleMinimize(); });
  connect(close_, &QAbstractButton::clicked, this, [this] { events_->PeerTitleClose(); });
  placeButtons();
}

void SkinFrame::setCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void SkinFrame::setTitleFont(const QFont& font, const QColor& color) {
  title_font_ = font;
  title_color_ = color;
  update();
}

void SkinFrame::placeButtons() {
  int right = width() - border_width - 5;
  for (TitleButton* button : {close_, minimize_, control_box_}) {
    right -= kTitleButtonWidth;
    button->move(right, kTitleButtonTop);
    right -= 2;
  }
}

void SkinFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeButtons();
}

void SkinFrame::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect all = rect();
  p.fillRect(all, body);

  const QRect title(0, 0, width(), kTitleBarHeight);
  if (skin == TSkinStyle::kSilver) {
    QLinearGradient gradient(0, 0, 0, kTitleBarHeight);
    gradient.setColorAt(0.0, silver::kTitleTop);
    gradient.setColorAt(0.45, silver::kTitleMiddle);
    gradient.setColorAt(1.0, silver::kTitleBottom);
    p.fillRect(title, gradient);
    p.setPen(QColor(255, 255, 255, 90));
    p.drawLine(1, 1, width() - 2, 1);
    p.setPen(ToQColor(tessaly::silver::kTitleLine));
    p.drawLine(0, kTitleBarHeight - 1, width() - 1, kTitleBarHeight - 1);
  } else {
    p.fillRect(title, border);
  }

  const int icon_size = 16;
  const int icon_left = border_width + 7;
  const int icon_top = (kTitleBarHeight - icon_size) / 2;
  // The icon's picture for this size at the screen's pixel ratio: 32 pixels at 200 %.
  icon_.paint(&p, QRect(icon_left, icon_top, icon_size, icon_size));

  const int text_left = icon_left + icon_size + 6;
  const QRect text_rect(text_left, 0, control_box_->x() - text_left - 4, kTitleBarHeight - 1);
  p.setFont(title_font_);
  // A faint shadow keeps white text crisp on the lighter top of the gradient.
  p.setPen(QColor(40, 44, 50, 120));
  p.drawText(text_rect.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, caption_);
  p.setPen(title_color_);
  p.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, caption_);

  if (border_width > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(border);
    const int b = border_width;
    p.drawRect(0, 0, width(), b);
    p.drawRect(0, height() - b, width(), b);
    p.drawRect(0, 0, b, height());
    p.drawRect(width() - b, 0, b, height());
  }
}

void SkinFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || event->position().y() >= kTitleBarHeight) {
    QWidget::mousePressEvent(event);
    return;
  }
  QWidget* top = window();
  if (top->isMaximized()) return;
  // Let the window manager move the window where it can; else move it ourselves.
  if (QWindow* handle = top->windowHandle(); handle != nullptr && handle->startSystemMove()) return;
  dragging_ = true;
  drag_offset_ = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
}

void SkinFrame::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    window()->move(event->globalPosition().toPoint() - drag_offset_);
    return;
  }
  QWidget::mouseMoveEvent(event);
}

void SkinFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

void SkinFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click on a title bar clicks its maximise button; this one has none.
  event->accept();
}

// ---------------------------------------------------------------------------------------------

SkinLabel::SkinLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  // '&' is shown as it is: labels here carry no accelerators.
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kUnlimited = 32767;

}  // namespace

// Every change to the text passes here before it shows. Characters the 8-bit texts cannot carry
// are refused rather than turned into '?', and what the user adds is held to the limit by
// InsertableLength: the change is compared with the text before it, and of what it inserted
// only the front that fits stays.
class SkinLineEdit::Guard : public QValidator {
 public:
  explicit Guard(SkinLineEdit* edit) : QValidator(edit), edit_(edit) {}

  State validate(QString& input, int& pos) const override {
    for (QChar c : input) {
      if (!IsRepresentable(c)) return Invalid;
    }
    QString& before = edit_->accepted_;
    if (edit_->program_change_ || input == before) {
      before = input;
      return Acceptable;
    }
    // The inserted run: what lies between the common start and the common end.
    const qsizetype shorter = std::min(input.size(), before.size());
    qsizetype head = 0;
    while (head < shorter && input[head] == before[head]) ++head;
    qsizetype tail = 0;
    while (tail < shorter - head &&
           input[input.size() - 1 - tail] == before[before.size() - 1 - tail]) {
      ++tail;
    }
    const auto inserted = static_cast<std::size_t>(input.size() - head - tail);
    const auto removed = static_cast<std::size_t>(before.size() - head - tail);
    const std::size_t fits = detail::InsertableLength(static_cast<std::size_t>(before.size()),
                                                      removed, inserted, edit_->limit_);
    if (inserted > 0 && fits == 0) return Invalid;  // nothing fits: the change is undone
    if (fits < inserted) {
      input.remove(head + static_cast<qsizetype>(fits), static_cast<qsizetype>(inserted - fits));
      pos = static_cast<int>(head + static_cast<qsizetype>(fits));
    }
    before = input;
    return Acceptable;
  }

 private:
  SkinLineEdit* edit_;
};

SkinLineEdit::SkinLineEdit(QWidget* parent) : QLineEdit(parent) {
  // QLineEdit's own maximum would cut text set by the program and give the user the room of a
  // longer text; the guard applies the limit instead.
  setMaxLength(kUnlimited);
  setValidator(new Guard(this));
}

void SkinLineEdit::setLimit(int limit) {
  limit_ = limit;
}

void SkinLineEdit::setProgramText(const QString& text) {
  program_change_ = true;
  setText(text);
  program_change_ = false;
  accepted_ = this->text();
}

// ---------------------------------------------------------------------------------------------

SkinPushButton::SkinPushButton(QWidget* parent, detail::PeerEvents* events)
    : QPushButton(parent), events_(events) {
  setAttribute(Qt::WA_Hover);
  setAutoDefault(false);
  connect(this, &QAbstractButton::clicked, this, [this] { events_->PeerClick(); });
}

bool SkinPushButton::event(QEvent* event) {
  // The accelerator clicks at once, as a key press does, and gives the button the focus.
  // (QAbstractButton would animate the click and fire it a moment later.)
  if (event->type() == QEvent::Shortcut) {
    if (isEnabled()) {
      setFocus(Qt::ShortcutFocusReason);
      click();
    }
    return true;
  }
  return QPushButton::event(event);
}

void SkinPushButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    setDown(true);
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

void SkinPushButton::keyReleaseEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    event->accept();
    if (isDown()) {
      setDown(false);
      click();
    }
    return;
  }
  QPushButton::keyReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------

SkinGroupBox::SkinGroupBox(QWidget* parent) : QWidget(parent) {}

void SkinGroupBox::setCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void SkinGroupBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QFontMetrics metrics(font());
  const int line = metrics.height() / 2;
  const QRect frame(0, line, width() - 1, height() - line - 1);
  // Drawn as it is: the caption may be a camera's description, and '&' there is no mark.
  const QString& caption = caption_;
  const int text_width = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption);

  p.setPen(QPen(border, 1));
  p.setBrush(Qt::NoBrush);
  if (text_width == 0) {
    p.drawRect(frame);
  } else {
    // The caption sits on the top line, which breaks around it.
    const int gap_left = 6;
    const int gap_right = gap_left + text_width + 6;
    p.drawLine(frame.left(), frame.top(), gap_left, frame.top());
    p.drawLine(std::min(gap_right, frame.right()), frame.top(), frame.right(), frame.top());
    p.drawLine(frame.right(), frame.top(), frame.right(), frame.bottom());
    p.drawLine(frame.left(), frame.bottom(), frame.right(), frame.bottom());
    p.drawLine(frame.left(), frame.top(), frame.left(), frame.bottom());
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRect(gap_left + 3, 0, text_width + 1, metrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, caption);
  }
}

// ---------------------------------------------------------------------------------------------

SkinRadioGroup::SkinRadioGroup(QWidget* parent, detail::PeerEvents* events)
    : SkinGroupBox(parent), events_(events) {}

void SkinRadioGroup::setItems(const std::vector<QString>& items) {
  for (QRadioButton* button : buttons_) delete button;
  buttons_.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    button->setObjectName(QStringLiteral("item%1").arg(i));
    button->setAttribute(Qt::WA_Hover);
    const int index = static_cast<int>(i);
    // clicked comes after the button has become the checked one, and also for a click on the
    // button that was checked already.
    connect(button, &QAbstractButton::clicked, this,
            [this, index] { events_->PeerItemClick(index); });
    button->lower();  // controls placed inside the group stay on top of the items
    button->show();
    buttons_.push_back(button);
  }
  arrangeItems();
}

void SkinRadioGroup::setItemIndex(int index) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    QRadioButton* button = buttons_[i];
    const bool checked = static_cast<int>(i) == index;
    if (button->isChecked() == checked) continue;
    // An exclusive radio button cannot be unchecked directly.
    button->setAutoExclusive(false);
    button->setChecked(checked);
    button->setAutoExclusive(true);
  }
}

int SkinRadioGroup::itemIndex() const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i]->isChecked()) return static_cast<int>(i);
  }
  return -1;
}

void SkinRadioGroup::arrangeItems() {
  if (buttons_.empty()) return;
  // One column below the caption line and the top margin, the rest shared out evenly.
  const int count = static_cast<int>(buttons_.size());
  const QFontMetrics metrics(font());
  const int top = top_margin + metrics.height() / 2;
  const int room = std::max(0, height() - top - 4);
  const int item_height = std::max(metrics.height() + 2, room / count);
  const int spare = std::max(0, (room - item_height * count) / 2);
  for (int i = 0; i < count; ++i) {
    QRadioButton* button = buttons_[static_cast<std::size_t>(i)];
    const int item_width = std::min(button->sizeHint().width(), std::max(0, width() - 10));
    button->setGeometry(8, top + spare + i * item_height, item_width, item_height);
  }
}

void SkinRadioGroup::resizeEvent(QResizeEvent* event) {
  SkinGroupBox::resizeEvent(event);
  arrangeItems();
}

void SkinRadioGroup::changeEvent(QEvent* event) {
  SkinGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) arrangeItems();
}

// ---------------------------------------------------------------------------------------------

SkinListView::SkinListView(QWidget* parent, detail::PeerEvents* events)
    : QTreeWidget(parent), events_(events) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAllColumnsShowFocus(true);
  setColumnCount(0);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // The selection stays drawn while the list has no focus.
  QPalette colours = palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
  }
  setPalette(colours);

  connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    const auto index = static_cast<std::size_t>(section);
    if (index < min_widths_.size() && size < min_widths_[index]) {
      header()->resizeSection(section, min_widths_[index]);
    }
  });
  // One signal carries both halves of a move; the row that lost the selection is told first.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            for (const QModelIndex& index : deselected.indexes()) {
              if (index.column() == 0) events_->PeerRowSelection(index.row(), false);
            }
            for (const QModelIndex& index : selected.indexes()) {
              if (index.column() == 0) events_->PeerRowSelection(index.row(), true);
            }
          });
  applyBorder();
}

void SkinListView::addColumn(const QString& caption, int width, int min_width) {
  const int column = columnCount();
  setColumnCount(column + 1);
  headerItem()->setText(column, caption);
  measureCaption(column);
  min_widths_.push_back(min_width);
  setColumnWidth(column, std::max(width, min_width));
}

// The header's own measure is made in bold, for sections it would highlight. This list
// highlights none, so the caption is measured in the font it is drawn in, which also spares
// start-up a second face loaded for the measure alone.
void SkinListView::measureCaption(int column) {
  QStyleOptionHeader option;
  option.initFrom(header());
  option.fontMetrics = fontMetrics();  // the list's: the header's may not have followed it yet
  option.orientation = Qt::Horizontal;
  option.section = column;
  option.textAlignment = header()->defaultAlignment();
  option.text = headerItem()->text(column);
  headerItem()->setData(
      column, Qt::SizeHintRole,
      style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header()));
}

void SkinListView::changeEvent(QEvent* event) {
  QTreeWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    for (int column = 0; column < columnCount(); ++column) measureCaption(column);
  }
}

void SkinListView::applyBorder() {
  // The style reads the width when QFrame recomputes its frame.
  setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  update();
}

int SkinListView::selectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void SkinListView::setRowSelected(int row, bool selected) {
  const QModelIndex index = model()->index(row, 0);
  if (!index.isValid()) return;
  if (selected) {
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  }
}

void SkinListView::setRowHint(int row, const QString& text) {
  if (row < 0 || row >= topLevelItemCount()) return;
  if (hints_.size() <= static_cast<std::size_t>(row))
    hints_.resize(static_cast<std::size_t>(row) + 1);
  hints_[static_cast<std::size_t>(row)] = text;
}

QString SkinListView::rowHint(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= hints_.size()) return {};
  return hints_[static_cast<std::size_t>(row)];
}

void SkinListView::mousePressEvent(QMouseEvent* event) {
  // The right button's selection is the control's to make, row or no row, so that every
  // platform's list behaves alike; the context menu event follows.
  if (event->button() == Qt::RightButton) {
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

void SkinListView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid()) events_->PeerRowDoubleClick(index.row());
}

void SkinListView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (event->reason() == QContextMenuEvent::Mouse) {
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    const QPoint at = event->globalPos();
    events_->PeerContextMenu(index.isValid() ? index.row() : -1, TPoint{at.x(), at.y()});
    return;
  }
  // The menu key: on the selected row, below it where it shows, else at the list's corner.
  const int row = selectedRow();
  QPoint at = viewport()->mapToGlobal(QPoint(0, 0));
  if (QTreeWidgetItem* item = topLevelItem(row)) {
    at = viewport()->mapToGlobal(visualItemRect(item).bottomLeft());
  }
  events_->PeerContextMenu(row, TPoint{at.x(), at.y()});
}

bool SkinListView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QTreeWidget::viewportEvent(event);
  // Each row's own tip, with the application's timing.
  const auto* help = static_cast<QHelpEvent*>(event);
  const QModelIndex index = indexAt(help->pos());
  const QString tip = index.isValid() ? rowHint(index.row()) : QString();
  const TApplication* application = ApplicationOrNull();
  if (!tip.isEmpty() && (application == nullptr || application->ShowHint())) {
    QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index),
                       application != nullptr ? application->HintHidePause() : 2500);
  } else {
    QToolTip::hideText();
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

SkinTabSheet::SkinTabSheet(QWidget* parent) : QWidget(parent) {}

void SkinTabSheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (on_first_show) std::exchange(on_first_show, nullptr)();
}

void SkinTabSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), body);
  p.setPen(border);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

SkinPageControl::SkinPageControl(QWidget* parent, detail::PeerEvents* events)
    : QWidget(parent), events_(events), tabs_(new QTabBar(this)) {
  tabs_->setObjectName("tabs");
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  tabs_->setAttribute(Qt::WA_Hover);
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    current_ = index;
    showPage(index);
    events_->PeerTabChange(index);
  });
}

// Until the control is first on the screen its tabs are kept here, not in the tab bar: a QTabBar
// lays all its tabs out again at every tab added and every caption changed, and the window's page
// control stays hidden until a camera is chosen. The tab bar is given them all at once when it
// is first shown or asked for.
void SkinPageControl::addPage(SkinTabSheet* page) {
  pages_.push_back(page);
  captions_.emplace_back();
  page->setVisible(false);
  if (tabs_made_) {
    tabs_->addTab(QString());  // the first tab becomes current and shows its page
  } else if (current_ < 0) {
    // What the tab bar does for its first tab.
    current_ = 0;
    events_->PeerTabChange(0);
  }
  showPage(current_);
  placeTabs();
}

void SkinPageControl::setPageCaption(SkinTabSheet* page, const QString& caption) {
  const auto found = std::find(pages_.begin(), pages_.end(), page);
  if (found == pages_.end()) return;
  const auto index = static_cast<std::size_t>(found - pages_.begin());
  // QTabBar reads '&' as a mnemonic mark; a tab's caption shows as it is.
  captions_[index] = caption;
  captions_[index].replace(QLatin1Char('&'), QLatin1String("&&"));
  if (!tabs_made_) return;
  tabs_->setTabText(static_cast<int>(index), captions_[index]);
  placeTabs();
}

void SkinPageControl::setCurrent(int index) {
  if (tabs_made_) {
    tabs_->setCurrentIndex(index);
  } else if (index >= 0 && index < static_cast<int>(pages_.size()) && index != current_) {
    current_ = index;
    events_->PeerTabChange(index);
  }
  showPage(index);
}

QTabBar* SkinPageControl::tabBar() {
  makeTabs();
  return tabs_;
}

void SkinPageControl::makeTabs() {
  if (tabs_made_) return;
  tabs_made_ = true;
  {
    // The current page was reported when it was chosen.
    const QSignalBlocker quiet(tabs_);
    for (const QString& caption : captions_) tabs_->addTab(caption);
    tabs_->setCurrentIndex(current_);
  }
  placeTabs();
}

void SkinPageControl::restyleTabs() {
  if (!tabs_made_) return;  // measured in the style they meet when they are made
  QEvent style_change(QEvent::StyleChange);
  QApplication::sendEvent(tabs_, &style_change);
  placeTabs();
}

void SkinPageControl::showPage(int index) {
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->setVisible(static_cast<int>(i) == index);
  }
  tabs_->raise();
}

void SkinPageControl::placeTabs() {
  if (!tabs_made_) return;
  // The tabs stand on the pages' top line; the current one covers it and joins its page.
  const int height = tabs_->sizeHint().height();
  tabs_->setGeometry(left_margin, kTabStripHeight + 1 - height,
                     std::max(0, width() - left_margin - 2), height);
  tabs_->raise();
}

void SkinPageControl::showEvent(QShowEvent* event) {
  makeTabs();
  QWidget::showEvent(event);
}

void SkinPageControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeTabs();
}

void SkinPageControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(QRect(0, 0, width(), kTabStripHeight), body);
}

}  // namespace tessaly::qt
