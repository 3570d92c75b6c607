// The command line before it reaches the network: usage errors, passwords, no adapter.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "hostinfo/host_network.h"
#include "tests/support/fake_clock.h"
#include "tests/support/table_adapter_source.h"
#include "tests/unit/support/test_system.h"
#include "tools/cli/cli.h"
#include "tools/cli/secret_input.h"

namespace tessaly::cli {
namespace {

// Answers every system question with a fixed value, so a run never reaches a real terminal or
// firewall: links read as down, there is no default route and the firewall reading is empty. It
// records each prompt and each GuardSecrets call so the tests can inspect them.
class QuietSystem final : public CliSystem {
 public:
  // Drives both StdinIsTerminal and StderrIsTerminal, and ReadSecret returns typed only while it
  // is true; it starts false, so any prompt yields no password.
  bool terminal = false;
  std::string typed = "typed";
  std::vector<std::string> prompts;
  std::vector<bool> guards;  // GuardSecrets calls in order
  bool StderrIsTerminal() override { return terminal; }
  bool StdinIsTerminal() override { return terminal; }
  // The prompt is recorded even without a terminal, so an empty prompts list means ReadSecret was
  // never called, not merely that it failed.
  std::optional<std::string> ReadSecret(const std::string& prompt) override {
    prompts.push_back(prompt);
    if (!terminal) return std::nullopt;
    return typed;
  }
  void GuardSecrets(bool holding) override { guards.push_back(holding); }
  LinkState LinkStateOf(const AdapterRecord&) override { return LinkState::kDown; }
  std::optional<bool> HasDefaultRoute() override { return false; }
  FirewallReading ReadFirewall() override { return {}; }
};

class CommandLineTest : public testing::Test {
 protected:
  // Prepends the program name as argv[0] and refills in_ with the given text; clear() comes first
  // so an end-of-file state left by an earlier run does not carry over. out_ and err_ are not
  // reset here, so tests clear them before each run they check.
  int Run(std::vector<const char*> args, const std::string& input = "") {
    args.insert(args.begin(), "tessaly-cli");
    in_.clear();
    in_.str(input);
    SessionOptions session;
    session.executable_path = executable_path_;
    // With no executable path, the configuration file is pointed at a path that does not exist, so
    // no real file changes a run; with a path set, the run finds the file beside it by itself.
    if (executable_path_.empty()) session.config_file = "/nonexistent/tessaly.ini";
    session.adapter_source = &adapters_;
    session.host_network = &network_;
    CliContext context{system_, clock_, in_, out_, err_, session};
    return RunCli(static_cast<int>(args.size()), args.data(), context);
  }

