// The main window against its layout: every control by name, kind, parent, place, texts, limits
// and state, and the window's initial state after FormCreate.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exception.h"
#include "protocol/page_table.h"
#include "tests/support/gui_support.h"
#include "transport/net_component.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/qt/widgets.h"

namespace tessaly {
namespace {

using testing_gui::RecordedMessageBoxes;
using testing_gui::WidgetOf;

// The control class a row expects; IsKind turns each value into dynamic_cast checks on the toolkit
// object and, for some kinds, on its Qt widget.
enum class Kind { kFrame, kGroupBox, kRadioGroup, kEdit, kButton, kListView, kPageControl, kPage };

// One expected control. The helper lambdas in Controls fill it positionally, so its field order is
// part of how the table is read.
struct Row {
  TControl* member;  // the TForm1 member that should hold the control
  std::string_view name;
  Kind kind;
  // The parent's name, compared both to the toolkit parent's Name() and to the Qt parent widget's
  // objectName().
  std::string_view parent;
  // Left, top, width and height in the parent's coordinates, checked against BoundsRect and,
  // through ToQRect, against the widget's geometry.
  TRect bounds;
  std::string caption;             // frame, group, button, tab and radio group captions
  std::vector<std::string> items;  // radio groups
  // The expected MaxLength; 0 for every edit given no limit.
  int limit = 0;                   // edits
  bool masked = false;
  // Every row keeps the default of true except cmdSave, which starts disabled.
  bool enabled = true;
  bool read_only = false;
};

// One label and the edit it names; left and width stay at -1 where the test only requires the
// label to end at or before the edit's left edge.
struct LabelRow {
  TLabel* member;
  std::string_view name;
  std::string caption;
  TSkinEdit* beside;  // the edit it names: same parent, same top, to its right
  int left = -1;      // where the layout fixes it
  int width = -1;
};

// Each test builds the main window anew and does not show it; tests that need it shown call
// ShowActive themselves.
class MainWindowLayoutTest : public testing::Test {
 protected:
  void SetUp() override { form_ = CreateForm<TForm1>(); }

