/*
 * Builds the whole window in code: a group for the PC's adapter, a camera list, a five-page camera
 * information area and three buttons. It then binds each kPageTable entry to its page control,
 * attaches the list's pop-up menu and gives every control an accessible name. Find runs
 * SearchCameras into camera_table and lists its records. Selecting a row shows that record on the
 * pages through page_bindings_. Save reads the pages back, builds a parameter datagram and writes
 * it to the selected camera. UseNetwork must be called before Find or Save, since both dereference
 * network_ and clock_. The startup_ hooks run around FormCreate's initial state, once at the first
 * show, and on close.
 */
#include "ui/Unit1.h"

#include <filesystem>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/atomic_file.h"
#include "protocol/camera_listing.h"
#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "protocol/parameter_builder.h"
#include "protocol/settings_write.h"
#include "protocol/user_messages.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/shell_services.h"
#include "ui/window_waiter.h"

namespace tessaly {

namespace {

constexpr TColor kFrameGrey{127, 127, 127};
constexpr TColor kBodyGrey{231, 231, 231};
const TFont kWindowFont{"MS Sans Serif", -11, false, kClWindowText};
const TFont kGroupFont{"MS Sans Serif", -11, false, kClBlack};
const TFont kTitleFont{"Tahoma", -11, true, kClWhite};

constexpr int kEditHeight = 19;
// Labels stand at the top of the control they name and are as high as an edit, so their text
// lines up with the edit's.
constexpr int kLabelHeight = kEditHeight;

TSkinGroupBox* GroupBox(TWinControl& parent, std::string name, TRect bounds, std::string caption) {
  auto* group = parent.Create<TSkinGroupBox>(std::move(name));
  group->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
  group->SetFont(kGroupFont);
  group->SetBorderColor(kFrameGrey);
  group->SetCaption(std::move(caption));
  return group;
}

// Right-justified, so the caption ends next to the edit that stands to its right.
TLabel* Label(TWinControl& parent, std::string name, std::string caption, int left, int top,
              int width) {
  auto* label = parent.Create<TLabel>(std::move(name));
  label->SetBounds(left, top, width, kLabelHeight);
  label->SetAlignment(TAlignment::kRightJustify);
  label->SetCaption(std::move(caption));
  return label;
}

TSkinEdit* Edit(TWinControl& parent, std::string name, int left, int top, int width) {
  auto* edit = parent.Create<TSkinEdit>(std::move(name));
  edit->SetBounds(left, top, width, kEditHeight);
  edit->SetBorderColor(kFrameGrey);
  return edit;
}

TSkinEdit* PasswordEdit(TWinControl& parent, std::string name, int left, int top, int width) {
  TSkinEdit* edit = Edit(parent, std::move(name), left, top, width);
  edit->SetPasswordChar('*');
  return edit;
}

// Starts with no item chosen (index -1); an item is chosen only when a record's values are shown.
TSkinRadioGroup* RadioGroup(TWinControl& parent, std::string name, TRect bounds,
                            std::string caption, std::vector<std::string> items) {
  auto* group = parent.Create<TSkinRadioGroup>(std::move(name));
  group->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
  group->SetBorderColor(kFrameGrey);
  group->SetSkinStyle(TSkinStyle::kSilver);
  group->SetTopMargin(8);
  group->SetCaption(std::move(caption));
  group->SetItems(std::move(items));
  group->SetItemIndex(-1);
  return group;
}

TSkinTabSheet* Page(TSkinPageControl& pages, std::string name, std::string caption) {
  auto* page = pages.Create<TSkinTabSheet>(std::move(name));
  page->SetCaption(std::move(caption));
  page->SetBodyColor(kBodyGrey);
  return page;
}

TSkinButton* Button(TWinControl& parent, std::string name, TRect bounds, std::string caption) {
  auto* button = parent.Create<TSkinButton>(std::move(name));
  button->SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
  button->SetSkinStyle(TSkinStyle::kSilver);
  button->SetCaption(std::move(caption));
  return button;
}

}  // namespace

// The build steps run in a fixed order. BindPages needs the page controls to exist already,
// BuildCameraListMenu needs listIpCamera, and NameControls needs every control and radio item in
// place. Handlers are attached last because they name controls the steps create.
TForm1::TForm1(Startup startup) : TForm("Form1"), startup_(std::move(startup)) {
  UdpClient1.SetPort(0);
  SetCaption("Tessaly v1.5");
  SetFont(kWindowFont);
  SetColor(kClBtnFace);
  SetBorderStyle(TFormBorderStyle::kSingle);
  SetMinWidth(130);
  SetClientSize(741, 419);
  SetPosition(TPosition::kScreenCenter);

  skinForm1 = Create<TSkinForm>("skinForm1");
  skinForm1->SetBounds(1, 0, 739, 418);
  skinForm1->SetSkinStyle(TSkinStyle::kSilver);
  skinForm1->SetBorderColor(kFrameGrey);
  skinForm1->SetBorderWidth(1);
  skinForm1->SetBodyColor(kBodyGrey);
  skinForm1->SetTitleFont(kTitleFont);
  skinForm1->SetCaption("Tessaly v1.5");

  BuildPcNetworkGroup();
  BuildCameraListGroup();
  BuildCameraInfoGroup();
  BuildButtons();
  BindPages();
  BuildCameraListMenu();
  NameControls();
  SetTabOrderByPlace();

  // Events.
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
  OnShow = [this](TObject* sender) { FormShow(sender); };
  cmdExit->OnClick = [this](TObject* sender) { cmdExitClick(sender); };
  cmdFind->OnClick = [this](TObject* sender) { cmdFindClick(sender); };
  listIpCamera->OnSelectItem = [this](TObject* sender, TListItem* item, bool selected) {
    listIpCameraSelectItem(sender, item, selected);
  };
  optTimeEmail->OnClick = [this](TObject* sender) { optTimeEmailClick(sender); };
  optSmtpServerType->OnClick = [this](TObject* sender) { optSmtpServerTypeClick(sender); };
  cmdSave->OnClick = [this](TObject* sender) { cmdSaveClick(sender); };
  listIpCamera->OnDblClick = [this](TObject* sender) { listIpCameraDblClick(sender); };
  listIpCamera->OnContextPopup = [this](TObject* sender, TListItem* item) {
    listIpCameraContextPopup(sender, item);
  };
  mnuOpenWebPage->OnClick = [this](TObject* sender) { mnuOpenWebPageClick(sender); };
  mnuCopyIpAddress->OnClick = [this](TObject* sender) { mnuCopyIpAddressClick(sender); };
  mnuCopyMacAddress->OnClick = [this](TObject* sender) { mnuCopyMacAddressClick(sender); };
  mnuCopyList->OnClick = [this](TObject* sender) { mnuCopyListClick(sender); };
  mnuExportList->OnClick = [this](TObject* sender) { mnuExportListClick(sender); };
}

// Each row is a right-justified label 73 wide at left 8 and a 121-wide edit at left 96, both at
// the same top.
void TForm1::BuildPcNetworkGroup() {
  groupPcNetwork =
      GroupBox(*skinForm1, "groupPcNetwork", {8, 32, 233, 201}, "PC Network Adapter Information");
  TSkinGroupBox& g = *groupPcNetwork;
  // The labels lblIpAddress and lblMacAddress carry each other's captions, so that every caption
  // stands beside the edit it names.
  const auto row = [&g](TLabel*& label, std::string label_name, std::string caption,
                        TSkinEdit*& edit, std::string edit_name, int top) {
    label = Label(g, std::move(label_name), std::move(caption), 8, top, 73);
    edit = Edit(g, std::move(edit_name), 96, top, 121);
    // Filled once at start-up; the user can neither change nor focus them.
    edit->SetReadOnly(true);
    edit->SetEnabled(false);
  };
  row(lblHostName, "lblHostName", "Host Name:", txtHostName, "txtHostName", 17);
  row(lblAdapterName, "lblAdapterName", "Adapter Name:", txtAdapterName, "txtAdapterName", 41);
  row(lblIpAddress, "lblIpAddress", "Mac Address:", txtMacAddress, "txtMacAddress", 67);
  row(lblMacAddress, "lblMacAddress", "IP Address:", txtIpAddress, "txtIpAddress", 91);
  row(lblSubnetMask, "lblSubnetMask", "Subnet Mask:", txtSubnetMask, "txtSubnetMask", 115);
  row(lblGateway, "lblGateway", "Gateway:", txtGateway, "txtGateway", 139);
  row(lblDnsServer, "lblDnsServer", "DNS Server:", txtDnsServer, "txtDnsServer", 163);
}

void TForm1::BuildCameraListGroup() {
  groupIpCameraList =
      GroupBox(*skinForm1, "groupIpCameraList", {8, 248, 235, 145}, "IP CAM on LAN");
  listIpCamera = groupIpCameraList->Create<TSkinListView>("listIpCamera");
  listIpCamera->SetBounds(8, 24, 217, 105);
  listIpCamera->SetBorderWidth(2);
  listIpCamera->SetBorderColor(kFrameGrey);
  // The narrow first column shows the row number, which cmdFindClick sets as each row's caption;
  // the description goes in the sub-item.
  listIpCamera->AddColumn("", 20, 20);
  listIpCamera->AddColumn("Camera Description", 180, 180);
}

void TForm1::BuildCameraInfoGroup() {
  // Its caption is set at creation and then follows the camera shown.
  groupIpCameraInfo = GroupBox(*skinForm1, "groupIpCameraInfo", {248, 32, 473, 345}, "");
  IpCameraInfoPage = groupIpCameraInfo->Create<TSkinPageControl>("IpCameraInfoPage");
  IpCameraInfoPage->SetBounds(8, 16, 449, 321);
  IpCameraInfoPage->SetLeftMargin(10);
  IpCameraInfoPage->SetBodyColor(kBodyGrey);
  IpCameraInfoPage->SetFont(kWindowFont);
  IpCameraInfoPage->SetSkinStyle(TSkinStyle::kSilver);

  pageMain = Page(*IpCameraInfoPage, "pageMain", "Main");
  pageImage = Page(*IpCameraInfoPage, "pageImage", "Image Parameter");
  pageNetwork = Page(*IpCameraInfoPage, "pageNetwork", "Network Config");
  pageEmail = Page(*IpCameraInfoPage, "pageEmail", "E-mail Config");
  pagePassword = Page(*IpCameraInfoPage, "pagePassword", "Password");

  // Each builder fills the page created for it above, so the pages must exist first.
  BuildMainPage();
  BuildImagePage();
  BuildNetworkPage();
  BuildEmailPage();
  BuildPasswordPage();
}

void TForm1::BuildMainPage() {
  TSkinTabSheet& p = *pageMain;
  lblMacAddress2 = Label(p, "lblMacAddress2", "MAC Address:", 33, 41, 113);
  txtMacAddress2 = Edit(p, "txtMacAddress2", 169, 41, 121);
  txtMacAddress2->SetEnabled(false);
  lblUsedIPAddress = Label(p, "lblUsedIPAddress", "IP Address:", 33, 65, 113);
  txtUsedIPAddress = Edit(p, "txtUsedIPAddress", 169, 65, 121);
  txtUsedIPAddress->SetEnabled(false);
  lblFirmwareVersion2 = Label(p, "lblFirmwareVersion2", "Firmware Version:", 33, 89, 113);
  txtFirmwareVersion2 = Edit(p, "txtFirmwareVersion2", 169, 89, 121);
  txtFirmwareVersion2->SetEnabled(false);
  lblCameraDescription2 = Label(p, "lblCameraDescription2", "Camera Description:", 33, 113, 113);
  txtCameraDescription2 = Edit(p, "txtCameraDescription2", 169, 113, 261);
  optMotionImage =
      RadioGroup(p, "optMotionImage", {168, 144, 129, 73}, "Motion Image", {"Off", "On"});
}

void TForm1::BuildImagePage() {
  TSkinTabSheet& p = *pageImage;
  optAntiFlicker = RadioGroup(p, "optAntiFlicker", {56, 12, 121, 81}, "Anti-Flicker Setting",
                              {"60 Hz", "50 Hz"});
  optImageResolution = RadioGroup(p, "optImageResolution", {200, 12, 121, 81}, "Image Resolution",
                                  {"VGA (640x480)", "QVGA (320x240)"});
  optImageQuality = RadioGroup(p, "optImageQuality", {56, 108, 121, 89}, "Image Quality",
                               {"High", "Middle", "Low"});
  optImageBrightness = RadioGroup(p, "optImageBrightness", {200, 108, 121, 89}, "Image Brightness",
                                  {"High", "Middle", "Low"});
  optUpsideDown = RadioGroup(p, "optUpsideDown", {56, 204, 121, 69}, "Image Orientation",
                             {"Normal", "Upside-down"});
}

void TForm1::BuildNetworkPage() {
  TSkinTabSheet& p = *pageNetwork;
  optNetworkType = RadioGroup(p, "optNetworkType", {8, 11, 209, 86}, "Network Type",
                              {"Fixed IP", "PPPoE", "DHCP"});

  skinGroupBox2 = GroupBox(p, "skinGroupBox2", {232, 11, 209, 86}, "PPPoE(ADSL)");
  Label5 = Label(*skinGroupBox2, "Label5", "User Name:", 4, 22, 72);
  txtAdslUserName = Edit(*skinGroupBox2, "txtAdslUserName", 80, 22, 121);
  Label6 = Label(*skinGroupBox2, "Label6", "Password:", 4, 55, 72);
  txtAdslPassword = PasswordEdit(*skinGroupBox2, "txtAdslPassword", 80, 55, 121);

  skinGroupBox1 = GroupBox(p, "skinGroupBox1", {8, 104, 209, 169}, "Fixed IP");
  Label1 = Label(*skinGroupBox1, "Label1", "IP Address:", 4, 33, 72);
  txtIpAddress2 = Edit(*skinGroupBox1, "txtIpAddress2", 80, 33, 121);
  Label2 = Label(*skinGroupBox1, "Label2", "Subnet Mask:", 4, 68, 72);
  txtSubnetMask2 = Edit(*skinGroupBox1, "txtSubnetMask2", 80, 68, 121);
  Label3 = Label(*skinGroupBox1, "Label3", "Gateway:", 4, 102, 72);
  txtGateway2 = Edit(*skinGroupBox1, "txtGateway2", 80, 102, 121);
  Label4 = Label(*skinGroupBox1, "Label4", "DNS Server:", 4, 137, 72);
  txtDnsServer2 = Edit(*skinGroupBox1, "txtDnsServer2", 80, 137, 121);

  skinGroupBox3 = GroupBox(p, "skinGroupBox3", {232, 104, 209, 169}, "DDNS Configuration");
  Label7 = Label(*skinGroupBox3, "Label7", "User Name:", 4, 33, 73);
  txtDdnsUserName = Edit(*skinGroupBox3, "txtDdnsUserName", 81, 33, 121);
  Label8 = Label(*skinGroupBox3, "Label8", "Domain Name:", 4, 69, 73);
  txtDdnsDomainName = Edit(*skinGroupBox3, "txtDdnsDomainName", 81, 69, 121);
  Label9 = Label(*skinGroupBox3, "Label9", "Password:", 4, 105, 73);
  txtDdnsPassword = PasswordEdit(*skinGroupBox3, "txtDdnsPassword", 81, 105, 121);
}

void TForm1::BuildEmailPage() {
  TSkinTabSheet& p = *pageEmail;
  // The two item texts of this group are the labels of the two edits that stand beside them,
  // on the page over the group.
  optSmtpServerType = RadioGroup(p, "optSmtpServerType", {17, 4, 416, 69}, "SMTP Server Type",
                                 {"SMTP Domain Name:", "SMTP IP Address:"});
  // These edits are children of the page, not of the radio group. They sit over the group at tops
  // 22 and 45, beside its two items.
  txtSmtpDomain = Edit(p, "txtSmtpDomain", 152, 22, 217);
  txtSmtpIpAddress = Edit(p, "txtSmtpIpAddress", 152, 45, 217);

  Label11 = Label(p, "Label11", "E-mail Sender:", 48, 83, 97);
  txtEmailSender = Edit(p, "txtEmailSender", 152, 83, 217);
  Label12 = Label(p, "Label12", "E-mail Receiver:", 48, 107, 97);
  txtEmailReceiver = Edit(p, "txtEmailReceiver", 152, 107, 217);
  Label13 = Label(p, "Label13", "E-mail Copy:", 48, 131, 97);
  txtEmailCopy = Edit(p, "txtEmailCopy", 152, 131, 217);
  Label14 = Label(p, "Label14", "E-mail Account:", 48, 155, 97);
  txtEmailAccount = Edit(p, "txtEmailAccount", 152, 155, 217);
  Label15 = Label(p, "Label15", "E-mail Password", 48, 179, 97);
  txtEmailPassword = PasswordEdit(p, "txtEmailPassword", 152, 179, 217);

  optTimeEmail = RadioGroup(p, "optTimeEmail", {9, 208, 161, 70}, "Time E-mail", {"Off", "On"});
  // The hour and minute controls are children of the radio group itself. CollectNames reaches them
  // by descending into the group.
  lblHour = Label(*optTimeEmail, "lblHour", "Hour:", 52, 25, 46);
  txtHour = Edit(*optTimeEmail, "txtHour", 102, 25, 49);
  lblMinute = Label(*optTimeEmail, "lblMinute", "Minute:", 52, 46, 46);
  txtMinute = Edit(*optTimeEmail, "txtMinute", 102, 46, 49);

  skinGroupBox4 = GroupBox(p, "skinGroupBox4", {180, 208, 121, 70}, "E-mail Trigger Count");
  Label10 = Label(*skinGroupBox4, "Label10", "Trigger Count:", 8, 19, 77);
  // Its edit sits below its label rather than beside it. CollectNames still names it "Trigger
  // Count:", because it is created right after the label.
  txtTriggerCount = Edit(*skinGroupBox4, "txtTriggerCount", 36, 41, 49);

  optEmailAuthentication = RadioGroup(p, "optEmailAuthentication", {312, 208, 120, 70},
                                      "E-mail Authentication", {"Off", "On"});
}

void TForm1::BuildPasswordPage() {
  TSkinTabSheet& p = *pagePassword;
  Label16 = Label(p, "Label16", "Administrator Password:", 40, 17, 145);
  txtAdminPassword = PasswordEdit(p, "txtAdminPassword", 192, 17, 217);
  Label17 = Label(p, "Label17", "New Administrator Password:", 40, 41, 145);
  txtNewAdminPassword = PasswordEdit(p, "txtNewAdminPassword", 192, 41, 217);
  Label18 = Label(p, "Label18", "User Password:", 40, 74, 145);
  txtUserPassword = PasswordEdit(p, "txtUserPassword", 192, 74, 217);
  Label19 = Label(p, "Label19", "New User Password:", 40, 98, 145);
  txtNewUserPassword = PasswordEdit(p, "txtNewUserPassword", 192, 98, 217);
  optUserPassword =
      RadioGroup(p, "optUserPassword", {136, 144, 121, 89}, "User Password", {"Off", "On"});
}

void TForm1::BuildButtons() {
  cmdFind = Button(*skinForm1, "cmdFind", {337, 384, 96, 23}, "&Find");
  cmdFind->SetHint("Find all available IP CAM on LAN");
  cmdFind->SetShowHint(true);
  cmdSave = Button(*skinForm1, "cmdSave", {472, 384, 80, 23}, "&Save");
  cmdSave->SetHint("Save settings to current IP CAM");
  cmdSave->SetShowHint(true);
  cmdExit = Button(*skinForm1, "cmdExit", {600, 384, 80, 23}, "E&xit");
}

void TForm1::FormCreate(TObject* /*Sender*/) {
  if (startup_.before_initial_state) startup_.before_initial_state(*this);

  // Each limit is the character capacity of the datagram field the edit feeds.
  for (const PageBinding& binding : page_bindings_) {
    // Radio-group bindings have no edit and are skipped, as are entries whose max_length is 0;
    // those edits keep no limit.
    if (binding.edit != nullptr && binding.entry->max_length() > 0)
      binding.edit->SetMaxLength(static_cast<int>(binding.entry->max_length()));
  }

  // The same state that listIpCameraSelectItem restores when a row is deselected: nothing shown
  // and Save off until a row is chosen.
  IpCameraInfoPage->SetVisible(false);
  cmdSave->SetEnabled(false);
  IpCameraInfoPage->SetActivePage(pageMain);
  groupIpCameraInfo->SetCaption("Camera Information");

  if (startup_.after_initial_state) startup_.after_initial_state(*this);
}

void TForm1::FormShow(TObject* /*Sender*/) {
  // std::exchange clears after_shown before calling it, so the hook runs at the first show only,
  // even if it shows the form again.
  if (startup_.after_shown) std::exchange(startup_.after_shown, nullptr)(*this);
}

void TForm1::FormClose(TObject* /*Sender*/, TCloseAction& /*Action*/) {
  if (startup_.on_close) startup_.on_close(*this);
}

void TForm1::cmdExitClick(TObject* /*Sender*/) {
  Close();
}

// Stores pointers only. Both objects must outlive every Find and Save, which dereference them
// without a check.
void TForm1::UseNetwork(UdpEndpoint& endpoint, Clock& clock) {
  network_ = &endpoint;
  clock_ = &clock;
}

namespace {

// Network waits inside a handler keep the window painting; user input is blocked meanwhile.
void Pump() {
  // Without an application object there is nothing to pump, and the wait goes on without painting.
  if (TApplication* application = ApplicationOrNull()) application->ProcessMessages();
}

// They sleep on the socket and the window system's events together. A stand-in network whose
// socket the window cannot watch (a test's) keeps the waits in slices, on the test's own clock.
WindowWaiter WindowWaiterOf(UdpEndpoint& network, Clock& clock) {
  // Leaving wait empty makes the WindowWaiter use sliced waits. It gets the window's socket wait
  // only when an application exists and the network offers a socket handle.
  WindowWaits waits{Pump, {}};
  if (ApplicationOrNull() != nullptr && network.WatchReadable().Handle() != kNoWaitSocket) {
    waits.wait = [](const WaitableSocket& socket, std::int32_t timeout_ms) {
      return Application().WaitForSocket(socket, timeout_ms);
    };
  }
  return WindowWaiter(network, clock, std::move(waits));
}

}  // namespace

void TForm1::cmdFindClick(TObject* /*Sender*/) {
  WaitCursorScope wait_cursor;  // the previous cursor comes back on every way out

  // Clearing reports the selected row as deselected first, which hides the pages and disables
  // Save: no row chosen before the search can address a record of the new table.
  listIpCamera->Items().Clear();
  listIpCamera->Update();

  {
    // Input stays blocked only while the search runs. The block ends before the list is filled.
    UserInputBlock block;
    WindowWaiter waiter = WindowWaiterOf(*network_, *clock_);
    SearchCameras(*network_, *clock_, waiter, search_timeout, camera_table);
  }

  // Rows are added in table order, so row i shows record i and its caption is i + 1. For example,
  // record 0 gets "1".
  for (std::int32_t i = 0; i < camera_table.count; ++i) {
    TListItem* row = listIpCamera->Items().Add();
    row->SetCaption(std::to_string(i + 1));
    row->SubItems().Add(camera_table.records[static_cast<std::size_t>(i)].camera_description());
    row->SetHint(CameraRowHint(camera_table.records[static_cast<std::size_t>(i)]));
  }
}

// The row index is used directly as the index into camera_table. This holds because cmdFindClick
// adds row i for record i.
void TForm1::listIpCameraSelectItem(TObject* /*Sender*/, TListItem* Item, bool Selected) {
  if (!Selected) {
    IpCameraInfoPage->SetVisible(false);
    cmdSave->SetEnabled(false);
    groupIpCameraInfo->SetCaption("Camera Information");
    return;
  }
  cmdSave->SetEnabled(true);
  selected_camera_index = Item->Index();
  const CameraRecord& record =
      camera_table.records[static_cast<std::size_t>(selected_camera_index)];
  groupIpCameraInfo->SetCaption(record.camera_description());
  IpCameraInfoPage->SetVisible(true);
  // ShowPages also runs the enabling rules for the time e-mail and SMTP controls, which setting an
  // item index alone would not trigger.
  ShowPages(PageValuesFromRecord(record));
}

namespace {

// Every control inside parent by name; where names repeat, the one FindChildControl finds.
void IndexByName(const TWinControl& parent,
                 std::unordered_map<std::string_view, TControl*>& index) {
  for (TControl* control : parent.Controls()) {
    // emplace keeps the first control found for a name. The walk is depth-first and records each
    // parent before its children.
    index.emplace(control->Name(), control);
    if (const auto* container = dynamic_cast<const TWinControl*>(control)) {
      IndexByName(*container, index);
    }
  }
}

}  // namespace

// Every kPageTable entry must find a control of its kind: an edit for a text entry, a radio group
// otherwise. If any entry cannot, the constructor throws logic_error. page_bindings_ ends up in
// table order with one binding per entry, and ShowPages relies on both.
void TForm1::BindPages() {
  // One walk through the pages rather than a search for each entry.
  std::unordered_map<std::string_view, TControl*> controls;
  IndexByName(*IpCameraInfoPage, controls);
  page_bindings_.reserve(kPageTable.size());
  for (const PageEntry& entry : kPageTable) {
    const auto found = controls.find(entry.control);
    TControl* control = found != controls.end() ? found->second : nullptr;
    PageBinding binding{&entry, nullptr, nullptr};
    if (entry.is_text()) {
      binding.edit = dynamic_cast<TSkinEdit*>(control);
    } else {
      binding.group = dynamic_cast<TSkinRadioGroup*>(control);
    }
    if (binding.edit == nullptr && binding.group == nullptr) {
      throw std::logic_error("The camera pages have no control " + std::string(entry.control) +
                             " of the right kind");
    }
    page_bindings_.push_back(binding);
  }
}

void TForm1::ShowPage(const PageBinding& binding, const PageValues& values) {
  if (binding.edit != nullptr) {
    // The entry holds a pointer to a PageValues member. Text entries point at a string and radio
    // entries at an index.
    binding.edit->SetText(values.*binding.entry->text);
  } else {
    binding.group->SetItemIndex(values.*binding.entry->index);
  }
}

void TForm1::ShowPages(const PageValues& values) {
  // The SMTP server type is filled last, after the time e-mail rule has run; setting an index
  // fires no OnClick, so both rules are run here.
  static_assert(kPageTable.back().key == "smtp-by");
  // Shows every binding except the last. With N bindings, indexes 0 to N-2 are shown here and
  // index N-1 (smtp-by) comes after the time e-mail rule. Since BindPages binds every kPageTable
  // entry, back() is always present.
  for (std::size_t i = 0; i + 1 < page_bindings_.size(); ++i) ShowPage(page_bindings_[i], values);
  // The group is passed as Sender because the handler reads the item index from the control it is
  // given.
  optTimeEmailClick(optTimeEmail);
  ShowPage(page_bindings_.back(), values);
  optSmtpServerTypeClick(optSmtpServerType);
}

// The reverse of ShowPage. Every binding is read, including edits the rules have disabled.
PageValues TForm1::ReadPages() const {
  PageValues values;
  for (const PageBinding& binding : page_bindings_) {
    if (binding.edit != nullptr) {
      values.*binding.entry->text = binding.edit->Text();
    } else {
      values.*binding.entry->index = binding.group->ItemIndex();
    }
  }
  return values;
}

void TForm1::optTimeEmailClick(TObject* Sender) {
  // Sender must be a TSkinRadioGroup; the cast is not checked.
  const bool on = HourMinuteEnabled(static_cast<TSkinRadioGroup*>(Sender)->ItemIndex());
  lblHour->SetEnabled(on);
  txtHour->SetEnabled(on);
  lblMinute->SetEnabled(on);
  txtMinute->SetEnabled(on);
}

void TForm1::optSmtpServerTypeClick(TObject* Sender) {
  const SmtpEditsEnabled enabled =
      SmtpServerEditsEnabled(static_cast<TSkinRadioGroup*>(Sender)->ItemIndex());
  txtSmtpDomain->SetEnabled(enabled.smtp_domain);
  txtSmtpIpAddress->SetEnabled(enabled.smtp_ip_address);
}

// The wait cursor is put back on every path: here when building throws or is refused, and in
// WriteSettings otherwise. selected_camera_index comes from the last selection; Save is enabled
// only while a row is selected.
void TForm1::cmdSaveClick(TObject* /*Sender*/) {
  const Cursor previous_cursor = SetCursor(LoadWaitCursor());
  ParameterBuild build;
  try {
    const CameraRecord& target =
        camera_table.records[static_cast<std::size_t>(selected_camera_index)];
    build = BuildParameterDatagram(ReadPages(), target);
  } catch (...) {
    SetCursor(previous_cursor);
    throw;
  }
  // A refused build sends nothing; the message tells the user which input was refused.
  if (!build.ok()) {
    ShowMessageBox(Handle(), InvalidInputMessage(*build.refused), std::nullopt,
                   MessageBoxIcon::kError, MessageBoxButtons::kOk);
    SetCursor(previous_cursor);
    return;
  }
  WriteSettings(*build.datagram, previous_cursor);
}

void TForm1::WriteSettings(const ParameterDatagram& datagram, Cursor previous_cursor) {
  SettingsWriteOutcome outcome;
  try {
    UserInputBlock block;
    WindowWaiter waiter = WindowWaiterOf(*network_, *clock_);
    // The name is qualified because, unqualified, it would find this member function instead of
    // the namespace-level write.
    outcome = ::tessaly::WriteSettings(*network_, *clock_, waiter, save_timeout, datagram);
  } catch (...) {
    // A socket failure goes to the exception display, with the cursor put back first.
    SetCursor(previous_cursor);
    throw;
  }
  // Put back before the message box, so the wait cursor does not stay up while the box is open.
  SetCursor(previous_cursor);
  if (outcome.acknowledged) {
    ShowMessageBox(Handle(), kSettingsWriteOk, kSettingsWriteCaption, MessageBoxIcon::kInformation,
                   MessageBoxButtons::kOk);
  } else {
    ShowMessageBox(Handle(), kSettingsWriteFail, kSettingsWriteCaption, MessageBoxIcon::kError,
                   MessageBoxButtons::kOk);
  }
}

// --- The camera list's extras ------------------------------------------------------------------

void TForm1::BuildCameraListMenu() {
  // The unique_ptr owns the menu; popupIpCamera is a plain pointer to the same menu.
  popup_ipcamera_ = std::make_unique<TPopupMenu>("popupIpCamera");
  popupIpCamera = popup_ipcamera_.get();
  mnuOpenWebPage = popupIpCamera->Add("mnuOpenWebPage", "Open web page");
  mnuCopyIpAddress = popupIpCamera->Add("mnuCopyIpAddress", "Copy IP address");
  mnuCopyMacAddress = popupIpCamera->Add("mnuCopyMacAddress", "Copy MAC address");
  mnuCopyList = popupIpCamera->Add("mnuCopyList", "Copy list");
  mnuExportList = popupIpCamera->Add("mnuExportList", "Export list...");
  listIpCamera->SetPopupMenu(popupIpCamera);
}

namespace {

// The caption of the nearest group box or page around the control: where a label's text is
// not unique in the window, it tells which one is meant.
std::string PlaceOf(const TControl& control) {
  // A group box with an empty caption is passed over. A page is taken even when its caption is
  // empty. At construction, groupIpCameraInfo's caption is still empty, so the page caption names
  // controls inside it.
  for (const TWinControl* parent = control.Parent(); parent != nullptr; parent = parent->Parent()) {
    if (const auto* group = dynamic_cast<const TSkinGroupBox*>(parent);
        group != nullptr && !group->Caption().empty()) {
      return group->Caption();
    }
    if (const auto* page = dynamic_cast<const TSkinTabSheet*>(parent)) return page->Caption();
  }
  return {};
}

struct NamedControl {
  TControl* control;
  std::string name;
};

// Each edit made right after a label is named by it, each radio group by its caption.
void CollectNames(const TWinControl& parent, std::vector<NamedControl>& named) {
  const std::vector<TControl*> controls = parent.Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // The pairing relies on creation order in Controls(). A label names the edit only when that
    // edit is the very next control.
    if (const auto* label = dynamic_cast<const TLabel*>(controls[i]);
        label != nullptr && i + 1 < controls.size() &&
        dynamic_cast<TSkinEdit*>(controls[i + 1]) != nullptr) {
      named.push_back({controls[i + 1], label->Caption()});
    }
    if (const auto* group = dynamic_cast<const TSkinRadioGroup*>(controls[i])) {
      named.push_back({controls[i], group->Caption()});
    }
    // Radio groups are containers too, so the hour and minute edits inside optTimeEmail are
    // reached here.
    if (const auto* container = dynamic_cast<const TWinControl*>(controls[i])) {
      CollectNames(*container, named);
    }
  }
}

}  // namespace

