/*
 * Runs rustfmt as a child process over a piece of source text and works out, from PATH and the
 * Cargo.toml files, which program and edition to run it with. The lookups and the run do not call
 * each other; the caller carries their results into run_rustfmt, which hands them to the
 * platform's filter. Both filters return text only when the child exits with status 0, and nothing
 * otherwise. While a filter runs it changes state of the whole process, the standard descriptors
 * on Windows and the SIGPIPE handling elsewhere, and puts it back before returning, so other
 * threads should not depend on that state meanwhile.
 */
#include "tools/rustfmt.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>

#include <chrono>
#include <cstdint>
#include <random>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fastmoor::tools {
namespace {

#ifdef _WIN32
// The child runs without a shell (`_spawnv`), its standard streams swapped
// in for the call: input from a file in a directory of our own (a pipe could
// fill before rustfmt starts reading), output through a pipe. The C runtime
// joins the arguments with spaces, so the program's path is quoted (a
// Windows path cannot hold `"`).
std::optional<std::string> filter(const std::filesystem::path& program, const std::string& edition,
                                  const std::string& text) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return std::nullopt;
  std::mt19937_64 rng(std::random_device{}() ^
                      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::path dir = base / ("fastmoor-expand-" + std::to_string(rng()));
  // False without an error means the name already exists; giving up then keeps remove_all below
  // away from a directory this call did not create.
  if (!std::filesystem::create_directory(dir, ec) || ec) return std::nullopt;
  std::filesystem::path input = dir / "input.rs";
  {
    // Binary mode keeps line endings as they are, and the enclosing block closes the stream, so
    // the text is on disk before _open reads it.
    std::ofstream out(input, std::ios::binary);
    out << text;
  }
  std::optional<std::string> result;
  int in = _open(input.string().c_str(), _O_RDONLY | _O_BINARY);
  int out[2];
  // The pipe's own descriptors are not inherited; the child gets just the copy placed on
  // descriptor 1.
  if (in >= 0 && _pipe(out, 65536, _O_BINARY | _O_NOINHERIT) == 0) {
    int null = _open("NUL", _O_WRONLY);
    int saved[3] = {_dup(0), _dup(1), _dup(2)};
    _dup2(in, 0);
    _dup2(out[1], 1);
    if (null >= 0) _dup2(null, 2);
    std::string path = program.string();
    std::string quoted = "\"" + path + "\"";
    const char* argv[] = {quoted.c_str(), "--edition", edition.c_str(), "--quiet", nullptr};
    intptr_t child = _spawnv(_P_NOWAIT, path.c_str(), argv);
    // Restoring descriptor 1 also drops the copy of the pipe's write end held there. Together with
    // the close of out[1] below, this lets the read loop see end of file once the child is done.
    for (int fd = 0; fd < 3; ++fd) {
      _dup2(saved[fd], fd);
      _close(saved[fd]);
    }
    if (null >= 0) _close(null);
    _close(out[1]);
    std::string collected;
    char buf[4096];
    // Drained before waiting: a child with more output than the pipe holds would block in its
    // write and not exit.
    for (int n; (n = _read(out[0], buf, sizeof buf)) > 0;) collected.append(buf, static_cast<std::size_t>(n));
    _close(out[0]);
    int status = 1;
    if (child != -1 && _cwait(&status, child, 0) != -1 && status == 0) result = std::move(collected);
  }
  // Closed before the directory is removed, since Windows does not delete a file held open this
  // way.
  if (in >= 0) _close(in);
  std::filesystem::remove_all(dir, ec);
  return result;
}
#else
// The child reads `text` from a pipe and writes to another; rustfmt reads all
// of its input before it writes, so writing everything first cannot block.
// No shell: the program and its arguments go to execv as they are.
std::optional<std::string> filter(const std::filesystem::path& program, const std::string& edition,
                                  const std::string& text) {
  int in[2];
  int out[2];
  if (pipe(in) != 0) return std::nullopt;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return std::nullopt;
  }
  std::string path = program.string();
  // argv points into these strings, so args must stay unchanged until execv. Both are built before
  // the fork, which leaves the child only plain system calls to make.
  std::vector<std::string> args = {path, "--edition", edition, "--quiet"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    // The child must drop its copy of in[1] in particular, or its standard input would not reach
    // end of file.
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    execv(path.c_str(), argv.data());
    // Reached only when execv fails; the parent sees the nonzero status and returns nothing. _exit
    // skips flushing stdio buffers copied from the parent.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    return std::nullopt;
  }
  // A rustfmt that exits early must not kill us with SIGPIPE.
  void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(in[1], text.data() + written, text.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // End of file on its input is what lets rustfmt start formatting.
  close(in[1]);
  std::string result;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  // SIGPIPE is ignored only after the fork because an ignored signal stays ignored across exec,
  // and rustfmt would have inherited that.
  std::signal(SIGPIPE, previous);
  int status = 0;
  // waitpid comes first, as status means nothing until it succeeds. A short write counts as
  // failure even with exit status 0, since the output would then stem from part of the text.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || written < text.size())
    return std::nullopt;
  return result;
}
#endif

// The value of `key = "value"` on a line, or nothing.
std::optional<std::string> string_value(const std::string& line, const std::string& key) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line.compare(i, key.size(), key) != 0) return std::nullopt;
  // The next non-blank after the key must be `=`, which rejects longer keys and
  // `edition.workspace`. For `  edition = "2021"` the key starts at 2, `=` is at 10 and the quotes
  // are at 12 and 17, so four characters from 13 are returned.
  i = line.find_first_not_of(" \t", i + key.size());
  if (i == std::string::npos || line[i] != '=') return std::nullopt;
  std::size_t open = line.find('"', i);
  std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  if (close == std::string::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

// Whether a line sets `key.workspace = true` or `key = { workspace = true }`.
bool inherits(const std::string& line, const std::string& key) {
  // With blanks gone, `edition = { workspace = true }` becomes `edition={workspace=true}`; only
  // the start is compared, so a trailing comment does no harm.
  std::string compact;
  for (char c : line)
    if (c != ' ' && c != '\t') compact += c;
  return compact.rfind(key + ".workspace=true", 0) == 0 || compact.rfind(key + "={workspace=true}", 0) == 0;
}

// What a manifest says about the edition, section by section.
struct Manifest {
  bool package = false;               // has a [package] section
  std::optional<std::string> edition; // [package] edition
  bool inherited = false;             // [package] edition.workspace = true
  bool workspace = false;             // has a [workspace] section
  std::optional<std::string> workspace_edition;  // [workspace.package] edition
};

// Goes line by line rather than parsing TOML; a file that cannot be opened gives a Manifest with
// its defaults.
Manifest read_manifest(const std::filesystem::path& file) {
  Manifest m;
  std::ifstream in(file);
  std::string line;
  std::string section;
  while (std::getline(in, line)) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] == '#') continue;
    if (line[i] == '[') {
      std::size_t end = line.find(']', i);
      // A header such as `[[bin]]` yields `[bin`, which matches no section name but still ends the
      // section before it.
      section = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      if (section == "package") m.package = true;
      if (section == "workspace") m.workspace = true;
      continue;
    }
    if (section == "package") {
      if (auto v = string_value(line, "edition")) m.edition = v;
      if (inherits(line, "edition")) m.inherited = true;
    } else if (section == "workspace.package") {
      if (auto v = string_value(line, "edition")) m.workspace_edition = v;
    }
  }
  return m;
}

}  // namespace