  std::string executable_path_;  // empty: a configuration file that does not exist
  QuietSystem system_;
  test_support::FakeClock clock_{0};
  // Empty unless a test fills it; its list_queries count shows whether any adapter lookup
  // happened.
  testing_gui::TableAdapterSource adapters_;
  HostNetwork network_;
  std::istringstream in_;
  std::ostringstream out_, err_;
};

TEST_F(CommandLineTest, UsageErrorsExit2BeforeAnyNetworkWork) {
  struct Case {
    std::vector<const char*> args;
    const char* message;
  };
  // The 41-character description is one over the limit; --password-stdin fails because in_ is
  // empty, and --password fails because QuietSystem has no terminal by default; 300 cannot be an
  // octet.
  const std::vector<Case> cases{
      {{}, "A subcommand is required"},
      {{"find", "--bogus"}, "bogus"},
      {{"set", "02-54-53-00-00-01"}, "nothing to change"},
      {{"set", "02-54-53-00-00", "--description", "x"}, "is not a MAC address"},
      {{"set", "02-54-53-00-00-01", "--network", "static"}, "is not one of fixed|pppoe|dhcp"},
      {{"set", "02-54-53-00-00-01", "--description", "0123456789012345678901234567890123456789X"},
       "at most 40 characters"},
      {{"set", "02-54-53-00-00-01", "--password", "root"}, "root"},
      {{"set", "02-54-53-00-00-01", "--password-stdin", "new-admin-password"},
       "standard input ended"},
      {{"set", "02-54-53-00-00-01", "--password", "new-admin-password"}, "no terminal to ask on"},
      {{"set", "02-54-53-00-00-01", "--password", "new-admin-password", "--password-stdin",
        "new-admin-password"},
       "given twice"},
      {{"assign", "--from", "10.0.0.300", "--all"}, "is not an address"},
      {{"assign", "--from", "10.0.0.3"}, "or give --all"},
      {{"find", "--timeout", "-1"}, "timeout"},
      {{"apply"}, "plan is required"},
      {{"apply", "nonexistent-folder/plan.csv", "--yes"},
       "cannot be opened for reading; nothing sent"},
      {{"apply", "plan.csv", "--verify=0"}, "--verify"},
      {{"set", "02-54-53-00-00-01", "--from", "nonexistent-folder/cam.json"}, "cannot be opened"},
      {{"set", "02-54-53-00-00-01", "--with-address", "--description", "x"},
       "--with-address needs --from"},
  };
  // err_ is cleared for each case, so each fragment is looked for only in that run's messages.
  for (const Case& c : cases) {
    err_.str("");
    EXPECT_EQ(Run(c.args), kExitUsage) << c.message;
    EXPECT_THAT(err_.str(), testing::HasSubstr(c.message));
  }
  // The count spans every case above, so a lookup by any single case fails this.
  EXPECT_EQ(adapters_.list_queries, 0) << "nothing may be looked up for a bad command line";
}

TEST_F(CommandLineTest, HelpExitsZeroAndNamesEverySetting) {
  // The help text for set goes to out_, and each option below must appear in it.
  EXPECT_EQ(Run({"set", "--help"}), kExitOk);
  for (const char* option : {"--description", "--network", "--anti-flicker", "--smtp-by",
                             "--email-auth", "--user-password", "--ddns-domain", "--trigger-count",
                             "--password-stdin", "--dry-run", "--force"}) {
    EXPECT_THAT(out_.str(), testing::HasSubstr(option));
  }
}

TEST_F(CommandLineTest, NoUsableAdapterExits1) {
  // Built as a wired adapter and then marked wireless, so the only adapter present is one the CLI
  // refuses.
  AdapterRecord wireless = testing_gui::WiredAdapter("wlan0", "10.0.0.5", 1, 2);
  wireless.type = kAdapterTypeWireless;
  adapters_.adapters = {wireless};
  EXPECT_EQ(Run({"find"}), kExitFailed);
  EXPECT_THAT(err_.str(), testing::HasSubstr("no usable network adapter"));

  err_.str("");
  // out_ is cleared so the JSON parser sees only this run's output.
  out_.str("");
  EXPECT_EQ(Run({"adapters", "--json"}), kExitFailed);
  const auto listing = nlohmann::json::parse(out_.str());
  // The listing is still printed in full: pc is null because no adapter was chosen, and each
  // refused adapter carries the reason it was refused.
  EXPECT_TRUE(listing["pc"].is_null());
  ASSERT_EQ(listing["adapters"].size(), 1u);
  EXPECT_EQ(listing["adapters"][0]["reason"], "wireless");
}

// An adapter whose name and description are not UTF-8 (a high byte in a Linux interface name, a
// Windows description in another code page) still gives valid JSON, and the table shows it
// without raw bytes: escaped on Linux, where such names have no encoding, converted from the
// ANSI code page (Windows-1252 here) on Windows.
TEST_F(CommandLineTest, AdapterNamesThatAreNotUtf8StillGiveValidJson) {
  // Both texts hold a lone 0xE9 byte, which is not valid UTF-8, and the description also holds an
  // ESC control sequence.
  AdapterRecord odd = testing_gui::WiredAdapter("eth\xE9", "10.0.0.5", 1, 2);
  odd.type = kAdapterTypeWireless;
  odd.description = "R\xE9seau\x1b[2J";
  adapters_.adapters = {odd};
  EXPECT_EQ(Run({"adapters", "--json"}), kExitFailed);
  nlohmann::json listing;
  ASSERT_NO_THROW(listing = nlohmann::json::parse(out_.str())) << out_.str();
  ASSERT_EQ(listing["adapters"].size(), 1u);
  // Either form is accepted: the escaped text on Linux, or é converted from the code page on
  // Windows.
  EXPECT_THAT(listing["adapters"][0]["name"].get<std::string>(),
              testing::AnyOf("eth\\xe9", "eth\u00E9"));
  EXPECT_THAT(listing["adapters"][0]["description"].get<std::string>(),
              testing::AnyOf("R\\xe9seau\x1b[2J", "R\u00E9seau\x1b[2J"));
  // The ESC kept inside the description string is written as a JSON escape, so no raw ESC byte
  // reaches out_.
  EXPECT_EQ(out_.str().find('\x1b'), std::string::npos) << "JSON escapes the ESC itself";

  out_.str("");
  EXPECT_EQ(Run({"adapters"}), kExitFailed);
  // In the table the adapter name begins the line and is followed by two spaces, in either the
  // escaped or the converted form.
  EXPECT_THAT(out_.str(), testing::AnyOf(testing::StartsWith("eth\\xe9  "),
                                         testing::StartsWith("eth\u00E9  ")));
}

// Text of the user's that comes back in a message is shown, never obeyed.
TEST_F(CommandLineTest, MessagesShowControlCharactersAsEscapes) {
  // The MAC argument is nothing but control characters; the message quotes it with each one as a
  // \x escape, and no raw ESC is printed.
  EXPECT_EQ(Run({"set", "\x1b]0;x\x07\x1b[2J", "--description", "x"}), kExitUsage);
  EXPECT_THAT(err_.str(), testing::HasSubstr("\"\\x1b]0;x\\x07\\x1b[2J\" is not a MAC address"));
  EXPECT_EQ(err_.str().find('\x1b'), std::string::npos);
}

// Options are the user's UTF-8; the camera takes Windows-1252, limits count characters.
TEST_F(CommandLineTest, TextOptionsAreConvertedAndCountedInCharacters) {
  // Forty copies of é make 40 characters but 80 UTF-8 bytes; one more copy makes 41 characters.
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "\u00E9";
  const std::string forty_one = forty + "\u00E9";
  // U+0162 is character 6 once the space is counted and has no place in the camera's set; a lone
  // UTF-8 lead byte is invalid text; 41 characters exceed the limit of 40.
  const std::vector<std::pair<std::vector<const char*>, const char*>> refused{
      {{"set", "02-54-53-00-00-01", "--description", "Caf\u00E9 \u0162"},
       "--description: the character U+0162 (character 6) is not in the camera's character set"},
      {{"set", "02-54-53-00-00-01", "--email-sender", "a\xC3"},
       "--email-sender: not valid UTF-8 text"},
      {{"set", "02-54-53-00-00-01", "--description", forty_one.c_str()},
       "--description: at most 40 characters, got 41"},
  };
  for (const auto& [args, message] : refused) {
    err_.str("");
    EXPECT_EQ(Run(args), kExitUsage) << message;
    EXPECT_THAT(err_.str(), testing::HasSubstr(message));
  }
  // Forty characters of two bytes each fit; the run goes on to look for an adapter.
  err_.str("");
  EXPECT_EQ(Run({"set", "02-54-53-00-00-01", "--description", forty.c_str()}), kExitFailed);
  EXPECT_THAT(err_.str(), testing::HasSubstr("no usable network adapter"));
}

TEST_F(CommandLineTest, PasswordFromStandardInputIsReadAndAPromptOnlyWithATerminal) {
  // The stdin password is read before the search; with no adapter the run then stops.
  EXPECT_EQ(Run({"set", "02-54-53-00-00-01", "--password-stdin", "new-admin-password"}, "pw\n"),
            kExitFailed);
  EXPECT_THAT(err_.str(), testing::HasSubstr("no usable network adapter"));
  // No prompt was made, because the password came from in_ and the system has no terminal.
  EXPECT_TRUE(system_.prompts.empty());
  system_.terminal = true;
  EXPECT_EQ(Run({"set", "02-54-53-00-00-01", "--password", "current-admin-password"}), kExitFailed);
  // The prompt is the option's value name followed by a colon and a space.
  EXPECT_THAT(system_.prompts, testing::ElementsAre("current-admin-password: "));
}

TEST_F(CommandLineTest, PasswordsAreBoundedFreeOfControlCharactersAndGuardedWhileHeld) {
  struct Case {
    const char* input;
    int status;
    const char* message;
  };
  // kMostSecretBytes bytes of 'p'; the error checked below shows this cap is 256 bytes.
  const std::string longest(kMostSecretBytes, 'p');
  // CR LF and a missing final line end are both accepted; empty input is a usage error; BEL, TAB
  // and DEL are each refused as control characters.
  const std::vector<Case> cases{
      {"pw\r\n", kExitFailed, "no usable network adapter"},
      {"pw", kExitFailed, "no usable network adapter"},  // no line end before the input ends
      {"", kExitUsage, "--password-stdin new-admin-password: standard input ended"},
      {"p\aw\n", kExitUsage,
       "--password-stdin new-admin-password: a password cannot hold control characters"},
      {"p\tw\n", kExitUsage, "a password cannot hold control characters"},
      {"p\x7fw\n", kExitUsage, "a password cannot hold control characters"},
      // Read whole as UTF-8 and turned into the camera's characters: three characters, one
      // byte each on the camera.
      {"\xc3\xa9\xc3\xa9\xc3\xa9\n", kExitFailed, "no usable network adapter"},
      // A byte that is no UTF-8 is refused, without showing the password.
      {"\xe9\xe9\xe9\n", kExitUsage, "--new-admin-password: a character is not in the camera's"},
  };
  for (const Case& c : cases) {
    err_.str("");
    system_.guards.clear();
    EXPECT_EQ(Run({"set", "02-54-53-00-00-01", "--password-stdin", "new-admin-password"}, c.input),
              c.status)
        << c.input;
    EXPECT_THAT(err_.str(), testing::HasSubstr(c.message)) << c.input;
    // In every case, accepted or refused, the guard is switched on once and then off once, so it
    // is released even when reading or checking the password fails.
    EXPECT_EQ(system_.guards, (std::vector<bool>{true, false})) << c.input;
  }
  // A line of exactly the cap is read whole, with or without CR, and then refused by the camera's
  // 10-character limit, which reports all 256 characters.
  for (const std::string& line : {longest + "\n", longest + "\r\n"}) {
    err_.str("");
    Run({"set", "02-54-53-00-00-01", "--password-stdin", "new-admin-password"}, line);
    EXPECT_THAT(err_.str(), testing::HasSubstr("at most 10 characters, got 256"));
  }
  err_.str("");
  // One byte past the cap gives the byte-length message instead of a character count.
  EXPECT_EQ(
      Run({"set", "02-54-53-00-00-01", "--password-stdin", "new-admin-password"}, longest + "p\n"),
      kExitUsage);
  EXPECT_THAT(err_.str(), testing::HasSubstr("new-admin-password: longer than 256 bytes"));

  // At a terminal, standard input is read as a prompt is: without echo; the same checks apply.
  system_.terminal = true;
  // typed ends in BEL, so a password read at the terminal fails the control-character check.
  system_.typed = "bell\a";
  err_.str("");
  EXPECT_EQ(Run({"set", "02-54-53-00-00-01", "--password-stdin", "new-admin-password"}),
            kExitUsage);
  // prompts is never cleared in this test, so its single element shows that the earlier runs
  // without a terminal made no prompt.
  EXPECT_THAT(system_.prompts, testing::ElementsAre("new-admin-password: "));
  EXPECT_THAT(err_.str(), testing::HasSubstr("--password-stdin new-admin-password: a password"));
  err_.str("");
  EXPECT_EQ(Run({"set", "02-54-53-00-00-01", "--password", "current-admin-password"}), kExitUsage);
  EXPECT_THAT(err_.str(),
              testing::HasSubstr("--password current-admin-password: a password cannot hold"));

  // No password, no guard.
  system_.guards.clear();
  // --ip alone asks for no password, so GuardSecrets is never called; guards was cleared just
  // before, so earlier runs do not count.
  Run({"set", "02-54-53-00-00-01", "--ip", "10.0.0.9"});
  EXPECT_TRUE(system_.guards.empty());
}

// The command line reads the window's tessaly.ini beside it, whatever its own name, so one file
// configures both; a file named after the command line is not read.
TEST_F(CommandLineTest, ReadsTheWindowsConfigurationFileBesideIt) {
  // The process id in the folder name keeps concurrent test processes from sharing files.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("tessaly-cli-config-" + std::to_string(test::ProcessId()));
  std::filesystem::create_directories(folder);
  // The two files give different timeouts, 7 and 9, so the output shows which one was read.
  std::ofstream(folder / "tessaly.ini") << "[system]\nsearch_timeout=7\n";
  std::ofstream(folder / "tessaly-cli.ini") << "[system]\nsearch_timeout=9\n";
  // The bare name and the .exe name must both lead to tessaly.ini and never to tessaly-cli.ini.
  for (const char* name : {"tessaly-cli", "tessaly-cli.exe"}) {
    executable_path_ = (folder / name).string();
    out_.str("");
    EXPECT_EQ(Run({"diagnose"}), kExitFailed) << name;  // no adapter here
    // diagnose prints the search timeout even though it fails for lack of an adapter, so "7 s"
    // proves tessaly.ini was read.
    EXPECT_THAT(out_.str(), testing::HasSubstr("Searches (7 s each):")) << name;
  }
  std::filesystem::remove_all(folder);
}

TEST(ReadSecretLine, TakesOneLineUpToTheCapAndNoMore) {
  struct Case {
    std::string input;
    std::optional<std::string> line;
    std::string left;  // what stays unread
  };
  const std::string longest(kMostSecretBytes, 'x');
  // An empty line gives an empty string, but empty input gives nullopt. A line of exactly the cap
  // is read whole and its CR LF is consumed. Past the cap, the result holds one byte beyond it,
  // which lets a caller report it as too long, and only the line end is left unread.
  const std::vector<Case> cases{
      {"one\ntwo\n", "one", "two\n"},
      {"crlf\r\nnext", "crlf", "next"},
      {"\n", "", ""},
      {"", std::nullopt, ""},
      {"end", "end", ""},
      {longest + "\r\n", longest, ""},
      {longest + "yz\n", longest + "y", "\n"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    EXPECT_EQ(ReadSecretLine(in), c.line) << c.input;
    std::string left;
    // Reading up to a NUL collects everything still in the stream, which shows how much
    // ReadSecretLine consumed.
    std::getline(in, left, '\0');
    EXPECT_EQ(left, c.left) << c.input;
  }
}

}  // namespace
}  // namespace tessaly::cli