  std::vector<Row> Controls() const {
    const TForm1& f = *form_;
    const std::vector<std::string> off_on = {"Off", "On"};
    const std::vector<std::string> levels = {"High", "Middle", "Low"};
    // An editable field: no caption or items, enabled, not read-only, with an optional limit and
    // masking.
    const auto edit = [](TSkinEdit* member, std::string_view name, std::string_view parent,
                         TRect bounds, int limit = 0, bool masked = false) {
      return Row{member, name, Kind::kEdit, parent, bounds, {}, {}, limit, masked};
    };
    // A field with no limit and no masking whose read-only flag is given: true for the PC network
    // fields, false for the three shown fields on pageMain.
    const auto fixed = [](TSkinEdit* member, std::string_view name, std::string_view parent,
                          TRect bounds, bool read_only) {
      return Row{member, name, Kind::kEdit, parent, bounds, {}, {}, 0, false, false, read_only};
    };
    const auto radio = [](TSkinRadioGroup* member, std::string_view name, std::string_view parent,
                          TRect bounds, std::string caption, std::vector<std::string> items) {
      return Row{member,          name, Kind::kRadioGroup, parent, bounds, std::move(caption),
                 std::move(items)};
    };
    // Any other control; the Row keeps its default limit 0, unmasked, enabled and not read-only,
    // and its caption is empty unless one is given.
    const auto control = [](TControl* member, std::string_view name, Kind kind,
                            std::string_view parent, TRect bounds, std::string caption = {}) {
      Row row{member, name, kind, parent, bounds, std::move(caption), {}};
      return row;
    };
    // cmdSave is built apart from the list so its enabled flag can be set to false, which none of
    // the helpers takes.
    Row save =
        control(f.cmdSave, "cmdSave", Kind::kButton, "skinForm1", {472, 384, 80, 23}, "&Save");
    save.enabled = false;
    // All five pages share one rectangle inside the page control.
    const TRect page{0, 34, 449, 287};
    return {
        control(f.skinForm1, "skinForm1", Kind::kFrame, "Form1", {1, 0, 739, 418}, "Tessaly v1.5"),
        control(f.groupPcNetwork, "groupPcNetwork", Kind::kGroupBox, "skinForm1", {8, 32, 233, 201},
                "PC Network Adapter Information"),
        fixed(f.txtHostName, "txtHostName", "groupPcNetwork", {96, 17, 121, 19}, true),
        fixed(f.txtAdapterName, "txtAdapterName", "groupPcNetwork", {96, 41, 121, 19}, true),
        fixed(f.txtMacAddress, "txtMacAddress", "groupPcNetwork", {96, 67, 121, 19}, true),
        fixed(f.txtIpAddress, "txtIpAddress", "groupPcNetwork", {96, 91, 121, 19}, true),
        fixed(f.txtSubnetMask, "txtSubnetMask", "groupPcNetwork", {96, 115, 121, 19}, true),
        fixed(f.txtGateway, "txtGateway", "groupPcNetwork", {96, 139, 121, 19}, true),
        fixed(f.txtDnsServer, "txtDnsServer", "groupPcNetwork", {96, 163, 121, 19}, true),
        control(f.groupIpCameraList, "groupIpCameraList", Kind::kGroupBox, "skinForm1",
                {8, 248, 235, 145}, "IP CAM on LAN"),
        control(f.listIpCamera, "listIpCamera", Kind::kListView, "groupIpCameraList",
                {8, 24, 217, 105}),
        control(f.groupIpCameraInfo, "groupIpCameraInfo", Kind::kGroupBox, "skinForm1",
                {248, 32, 473, 345}, "Camera Information"),
        control(f.IpCameraInfoPage, "IpCameraInfoPage", Kind::kPageControl, "groupIpCameraInfo",
                {8, 16, 449, 321}),
        control(f.pageMain, "pageMain", Kind::kPage, "IpCameraInfoPage", page, "Main"),
        fixed(f.txtMacAddress2, "txtMacAddress2", "pageMain", {169, 41, 121, 19}, false),
        fixed(f.txtUsedIPAddress, "txtUsedIPAddress", "pageMain", {169, 65, 121, 19}, false),
        fixed(f.txtFirmwareVersion2, "txtFirmwareVersion2", "pageMain", {169, 89, 121, 19}, false),
        edit(f.txtCameraDescription2, "txtCameraDescription2", "pageMain", {169, 113, 261, 19}, 40),
        radio(f.optMotionImage, "optMotionImage", "pageMain", {168, 144, 129, 73}, "Motion Image",
              off_on),
        control(f.pageImage, "pageImage", Kind::kPage, "IpCameraInfoPage", page, "Image Parameter"),
        radio(f.optAntiFlicker, "optAntiFlicker", "pageImage", {56, 12, 121, 81},
              "Anti-Flicker Setting", {"60 Hz", "50 Hz"}),
        radio(f.optImageResolution, "optImageResolution", "pageImage", {200, 12, 121, 81},
              "Image Resolution", {"VGA (640x480)", "QVGA (320x240)"}),
        radio(f.optImageQuality, "optImageQuality", "pageImage", {56, 108, 121, 89},
              "Image Quality", levels),
        radio(f.optImageBrightness, "optImageBrightness", "pageImage", {200, 108, 121, 89},
              "Image Brightness", levels),
        radio(f.optUpsideDown, "optUpsideDown", "pageImage", {56, 204, 121, 69},
              "Image Orientation", {"Normal", "Upside-down"}),
        control(f.pageNetwork, "pageNetwork", Kind::kPage, "IpCameraInfoPage", page,
                "Network Config"),
        radio(f.optNetworkType, "optNetworkType", "pageNetwork", {8, 11, 209, 86}, "Network Type",
              {"Fixed IP", "PPPoE", "DHCP"}),
        control(f.skinGroupBox2, "skinGroupBox2", Kind::kGroupBox, "pageNetwork",
                {232, 11, 209, 86}, "PPPoE(ADSL)"),
        edit(f.txtAdslUserName, "txtAdslUserName", "skinGroupBox2", {80, 22, 121, 19}, 30),
        edit(f.txtAdslPassword, "txtAdslPassword", "skinGroupBox2", {80, 55, 121, 19}, 20, true),
        control(f.skinGroupBox1, "skinGroupBox1", Kind::kGroupBox, "pageNetwork",
                {8, 104, 209, 169}, "Fixed IP"),
        edit(f.txtIpAddress2, "txtIpAddress2", "skinGroupBox1", {80, 33, 121, 19}),
        edit(f.txtSubnetMask2, "txtSubnetMask2", "skinGroupBox1", {80, 68, 121, 19}),
        edit(f.txtGateway2, "txtGateway2", "skinGroupBox1", {80, 102, 121, 19}),
        edit(f.txtDnsServer2, "txtDnsServer2", "skinGroupBox1", {80, 137, 121, 19}),
        control(f.skinGroupBox3, "skinGroupBox3", Kind::kGroupBox, "pageNetwork",
                {232, 104, 209, 169}, "DDNS Configuration"),
        edit(f.txtDdnsUserName, "txtDdnsUserName", "skinGroupBox3", {81, 33, 121, 19}, 30),
        edit(f.txtDdnsDomainName, "txtDdnsDomainName", "skinGroupBox3", {81, 69, 121, 19}, 81),
        edit(f.txtDdnsPassword, "txtDdnsPassword", "skinGroupBox3", {81, 105, 121, 19}, 21, true),
        control(f.pageEmail, "pageEmail", Kind::kPage, "IpCameraInfoPage", page, "E-mail Config"),
        radio(f.optSmtpServerType, "optSmtpServerType", "pageEmail", {17, 4, 416, 69},
              "SMTP Server Type", {"SMTP Domain Name:", "SMTP IP Address:"}),
        edit(f.txtSmtpDomain, "txtSmtpDomain", "pageEmail", {152, 22, 217, 19}, 30),
        edit(f.txtSmtpIpAddress, "txtSmtpIpAddress", "pageEmail", {152, 45, 217, 19}),
        edit(f.txtEmailSender, "txtEmailSender", "pageEmail", {152, 83, 217, 19}, 40),
        edit(f.txtEmailReceiver, "txtEmailReceiver", "pageEmail", {152, 107, 217, 19}, 40),
        edit(f.txtEmailCopy, "txtEmailCopy", "pageEmail", {152, 131, 217, 19}, 40),
        edit(f.txtEmailAccount, "txtEmailAccount", "pageEmail", {152, 155, 217, 19}, 40),
        edit(f.txtEmailPassword, "txtEmailPassword", "pageEmail", {152, 179, 217, 19}, 20, true),
        radio(f.optTimeEmail, "optTimeEmail", "pageEmail", {9, 208, 161, 70}, "Time E-mail",
              off_on),
        edit(f.txtHour, "txtHour", "optTimeEmail", {102, 25, 49, 19}),
        edit(f.txtMinute, "txtMinute", "optTimeEmail", {102, 46, 49, 19}),
        control(f.skinGroupBox4, "skinGroupBox4", Kind::kGroupBox, "pageEmail", {180, 208, 121, 70},
                "E-mail Trigger Count"),
        edit(f.txtTriggerCount, "txtTriggerCount", "skinGroupBox4", {36, 41, 49, 19}),
        radio(f.optEmailAuthentication, "optEmailAuthentication", "pageEmail", {312, 208, 120, 70},
              "E-mail Authentication", off_on),
        control(f.pagePassword, "pagePassword", Kind::kPage, "IpCameraInfoPage", page, "Password"),
        edit(f.txtAdminPassword, "txtAdminPassword", "pagePassword", {192, 17, 217, 19}, 10, true),
        edit(f.txtNewAdminPassword, "txtNewAdminPassword", "pagePassword", {192, 41, 217, 19}, 10,
             true),
        edit(f.txtUserPassword, "txtUserPassword", "pagePassword", {192, 74, 217, 19}, 10, true),
        edit(f.txtNewUserPassword, "txtNewUserPassword", "pagePassword", {192, 98, 217, 19}, 10,
             true),
        radio(f.optUserPassword, "optUserPassword", "pagePassword", {136, 144, 121, 89},
              "User Password", off_on),
        control(f.cmdFind, "cmdFind", Kind::kButton, "skinForm1", {337, 384, 96, 23}, "&Find"),
        save,
        control(f.cmdExit, "cmdExit", Kind::kButton, "skinForm1", {600, 384, 80, 23}, "E&xit"),
    };
  }

