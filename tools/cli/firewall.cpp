/*
 * Judges whether the input firewall would let in a new UDP datagram from source port 15500 or
 * 15600, using the output of nft, iptables-save or netsh. The nftables JSON and iptables-save text
 * are each filed into per-chain rule lists and walked from the input chain with a three-valued
 * Match. A rule that might apply but hinges on what cannot be judged here ends the walk as unknown
 * instead of guessing. The netsh text is split into rule blocks and searched for an enabled rule
 * allowing UDP. Each rule judge tries both ports, returns the first drop or unknown, and lets in
 * only when every walk accepts.
 */
#include "tools/cli/firewall.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace tessaly::cli {
namespace {

using nlohmann::json;

// The datagrams judged: a search answer and a settings ack.
constexpr int kAnswerSourcePorts[] = {15500, 15600};

// kUnknown marks a condition hinging on what this code cannot see, such as addresses or most
// interface names.
enum class Match { kYes, kNo, kUnknown };

// Logical and: one kNo makes the rule miss even beside unknown parts; otherwise any kUnknown makes
// it unknown.
Match Both(Match a, Match b) {
  if (a == Match::kNo || b == Match::kNo) return Match::kNo;
  if (a == Match::kUnknown || b == Match::kUnknown) return Match::kUnknown;
  return Match::kYes;
}

// An unknown stays unknown under negation, since its negation is just as unknown.
Match Invert(Match m, bool invert) {
  if (!invert || m == Match::kUnknown) return m;
  return m == Match::kYes ? Match::kNo : Match::kYes;
}

Match FromBool(bool b) {
  return b ? Match::kYes : Match::kNo;
}

// Outcome of walking a chain: a verdict, nothing decided (fall through), or unknown.
struct Walk {
  // Defaults to kFallThrough, so a default-built Walk means no verdict yet.
  enum Kind { kAccept, kDrop, kFallThrough, kUnknown } kind = kFallThrough;
  // The rule or policy that decided, or why nothing could be; it becomes the finding's detail.
  std::string detail;
};

// ---- nftables --------------------------------------------------------------------------------

bool JsonHolds(const json& right, const std::string& word) {
  // Recurses through arrays and {"set": …} objects, so "udp", ["tcp","udp"] and {"set":["udp"]}
  // all hold "udp". Any other shape holds nothing.
  if (right.is_string()) return right.get<std::string>() == word;
  if (right.is_array()) {
    return std::any_of(right.begin(), right.end(),
                       [&](const json& w) { return JsonHolds(w, word); });
  }
  if (right.is_object() && right.contains("set")) return JsonHolds(right["set"], word);
  return false;
}

Match JsonNumberMatch(const json& right, int value) {
  if (right.is_number_integer()) return FromBool(right.get<int>() == value);
  if (right.is_object() && right.contains("range") && right["range"].is_array() &&
      right["range"].size() == 2 && right["range"][0].is_number_integer() &&
      right["range"][1].is_number_integer()) {
    // Both ends are inclusive, so {"range":[15000,16000]} matches both 15500 and 15600.
    return FromBool(right["range"][0].get<int>() <= value && value <= right["range"][1].get<int>());
  }
  if (right.is_object() && right.contains("set")) {
    // A set matches if any element does. Failing that, it is unknown if any element could not be
    // judged, else no.
    Match any = Match::kNo;
    for (const json& element : right["set"]) {
      const Match m = JsonNumberMatch(element, value);
      if (m == Match::kYes) return m;
      if (m == Match::kUnknown) any = m;
    }
    return any;
  }
  return Match::kUnknown;
}

Match NftMatch(const json& match, int source_port) {
  // A match without "op" is an equality test. Comparisons such as "<" are not judged.
  const std::string op = match.value("op", "==");
  if (op != "==" && op != "!=" && op != "in") return Match::kUnknown;
  const bool invert = op == "!=";
  const json& left = match.value("left", json());
  const json& right = match.value("right", json());
  if (left.contains("ct") && left["ct"].value("key", "") == "state") {
    // Never seen by connection tracking: new.
    return Invert(FromBool(JsonHolds(right, "new")), invert);
  }
  if (left.contains("meta")) {
    const std::string key = left["meta"].value("key", "");
    // The protocol may be named or given as 17, UDP's protocol number.
    if (key == "l4proto") return Invert(FromBool(JsonHolds(right, "udp") || right == 17), invert);
    if (key == "nfproto") return Invert(FromBool(JsonHolds(right, "ipv4")), invert);
    if (key == "iifname" || key == "iif") {
      // Answers come in on the adapter, never on loopback.
      if (JsonHolds(right, "lo")) return Invert(Match::kNo, invert);
      return Match::kUnknown;
    }
    if (key == "pkttype") {
      return Invert(FromBool(JsonHolds(right, "host")), invert);
    }
    return Match::kUnknown;
  }
  if (left.contains("payload")) {
    const json& payload = left["payload"];
    const std::string protocol = payload.value("protocol", "");
    const std::string field = payload.value("field", "");
    if (protocol == "ip" && field == "protocol") {
      return Invert(FromBool(JsonHolds(right, "udp") || right == 17), invert);
    }
    if (protocol == "udp" && field == "sport") {
      return Invert(JsonNumberMatch(right, source_port), invert);
    }
    if (protocol == "udp") return Match::kUnknown;  // dport and the rest: the system's choice
    if (protocol == "ip") return Match::kUnknown;   // addresses
    // A payload match on any other protocol cannot hold for a UDP datagram over IPv4, so it
    // misses, or holds under "!=".
    return Invert(Match::kNo, invert);              // tcp, icmp, ip6...: not our datagram
  }
  return Match::kUnknown;
}

class NftJudge {
 public:
  explicit NftJudge(const json& ruleset) {
    // Chains are keyed "family table name", and rules are filed under the same key built from
    // their own family, table and chain, in listed order.
    for (const json& item : ruleset.value("nftables", json::array())) {
      if (item.contains("chain")) {
        const json& chain = item["chain"];
        const std::string key = ChainKey(chain);
        if (chain.value("hook", "") == "input") {
          const std::string family = chain.value("family", "");
          if (family == "ip" || family == "inet") base_.push_back(chain);
        }
        // Creates an empty list, so a declared chain without rules falls through instead of
        // counting as missing.
        rules_[key];
      } else if (item.contains("rule")) {
        rules_[ChainKey(item["rule"], "chain")].push_back(item["rule"]);
      }
    }
  }

