// tessaly-cli apply: write a site plan, many cameras' settings from one CSV or JSON file (the
// reader is tools/cli/plan.cpp). One search finds every camera; each row gets set's checks and
// the window's builder; the plan is shown as from -> to per camera and written only with --yes.

#include <CLI/CLI.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/windows1252.h"
#include "protocol/camera_listing.h"
#include "protocol/codecs.h"
#include "protocol/page_model.h"
#include "protocol/page_table.h"
#include "protocol/parameter_builder.h"
#include "protocol/user_messages.h"
#include "tools/cli/address_checks.h"
#include "tools/cli/command.h"
#include "tools/cli/plan.h"
#include "tools/cli/secret_input.h"
#include "tools/cli/writing_command.h"
#include "tools/cli/written_settings.h"

namespace tessaly::cli {
namespace {

using nlohmann::json;

class ApplyCommand final : public WritingCommand {
 public:
  using WritingCommand::WritingCommand;

  void Declare(CLI::App& app) override {
    CLI::App& command =
        AddSubcommand(app, "apply", "Write a site plan: settings for many cameras from a file");
    command.footer(
        "PLAN is CSV (a header row of setting keys as set names its options, a mac column, one "
        "camera per row; an empty cell leaves that setting alone) or JSON (an array of objects "
        "with the same keys, as find --json and show --json print them, or one object); a file "
        "that starts with [ or { is JSON. Keys that cannot be set (number, raw, ip-in-use, "
        "firmware) are ignored; password columns are refused: passwords come from --password or "
        "--password-stdin and go to every camera. Each row gets set's checks, and the plan's "
        "fixed addresses are checked against each other, the other cameras and this PC (a "
        "camera of the plan that moves frees its old address). Prints each camera's changes, "
        "from -> to; writes only with --yes, one line per camera. A failed check or an unknown "
        "column stops the plan unless --force.");
    command.add_option("plan", plan_path_, "The plan file (CSV or JSON)")->required();
    command.add_flag("--yes", yes_, "Write the plan");
    command.add_flag("--force", force_, "Write even when a check fails or a column is unknown");
    AddPasswordOptions();
    AddSearchOptions(true);
    AddAckTimeout();
    AddVerifyOption();
  }

  int Run() override {
    const bool asks_for_passwords = AsksForPasswords();
    // Made first so that it goes last, after every copy of a password has been cleared.
    const SecretsGuard guard(context().system, asks_for_passwords);
    Plan plan;
    try {
      plan = ReadPlanFile(plan_path_);
    } catch (const PlanError& error) {
      throw Stop{kExitUsage, std::string(error.what()) + "; nothing sent"};
    }
    if (asks_for_passwords) {
      Secrets passwords;
      ReadPasswords(passwords);
      for (PlanRow& row : plan.rows) {
        for (const auto& [key, value] : passwords.all()) {
          if (auto problem = row.change->Add(*FindPageEntry(key), value)) {
            throw Stop{kExitUsage, *problem};
          }
        }
      }
    }

    bool stop = false;
    for (const std::string& key : plan.unknown_keys) {
      Warn(plan_path_ + ": " + key + " is no setting (see set --help for the keys)");
      stop = true;
    }

    // The search ends once every camera of the plan answered, unless a row gives its camera a
    // fixed address: the address checks then need every camera, as set's do.
    std::map<MacAddress, const SettingsChange*> changes;
    SearchGoal goal;
    for (const PlanRow& row : plan.rows) {
      goal.macs.insert(row.mac);
      changes.emplace(row.mac, row.change.get());
    }
    goal.full_time_for = [&changes](const CameraRecord& camera) {
      const auto row = changes.find(camera.mac_address());
      return row == changes.end() ? std::string() : FullSearchReason(*row->second, camera);
    };
    Start();
    Search(goal);

    std::vector<Step> steps = Prepare(plan);
    stop = CheckAddresses(steps) || stop;
    for (const Step& step : steps) stop = stop || !step.refusal.empty();
    if (!options().json) PrintPlan(steps);

    bool missing = false;
    for (const Step& step : steps) missing = missing || !step.camera;
    if (stop && !force_) {
      Finish(steps, "nothing written; --force writes anyway");
      return kExitFailed;
    }
    if (missing) {
      context().err << "tessaly-cli: a camera of the plan did not answer (not found)\n";
    }
    if (!yes_) {
      Finish(steps, "this is the plan; nothing written without --yes");
      return missing ? kExitFailed : kExitOk;
    }
    return WritePlan(steps);
  }

