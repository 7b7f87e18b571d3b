// Files in memory for the DCC tests: a disk of a chosen size that fills, and
// files that are there only because a test says so.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/file_stream.h"

namespace zelko {

class MemoryFileStore final : public FileStore {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  // Bytes every file together may hold; beyond it writes report a full disk.
  std::size_t diskSize = std::numeric_limits<std::size_t>::max();

  std::unique_ptr<FileWriter> CreateNew(const std::string& path, std::string& error) override {
    if (Exists(path)) {
      error = "File exists";
      return nullptr;
    }
    files[path];
    return std::make_unique<Writer>(*this, path);
  }
  std::unique_ptr<FileWriter> Append(const std::string& path, std::string& error) override {
    if (!files.count(path)) {
      error = "No such file or directory";
      return nullptr;
    }
    return std::make_unique<Writer>(*this, path);
  }
  std::unique_ptr<FileReader> OpenToRead(const std::string& path, std::string& error) override {
    if (!files.count(path)) {
      error = "No such file or directory";
      return nullptr;
    }
    return std::make_unique<Reader>(files[path]);
  }
  std::optional<std::uint64_t> RegularFileSize(const std::string& path) override {
    if (!files.count(path)) return std::nullopt;
    return files[path].size();
  }
  bool Exists(const std::string& path) override {
    return files.count(path) > 0 || folders.count(path) > 0;
  }
  bool MakeFolder(const std::string& path, std::string&) override {
    folders.insert(path);
    return true;
  }

 private:
  std::size_t Used() const {
    std::size_t used = 0;
    for (const auto& [path, content] : files) used += content.size();
    return used;
  }

  class Writer final : public FileWriter {
   public:
    Writer(MemoryFileStore& store, std::string path) : store_(store), path_(std::move(path)) {}
    FileWriteStatus Write(std::string_view bytes) override {
      const std::size_t used = store_.Used();
      const std::size_t room = used < store_.diskSize ? store_.diskSize - used : 0;
      std::string& file = store_.files[path_];
      file.append(bytes.substr(0, room));
      return bytes.size() > room ? FileWriteStatus::DiskFull : FileWriteStatus::Ok;
    }
    std::uint64_t Size() const override { return store_.files[path_].size(); }

   private:
    MemoryFileStore& store_;
    std::string path_;
  };

  class Reader final : public FileReader {
   public:
    explicit Reader(std::string content) : content_(std::move(content)) {}
    std::optional<std::size_t> Read(char* buffer, std::size_t capacity) override {
      const std::size_t n = content_.copy(buffer, capacity, std::min(at_, content_.size()));
      at_ += n;
      return n;
    }
    bool Seek(std::uint64_t position) override {
      at_ = static_cast<std::size_t>(position);
      return position <= content_.size();
    }
    std::uint64_t Size() const override { return content_.size(); }

   private:
    std::string content_;
    std::size_t at_ = 0;
  };
};

}  // namespace zelko