  FirewallFinding Judge() const {
    // With no ip or inet input hook, nothing filters IPv4 input.
    if (base_.empty()) return {FirewallVerdict::kLetsIn, "nftables: no input chain"};
    for (const int port : kAnswerSourcePorts) {
      for (const json& chain : base_) {
        Walk walk = WalkChain(ChainKey(chain), port, 0);
        if (walk.kind == Walk::kFallThrough) {
          // A base chain without a policy accepts; any policy but "drop" counts as accept.
          const std::string policy = chain.value("policy", "accept");
          walk = {policy == "drop" ? Walk::kDrop : Walk::kAccept,
                  "policy " + policy + " of chain " + Describe(chain)};
        }
        if (walk.kind == Walk::kDrop) return {FirewallVerdict::kDrops, walk.detail};
        if (walk.kind == Walk::kUnknown) return {FirewallVerdict::kCannotTell, walk.detail};
      }
    }
    return {FirewallVerdict::kLetsIn,
            "nftables input chains accept UDP from ports 15500 and 15600"};
  }

 private:
  static std::string ChainKey(const json& chain, const char* name_key = "name") {
    return chain.value("family", "") + " " + chain.value("table", "") + " " +
           chain.value(name_key, "");
  }
  static std::string Describe(const json& chain) {
    return chain.value("family", "") + " " + chain.value("table", "") + " " +
           chain.value("name", "");
  }

