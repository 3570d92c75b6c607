#pragma once

// Every setting on the five camera pages, once: its stable key, the control that shows it, the
// page value it is held in, the datagram field behind it, and what the user may do with it. The
// window binds its controls from this table and sets its edit limits from it; the page model
// finds its members through it; the command-line tool names its options after the keys.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "protocol/page_values.h"

namespace tessaly {

// The most items a camera-page radio group has.
inline constexpr std::size_t kMaxPageItems = 3;

struct PageEntry {
  std::string_view key;      // stable, lower case with dashes: "description", "anti-flicker"
  std::string_view control;  // the window's control: "txtCameraDescription2", "optAntiFlicker"
  // Exactly one of the two is set: an edit's text, or a radio group's item index.
  std::string PageValues::*text = nullptr;
  int PageValues::*index = nullptr;
  // The record or parameter-datagram field the value comes from or goes to. A group packed into
  // a flag byte names that byte.
  const FieldSpec* field = nullptr;
  bool editable = true;   // false: shown only (MAC, address in use, firmware)
  bool password = false;  // masked, never shown from a record, empty means keep
  // Radio groups: the items' words, in the group's order.
  std::array<std::string_view, kMaxPageItems> items{};
  std::size_t item_count = 0;
  // Radio groups packed into a flag byte: the group's part of the decoded byte (one is set).
  int ImageSettings::*image_bits = nullptr;
  int OptionSettings::*option_bits = nullptr;