  // Labels that stand beside an edit; Label10 stands above its edit and is checked on its own in
  // the label test.
  std::vector<LabelRow> Labels() const {
    const TForm1& f = *form_;
    return {
        {f.lblHostName, "lblHostName", "Host Name:", f.txtHostName, 8, 73},
        {f.lblAdapterName, "lblAdapterName", "Adapter Name:", f.txtAdapterName, 8, 73},
        // These two carry each other's captions; each caption stands beside its own edit.
        {f.lblIpAddress, "lblIpAddress", "Mac Address:", f.txtMacAddress, 8, 73},
        {f.lblMacAddress, "lblMacAddress", "IP Address:", f.txtIpAddress, 8, 73},
        {f.lblSubnetMask, "lblSubnetMask", "Subnet Mask:", f.txtSubnetMask, 8, 73},
        {f.lblGateway, "lblGateway", "Gateway:", f.txtGateway, 8, 73},
        {f.lblDnsServer, "lblDnsServer", "DNS Server:", f.txtDnsServer, 8, 73},
        {f.lblMacAddress2, "lblMacAddress2", "MAC Address:", f.txtMacAddress2, 33, 113},
        {f.lblUsedIPAddress, "lblUsedIPAddress", "IP Address:", f.txtUsedIPAddress, 33, 113},
        {f.lblFirmwareVersion2, "lblFirmwareVersion2", "Firmware Version:", f.txtFirmwareVersion2,
         33, 113},
        {f.lblCameraDescription2, "lblCameraDescription2",
         "Camera Description:", f.txtCameraDescription2, 33, 113},
        {f.Label5, "Label5", "User Name:", f.txtAdslUserName},
        {f.Label6, "Label6", "Password:", f.txtAdslPassword},
        {f.Label1, "Label1", "IP Address:", f.txtIpAddress2},
        {f.Label2, "Label2", "Subnet Mask:", f.txtSubnetMask2},
        {f.Label3, "Label3", "Gateway:", f.txtGateway2},
        {f.Label4, "Label4", "DNS Server:", f.txtDnsServer2},
        {f.Label7, "Label7", "User Name:", f.txtDdnsUserName},
        {f.Label8, "Label8", "Domain Name:", f.txtDdnsDomainName},
        {f.Label9, "Label9", "Password:", f.txtDdnsPassword},
        {f.Label11, "Label11", "E-mail Sender:", f.txtEmailSender, 48, 97},
        {f.Label12, "Label12", "E-mail Receiver:", f.txtEmailReceiver, 48, 97},
        {f.Label13, "Label13", "E-mail Copy:", f.txtEmailCopy, 48, 97},
        {f.Label14, "Label14", "E-mail Account:", f.txtEmailAccount, 48, 97},
        {f.Label15, "Label15", "E-mail Password", f.txtEmailPassword, 48, 97},
        {f.lblHour, "lblHour", "Hour:", f.txtHour},
        {f.lblMinute, "lblMinute", "Minute:", f.txtMinute},
        {f.Label16, "Label16", "Administrator Password:", f.txtAdminPassword, 40, 145},
        {f.Label17, "Label17", "New Administrator Password:", f.txtNewAdminPassword, 40, 145},
        {f.Label18, "Label18", "User Password:", f.txtUserPassword, 40, 145},
        {f.Label19, "Label19", "New User Password:", f.txtNewUserPassword, 40, 145},
    };
  }

