/*
 * Checks the password helpers: trying a password on a real PDF, storing one under the file's
 * canonical path, and telling whether a listed file is locked with no password stored. The fixture
 * writes four files before each of its tests, which reach them through the path helpers. The last
 * two tests touch no files and work on rows and strings built in memory. Refusals are compared as
 * literal texts, so they depend on the locale current at the call.
 */
#include "widgets/passwords.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
using pdf_core::FileInfo;
using pdf_core::LockState;

// A plain, two encrypted and one foreign-handler file, written once per test.
class PasswordFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both encrypted files are made from these same two pages, so they differ only in cipher and
    // passwords.
    const std::string plain = fixtures::make_pdf({.pages = 2});
    fixtures::write_file(plain_path(), plain);
    fixtures::write_file(aes_path(), fixtures::encrypt_pdf(plain, fixtures::Cipher::Aes256, "user pw", "owner pw"));
    fixtures::write_file(rc4_path(), fixtures::encrypt_pdf(plain, fixtures::Cipher::Rc4_40, "rc4", "rc4 owner"));
    fixtures::write_file(foreign_path(), fixtures::unsupported_encryption_pdf());
  }
  // The locale is not part of the fixture, so a test that changes it could otherwise leave later
  // ones comparing English texts with Spanish.
  void TearDown() override { set_locale(Language::English); }

  fs::path plain_path() const { return dir_ / "plain.pdf"; }
  fs::path aes_path() const { return dir_ / "aes.pdf"; }
  fs::path rc4_path() const { return dir_ / "rc4.pdf"; }
  fs::path foreign_path() const { return dir_ / "foreign.pdf"; }

  fixtures::TempDir dir_;
};

TEST_F(PasswordFiles, TryPasswordAcceptsWhatOpensTheFileAndWordsEachRefusal) {
  // An empty optional means the password was accepted; a refusal carries the text to show.
  const std::optional<std::string> accepted;
  const std::string incorrect = "Incorrect password.";
  const std::string unsupported = "This PDF uses an encryption scheme that is not supported.";
  struct Case {
    fs::path path;
    std::string password;
    std::optional<std::string> refusal;
  };
  // The near misses show that matching is exact: "user" is only the start of "user pw", and "RC4"
  // differs from "rc4" in case alone. The foreign file gives the unsupported text whatever is
  // typed, since another password would not help.
  const std::vector<Case> cases = {
      {plain_path(), "anything", accepted},  // an unencrypted file opens with any password
      {plain_path(), "", accepted},
      {aes_path(), "user pw", accepted},
      {aes_path(), "owner pw", accepted},
      {rc4_path(), "rc4", accepted},
      {aes_path(), "user", incorrect},
      {aes_path(), "", incorrect},
      {rc4_path(), "RC4", incorrect},
      {foreign_path(), "", unsupported},
      {foreign_path(), "user pw", unsupported},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(try_password(c.path, c.password), c.refusal) << c.path << " with '" << c.password << "'";
  }
}

TEST_F(PasswordFiles, RefusalsAreInTheLanguageCurrentAtTheTrial) {
  // The first and last trials are identical but for the locale, so the text has to be chosen at
  // each call, not kept from an earlier one.
  set_locale(Language::Spanish);
  EXPECT_EQ(try_password(aes_path(), "nope"), "Contraseña incorrecta.");
  EXPECT_EQ(try_password(foreign_path(), "nope"), "Este PDF usa un método de cifrado no compatible.");
  set_locale(Language::English);
  EXPECT_EQ(try_password(aes_path(), "nope"), "Incorrect password.");
}

TEST_F(PasswordFiles, AFileThatCannotBeReadGivesTheCoresOwnTextNotAPasswordText) {
  // Two ways to fail: gone.pdf is never written, while damaged.pdf is written as this list is
  // built.
  for (const fs::path& path :
       {dir_ / "gone.pdf", fixtures::write_file(dir_ / "damaged.pdf", fixtures::damaged_pdf())}) {
    const auto refusal = try_password(path, "user pw");
    ASSERT_TRUE(refusal.has_value()) << path;
    EXPECT_TRUE(refusal->starts_with("qpdf error: ")) << *refusal;
    EXPECT_EQ(refusal->find("password"), std::string::npos) << *refusal;
    // The typed password must not be echoed in an error text.
    EXPECT_EQ(refusal->find("user pw"), std::string::npos) << *refusal;
  }
}

