#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

// Files that hold ids, tickets or log lines are the user's alone: files 0600, folders 0700.
// They are made with those rights (never wider for a moment), and ones left wider by an
// earlier run are narrowed when opened.

// Makes `folder` and any missing folder above it, each 0700; an existing `folder` of this user
// that others may enter is narrowed (the folders above it, another user's folder and a shared
// one with the sticky bit, such as /tmp, are not ours to change).
bool MakePrivateFolder(const std::filesystem::path& folder, std::error_code& ec);

// Takes the group's and others' rights from an open file, if it has any.
void NarrowToOwner(int fd);

// Takes the group's and others' rights from `path`, if it exists and has any. False with
// `error` set when it cannot.
bool NarrowToOwner(const std::filesystem::path& path, std::string& error);

// An SQLite database and its -wal and -shm files: SQLite gives the side files the database
// file's mode, so making that file first with 0600 covers them; files of earlier runs are
// narrowed. The files it could not narrow, each with its reason.
struct FileFailure {
  std::filesystem::path path;
  std::string reason;
};
std::vector<FileFailure> MakeDatabasePrivate(const std::filesystem::path& file);

}  // namespace engine