  std::unique_ptr<TForm1> form_;
};

// Each kind is tested by dynamic_cast. Edits, buttons and list views also need the matching Qt
// widget class behind them, since WidgetOf returns null for any other class.
bool IsKind(const TControl* control, Kind kind) {
  switch (kind) {
    case Kind::kFrame:
      return dynamic_cast<const TSkinForm*>(control) != nullptr;
    case Kind::kGroupBox:
      // The second cast keeps radio groups out of kGroupBox; CaptionOf has no radio-group case, so
      // a radio group's caption is read through the TSkinGroupBox cast.
      return dynamic_cast<const TSkinGroupBox*>(control) != nullptr &&
             dynamic_cast<const TSkinRadioGroup*>(control) == nullptr;
    case Kind::kRadioGroup:
      return dynamic_cast<const TSkinRadioGroup*>(control) != nullptr;
    case Kind::kEdit:
      return dynamic_cast<const TSkinEdit*>(control) != nullptr &&
             WidgetOf<QLineEdit>(*control) != nullptr;
    case Kind::kButton:
      return dynamic_cast<const TSkinButton*>(control) != nullptr &&
             WidgetOf<QPushButton>(*control) != nullptr;
    case Kind::kListView:
      return dynamic_cast<const TSkinListView*>(control) != nullptr &&
             WidgetOf<QTreeWidget>(*control) != nullptr;
    case Kind::kPageControl:
      return dynamic_cast<const TSkinPageControl*>(control) != nullptr;
    case Kind::kPage:
      return dynamic_cast<const TSkinTabSheet*>(control) != nullptr;
  }
  // Reached only for a value outside the enumerators.
  return false;
}

// The first cast that succeeds supplies the caption; edits and list views match none and give an
// empty string, which is what their rows expect.
std::string CaptionOf(const TControl* control) {
  if (const auto* c = dynamic_cast<const TSkinForm*>(control)) return c->Caption();
  if (const auto* c = dynamic_cast<const TSkinGroupBox*>(control)) return c->Caption();
  if (const auto* c = dynamic_cast<const TSkinButton*>(control)) return c->Caption();
  if (const auto* c = dynamic_cast<const TSkinTabSheet*>(control)) return c->Caption();
  return {};
}

// TRect holds a width and height, not right and bottom, so they map straight onto QRect's
// four-argument constructor.
QRect ToQRect(const TRect& r) {
  return QRect(r.left, r.top, r.width, r.height);
}

// For each row the toolkit side is checked first, then the Qt widget: name, parent, geometry, and
// then whichever of the radio group, edit and button checks applies.
TEST_F(MainWindowLayoutTest, EveryControlHasItsNameKindParentPlaceAndTexts) {
  for (const Row& row : Controls()) {
    // Names the row in every failure message, since one loop covers all controls.
    SCOPED_TRACE(std::string(row.name));
    // ASSERT stops the test before a null member is dereferenced; inside the loop that ends the
    // whole test, not just this row.
    ASSERT_NE(row.member, nullptr);
    EXPECT_EQ(row.member->Name(), row.name);
    // Lookup by name must return this very member, so no other control in the window answers to
    // the name first.
    EXPECT_EQ(form_->FindChildControl(row.name), row.member);
    EXPECT_TRUE(IsKind(row.member, row.kind));
    ASSERT_NE(row.member->Parent(), nullptr);
    EXPECT_EQ(row.member->Parent()->Name(), row.parent);
    EXPECT_EQ(row.member->BoundsRect(), row.bounds);
    EXPECT_EQ(CaptionOf(row.member), row.caption);

    // What Qt shows: found by name, under the right parent, at the same place.
    QWidget* widget = WidgetOf(*row.member);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->objectName().toStdString(), row.name);
    ASSERT_NE(widget->parentWidget(), nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName().toStdString(), row.parent);
    EXPECT_EQ(widget->geometry(), ToQRect(row.bounds));

    if (const auto* group = dynamic_cast<const TSkinRadioGroup*>(row.member)) {
      EXPECT_EQ(group->Items(), row.items);
      // Every radio group starts with no choice: ItemIndex -1 and none of its Qt radio buttons
      // checked.
      EXPECT_EQ(group->ItemIndex(), -1);
      EXPECT_EQ(group->SkinStyle(), TSkinStyle::kSilver);
      // The Qt group must hold exactly one radio button per item, each named item0, item1 and so
      // on in item order.
      EXPECT_EQ(widget->findChildren<QRadioButton*>().size(),
                static_cast<qsizetype>(row.items.size()));
      for (std::size_t i = 0; i < row.items.size(); ++i) {
        const auto* button = widget->findChild<QRadioButton*>(QStringLiteral("item%1").arg(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), row.items[i]);
        EXPECT_FALSE(button->isChecked());
      }
    }
    if (const auto* edit = dynamic_cast<const TSkinEdit*>(row.member)) {
      auto* line = WidgetOf<QLineEdit>(*edit);
      EXPECT_EQ(edit->MaxLength(), row.limit);
      // Masked edits use '*' and Qt's Password echo mode; every other edit uses '\0' and Normal.
      EXPECT_EQ(edit->PasswordChar(), row.masked ? '*' : '\0');
      EXPECT_EQ(line->echoMode(), row.masked ? QLineEdit::Password : QLineEdit::Normal);
      EXPECT_EQ(edit->Enabled(), row.enabled);
      EXPECT_EQ(line->isEnabled(), row.enabled);
      EXPECT_EQ(edit->ReadOnly(), row.read_only);
      // Every edit starts empty, since FormCreate fills nothing in before a camera is chosen.
      EXPECT_EQ(edit->Text(), "");
    }
    if (dynamic_cast<const TSkinButton*>(row.member) != nullptr) {
      EXPECT_EQ(WidgetOf<QPushButton>(*row.member)->text().toStdString(), row.caption);
      EXPECT_EQ(row.member->Enabled(), row.enabled);
      EXPECT_EQ(WidgetOf(*row.member)->isEnabled(), row.enabled);
    }
  }
}

// Each label is right-justified, shares its edit's parent and top, and ends at or before the
// edit's left edge.
TEST_F(MainWindowLayoutTest, EveryLabelStandsLeftOfTheEditItNamesAtTheSameTop) {
  for (const LabelRow& row : Labels()) {
    SCOPED_TRACE(std::string(row.name));
    ASSERT_NE(row.member, nullptr);
    EXPECT_EQ(row.member->Name(), row.name);
    EXPECT_EQ(form_->FindChildControl(row.name), row.member);
    EXPECT_EQ(row.member->Caption(), row.caption);
    EXPECT_EQ(row.member->Alignment(), TAlignment::kRightJustify);
    EXPECT_EQ(row.member->Parent(), row.beside->Parent());
    EXPECT_EQ(row.member->Top(), row.beside->Top());
    // For example, lblHostName ends at 8 + 73 = 81, left of txtHostName at 96; Label16 ends at 40
    // + 145 = 185, left of its edit at 192.
    EXPECT_LE(row.member->Left() + row.member->Width(), row.beside->Left());
    // A left of -1 means the position is not fixed, so only the ordering check above applies.
    if (row.left >= 0) {
      EXPECT_EQ(row.member->Left(), row.left);
      EXPECT_EQ(row.member->Width(), row.width);
    }
    auto* label = WidgetOf<QLabel>(*row.member);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->objectName().toStdString(), row.name);
    EXPECT_EQ(label->text().toStdString(), row.caption);
    EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    EXPECT_EQ(label->geometry(), ToQRect(row.member->BoundsRect()));
  }
  // The trigger count label stands above its edit, inside the same box.
  EXPECT_EQ(form_->Label10->Caption(), "Trigger Count:");
  EXPECT_EQ(form_->Label10->Parent(), form_->skinGroupBox4);
  // Label10 stands above its edit: top 19 against the edit's 41, inside skinGroupBox4.
  EXPECT_EQ(form_->Label10->Top(), 19);
}