  Walk WalkChain(const std::string& key, int port, int depth) const {
    // Caps nesting at 17 chains, so a loop of jumps ends as unknown instead of recursing forever.
    if (depth > 16) return {Walk::kUnknown, "chains jump too deep"};
    const auto found = rules_.find(key);
    if (found == rules_.end()) return {Walk::kUnknown, "chain " + key + " is missing"};
    for (const json& rule : found->second) {
      // Starting at kYes makes a rule without matches apply to every datagram; each match narrows
      // it through Both.
      Match matched = Match::kYes;
      Walk verdict;
      bool has_verdict = false;
      for (const json& expression : rule.value("expr", json::array())) {
        if (expression.contains("match")) {
          matched = Both(matched, NftMatch(expression["match"], port));
        } else if (expression.contains("accept")) {
          verdict = {Walk::kAccept, ""};
          has_verdict = true;
        } else if (expression.contains("drop") || expression.contains("reject")) {
          verdict = {Walk::kDrop, ""};
          has_verdict = true;
        } else if (expression.contains("jump") || expression.contains("goto")) {
          const json& target =
              expression.contains("jump") ? expression["jump"] : expression["goto"];
          const std::string chain = rule.value("family", "") + " " + rule.value("table", "") + " " +
                                    target.value("target", "");
          // A jump after matches that already miss is not followed, and the rest of the rule is
          // skipped.
          if (matched == Match::kNo) break;
          verdict = WalkChain(chain, port, depth + 1);
          // A goto never returns here, so a goto target that falls through cannot resume with this
          // chain's next rule.
          if (verdict.kind == Walk::kFallThrough && expression.contains("goto")) {
            verdict = {Walk::kUnknown, "goto without a verdict"};
          }
          has_verdict = true;
        }
        // Counters, logging and other statements decide nothing.
      }
      // Rules without a verdict, such as bare counters, and rules that miss pass the datagram to
      // the next rule.
      if (!has_verdict || matched == Match::kNo) continue;
      const std::string where =
          "rule " + std::to_string(rule.value("handle", 0)) + " of chain " + key;
      // A rule that might apply stops the walk, since its verdict would hold only for some
      // datagrams.
      if (matched == Match::kUnknown) {
        return {Walk::kUnknown, where + " matches on something that cannot be judged here"};
      }
      // A jumped-to chain that fell through resumes with the next rule here.
      if (verdict.kind == Walk::kFallThrough) continue;
      // A verdict from a jumped-to chain keeps its own detail; only one taken in this rule is
      // credited to it.
      if (verdict.detail.empty()) verdict.detail = where;
      return verdict;
    }
    return {Walk::kFallThrough, ""};
  }

  std::vector<json> base_;
  std::map<std::string, std::vector<json>> rules_;
};

// ---- iptables --------------------------------------------------------------------------------

std::vector<std::string> SplitArguments(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool in_word = false;
  for (const char c : line) {
    // A double quote toggles quoting and is dropped, so --comment "a b" gives the one word a b. A
    // bare pair of quotes makes an empty word.
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && std::isspace(static_cast<unsigned char>(c)) != 0) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

bool ListHolds(const std::string& list, const std::string& word) {
  // Only the list is upper-cased, so the caller passes the word in upper case. "NEW,ESTABLISHED"
  // holds "NEW", while "ESTABLISHED,RELATED" does not.
  std::string upper = list;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  std::istringstream in(upper);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (item == word) return true;
  }
  return false;
}

Match PortListMatch(const std::string& list, int port) {
  std::istringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    const std::size_t colon = item.find(':');
    try {
      // Each item is a port or a low:high range, both ends inclusive, so "15000:16000" matches
      // 15500.
      const int low =
          colon == std::string::npos ? std::stoi(item) : std::stoi(item.substr(0, colon));
      const int high = colon == std::string::npos ? low : std::stoi(item.substr(colon + 1));
      if (low <= port && port <= high) return Match::kYes;
    } catch (const std::exception&) {
      // A non-numeric item, such as a service name or an open range end, makes the whole list
      // unknown at once.
      return Match::kUnknown;  // service names
    }
  }
  return Match::kNo;
}

struct IptablesRule {
  std::vector<std::string> arguments;
  std::string text;
};

class IptablesJudge {
 public:
  explicit IptablesJudge(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string line;
    bool filter = false;
    while (std::getline(in, line)) {
      // Each "*table" line starts a table; only lines inside "*filter" are read.
      if (line.starts_with("*")) filter = line == "*filter";
      if (!filter) continue;
      if (line.starts_with(":")) {
        const auto words = SplitArguments(line.substr(1));
        // ":INPUT DROP [0:0]" sets INPUT's policy and registers the chain, so a rule-less chain
        // falls through rather than being missing.
        if (words.size() >= 2) policies_[words[0]] = words[1];
        rules_[words.empty() ? "" : words[0]];
      } else if (line.starts_with("-A ")) {
        auto words = SplitArguments(line.substr(3));
        if (words.empty()) continue;
        const std::string chain = words[0];
        words.erase(words.begin());
        rules_[chain].push_back({words, line});
      }
    }
  }

