/*
 * Turns a refused field into the text the user is shown: the field's word set into the
 * invalid-input format.
 */
#include "protocol/user_messages.h"

namespace tessaly {

std::string_view FieldWord(CheckedField field) {
  switch (field) {
    case CheckedField::kIpAddress:
      return "IP Address";
    case CheckedField::kSubnetMask:
      return "Subnet Mask";
    case CheckedField::kGateway:
      return "Gateway";
    case CheckedField::kDnsServer:
      return "DNS Server";
    case CheckedField::kSmtpIpAddress:
      return "SMTP IP Address";
    case CheckedField::kEmailHour:
      return "Time e-mail: Hour";
    case CheckedField::kEmailMinute:
      return "Time e-mail: Minute";
    case CheckedField::kEmailTime:
      return "Time e-mail: 23:59 ~ 00:03";
    case CheckedField::kEmailTriggerCount:
      return "E-mail Trigger Count";
  }
  // Reached only for a value outside the enumerators, which gets an empty word.
  return {};
}

std::string InvalidInputMessage(std::string_view field_word) {
  // Built by appending: an in-place replace trips gcc 12's -Wrestrict in optimised builds.
  const std::size_t at = kInvalidInputFormat.find("%s");
  std::string message;
  message.reserve(kInvalidInputFormat.size() + field_word.size());
  // The text before the first %s, then the word, then the text after the two marker characters:
  // "IP Address" gives "Invalid input in IP Address field." followed by the rest.
  message.append(kInvalidInputFormat.substr(0, at))
      .append(field_word)
      .append(kInvalidInputFormat.substr(at + 2));
  return message;
}

}  // namespace tessaly
