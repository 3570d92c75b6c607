#pragma once

// The program's one window: the PC's own network data at the top left, the cameras found on the
// LAN below it, the chosen camera's settings on five tabbed pages at the right, and Find, Save
// and Exit along the bottom.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "protocol/camera_search.h"
#include "protocol/datagrams.h"
#include "protocol/page_model.h"
#include "protocol/page_table.h"
#include "transport/udp_client.h"
#include "transport/udp_endpoint.h"
#include "ui/toolkit/dialogs.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/list_view.h"
#include "ui/toolkit/menus.h"
#include "ui/toolkit/page_control.h"
#include "ui/toolkit/std_controls.h"

namespace tessaly {

class TForm1 : public TForm {
 public:
  // What FormCreate does beyond the window's own initial state, supplied by the application:
  // before it, reading the configuration; after it, finding the network adapters and filling the
  // PC network group; and what FormClose gives back. Any may be empty.
  struct Startup {
    std::function<void(TForm1& form)> before_initial_state;
    std::function<void(TForm1& form)> after_initial_state;
    std::function<void(TForm1& form)> on_close;
    // Runs once, when the window is first on the screen.
    std::function<void(TForm1& form)> after_shown;
  };

  // Builds every control of the layout. Make it with CreateForm<TForm1>() so that OnCreate runs
  // before the window is first shown.
  explicit TForm1(Startup startup = {});

  // OnCreate: the configuration, the sixteen edit limits and the initial state (camera pages
  // hidden, Save disabled, the main page active, the camera group's caption), then the host.
  void FormCreate(TObject* Sender);
  // OnClose: gives back the network parameters block (through Startup::on_close); the close
  // action stays as the framework set it, so closing this window ends the program.
  void FormClose(TObject* Sender, TCloseAction& Action);
  // OnShow: the first time, what the start-up left for after the window is up
  // (Startup::after_shown).
  void FormShow(TObject* Sender);
  // Exit: closes the window the same way as the title bar's close button.
  void cmdExitClick(TObject* Sender);

  // The window's one UDP endpoint for the search and the settings write. Port 0: the system
  // gives its socket a local port at the first send, kept until the window is destroyed.
  TUdpClient UdpClient1;

  // How long a search listens and a settings write waits, in whole seconds; read once at
  // start-up from the configuration.
  std::int32_t search_timeout = 5;
  std::int32_t save_timeout = 10;

  // The cameras of the last search; row i of listIpCamera shows record i.
  CameraTable camera_table;
  // The table index of the row selected last. Written on every selection, never cleared.
  std::int32_t selected_camera_index = 0;

  // Find and Save talk through UdpClient1 and the system clock unless a test hands in others.
  void UseNetwork(UdpEndpoint& endpoint, Clock& clock);

  // Find: lists every camera that answers within search_timeout, numbered in order of arrival.
  void cmdFindClick(TObject* Sender);
  // A selected row shows its camera on the pages; a row losing the selection hides them.
  void listIpCameraSelectItem(TObject* Sender, TListItem* Item, bool Selected);
  // The e-mail page's enable rules.
  void optTimeEmailClick(TObject* Sender);
  void optSmtpServerTypeClick(TObject* Sender);
  // Save: checks the pages and writes them into the selected camera.
  void cmdSaveClick(TObject* Sender);
  // Broadcasts the finished datagram, waits for the camera's acknowledgement, puts
  // previous_cursor back and reports the outcome.
  void WriteSettings(const ParameterDatagram& datagram, Cursor previous_cursor);

  // What the camera pages hold now, and filling them from values.
  PageValues ReadPages() const;
  void ShowPages(const PageValues& values);

  // The camera list's extras. A double click opens the camera's web page, after the click has
  // selected it. The context menu acts on the selected camera: its items that need a camera are
  // off where the menu opens on no row, the list items off while the list is empty.
  void listIpCameraDblClick(TObject* Sender);
  void listIpCameraContextPopup(TObject* Sender, TListItem* Item);
  void mnuOpenWebPageClick(TObject* Sender);
  void mnuCopyIpAddressClick(TObject* Sender);
  void mnuCopyMacAddressClick(TObject* Sender);
  void mnuCopyListClick(TObject* Sender);
  void mnuExportListClick(TObject* Sender);
  // The camera of the selected row; nullptr when no row is selected.
  const CameraRecord* SelectedCamera() const;

  // One member per control, named as the control.
  TSkinForm* skinForm1;

  TSkinGroupBox* groupPcNetwork;
  TLabel* lblHostName;
  TSkinEdit* txtHostName;
  TLabel* lblAdapterName;
  TSkinEdit* txtAdapterName;
  TLabel* lblIpAddress;
  TSkinEdit* txtMacAddress;
  TLabel* lblMacAddress;
  TSkinEdit* txtIpAddress;
  TLabel* lblSubnetMask;
  TSkinEdit* txtSubnetMask;
  TLabel* lblGateway;
  TSkinEdit* txtGateway;
  TLabel* lblDnsServer;
  TSkinEdit* txtDnsServer;