 private:
  // One row of the plan and what became of it.
  struct Step {
    const PlanRow* row = nullptr;
    std::optional<CameraRecord> camera;  // empty: not found
    std::optional<ParameterDatagram> datagram;
    std::optional<CameraRecord> after;  // what the camera should answer once written
    std::vector<SettingDifference> changes;
    std::string refusal;  // the window's check that failed
    std::vector<std::string> warnings;
    std::string outcome = "planned";
    std::string confirmation;
  };

  void Warn(const std::string& text) {
    context().err << "tessaly-cli: warning: " << Shown(text) << "\n";
  }

  std::string Name(const Step& step) const {
    return FormatMacAddress(step.row->mac) + " (" + step.row->where + ")";
  }

  // Each row on its camera's pages as the window shows them, through the window's builder.
  std::vector<Step> Prepare(const Plan& plan) {
    std::vector<Step> steps;
    for (const PlanRow& row : plan.rows) {
      Step& step = steps.emplace_back();
      step.row = &row;
      for (const CameraRecord& record : cameras()) {
        if (record.mac_address() == row.mac) step.camera = record;
      }
      if (!step.camera) {
        step.outcome = "not found";
        continue;
      }
      PageValues page = PageValuesFromRecord(*step.camera);
      row.change->ApplyTo(page);
      ParameterBuild build = BuildParameterDatagram(page, *step.camera);
      if (!build.ok()) {
        step.refusal = MessageOnOneLine(InvalidInputMessage(*build.refused));
        step.outcome = "refused";
        continue;
      }
      step.after = RecordAfterWrite(*step.camera, *build.datagram);
      step.changes = DifferingSettings(*step.camera, *step.after);
      step.datagram = std::move(build.datagram);
    }
    return steps;
  }

  // The fixed addresses of the plan against the cameras outside it, this PC, and what the plan's
  // cameras hold once it is written: a camera given a fixed address holds that one, any other its
  // address in use now (its old fixed address is free). Returns whether any check failed.
  bool CheckAddresses(std::vector<Step>& steps) {
    std::set<MacAddress> in_plan;
    for (const Step& step : steps) {
      if (step.camera.has_value()) in_plan.insert(step.row->mac);
    }
    struct Planned {
      MacAddress mac;
      AddressHolder holder;
    };
    std::vector<Planned> planned;
    for (const Step& step : steps) {
      if (!step.camera) continue;
      const CameraRecord& record = step.after ? *step.after : *step.camera;
      const bool fixed = record.Number(record::kNetworkType) == kFixedNetworkItem;
      const Ipv4Address address =
          record.Address(fixed ? record::kIpAddress : record::kUsedIpAddress);
      if (AddressNumber(address) == 0) continue;
      planned.push_back(
          {step.row->mac,
           {"camera " + FormatMacAddress(step.row->mac) + " of the plan (" + step.row->where + ")",
            address}});
    }
    bool failed = false;
    for (Step& step : steps) {
      if (!step.datagram) continue;
      std::vector<AddressHolder> others;
      for (const Planned& p : planned) {
        if (p.mac != step.row->mac) others.push_back(p.holder);
      }
      step.warnings =
          AddressWarnings(*step.datagram, step.row->change->TouchesAddress(), in_plan, others);
      for (const std::string& warning : step.warnings) Warn(Name(step) + ": " + warning);
      failed = failed || !step.warnings.empty();
    }
    return failed;
  }

  // Texts in quotes, so an empty one or one with spaces shows as such; a quote inside shows as
  // \" (a backslash is doubled already).
  static std::string ShownValue(const PageEntry& entry, const std::string& value) {
    if (entry.max_length() == 0) return Shown(value);
    std::string text = "\"";
    for (const char c : Shown(value)) {
      if (c == '"') text += '\\';
      text += c;
    }
    return text + "\"";
  }