// The names from both tables plus Label10 must equal the names found by walking every control
// under the form, so a control added to or dropped from the window fails here until the tables
// follow.
TEST_F(MainWindowLayoutTest, TheTablesCoverEveryControlOfTheWindow) {
  std::set<std::string> expected;
  for (const Row& row : Controls()) expected.insert(std::string(row.name));
  for (const LabelRow& row : Labels()) expected.insert(std::string(row.name));
  expected.insert("Label10");

  std::set<std::string> found;
  // Held in std::function so that the lambda can call itself for nested containers.
  std::function<void(const TWinControl&)> walk = [&](const TWinControl& parent) {
    for (TControl* child : parent.Controls()) {
      // insert's second member is false for a name already seen, so two controls sharing a name
      // are reported as well as missed.
      EXPECT_TRUE(found.insert(child->Name()).second) << "two controls named " << child->Name();
      if (const auto* container = dynamic_cast<const TWinControl*>(child)) walk(*container);
    }
  };
  walk(*form_);
  EXPECT_EQ(found, expected);
}

// Each page table entry must name a control inside the page control; text entries must match its
// limit, masking and enabled state, and choice entries its item count.
TEST_F(MainWindowLayoutTest, EveryPageTableEntryHasItsControlOnTheCameraPages) {
  for (const PageEntry& entry : kPageTable) {
    SCOPED_TRACE(std::string(entry.control));
    TControl* control = form_->FindChildControl(entry.control);
    ASSERT_NE(control, nullptr);
    // Searching from IpCameraInfoPage, not only from the form, ensures the entry resolves to a
    // control on the camera pages.
    EXPECT_NE(form_->IpCameraInfoPage->FindChildControl(entry.control), nullptr);
    if (entry.is_text()) {
      const auto* edit = dynamic_cast<const TSkinEdit*>(control);
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->MaxLength(), static_cast<int>(entry.max_length()));
      EXPECT_EQ(edit->PasswordChar(), entry.password ? '*' : '\0');
      EXPECT_EQ(edit->Enabled(), entry.editable);
    } else {
      const auto* group = dynamic_cast<const TSkinRadioGroup*>(control);
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->Items().size(), entry.item_count);
    }
  }
}