  TSkinGroupBox* groupIpCameraList;
  TSkinListView* listIpCamera;

  TSkinGroupBox* groupIpCameraInfo;
  TSkinPageControl* IpCameraInfoPage;

  TSkinTabSheet* pageMain;
  TLabel* lblMacAddress2;
  TSkinEdit* txtMacAddress2;
  TLabel* lblUsedIPAddress;
  TSkinEdit* txtUsedIPAddress;
  TLabel* lblFirmwareVersion2;
  TSkinEdit* txtFirmwareVersion2;
  TLabel* lblCameraDescription2;
  TSkinEdit* txtCameraDescription2;
  TSkinRadioGroup* optMotionImage;

  TSkinTabSheet* pageImage;
  TSkinRadioGroup* optAntiFlicker;
  TSkinRadioGroup* optImageResolution;
  TSkinRadioGroup* optImageQuality;
  TSkinRadioGroup* optImageBrightness;
  TSkinRadioGroup* optUpsideDown;

  TSkinTabSheet* pageNetwork;
  TSkinRadioGroup* optNetworkType;
  TSkinGroupBox* skinGroupBox2;
  TLabel* Label5;
  TSkinEdit* txtAdslUserName;
  TLabel* Label6;
  TSkinEdit* txtAdslPassword;
  TSkinGroupBox* skinGroupBox1;
  TLabel* Label1;
  TSkinEdit* txtIpAddress2;
  TLabel* Label2;
  TSkinEdit* txtSubnetMask2;
  TLabel* Label3;
  TSkinEdit* txtGateway2;
  TLabel* Label4;
  TSkinEdit* txtDnsServer2;
  TSkinGroupBox* skinGroupBox3;
  TLabel* Label7;
  TSkinEdit* txtDdnsUserName;
  TLabel* Label8;
  TSkinEdit* txtDdnsDomainName;
  TLabel* Label9;
  TSkinEdit* txtDdnsPassword;

  TSkinTabSheet* pageEmail;
  TSkinRadioGroup* optSmtpServerType;
  TSkinEdit* txtSmtpDomain;
  TSkinEdit* txtSmtpIpAddress;
  TLabel* Label11;
  TSkinEdit* txtEmailSender;
  TLabel* Label12;
  TSkinEdit* txtEmailReceiver;
  TLabel* Label13;
  TSkinEdit* txtEmailCopy;
  TLabel* Label14;
  TSkinEdit* txtEmailAccount;
  TLabel* Label15;
  TSkinEdit* txtEmailPassword;
  TSkinRadioGroup* optTimeEmail;
  TLabel* lblHour;
  TSkinEdit* txtHour;
  TLabel* lblMinute;
  TSkinEdit* txtMinute;
  TSkinGroupBox* skinGroupBox4;
  TLabel* Label10;
  TSkinEdit* txtTriggerCount;
  TSkinRadioGroup* optEmailAuthentication;

  TSkinTabSheet* pagePassword;
  TLabel* Label16;
  TSkinEdit* txtAdminPassword;
  TLabel* Label17;
  TSkinEdit* txtNewAdminPassword;
  TLabel* Label18;
  TSkinEdit* txtUserPassword;
  TLabel* Label19;
  TSkinEdit* txtNewUserPassword;
  TSkinRadioGroup* optUserPassword;

  TSkinButton* cmdFind;
  TSkinButton* cmdSave;
  TSkinButton* cmdExit;

  // The camera list's context menu.
  TPopupMenu* popupIpCamera;
  TMenuItem* mnuOpenWebPage;
  TMenuItem* mnuCopyIpAddress;
  TMenuItem* mnuCopyMacAddress;
  TMenuItem* mnuCopyList;
  TMenuItem* mnuExportList;

 private:
  void BuildPcNetworkGroup();
  void BuildCameraListGroup();
  void BuildCameraInfoGroup();
  void BuildMainPage();
  void BuildImagePage();
  void BuildNetworkPage();
  void BuildEmailPage();
  void BuildPasswordPage();
  void BuildButtons();
  void BuildCameraListMenu();
  // Every edit, radio group and the list named for screen readers by its label or caption.
  void NameControls();
  void OpenWebPage(const CameraRecord& record);

  // A camera-page control bound to its page table entry: an edit, or a radio group.
  struct PageBinding {
    const PageEntry* entry;
    TSkinEdit* edit;
    TSkinRadioGroup* group;
  };
  // Finds the control of every page table entry by its name on the camera pages.
  void BindPages();
  void ShowPage(const PageBinding& binding, const PageValues& values);

  Startup startup_;
  std::unique_ptr<TPopupMenu> popup_ipcamera_;
  // In the page table's order.
  std::vector<PageBinding> page_bindings_;
  UdpEndpoint* network_ = &UdpClient1;
  Clock* clock_ = &SystemClock();
};

}  // namespace tessaly
