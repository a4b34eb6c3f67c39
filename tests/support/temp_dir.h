// A fresh temporary folder that the test works in, removed afterwards.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/torvane-test-XXXXXX";
    // The XXXXXX is replaced by mkdtemp with a unique name.
    path_ = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    // With an error_code, a failed removal is ignored rather than thrown from the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    // Parent folders are created first, so a name like "a/b.txt" can be written.
    std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    std::ofstream(File(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    // A missing file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

// Works in a folder for the scope of the object.
class InDir {
 public:
  // The old folder is saved before the change; the current folder is process-wide, so other
  // threads see the change too.
  explicit InDir(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDir() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};