TEST_F(MainWindowLayoutTest, WindowProperties) {
  EXPECT_EQ(form_->Name(), "Form1");
  EXPECT_EQ(form_->Caption(), "Tessaly v1.5");
  EXPECT_EQ(form_->ClientWidth(), 741);
  EXPECT_EQ(form_->ClientHeight(), 419);
  EXPECT_EQ(form_->BorderStyle(), TFormBorderStyle::kSingle);
  EXPECT_EQ(form_->MinWidth(), 130);
  EXPECT_EQ(form_->Position(), TPosition::kScreenCenter);
  // The window's font compared as one value: face, height -11, not bold, and the window-text
  // colour.
  EXPECT_EQ(form_->Font(), (TFont{"MS Sans Serif", -11, false, kClWindowText}));
  EXPECT_EQ(form_->Color(), kClBtnFace);

  const TSkinForm& skin = *form_->skinForm1;
  EXPECT_EQ(skin.SkinStyle(), TSkinStyle::kSilver);
  EXPECT_EQ(skin.BorderColor(), (TColor{127, 127, 127}));
  EXPECT_EQ(skin.BorderWidth(), 1);
  EXPECT_EQ(skin.BodyColor(), (TColor{231, 231, 231}));
  EXPECT_EQ(skin.TitleFont(), (TFont{"Tahoma", -11, true, kClWhite}));

  EXPECT_EQ(form_->cmdFind->Hint(), "Find all available IP CAM on LAN");
  EXPECT_TRUE(form_->cmdFind->ShowHint());
  EXPECT_EQ(form_->cmdSave->Hint(), "Save settings to current IP CAM");
  EXPECT_TRUE(form_->cmdSave->ShowHint());
  EXPECT_EQ(form_->cmdExit->Hint(), "");
  for (const TSkinButton* button : {form_->cmdFind, form_->cmdSave, form_->cmdExit}) {
    EXPECT_EQ(button->SkinStyle(), TSkinStyle::kSilver);
  }

  EXPECT_EQ(form_->IpCameraInfoPage->SkinStyle(), TSkinStyle::kSilver);
  EXPECT_EQ(form_->IpCameraInfoPage->LeftMargin(), 10);
  EXPECT_EQ(form_->IpCameraInfoPage->PageCount(), 5);
  // Each page's PageIndex must equal its position, 0 to 4.
  for (int i = 0; i < form_->IpCameraInfoPage->PageCount(); ++i) {
    EXPECT_EQ(form_->IpCameraInfoPage->Pages(i)->PageIndex(), i);
  }
  // The tab bar is given its tabs when the page control is first shown or asked for it.
  auto* page_control = WidgetOf<qt::SkinPageControl>(*form_->IpCameraInfoPage);
  ASSERT_NE(page_control, nullptr);
  QTabBar* tabs = page_control->tabBar();
  // Five tabs with the pages' captions in page order: index 1 is Image Parameter and index 4 is
  // Password.
  ASSERT_EQ(tabs->count(), 5);
  EXPECT_EQ(tabs->tabText(1).toStdString(), "Image Parameter");
  EXPECT_EQ(tabs->tabText(4).toStdString(), "Password");

  auto* list = WidgetOf<QTreeWidget>(*form_->listIpCamera);
  ASSERT_EQ(list->columnCount(), 2);
  EXPECT_EQ(list->headerItem()->text(0).toStdString(), "");
  EXPECT_EQ(list->headerItem()->text(1).toStdString(), "Camera Description");
  EXPECT_EQ(list->columnWidth(0), 20);
  EXPECT_EQ(list->columnWidth(1), 180);
  // One row at a time, selected whole and never edited in place.
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(form_->listIpCamera->BorderWidth(), 2);
}