std::optional<std::filesystem::path> find_rustfmt() {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
#ifdef _WIN32
  const char sep = ';';
  const char* name = "rustfmt.exe";
#else
  const char sep = ':';
  const char* name = "rustfmt";
#endif
  std::string all = path;
  std::size_t start = 0;
  // With `/a:/b` on POSIX, start goes 0, 3, 6 and the loop ends, as 6 is past the size of 5.
  while (start <= all.size()) {
    std::size_t end = all.find(sep, start);
    if (end == std::string::npos) end = all.size();
    std::string dir = all.substr(start, end - start);
    // An empty entry is skipped, not taken as the current directory.
    if (!dir.empty()) {
      std::error_code ec;
      std::filesystem::path candidate = std::filesystem::path(dir) / name;
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> run_rustfmt(const std::filesystem::path& rustfmt, const std::string& text,
                                       const std::string& edition) {
  return filter(rustfmt, edition, text);
}

bool is_edition(const std::string& edition) {
  return edition == "2015" || edition == "2018" || edition == "2021" || edition == "2024";
}

std::string edition_for(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::path at = std::filesystem::absolute(dir, ec);
  if (ec) return "2021";
  bool want_workspace = false;
  for (;;) {
    std::filesystem::path manifest = at / "Cargo.toml";
    if (std::filesystem::is_regular_file(manifest, ec)) {
      Manifest m = read_manifest(manifest);
      // Once a member inherits its edition, manifests without [workspace] are passed over. From
      // /w/a/src, with /w/a inheriting and /w setting 2024 for the workspace, the search notes the
      // wish at /w/a and returns 2024 at /w.
      if (want_workspace) {
        if (m.workspace) return m.workspace_edition && is_edition(*m.workspace_edition) ? *m.workspace_edition : "2021";
      } else if (m.package) {
        if (m.edition) return is_edition(*m.edition) ? *m.edition : "2021";
        if (!m.inherited) return "2015";
        // A package can be its own workspace root, so the same manifest is tried before climbing.
        if (m.workspace) return m.workspace_edition && is_edition(*m.workspace_edition) ? *m.workspace_edition : "2021";
        want_workspace = true;
      }
    }
    // The parent of a root directory is the root itself, which ends the climb.
    if (!at.has_parent_path() || at.parent_path() == at) return "2021";
    at = at.parent_path();
  }
}

}  // namespace fastmoor::tools
