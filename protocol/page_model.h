#pragma once

// The five camera pages as plain values: what showing a camera puts on them, which e-mail edits
// are enabled, and how Save turns them back into a parameter datagram. The window and the
// command-line tool both go through here, so every rule about the pages lives in one place.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/datagrams.h"
#include "protocol/user_messages.h"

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

// What the pages show for a camera record. The seven passwords are empty (the record carries
// none); numbers are unsigned decimal. A record value outside a radio group's items
// (network_type 3 or more, brightness 3) gives -1, so the group shows no choice rather than the
// previous camera's.
PageValues PageValuesFromRecord(const CameraRecord& record);

// Enable rules of the e-mail page. -1 (nothing selected) takes the negative side. They change
// only the enabled state: disabled edits keep their text and Save still reads them.
// lblHour, txtHour, lblMinute and txtMinute are enabled while optTimeEmail shows "On".
bool HourMinuteEnabled(int time_email);
struct SmtpEditsEnabled {
  bool smtp_domain = true;       // txtSmtpDomain
  bool smtp_ip_address = false;  // txtSmtpIpAddress
  friend bool operator==(const SmtpEditsEnabled&, const SmtpEditsEnabled&) = default;
};
// "SMTP IP Address:" enables the address edit and disables the domain edit; anything else the
// reverse.
SmtpEditsEnabled SmtpServerEditsEnabled(int smtp_server_type);

// Decimal reading of the number edits: leading white space, an optional sign, digits up to the
// first non-digit; the rest is ignored and no digits read as 0. Nothing when the value does not
// fit a signed 32-bit number, so a long digit string is refused instead of wrapping into range.
std::optional<std::int32_t> ReadDecimal(std::string_view text);

struct ParameterBuild {
  std::optional<ParameterDatagram> datagram;  // set when every check passed
  std::optional<CheckedField> refused;        // the first check that failed
  bool ok() const { return datagram.has_value(); }
};

// Save: the parameter datagram for target from the page values, or the first field that fails
// its check (nothing after it is looked at). The MAC address and the texts the keep marker is
// judged against come from target. Address texts longer than kAddressTextLimit characters are
// refused rather than read in part.
ParameterBuild BuildParameterDatagram(const PageValues& page, const CameraRecord& target);

}  // namespace tessaly