  constexpr bool is_text() const { return text != nullptr; }
  constexpr bool is_choice() const { return index != nullptr; }
  // The edit's maximum length: the character capacity of a counted-text field; 0 for no limit.
  constexpr std::size_t max_length() const {
    return is_text() && field->kind == FieldKind::kCountedText ? field->max_length : 0;
  }
};

namespace page_entry {

constexpr PageEntry Shown(std::string_view key, std::string_view control,
                          std::string PageValues::*text, const FieldSpec& field) {
  return PageEntry{key, control, text, nullptr, &field, false, false, {}, 0};
}
constexpr PageEntry Text(std::string_view key, std::string_view control,
                         std::string PageValues::*text, const FieldSpec& field) {
  return PageEntry{key, control, text, nullptr, &field, true, false, {}, 0};
}
constexpr PageEntry Password(std::string_view key, std::string_view control,
                             std::string PageValues::*text, const FieldSpec& field) {
  return PageEntry{key, control, text, nullptr, &field, true, true, {}, 0};
}
constexpr PageEntry Choice(std::string_view key, std::string_view control, int PageValues::*index,
                           const FieldSpec& field, std::string_view first, std::string_view second,
                           std::string_view third = {}) {
  return PageEntry{key,
                   control,
                   nullptr,
                   index,
                   &field,
                   true,
                   false,
                   {first, second, third},
                   third.empty() ? std::size_t{2} : std::size_t{3}};
}
constexpr PageEntry ImageChoice(std::string_view key, std::string_view control,
                                int PageValues::*index, int ImageSettings::*bits,
                                std::string_view first, std::string_view second,
                                std::string_view third = {}) {
  PageEntry entry = Choice(key, control, index, parameter::kImageFlags, first, second, third);
  entry.image_bits = bits;
  return entry;
}
constexpr PageEntry OptionChoice(std::string_view key, std::string_view control,
                                 int PageValues::*index, int OptionSettings::*bits,
                                 std::string_view first, std::string_view second) {
  PageEntry entry = Choice(key, control, index, parameter::kOptionFlags, first, second);
  entry.option_bits = bits;
  return entry;
}

}  // namespace page_entry

// In the order showing a camera fills the controls. The SMTP server type comes last: its
// enable rule runs after the time e-mail rule.
inline constexpr std::array kPageTable{
    // pageMain
    page_entry::Shown("mac", "txtMacAddress2", &PageValues::mac_address, record::kMacAddress),
    page_entry::Shown("ip-in-use", "txtUsedIPAddress", &PageValues::used_ip_address,
                      record::kUsedIpAddress),
    page_entry::Shown("firmware", "txtFirmwareVersion2", &PageValues::firmware_version,
                      record::kFirmwareVersion),
    page_entry::Text("description", "txtCameraDescription2", &PageValues::camera_description,
                     parameter::kCameraDescription),
    page_entry::OptionChoice("motion-image", "optMotionImage", &PageValues::motion_image,
                             &OptionSettings::motion_image, "off", "on"),
    // pageImage
    page_entry::ImageChoice("anti-flicker", "optAntiFlicker", &PageValues::anti_flicker,
                            &ImageSettings::anti_flicker, "60", "50"),
    page_entry::ImageChoice("resolution", "optImageResolution", &PageValues::image_resolution,
                            &ImageSettings::resolution, "vga", "qvga"),
    page_entry::ImageChoice("quality", "optImageQuality", &PageValues::image_quality,
                            &ImageSettings::quality, "high", "middle", "low"),
    page_entry::ImageChoice("brightness", "optImageBrightness", &PageValues::image_brightness,
                            &ImageSettings::brightness, "high", "middle", "low"),
    page_entry::ImageChoice("orientation", "optUpsideDown", &PageValues::upside_down,
                            &ImageSettings::orientation, "normal", "upside-down"),
    // pageNetwork
    page_entry::Choice("network", "optNetworkType", &PageValues::network_type,
                       parameter::kNetworkType, "fixed", "pppoe", "dhcp"),
    page_entry::Text("ip", "txtIpAddress2", &PageValues::ip_address, parameter::kIpAddress),
    page_entry::Text("mask", "txtSubnetMask2", &PageValues::subnet_mask, parameter::kSubnetMask),
    page_entry::Text("gateway", "txtGateway2", &PageValues::gateway, parameter::kGateway),
    page_entry::Text("dns", "txtDnsServer2", &PageValues::dns_server, parameter::kDnsServer),
    page_entry::Text("adsl-user", "txtAdslUserName", &PageValues::adsl_user_name,
                     parameter::kAdslUserName),
    page_entry::Password("adsl-password", "txtAdslPassword", &PageValues::adsl_password,
                         parameter::kAdslPassword),
    page_entry::Text("ddns-user", "txtDdnsUserName", &PageValues::ddns_user_name,
                     parameter::kDdnsUserName),
    page_entry::Text("ddns-domain", "txtDdnsDomainName", &PageValues::ddns_domain_name,
                     parameter::kDdnsDomainName),
    page_entry::Password("ddns-password", "txtDdnsPassword", &PageValues::ddns_password,
                         parameter::kDdnsPassword),
    // pageEmail
    page_entry::Text("smtp-domain", "txtSmtpDomain", &PageValues::smtp_domain,
                     parameter::kSmtpDomain),
    page_entry::Text("email-sender", "txtEmailSender", &PageValues::email_sender,
                     parameter::kEmailSender),
    page_entry::Text("email-receiver", "txtEmailReceiver", &PageValues::email_receiver,
                     parameter::kEmailReceiver),
    page_entry::Text("email-copy", "txtEmailCopy", &PageValues::email_copy, parameter::kEmailCopy),
    page_entry::Text("email-account", "txtEmailAccount", &PageValues::email_account,
                     parameter::kEmailAccount),
    page_entry::Password("email-password", "txtEmailPassword", &PageValues::email_password,
                         parameter::kEmailPassword),
    page_entry::OptionChoice("time-email", "optTimeEmail", &PageValues::time_email,
                             &OptionSettings::time_email, "off", "on"),
    page_entry::OptionChoice("email-auth", "optEmailAuthentication",
                             &PageValues::email_authentication,
                             &OptionSettings::email_authentication, "off", "on"),
    // pagePassword
    page_entry::Password("current-admin-password", "txtAdminPassword", &PageValues::admin_password,
                         parameter::kAdminPassword),
    page_entry::Password("new-admin-password", "txtNewAdminPassword",
                         &PageValues::new_admin_password, parameter::kNewAdminPassword),
    page_entry::Password("current-user-password", "txtUserPassword", &PageValues::user_password,
                         parameter::kUserPassword),
    page_entry::Password("new-user-password", "txtNewUserPassword", &PageValues::new_user_password,
                         parameter::kNewUserPassword),
    page_entry::OptionChoice("user-password", "optUserPassword", &PageValues::user_password_option,
                             &OptionSettings::user_password, "off", "on"),
    // pageEmail, filled after the password page
    page_entry::Text("smtp-ip", "txtSmtpIpAddress", &PageValues::smtp_ip_address,
                     parameter::kSmtpIpAddress),
    page_entry::Text("hour", "txtHour", &PageValues::hour, parameter::kEmailHour),
    page_entry::Text("minute", "txtMinute", &PageValues::minute, parameter::kEmailMinute),
    page_entry::Text("trigger-count", "txtTriggerCount", &PageValues::trigger_count,
                     parameter::kEmailTriggerCount),
    page_entry::OptionChoice("smtp-by", "optSmtpServerType", &PageValues::smtp_server_type,
                             &OptionSettings::smtp_server_type, "domain", "ip"),
};

// The entry with this key; null when there is none.
constexpr const PageEntry* FindPageEntry(std::string_view key) {
  for (const PageEntry& entry : kPageTable) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

// Where in kPageTable the text entry that feeds field (the same name at the same offset) stands;
// kPageTable.size() when no page text does. The page model finds its members through this.
constexpr std::size_t TextEntryIndexForField(const FieldSpec& field) {
  for (std::size_t i = 0; i < kPageTable.size(); ++i) {
    const PageEntry& entry = kPageTable[i];
    if (entry.is_text() && entry.field->name == field.name && entry.field->offset == field.offset)
      return i;
  }
  return kPageTable.size();
}

// That entry itself; null when there is none.
constexpr const PageEntry* TextEntryForField(const FieldSpec& field) {
  const std::size_t i = TextEntryIndexForField(field);
  return i < kPageTable.size() ? &kPageTable[i] : nullptr;
}

// A radio group's item index for one of its words; -1 when the group has no such item.
constexpr int PageItemIndex(const PageEntry& entry, std::string_view word) {
  for (std::size_t i = 0; i < entry.item_count; ++i) {
    if (entry.items[i] == word) return static_cast<int>(i);
  }
  return -1;
}

// The entry of the page value a member holds: code outside this table names a setting by its
// member and takes the key, the field and the words from here. A member no entry holds does not
// compile.
consteval const PageEntry& PageEntryOf(std::string PageValues::*text) {
  for (const PageEntry& entry : kPageTable) {
    if (entry.text == text) return entry;
  }
  throw "no page entry holds this text";
}
consteval const PageEntry& PageEntryOf(int PageValues::*index) {
  for (const PageEntry& entry : kPageTable) {
    if (entry.index == index) return entry;
  }
  throw "no page entry holds this index";
}

// The network group's item for a fixed address; the datagram's network type carries the item
// index, so this is also its value there.
inline constexpr int kFixedNetworkItem =
    PageItemIndex(PageEntryOf(&PageValues::network_type), "fixed");

}  // namespace tessaly
