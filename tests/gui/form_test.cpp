// TSkinForm on Qt: dragging the window by the title bar, which is Qt's own. The close paths,
// the title bar's buttons and the rest every backend keeps are in tests/toolkit/conformance.

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/gui_support.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly {
namespace {

using testing_gui::WidgetOf;

class SkinnedForm : public TForm {
 public:
  SkinnedForm() : TForm("skinnedForm") {
    SetClientSize(400, 200);
    SetBorderStyle(TFormBorderStyle::kSingle);
    frame = Create<TSkinForm>("frame");
    frame->SetBounds(1, 0, 398, 199);
    frame->SetSkinStyle(TSkinStyle::kSilver);
    frame->SetCaption("Tessaly v1.5");
  }

  TSkinForm* frame;
};

TEST(SkinFrame, DraggingTheTitleBarMovesTheWindowAndADoubleClickDoesNothing) {
  auto form_ = CreateForm<SkinnedForm>();
  form_->Show();
  QWidget* window = WidgetOf(*form_);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  QWidget* frame = WidgetOf(*form_->frame);
  const QPoint start = window->pos();

  // Positions are in the frame's own coordinates, which move with the window: a pointer that
  // travels (20, 10), then (40, 20) more, is seen at these two places.
  QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(150, 12));
  QTest::mouseMove(frame, QPoint(170, 22));
  QTest::mouseMove(frame, QPoint(190, 32));
  QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(150, 12));
  EXPECT_EQ(window->pos(), start + QPoint(60, 30));

  const QRect before = window->geometry();
  QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(150, 12));
  EXPECT_EQ(window->geometry(), before);
  EXPECT_FALSE(window->isMaximized());

  // Below the title bar the body does not drag.
  const QPoint settled = window->pos();
  QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(300, 150));
  QTest::mouseMove(frame, QPoint(340, 180));
  QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(340, 180));
  EXPECT_EQ(window->pos(), settled);
}

}  // namespace
}  // namespace tessaly