void TForm1::NameControls() {
  std::vector<NamedControl> named;
  CollectNames(*this, named);
  // The two SMTP edits stand beside the radio items that label them.
  named.push_back({txtSmtpDomain, optSmtpServerType->Items()[0]});
  named.push_back({txtSmtpIpAddress, optSmtpServerType->Items()[1]});
  named.push_back({listIpCamera, groupIpCameraList->Caption()});
  std::map<std::string, int> uses;
  // Names are counted by exact text first; a name used more than once gets its place appended. For
  // example, "IP Address:" names txtIpAddress, txtUsedIPAddress and txtIpAddress2, which become
  // "IP Address: (PC Network Adapter Information)", "IP Address: (Main)" and "IP Address: (Fixed
  // IP)".
  for (const NamedControl& entry : named) ++uses[entry.name];
  for (const NamedControl& entry : named) {
    std::string name = entry.name;
    if (uses[name] > 1) name += " (" + PlaceOf(*entry.control) + ")";
    entry.control->SetAccessibleName(name);
  }
}

const CameraRecord* TForm1::SelectedCamera() const {
  const TListItem* row = listIpCamera->Selected();
  // Returns null when no row is selected or the row falls outside the records found.
  if (row == nullptr || row->Index() < 0 || row->Index() >= camera_table.count) return nullptr;
  return &camera_table.records[static_cast<std::size_t>(row->Index())];
}