  FirewallFinding Judge() const {
    // A save without a filter INPUT chain means nothing filters input.
    if (!policies_.contains("INPUT")) return {FirewallVerdict::kLetsIn, "iptables: no INPUT chain"};
    for (const int port : kAnswerSourcePorts) {
      Walk walk = WalkChain("INPUT", port, 0);
      if (walk.kind == Walk::kFallThrough) {
        const std::string policy = policies_.at("INPUT");
        // Only the exact policy DROP drops; anything else lets the datagram in.
        walk = {policy == "DROP" ? Walk::kDrop : Walk::kAccept, "policy " + policy + " of INPUT"};
      }
      if (walk.kind == Walk::kDrop) return {FirewallVerdict::kDrops, walk.detail};
      if (walk.kind == Walk::kUnknown) return {FirewallVerdict::kCannotTell, walk.detail};
    }
    return {FirewallVerdict::kLetsIn, "iptables INPUT accepts UDP from ports 15500 and 15600"};
  }

 private:
  Walk WalkChain(const std::string& chain, int port, int depth) const {
    if (depth > 16) return {Walk::kUnknown, "chains jump too deep"};
    const auto found = rules_.find(chain);
    if (found == rules_.end()) return {Walk::kUnknown, "chain " + chain + " is missing"};
    for (const IptablesRule& rule : found->second) {
      Match matched = Match::kYes;
      std::string target;
      const auto& a = rule.arguments;
      for (std::size_t i = 0; i < a.size(); ++i) {
        const bool invert = a[i] == "!";
        // A "!" negates the option after it; a trailing "!" ends the rule's parsing.
        if (invert && ++i >= a.size()) break;
        const std::string& option = a[i];
        const std::string value = i + 1 < a.size() ? a[i + 1] : "";
        if (option == "-j" || option == "-g") {
          target = value;
          break;  // what follows are the target's own options
        } else if (option == "-p") {
          matched = Both(
              matched, Invert(FromBool(value == "udp" || value == "17" || value == "all"), invert));
          ++i;
        } else if (option == "-m") {
          ++i;  // the match's own options follow
        } else if (option == "--sport" || option == "--source-port" || option == "--sports" ||
                   option == "--source-ports") {
          matched = Both(matched, Invert(PortListMatch(value, port), invert));
          ++i;
        } else if (option == "--ctstate" || option == "--state") {
          matched = Both(matched, Invert(FromBool(ListHolds(value, "NEW")), invert));
          ++i;
        } else if (option == "-i" || option == "--in-interface") {
          matched = Both(matched, value == "lo" ? Invert(Match::kNo, invert) : Match::kUnknown);
          ++i;
        } else if (option == "--comment") {
          ++i;
        } else if (option == "-c") {
          // Skips the two counter values, packets and bytes.
          i += 2;
        } else {
          matched = Both(matched, Match::kUnknown);
          // Any other option, such as a source address, makes the rule unknown. Its value is
          // skipped unless the next word starts with a dash.
          if (i + 1 < a.size() && !a[i + 1].starts_with("-")) ++i;
        }
      }
      if (target.empty() || matched == Match::kNo) continue;
      if (matched == Match::kUnknown) {
        return {Walk::kUnknown,
                "\"" + rule.text + "\" matches on something that cannot be judged here"};
      }
      if (target == "ACCEPT") return {Walk::kAccept, rule.text};
      if (target == "DROP" || target == "REJECT") return {Walk::kDrop, "\"" + rule.text + "\""};
      // RETURN gives no verdict. In a jumped-to chain the caller continues; in INPUT the policy
      // decides.
      if (target == "RETURN") return {Walk::kFallThrough, ""};
      // A target naming a chain of the table is a jump; if that chain falls through, the next rule
      // here is tried.
      if (rules_.contains(target)) {
        const Walk walk = WalkChain(target, port, depth + 1);
        if (walk.kind != Walk::kFallThrough) return walk;
        continue;
      }
      if (target == "LOG") continue;
      // Any other target is not judged, so the walk ends as unknown.
      return {Walk::kUnknown, "\"" + rule.text + "\" ends in " + target};
    }
    return {Walk::kFallThrough, ""};
  }