TEST_F(PasswordFiles, StoredPasswordsAreKeyedByTheCanonicalPath) {
  // The directory has to exist, because resolving "sub/.." to a canonical path walks through it.
  fs::create_directory(dir_ / "sub");
  fs::create_symlink(aes_path(), dir_ / "link.pdf");
  pdf_core::PasswordMap passwords;
  // Both spellings resolve to aes.pdf, so the second store replaces the first: one entry remains,
  // holding "second".
  store_password(passwords, dir_ / "sub" / ".." / "." / "aes.pdf", "first");
  store_password(passwords, dir_ / "link.pdf", "second");
  EXPECT_EQ(passwords.size(), 1u);
  EXPECT_EQ(pdf_core::lookup_password(passwords, aes_path()), "second");
  ASSERT_NE(passwords.find(fs::canonical(aes_path())), nullptr);
  EXPECT_EQ(*passwords.find(fs::canonical(aes_path())), "second");
  // Only the file it was typed for gets it.
  EXPECT_EQ(pdf_core::lookup_password(passwords, rc4_path()), std::nullopt);
  // The map's own find does not resolve links, so it misses here although the link's target has an
  // entry; callers need the canonical path.
  EXPECT_EQ(passwords.find(dir_ / "link.pdf"), nullptr);
}

TEST(AnyLockedWithoutPassword, OnlyLockedRowsWithoutAStoredPasswordCount) {
  const auto row = [](std::string path, LockState lock) {
    FileInfo info;
    info.path = std::move(path);
    info.lock = lock;
    return info;
  };
  pdf_core::PasswordMap stored;
  stored.insert("/in/locked.pdf", "pw");
  struct Case {
    std::string what;
    std::vector<FileInfo> rows;
    const pdf_core::PasswordMap* passwords;
    bool expected;
  };
  const pdf_core::PasswordMap none;
  // One uncovered row is enough: in the last case the map covers locked.pdf but not other.pdf, so
  // the answer is true.
  const std::vector<Case> cases = {
      {"no rows", {}, &none, false},
      {"unencrypted and unlocked rows",
       {row("/in/a.pdf", LockState::Unencrypted), row("/in/b.pdf", LockState::Unlocked)},
       &none,
       false},
      {"a locked row, empty map", {row("/in/locked.pdf", LockState::Locked)}, &none, true},
      {"a locked row with its password and an unlocked row",
       {row("/in/locked.pdf", LockState::Locked), row("/in/b.pdf", LockState::Unlocked)},
       &stored,
       false},
      {"another locked row lacks one",
       {row("/in/locked.pdf", LockState::Locked), row("/in/other.pdf", LockState::Locked)},
       &stored,
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(any_locked_without_password(c.rows, *c.passwords), c.expected) << c.what;

  std::vector<pdf_core::MixInput> mix_rows(1);
  mix_rows[0].file = row("/in/other.pdf", LockState::Locked);
  // The member pointer tells the function where each row keeps its FileInfo. Below, only the path
  // changes and the row stays Locked, yet the answer flips because that path has a stored
  // password.
  EXPECT_TRUE(any_locked_without_password(mix_rows, stored, &pdf_core::MixInput::file));
  mix_rows[0].file.path = "/in/locked.pdf";
  EXPECT_FALSE(any_locked_without_password(mix_rows, stored, &pdf_core::MixInput::file));
}

TEST(IsNonBlank, TrimsEveryUnicodeWhiteSpaceCharacter) {
  struct Case {
    std::string text;
    bool expected;
  };
  // The long escape string holds nothing but white space, so a single character left untrimmed
  // would turn its result to true.
  const Case cases[] = {
      {"", false},           {"   ", false},
      {"\t\n\r\v\f", false}, {"\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000\u0085", false},
      {" a ", true},         {"\u3000x\u3000", true},
      {"\uFEFF", true},  // the byte-order mark is not white space
      {"\u200B", true},  // nor is the zero-width space
      {"\xFF", true},    // a stray byte is something
  };
  for (const Case& c : cases) EXPECT_EQ(is_non_blank(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace vintrelsheaf
