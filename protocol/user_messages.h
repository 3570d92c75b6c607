#pragma once

// Every text the camera editor shows the user about Save, in one place for the window and the
// command-line tool.

#include <string>
#include <string_view>

namespace tessaly {

// The fields Save checks, in the order the checks run.
enum class CheckedField {
  kIpAddress,
  kSubnetMask,
  kGateway,
  kDnsServer,
  kSmtpIpAddress,
  kEmailHour,
  kEmailMinute,
  kEmailTime,  // hour 0 with minute 0, 1 or 2
  kEmailTriggerCount,
};

// The word the refusal message names the field by, e.g. "IP Address".
std::string_view FieldWord(CheckedField field);

inline constexpr std::string_view kInvalidInputFormat =
    "Invalid input in %s field.\n\nPlease check again.\n";
// kInvalidInputFormat with the field word in place of %s.
std::string InvalidInputMessage(std::string_view field_word);
inline std::string InvalidInputMessage(CheckedField field) {
  return InvalidInputMessage(FieldWord(field));
}

// Outcome of a settings write, both shown with this caption.
inline constexpr std::string_view kSettingsWriteOk = "Settings write ok!\n";
inline constexpr std::string_view kSettingsWriteFail = "Settings write fail!\n";
inline constexpr std::string_view kSettingsWriteCaption = "IP CAM";

}  // namespace tessaly