  std::map<std::string, std::string> policies_;
  std::map<std::string, std::vector<IptablesRule>> rules_;
};

// ---- netsh -----------------------------------------------------------------------------------

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::string Trim(std::string_view text) {
  // getline has already removed the newline, and this also strips the carriage return left by CRLF
  // output.
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

FirewallFinding JudgeNftRuleset(std::string_view json_text) {
  // Parses without exceptions: malformed text gives a discarded value, reported as cannot tell.
  const json ruleset = json::parse(json_text, nullptr, false);
  if (ruleset.is_discarded() || !ruleset.is_object()) {
    return {FirewallVerdict::kCannotTell, "nft printed no readable ruleset"};
  }
  return NftJudge(ruleset).Judge();
}

FirewallFinding JudgeIptablesSave(std::string_view text) {
  return IptablesJudge(text).Judge();
}

FirewallFinding JudgeNetshOutput(std::string_view profile_state, std::string_view inbound_rules,
                                 std::string_view program_name) {
  const std::string state = Lower(profile_state);
  const auto at = state.find("state");
  // Reads the rest of the line after the first "state" (5 letters), so "State   OFF" yields "off".
  // With no line end after it, the npos length makes substr take the rest of the text.
  if (at != std::string::npos &&
      Lower(Trim(state.substr(at + 5, state.find('\n', at) - at - 5))) == "off") {
    return {FirewallVerdict::kLetsIn, "the firewall of the current profile is off"};
  }
  // Rules are blocks of "Key: value" lines separated by blank lines.
  std::map<std::string, std::string> rule;
  const std::string program = Lower(program_name);
  // A rule allows when it is enabled, its action is allow, it covers UDP or any protocol, and it
  // names no program, any program, or a path ending in the program's name. All of these are
  // compared in lower case.
  auto allows = [&]() {
    const auto get = [&](const char* key) {
      const auto found = rule.find(key);
      return found == rule.end() ? std::string() : Lower(found->second);
    };
    if (get("enabled") != "yes" || get("action") != "allow") return false;
    const std::string protocol = get("protocol");
    if (protocol != "udp" && protocol != "any") return false;
    const std::string target = get("program");
    return target.empty() || target == "any" || target.ends_with(program);
  };
  std::istringstream in{std::string(inbound_rules)};
  std::string line;
  std::string allowing;
  auto finish = [&]() {
    // Keeps only the first allowing rule's name; the block is cleared either way.
    if (!rule.empty() && allowing.empty() && allows()) allowing = rule["rule name"];
    rule.clear();
  };
  while (std::getline(in, line)) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.starts_with("---")) {
      if (trimmed.empty()) finish();
      continue;
    }
    // Splits at the first colon only, so a program path keeps its drive-letter colon.
    const auto colon = trimmed.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = Lower(Trim(trimmed.substr(0, colon)));
    // A new "Rule Name" line closes the previous block even without a blank line between them.
    if (key == "rule name") finish();
    rule[key] = Trim(trimmed.substr(colon + 1));
  }
  finish();
  // An allowing rule decides even when the firewall's state could not be read.
  if (!allowing.empty())
    return {FirewallVerdict::kLetsIn, "inbound rule \"" + allowing + "\" allows UDP"};
  if (at == std::string::npos)
    return {FirewallVerdict::kCannotTell, "netsh did not tell the firewall's state"};
  return {
      FirewallVerdict::kDrops,
      "the firewall is on and no enabled inbound rule allows UDP for " + std::string(program_name)};
}

FirewallFinding JudgeReading(const FirewallReading& reading, std::string_view program_name) {
  if (reading.tool == "nft") return JudgeNftRuleset(reading.output);
  if (reading.tool == "iptables-save") return JudgeIptablesSave(reading.output);
  if (reading.tool == "netsh")
    return JudgeNetshOutput(reading.output, reading.second_output, program_name);
  // An unknown or empty tool name falls back to the reading's problem, or a generic detail.
  return {FirewallVerdict::kCannotTell,
          reading.problem.empty() ? "no firewall tool answered" : reading.problem};
}

}  // namespace tessaly::cli