void TForm1::OpenWebPage(const CameraRecord& record) {
  const std::optional<std::string> url = CameraWebPage(record);
  // When CameraWebPage gives no URL, the message shows the camera's used IP address so the user
  // can see what it reported.
  if (!url) {
    ShowMessageBox(Handle(),
                   "This camera reports no address a web browser can open (" +
                       FormatIpAddress(record.Address(record::kUsedIpAddress)) + ").",
                   std::nullopt, MessageBoxIcon::kError, MessageBoxButtons::kOk);
    return;
  }
  if (!OpenUrl(*url)) {
    ShowMessageBox(Handle(), "The web browser could not be started for " + *url + ".", std::nullopt,
                   MessageBoxIcon::kError, MessageBoxButtons::kOk);
  }
}

void TForm1::listIpCameraDblClick(TObject* /*Sender*/) {
  if (const CameraRecord* camera = SelectedCamera()) OpenWebPage(*camera);
}

void TForm1::listIpCameraContextPopup(TObject* /*Sender*/, TListItem* Item) {
  // The per-camera items need a row under the pointer and a valid selection. The list-wide items
  // need both a non-empty table and at least one row.
  const bool on_camera = Item != nullptr && SelectedCamera() != nullptr;
  mnuOpenWebPage->SetEnabled(on_camera);
  mnuCopyIpAddress->SetEnabled(on_camera);
  mnuCopyMacAddress->SetEnabled(on_camera);
  const bool any = camera_table.count > 0 && listIpCamera->Items().Count() > 0;
  mnuCopyList->SetEnabled(any);
  mnuExportList->SetEnabled(any);
}

