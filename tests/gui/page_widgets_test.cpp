// The camera pages, hidden at start-up, get their widgets when they are first shown: until then
// their controls hold what the window told them, and the widgets made later show all of it and
// take their places in the tab order.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <memory>

#include "tests/support/gui_support.h"
#include "ui/Unit1.h"
#include "ui/toolkit/qt/native.h"

namespace tessaly {
namespace {

using testing_gui::WidgetOf;

class PageWidgetsTest : public testing::Test {
 protected:
  void SetUp() override { form_ = CreateForm<TForm1>(); }

  // Looks in the window without asking the control, which would make its widget.
  QWidget* Find(const char* name) const {
    return qt::NativeWidget(*form_)->findChild<QWidget*>(QString::fromLatin1(name));
  }

  void ClickTab(int index) const {
    auto* tabs = WidgetOf(*form_->IpCameraInfoPage)->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
  }

  std::unique_ptr<TForm1> form_;
};

TEST_F(PageWidgetsTest, AHiddenPageGetsItsWidgetsWhenFirstShownWithAllItWasTold) {
  // The pages wait, the one in front too: the page control is hidden.
  EXPECT_NE(Find("IpCameraInfoPage"), nullptr);
  for (const char* name :
       {"txtCameraDescription2", "optMotionImage", "optAntiFlicker", "skinGroupBox2",
        "txtAdslUserName", "Label5", "txtEmailSender", "txtHour", "txtAdminPassword"}) {
    EXPECT_EQ(Find(name), nullptr) << name;
  }

  // Told things while waiting, the controls answer from what they were told.
  form_->txtAdslUserName->SetText("user");
  form_->txtAdslUserName->SetText("user\xE9");  // told twice: the last one counts
  form_->optNetworkType->SetItemIndex(2);
  form_->txtHour->SetEnabled(false);
  EXPECT_EQ(form_->txtAdslUserName->Text(), "user\xE9");
  EXPECT_EQ(form_->optNetworkType->ItemIndex(), 2);
  EXPECT_EQ(Find("txtAdslUserName"), nullptr);

  // Shown, the page in front gets its widgets, the others go on waiting.
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  EXPECT_EQ(Find("txtCameraDescription2"), nullptr);
  form_->IpCameraInfoPage->SetVisible(true);
  EXPECT_NE(Find("txtCameraDescription2"), nullptr);
  EXPECT_EQ(Find("txtAdslUserName"), nullptr);
  ClickTab(2);
  ASSERT_EQ(form_->IpCameraInfoPage->ActivePage(), form_->pageNetwork);

  auto* user = dynamic_cast<QLineEdit*>(Find("txtAdslUserName"));
  ASSERT_NE(user, nullptr);
  EXPECT_TRUE(user->isVisible());
  EXPECT_EQ(user->parentWidget(), Find("skinGroupBox2"));
  EXPECT_EQ(user->text(), QString::fromUtf8("user\xC3\xA9"));
  const TRect bounds = form_->txtAdslUserName->BoundsRect();
  EXPECT_EQ(user->geometry(), QRect(bounds.left, bounds.top, bounds.width, bounds.height));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(user)->text(QAccessible::Name).toStdString(),
            form_->txtAdslUserName->AccessibleName());
  EXPECT_EQ(dynamic_cast<QLineEdit*>(Find("txtAdslPassword"))->echoMode(), QLineEdit::Password);
  auto* dhcp = Find("optNetworkType")->findChild<QRadioButton*>(QStringLiteral("item2"));
  ASSERT_NE(dhcp, nullptr);
  EXPECT_TRUE(dhcp->isChecked());
  EXPECT_EQ(form_->optNetworkType->ItemIndex(), 2);

  // The limit holds for what the user types into a widget made late.
  user->clear();
  QTest::keyClicks(user, QString(40, QLatin1Char('u')));
  EXPECT_EQ(form_->txtAdslUserName->Text(), std::string(30, 'u'));

  // Pages not shown yet still wait; asking for a control's widget makes its page's widgets.
  EXPECT_EQ(Find("txtHour"), nullptr);
  QWidget* hour = WidgetOf(*form_->txtHour);
  ASSERT_NE(hour, nullptr);
  EXPECT_FALSE(hour->isEnabled());
  EXPECT_NE(Find("txtEmailSender"), nullptr);
  EXPECT_EQ(Find("txtAdminPassword"), nullptr);
}

// Tab order across a page made late: from the camera list backwards into the page in front.
TEST_F(PageWidgetsTest, WidgetsMadeLateTakeTheirPlacesInTheTabOrder) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  form_->IpCameraInfoPage->SetVisible(true);
  ClickTab(4);
  ASSERT_EQ(form_->IpCameraInfoPage->ActivePage(), form_->pagePassword);
  WidgetOf(*form_->listIpCamera)->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(WidgetOf(*form_->pagePassword)->isAncestorOf(focus))
      << focus->objectName().toStdString();
  WidgetOf(*form_->txtAdminPassword)->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*form_->txtNewAdminPassword));
}

}  // namespace
}  // namespace tessaly
