/*
 * Holds digests, AES-CBC and Base64 to known answers and round trips, and the JSON readers to
 * malformed or mistyped input. Bad input yields a result that tests false instead of an exception,
 * so results are asserted before they are dereferenced. GetOr falls back silently when a member
 * does not suit the requested type; ReadOr falls back too but first hands one line to the caller's
 * callback. A missing member is quiet in both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/Crypto.h"
#include "util/Json.h"

using namespace tdw::util;

namespace {
// Takes two digits per byte, so a trailing odd digit is dropped: "abc" gives the single byte 0xAB.
// std::stoi throws on a pair that does not start with a hex digit.
Bytes FromHex(std::string_view h) {
  Bytes out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  return out;
}
}  // namespace

TEST(Crypto, DigestsMatchPublishedVectors) {
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // Sixteen hex digits are eight bytes, so cutting the text and cutting the raw digest must agree.
  EXPECT_EQ(Sha1Hex("abc").substr(0, 16), HexLower(std::span<const uint8_t>(Sha1(AsBytes("abc"))).first(8)));
}

TEST(Crypto, AesCbcMatchesTheStandardVectorAndChecksPadding) {
  const Bytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  auto c = AesCbcEncrypt(key, iv, plain);
  ASSERT_TRUE(c);
  ASSERT_EQ(c->size(), 32u);  // a whole block of padding follows a whole block of text
  EXPECT_EQ(HexLower(std::span(*c).first(16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
  EXPECT_EQ(AesCbcDecrypt(key, iv, *c), plain);

  // Fifteen bytes take one byte of padding to reach 16; empty input still becomes a whole block of
  // padding.
  EXPECT_EQ(AesCbcEncrypt(key, iv, AsBytes("fifteen bytes!!"))->size(), 16u);
  EXPECT_EQ(AesCbcEncrypt(key, iv, Bytes{})->size(), 16u);
  // Key, IV and text are all fixed, so whether the garbled last block happens to look like valid
  // padding cannot change between runs.
  Bytes wrongKey = key;
  wrongKey[0] ^= 1;
  EXPECT_FALSE(AesCbcDecrypt(wrongKey, iv, *c));
  // 31 bytes are not whole blocks, and empty input lacks even the padding block that encryption
  // always adds.
  EXPECT_FALSE(AesCbcDecrypt(key, iv, std::span(*c).first(31)));
  EXPECT_FALSE(AesCbcDecrypt(key, iv, Bytes{}));
  // AES keys are 16, 24 or 32 bytes and the CBC IV is one 16-byte block, so 20 and 8 are refused.
  EXPECT_FALSE(AesCbcEncrypt(std::span(key).first(20), iv, plain));
  EXPECT_FALSE(AesCbcEncrypt(key, std::span(iv).first(8), plain));
}

TEST(Crypto, Base64StrictDecoding) {
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (auto [plain, coded] : vectors) {
    EXPECT_EQ(Base64Encode(std::string_view(plain)), coded);
    auto d = Base64Decode(coded);
    ASSERT_TRUE(d) << coded;
    EXPECT_EQ(std::string(d->begin(), d->end()), plain);
  }
  // Strict still allows whitespace: the line break in the middle and the space at the end are
  // skipped.
  auto spaced = Base64Decode("Zm9v\r\nYmFy ");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(std::string(spaced->begin(), spaced->end()), "foobar");
  // Covers a length that is no multiple of four, a foreign character, padding that comes too early
  // or is too long, data after padding, and the '-' of the URL alphabet.
  for (const char* bad : {"Zm9", "Zm9v!A==", "Z===", "=Zm9", "Zg=a", "Zm9vYg==Zm9v", "Zm-v", "===="})
    EXPECT_FALSE(Base64Decode(bad)) << bad;
  // Every byte value once: the standard encoding of this contains '+' and '/', and since 256 is 3
  // * 85 + 1 it also ends in '='. That gives the URL check below something to catch.
  const Bytes all = [] { Bytes b; for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i)); return b; }();
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
  std::string url = Base64UrlEncode(all);
  EXPECT_EQ(url.find_first_of("+/="), std::string::npos);
  // 32 bytes are 256 bits; at 6 bits a character that takes 43 characters, with no '=' to fill up
  // to 44.
  EXPECT_EQ(Base64UrlEncode(SecureRandomBytes(32)).size(), 43u);
}

TEST(Crypto, RandomBytesAndConstantTimeEquality) {
  Bytes a = SecureRandomBytes(32), b = SecureRandomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  // Two independent 32-byte draws are equal with a chance of 1 in 2^256, so this does not fail by
  // luck.
  EXPECT_NE(a, b);
  EXPECT_TRUE(SecureRandomBytes(0).empty());
  EXPECT_TRUE(ConstantTimeEquals("token", "token"));
  EXPECT_FALSE(ConstantTimeEquals("token", "tokeN"));
  EXPECT_FALSE(ConstantTimeEquals("token", "token2"));
  EXPECT_TRUE(ConstantTimeEquals("", ""));
}

TEST(Json, ParsingNeverThrowsAndMembersFallBack) {
  EXPECT_FALSE(ParseJson("{bad"));
  EXPECT_FALSE(ParseJson("{} trailing"));
  EXPECT_FALSE(ParseJson(""));
  auto j = ParseJson(R"({"a": 1, "s": "x", "big": 1e12, "f": 5.0, "half": 2.5, "neg": -3, "ok": true, "n": null})");
  ASSERT_TRUE(j);
  EXPECT_EQ(GetOr(*j, "a", 0), 1);
  EXPECT_EQ(GetOr(*j, "s", 7), 7);                       // a string is not an int
  EXPECT_EQ(GetOr(*j, "big", 5), 5);                     // out of int range
  EXPECT_EQ(GetOr<int64_t>(*j, "big", 0), 1000000000000);
  EXPECT_EQ(GetOr<int64_t>(*j, "f", 0), 5);              // a whole number written with a point
  EXPECT_EQ(GetOr(*j, "half", 0), 0);                    // not a whole number
  // A negative number falls back for an unsigned type instead of wrapping to a huge value.
  EXPECT_EQ(GetOr<uint32_t>(*j, "neg", 9u), 9u);
  EXPECT_EQ(GetOr(*j, "half", 0.0), 2.5);
  EXPECT_EQ(GetOr(*j, "a", 0.0f), 1.0f);
  EXPECT_EQ(GetOr(*j, "s", "none"), "x");
  EXPECT_EQ(GetOr(*j, "a", "none"), "none");
  EXPECT_EQ(GetOr(*j, "ok", false), true);
  EXPECT_EQ(GetOr(*j, "a", false), false);               // 1 is not a boolean
  EXPECT_EQ(GetOr(*j, "missing", 3), 3);
  EXPECT_EQ(GetOr(Json::array(), "a", 4), 4);
  // A member holding null is still found; only an absent one gives nullptr.
  EXPECT_NE(FindMember(*j, "n"), nullptr);
  EXPECT_EQ(FindMember(*j, "zz"), nullptr);
  // The byte 0xFF never occurs in UTF-8, so the dump writes U+FFFD (EF BF BD) in its place.
  Json bad = std::string("\xFF");
  EXPECT_EQ(DumpJson(bad), "\"\xEF\xBF\xBD\"");
  EXPECT_EQ(DumpJson(Json{{"k", 1}}), R"({"k":1})");
}

TEST(Json, StoredMembersOfAnotherTypeAreReportedWithFileAndKeyAndDefaulted) {
  auto row = ParseJson(R"({"name": 7, "used": "many", "unix": 1700000000, "ok": "yes", "note": "x",
                          "long": "a very long text that goes on and on and on without end"})");
  ASSERT_TRUE(row);
  const JsonSource where{"bokor/bokor_usage.json", "12"};
  std::vector<std::string> reports;
  auto report = [&](const std::string& line) { reports.push_back(line); };

  EXPECT_EQ(ReadOr(*row, "unix", int64_t{0}, where, report), 1700000000);
  EXPECT_EQ(ReadOr(*row, "note", "", where, report), "x");
  EXPECT_EQ(ReadOr(*row, "missing", int64_t{5}, where, report), 5);
  EXPECT_TRUE(reports.empty()) << "a missing member is normal, a readable one is read";

  struct Case {
    const char* key;
    std::string expected;
  };
  // Row i is compared with reports[i], so the ReadOr calls below must stay in the order of these
  // rows.
  const Case cases[] = {
      {"name", R"(bokor/bokor_usage.json: 12.name: metin olmalı, 7 yazılmış; varsayılan değer kullanıldı)"},
      {"used", R"(bokor/bokor_usage.json: 12.used: tam sayı olmalı, "many" yazılmış; varsayılan değer kullanıldı)"},
      {"ok", R"(bokor/bokor_usage.json: 12.ok: true/false olmalı, "yes" yazılmış; varsayılan değer kullanıldı)"},
      {"unix", R"(bokor/bokor_usage.json: 12.unix: tam sayı olmalı, 1700000000 yazılmış; varsayılan değer kullanıldı)"},
      {"long", R"(bokor/bokor_usage.json: 12.long: tam sayı olmalı, "a very long text that goes on and on an…)"
               R"( yazılmış; varsayılan değer kullanıldı)"},
  };
  EXPECT_EQ(ReadOr(*row, "name", "fallback", where, report), "fallback");
  EXPECT_EQ(ReadOr(*row, "used", int64_t{3}, where, report), 3);
  EXPECT_EQ(ReadOr(*row, "ok", true, where, report), true);
  EXPECT_EQ(ReadOr(*row, "unix", int16_t{-1}, where, report), -1) << "out of the type's range";
  // The quoted value is cut after 40 characters, counting its opening quote, and closed with an
  // ellipsis.
  EXPECT_EQ(ReadOr(*row, "long", 0, where, report), 0);
  ASSERT_EQ(reports.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(reports[i], cases[i].expected) << cases[i].key;

  // Without this, at(0) below would still be the report about "name".
  reports.clear();
  (void)ReadOr(*row, "used", 0, JsonSource{"MeWrapper", ""}, report);
  EXPECT_EQ(reports.at(0), R"(MeWrapper: used: tam sayı olmalı, "many" yazılmış; varsayılan değer kullanıldı)")
      << "a member of the root names no object";
}

TEST(Json, UnreadableTextSaysWhereItBreaks) {
  std::string error;
  EXPECT_TRUE(ParseJson(R"({"a": [1, 2]})", error));
  EXPECT_TRUE(error.empty());
  for (const char* bad : {"{\"a\": [1, 2}", "{} trailing", ""}) {
    EXPECT_FALSE(ParseJson(bad, error)) << bad;
    // Only this phrase is looked for, so the rest of the message may change freely.
    EXPECT_NE(error.find("parse error"), std::string::npos) << bad << ": " << error;
  }
}
