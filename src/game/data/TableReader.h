#pragma once
// Reading a definition table of data/: a JSON object holding arrays of records. Every fault
// becomes one line "<file>: <array>[<i>] (<id>).<member>: <what>", so the author finds the
// record; a table with any fault is refused as a whole by its loader, and the server does
// not start with it.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/Json.h"

namespace tdw {

using TableErrors = std::vector<std::string>;

class TableReader {
 public:
  // `pictureExists` answers whether a picture path names a file of the data folder; without
  // it picture paths are only checked for being text.
  TableReader(std::string_view file, TableErrors& errors, std::function<bool(std::string_view)> pictureExists = {});

  // The root object of `text`; nothing (reported) when the text is missing, is not JSON or
  // is not an object.
  std::optional<util::Json> Root(const std::optional<std::string>& text);
  // The array `name` of the root; null (reported) when it is missing or not an array.
  const util::Json* Array(const util::Json& root, std::string_view name);
  // The array member `name` of `obj`: null when `obj` is no object or has no such member, null
  // (reported under "label.name") when the member is not an array.
  const util::Json* OptionalArray(const util::Json& obj, std::string_view name, std::string_view label);
  void Fail(std::string_view where, std::string_view what);
  // The array `member` of `obj` as whole prices of at least 0, `count` of them (0: any
  // number); the fallback (reported) when it is anything else, or missing and `required`.
  std::vector<int64_t> Prices(const util::Json& obj, std::string_view member, size_t count, const std::string& where,
                              bool required, std::vector<int64_t> fallback = {});
  size_t ErrorCount() const { return errors_.size(); }
  const std::string& file() const { return file_; }

  // One record of an array. Members are read with the project's JSON rules (util::ReadOr): a
  // member of the wrong type is reported and read as its default.
  class Record {
   public:
    Record(TableReader& reader, const util::Json& obj, std::string label);
    bool IsObject() const { return obj_.is_object(); }
    // The record's key: a text that is not blank. From now on the label names it.
    std::string Id(std::string_view member);
    std::string Text(std::string_view member, bool required);
    int Int(std::string_view member, int fallback, int min);
    // A 64-bit whole number (any value).
    int64_t Long(std::string_view member, int64_t fallback);
    // A finite number of at least `min`.
    float Float(std::string_view member, float fallback, float min);
    bool Bool(std::string_view member, bool fallback);
    // A list of texts (resource paths); a member that is not an array of texts is reported.
    std::vector<std::string> TextList(std::string_view member);
    // A picture path under the data folder (optional; when given, the file must exist).
    std::string Picture(std::string_view member);
    // An array of picture paths (optional).
    std::vector<std::string> PictureList(std::string_view member);
    // Numbers as [x, y] or [r, g, b, a]; `count` finite numbers or the fallback (reported).
    std::vector<float> Numbers(std::string_view member, std::vector<float> fallback);
    // Reports every member not in `known` (a misspelt member would otherwise be read as
    // its default without a word).
    void OnlyMembers(std::initializer_list<std::string_view> known);
    void OnlyMembers(const std::vector<std::string_view>& known);
    const std::string& label() const { return label_; }

   private:
    void Fail(std::string_view member, std::string_view what);
    TableReader& reader_;
    const util::Json& obj_;
    std::string label_;
  };

 private:
  std::string file_;
  TableErrors& errors_;
  std::function<bool(std::string_view)> pictureExists_;
};

}  // namespace tdw
