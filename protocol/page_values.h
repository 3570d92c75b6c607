#pragma once

// The five camera pages as plain values: one member per control, as showing a camera fills them
// and Save reads them back. protocol/page_table.h says which setting each member holds.

#include <string>

namespace tessaly {

// One member per control of the camera pages, named after the control without its kind prefix
// and trailing 2 (txtIpAddress2 -> ip_address, optNetworkType -> network_type); kPageTable in
// protocol/page_table.h gives the full mapping. Edits hold their text; radio groups hold the
// selected item's index, -1 when none is selected. The defaults are the pages before any camera is
// shown.
struct PageValues {
  // pageMain
  std::string mac_address;         // txtMacAddress2, read-only
  std::string used_ip_address;     // txtUsedIPAddress, read-only
  std::string firmware_version;    // txtFirmwareVersion2, read-only
  std::string camera_description;  // txtCameraDescription2 (also the camera group's caption)
  int motion_image = -1;           // optMotionImage: Off, On

  // pageImage
  int anti_flicker = -1;      // optAntiFlicker: 60 Hz, 50 Hz
  int image_resolution = -1;  // optImageResolution: VGA (640x480), QVGA (320x240)
  int image_quality = -1;     // optImageQuality: High, Middle, Low
  int image_brightness = -1;  // optImageBrightness: High, Middle, Low
  int upside_down = -1;       // optUpsideDown: Normal, Upside-down

  // pageNetwork
  int network_type = -1;         // optNetworkType: Fixed IP, PPPoE, DHCP
  std::string adsl_user_name;    // txtAdslUserName
  std::string adsl_password;     // txtAdslPassword
  std::string ip_address;        // txtIpAddress2
  std::string subnet_mask;       // txtSubnetMask2
  std::string gateway;           // txtGateway2
  std::string dns_server;        // txtDnsServer2
  std::string ddns_user_name;    // txtDdnsUserName
  std::string ddns_domain_name;  // txtDdnsDomainName
  std::string ddns_password;     // txtDdnsPassword

  // pageEmail
  int smtp_server_type = -1;      // optSmtpServerType: SMTP Domain Name, SMTP IP Address
  std::string smtp_domain;        // txtSmtpDomain
  std::string smtp_ip_address;    // txtSmtpIpAddress
  std::string email_sender;       // txtEmailSender
  std::string email_receiver;     // txtEmailReceiver
  std::string email_copy;         // txtEmailCopy
  std::string email_account;      // txtEmailAccount
  std::string email_password;     // txtEmailPassword
  int time_email = -1;            // optTimeEmail: Off, On
  std::string hour;               // txtHour
  std::string minute;             // txtMinute
  std::string trigger_count;      // txtTriggerCount
  int email_authentication = -1;  // optEmailAuthentication: Off, On

  // pagePassword
  std::string admin_password;      // txtAdminPassword
  std::string new_admin_password;  // txtNewAdminPassword
  std::string user_password;       // txtUserPassword
  std::string new_user_password;   // txtNewUserPassword
  int user_password_option = -1;   // optUserPassword: Off, On

  // The seven passwords are cleared when the values go, in every copy.
  ~PageValues();

  friend bool operator==(const PageValues&, const PageValues&) = default;
};

}  // namespace tessaly
