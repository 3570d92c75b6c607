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
  return {};
}

std::string InvalidInputMessage(std::string_view field_word) {
  std::string message(kInvalidInputFormat);
  message.replace(message.find("%s"), 2, field_word);
  return message;
}

}  // namespace tessaly
