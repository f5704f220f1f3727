// A stand-in for the video encoder in the recorder's tests: writes its arguments, one a line,
// to "<output>.args", copies what it reads on standard input to the output file (its last
// argument) and ends as TDW_FAKE_ENCODER asks:
//   (unset)              reads to the end, exit status 0
//   status:S             reads to the end, exit status S
//   quit:N:S             reads N bytes, exit status S
//   hold:PATH            reads nothing until PATH exists, then to the end, exit status 0
//   count                reads to the end and writes only the number of bytes read, exit
//                        status 0 (a whole film's frames would fill the disk)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  const std::string out = argv[argc - 1];
  {
    std::ofstream args(out + ".args", std::ios::binary | std::ios::trunc);
    for (int i = 1; i < argc; ++i) args << argv[i] << '\n';
  }
  const char* modeEnv = std::getenv("TDW_FAKE_ENCODER");
  const std::string mode = modeEnv ? modeEnv : "";
  long long quitAfter = -1;
  int status = 0;
  const bool countOnly = mode == "count";
  if (mode.rfind("status:", 0) == 0) {
    status = std::atoi(mode.c_str() + 7);
  } else if (mode.rfind("quit:", 0) == 0) {
    quitAfter = std::atoll(mode.c_str() + 5);
    status = std::atoi(mode.c_str() + mode.rfind(':') + 1);
  } else if (mode.rfind("hold:", 0) == 0) {
    const std::filesystem::path release = mode.substr(5);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!std::filesystem::exists(release) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::ofstream video(out, std::ios::binary | std::ios::trunc);
  char buf[65536];
  long long total = 0;
  while (quitAfter < 0 || total < quitAfter) {
    size_t want = sizeof buf;
    if (quitAfter >= 0 && static_cast<long long>(want) > quitAfter - total) want = static_cast<size_t>(quitAfter - total);
    const ssize_t n = read(STDIN_FILENO, buf, want);
    if (n <= 0) break;
    if (!countOnly) video.write(buf, n);
    total += n;
  }
  if (countOnly) video << total << '\n';
  video.flush();
  if (status != 0) std::fprintf(stderr, "fake encoder: giving up after %lld bytes\n", total);
  return status;
}