void TForm1::mnuOpenWebPageClick(TObject* /*Sender*/) {
  if (const CameraRecord* camera = SelectedCamera()) OpenWebPage(*camera);
}

void TForm1::mnuCopyIpAddressClick(TObject* /*Sender*/) {
  if (const CameraRecord* camera = SelectedCamera()) {
    CopyToClipboard(FormatIpAddress(camera->Address(record::kUsedIpAddress)));
  }
}

void TForm1::mnuCopyMacAddressClick(TObject* /*Sender*/) {
  if (const CameraRecord* camera = SelectedCamera()) {
    CopyToClipboard(FormatMacAddress(camera->mac_address()));
  }
}

void TForm1::mnuCopyListClick(TObject* /*Sender*/) {
  // Only the first count records are copied, not every slot of records.
  CopyToClipboard(CameraListTabText(std::span<const CameraRecord>(
      camera_table.records.data(), static_cast<std::size_t>(camera_table.count))));
}

void TForm1::mnuExportListClick(TObject* /*Sender*/) {
  const SaveDialogRequest request{Handle(),
                                  "Export list",
                                  "cameras.csv",
                                  {{"CSV files", "*.csv"}, {"JSON files", "*.json"}},
                                  "csv"};
  const std::optional<std::filesystem::path> path = AskSaveFileName(request);
  if (!path) return;
  const std::span<const CameraRecord> cameras(camera_table.records.data(),
                                              static_cast<std::size_t>(camera_table.count));
  // The extension includes its dot, for example ".json". Its UTF-8 bytes are copied into a
  // std::string unchanged.
  const std::u8string extension = path->extension().u8string();
  const std::string contents =
      CameraListFile(cameras, std::string(extension.begin(), extension.end()));
  // Written whole or not at all: a failure leaves any file of that name as it was.
  if (const auto problem = WriteFileAtomically(*path, contents)) {
    // The message gives the path as shown to the user, followed by the reason WriteFileAtomically
    // returned.
    ShowMessageBox(
        Handle(),
        "The list could not be written to " + PathForDisplay(*path) + ":\n" + *problem + ".",
        std::nullopt, MessageBoxIcon::kError, MessageBoxButtons::kOk);
  }
}

}  // namespace tessaly