  void PrintPlan(const std::vector<Step>& steps) {
    std::ostream& out = context().out;
    for (const Step& step : steps) {
      out << FormatMacAddress(step.row->mac);
      if (step.camera.has_value()) {
        out << " \"" << Shown(Utf8FromWindows1252(step.camera->camera_description())) << "\"";
      }
      out << " (" << step.row->where << ")";
      if (!step.camera) {
        out << ": not found\n";
      } else if (!step.refusal.empty()) {
        out << ": refused: " << Shown(step.refusal) << "\n";
      } else if (step.changes.empty()) {
        out << ": no change\n";
      } else {
        out << "\n";
        std::size_t width = 0;
        for (const SettingDifference& change : step.changes)
          width = std::max(width, change.entry->key.size());
        for (const SettingDifference& change : step.changes) {
          const std::string key(change.entry->key);
          out << "  " << key << std::string(width - key.size() + 2, ' ')
              << ShownValue(*change.entry, change.from) << " -> "
              << ShownValue(*change.entry, change.to) << "\n";
        }
      }
    }
  }

  // Writes every camera found in turn: the datagram of a camera whose settings would not change
  // (and that gets no password) is not sent.
  int WritePlan(std::vector<Step>& steps) {
    bool all_acknowledged = true;
    std::map<MacAddress, CameraRecord> to_confirm;
    for (Step& step : steps) {
      if (!step.datagram) {
        all_acknowledged = false;
        continue;
      }
      if (step.changes.empty() && !AsksForPasswords()) {
        step.outcome = "unchanged";
      } else {
        const SettingsWriteOutcome outcome = Command::Write(*step.datagram);
        step.outcome = outcome.acknowledged ? "acknowledged" : "not acknowledged";
        if (outcome.acknowledged) {
          to_confirm.emplace(step.row->mac, *step.after);
        } else {
          all_acknowledged = false;
        }
      }
      if (!options().json) context().out << Line(step) << "\n" << std::flush;
    }
    if (!options().json) {
      for (const Step& step : steps) {
        if (!step.datagram) context().out << Line(step) << "\n";
      }
    }
    bool all_confirmed = true;
    if (Verifying() && !to_confirm.empty()) {
      const auto confirmations = Confirm(to_confirm);
      for (Step& step : steps) {
        const auto found = confirmations.find(step.row->mac);
        if (found == confirmations.end() || !to_confirm.contains(step.row->mac)) continue;
        step.confirmation = found->second.text;
        all_confirmed = all_confirmed && found->second.confirmed;
        if (!options().json) {
          context().out << FormatMacAddress(step.row->mac) << " " << step.confirmation << "\n";
        }
      }
    }
    if (options().json) context().out << DumpJson(Json(steps)) << "\n";
    return all_acknowledged && all_confirmed ? kExitOk : kExitFailed;
  }

  // A camera's line once the plan ran.
  std::string Line(const Step& step) const {
    const std::string mac = FormatMacAddress(step.row->mac);
    if (step.outcome == "acknowledged") return mac + " written and acknowledged";
    if (step.outcome == "not acknowledged") return mac + " written, not acknowledged";
    if (step.outcome == "unchanged") return mac + " unchanged, not written";
    if (step.outcome == "refused") return mac + " refused: " + Shown(step.refusal);
    return mac + " not found";
  }

  // The plan's end without writing: the JSON, and why nothing was written.
  void Finish(const std::vector<Step>& steps, const std::string& why) {
    if (options().json) context().out << DumpJson(Json(steps)) << "\n";
    context().err << "tessaly-cli: " << why << "\n";
  }

  json Json(const std::vector<Step>& steps) const {
    json list = json::array();
    for (const Step& step : steps) {
      json camera = {{"mac", FormatMacAddress(step.row->mac)},
                     {"row", step.row->where},
                     {"outcome", step.outcome}};
      if (!step.refusal.empty()) camera["refused"] = step.refusal;
      json changes = json::object();
      for (const SettingDifference& change : step.changes) {
        changes[std::string(change.entry->key)] = {{"from", change.from}, {"to", change.to}};
      }
      if (step.camera.has_value()) camera["changes"] = changes;
      camera["warnings"] = step.warnings;
      if (!step.confirmation.empty()) {
        camera["confirmed"] = step.confirmation == "confirmed";
        camera["confirmation"] = step.confirmation;
      }
      list.push_back(camera);
    }
    return list;
  }

  std::string plan_path_;
  bool yes_ = false;
  bool force_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeApplyCommand(CliContext& context) {
  return std::make_unique<ApplyCommand>(context);
}

}  // namespace tessaly::cli