// After FormCreate and showing: pages hidden on pageMain, the default group caption, Save
// disabled, Find and Exit enabled, and an empty list both in the toolkit and in Qt.
TEST_F(MainWindowLayoutTest, InitialStateAfterFormCreate) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  EXPECT_FALSE(form_->IpCameraInfoPage->Visible());
  EXPECT_FALSE(WidgetOf(*form_->IpCameraInfoPage)->isVisible());
  EXPECT_EQ(form_->IpCameraInfoPage->ActivePage(), form_->pageMain);
  EXPECT_EQ(form_->groupIpCameraInfo->Caption(), "Camera Information");
  EXPECT_FALSE(form_->cmdSave->Enabled());
  EXPECT_TRUE(form_->cmdFind->Enabled());
  EXPECT_TRUE(form_->cmdExit->Enabled());
  EXPECT_EQ(form_->listIpCamera->Items().Count(), 0);
  EXPECT_EQ(WidgetOf<QTreeWidget>(*form_->listIpCamera)->topLevelItemCount(), 0);

  // No camera page can be reached: the tab key never lands on anything of them.
  QWidget* pages = WidgetOf(*form_->IpCameraInfoPage);
  WidgetOf(*form_->cmdFind)->setFocus();
  // Each of twenty Tab presses is checked, so focus must never enter the hidden pages or rest on a
  // PC network field.
  for (int i = 0; i < 20; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(pages->isAncestorOf(focus)) << focus->objectName().toStdString();
    EXPECT_NE(focus->parentWidget(), WidgetOf(*form_->groupPcNetwork))
        << focus->objectName().toStdString();
  }
  // The PC network fields show their text but can neither be focused nor edited.
  QWidget* host = WidgetOf(*form_->txtHostName);
  host->setFocus();
  // setFocus has no effect on the PC network edit, and keystrokes sent to it leave its text empty.
  EXPECT_FALSE(host->hasFocus());
  QTest::keyClicks(host, "x");
  EXPECT_EQ(form_->txtHostName->Text(), "");
}

TEST_F(MainWindowLayoutTest, TheUserChangesPagesByTheTabsAndTheChoiceOutlastsHiding) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  form_->IpCameraInfoPage->SetVisible(true);
  auto* tabs = WidgetOf(*form_->IpCameraInfoPage)->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  // Tab 3 is E-mail Config: clicking it brings pageEmail to the front and hides pageMain.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
  EXPECT_EQ(form_->IpCameraInfoPage->ActivePage(), form_->pageEmail);
  EXPECT_TRUE(WidgetOf(*form_->pageEmail)->isVisible());
  EXPECT_FALSE(WidgetOf(*form_->pageMain)->isVisible());

  // Hidden and shown again, as between two cameras: the page the user chose is still in front.
  form_->IpCameraInfoPage->SetVisible(false);
  form_->IpCameraInfoPage->SetVisible(true);
  EXPECT_EQ(form_->IpCameraInfoPage->ActivePage(), form_->pageEmail);
  EXPECT_TRUE(WidgetOf(*form_->txtEmailSender)->isVisible());

  // Setting the page in code must also move the tab bar's current index, here to 4, and swap which
  // page's controls are visible.
  form_->IpCameraInfoPage->SetActivePage(form_->pagePassword);
  EXPECT_EQ(tabs->currentIndex(), 4);
  EXPECT_TRUE(WidgetOf(*form_->txtAdminPassword)->isVisible());
  EXPECT_FALSE(WidgetOf(*form_->txtEmailSender)->isVisible());
}

