#pragma once
// A temporary folder for one test, removed with its contents afterwards.
#include <filesystem>
#include <string>

namespace tdw::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

// Writes text to a file, creating its folders.
void WriteText(const std::filesystem::path& p, const std::string& text);
std::string ReadText(const std::filesystem::path& p);

}  // namespace tdw::test