// The page control is hidden until a camera is chosen, and its tab bar gets its tabs only when
// it is first shown: a page chosen before then is the one in front, its tab the current one.
TEST_F(MainWindowLayoutTest, APageChosenBeforeThePagesFirstShowIsInFrontWhenTheyShow) {
  ASSERT_TRUE(testing_gui::ShowActive(*form_));
  // The page is chosen while the page control is still hidden, before its tab bar has any tabs.
  form_->IpCameraInfoPage->SetActivePage(form_->pageNetwork);
  form_->IpCameraInfoPage->SetVisible(true);
  auto* tabs = WidgetOf(*form_->IpCameraInfoPage)->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 5);
  EXPECT_EQ(tabs->tabText(2).toStdString(), "Network Config");
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_EQ(form_->IpCameraInfoPage->ActivePage(), form_->pageNetwork);
  EXPECT_TRUE(WidgetOf(*form_->pageNetwork)->isVisible());
  EXPECT_FALSE(WidgetOf(*form_->pageMain)->isVisible());

  // The tabs stay live after the first show: clicking tab 0 brings pageMain back.
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
  EXPECT_EQ(form_->IpCameraInfoPage->ActivePage(), form_->pageMain);
  EXPECT_TRUE(WidgetOf(*form_->pageMain)->isVisible());
}

// Startup's hooks run inside FormCreate. The before hook sees no limit on txtAdslUserName and the
// pages still shown; the after hook sees the limit of 30 and the pages hidden, so those are set
// between the two hooks, and it finds a native handle but no shown window.
TEST(MainWindowStartup, FormCreateRunsTheApplicationsStepsAroundTheInitialState) {
  std::vector<std::string> seen;
  TForm1::Startup startup;
  startup.before_initial_state = [&seen](TForm1& form) {
    seen.push_back("before: limit " + std::to_string(form.txtAdslUserName->MaxLength()) +
                   (form.IpCameraInfoPage->Visible() ? ", pages shown" : ", pages hidden"));
  };
  startup.after_initial_state = [&seen](TForm1& form) {
    // The adapter query may ask the user before the window is shown: the owner exists already.
    seen.push_back("after: limit " + std::to_string(form.txtAdslUserName->MaxLength()) +
                   (form.IpCameraInfoPage->Visible() ? ", pages shown" : ", pages hidden") +
                   (form.Showing() ? ", window shown" : ", window hidden") +
                   (form.Handle().value != 0 ? ", has handle" : ", no handle"));
  };
  auto form = CreateForm<TForm1>(startup);
  EXPECT_EQ(seen,
            (std::vector<std::string>{"before: limit 0, pages shown",
                                      "after: limit 30, pages hidden, window hidden, has handle"}));
}

// An exception from the after step does not escape FormCreate: its message appears in an error
// box, the initial state already set stays, and the form can still be shown.
TEST(MainWindowStartup, AFailingStartStepIsShownAndTheWindowStillComesUp) {
  RecordedMessageBoxes boxes;
  TForm1::Startup startup;
  startup.after_initial_state = [](TForm1&) { throw Exception("No adapter table"); };
  auto form = CreateForm<TForm1>(startup);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "No adapter table");
  EXPECT_EQ(boxes.shown[0].icon, MessageBoxIcon::kError);
  // The initial state was set before the failure.
  EXPECT_FALSE(form->cmdSave->Enabled());
  form->Show();
  EXPECT_TRUE(form->Showing());
}

// Each form adds one to NetComponentCount for its UDP client, and destroying the form takes it off
// again.
TEST(MainWindowUdpClient, TheWindowOwnsOneUdpClientCountedInWithTheSocketLayer) {
  const int before = NetComponentCount();
  {
    auto form = CreateForm<TForm1>();
    EXPECT_EQ(NetComponentCount(), before + 1);
    // Port 0 and an inactive client until the first exchange.
    EXPECT_EQ(form->UdpClient1.Port(), 0);
    EXPECT_FALSE(form->UdpClient1.Active());  // no socket until the first exchange
  }
  EXPECT_EQ(NetComponentCount(), before);
}

// The minimum and maximum sizes both equal 741 by 419, so growing, shrinking and a change of
// height alone are all refused, and the window has no system frame.
TEST(MainWindowSize, TheUserCannotResizeTheWindow) {
  auto form = CreateForm<TForm1>();
  form->Show();
  QWidget* window = testing_gui::WidgetOf(*form);
  EXPECT_EQ(window->size(), QSize(741, 419));
  EXPECT_EQ(window->minimumSize(), QSize(741, 419));
  EXPECT_EQ(window->maximumSize(), QSize(741, 419));
  for (const QSize& attempt : {QSize(900, 600), QSize(100, 100), QSize(741, 200)}) {
    window->resize(attempt);
    EXPECT_EQ(window->size(), QSize(741, 419));
  }
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
}

TEST(MainWindowSize, TheWindowOpensCentredOnTheScreen) {
  auto form = CreateForm<TForm1>();
  form->Show();
  QWidget* window = testing_gui::WidgetOf(*form);
  const QRect screen = window->screen()->availableGeometry();
  // One pixel of slack allows for integer rounding, since QRect's centre is computed in whole
  // pixels and 741 and 419 are odd.
  EXPECT_LE(std::abs(window->geometry().center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(window->geometry().center().y() - screen.center().y()), 1);
}

}  // namespace
}  // namespace tessaly
